// Judging a path before a file is opened for what it holds, and writing files whole or not at all.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Why the file cannot be read as a file, or "" when it is a regular file that can be opened
// ("no such file", "it is a directory", "reading it is not permitted", "it is not a regular
// file"); its size goes to `size` when given. Never waits on a pipe.
std::string unreadableFile(const std::string &path, std::uint64_t *size = nullptr);

// A regular file's bytes read whole into `bytes`: "" when they were, else why not (as
// unreadableFile says, "it is larger than N MiB" past `limit`, "it cannot be read").
std::string readFileWhole(const std::string &path, std::uint64_t limit, std::string &bytes);

// Why a file cannot be written at `path`, or "" when the path names a regular file or nothing
// yet ("is a directory", "is not a regular file", "is a loop of symbolic links"). Never opens
// what is there.
std::string unwritableFile(const std::string &path);

// The file a save to `path` writes: links followed to the end, a dangling link to the file it
// names (which the save creates). False with `why` for a loop of links.
bool savedFile(const std::string &path, std::string &file, std::string &why);

// Why a write failed with the system's error number, in the words of the one who has to mend
// it ("the disk is full", "the file would be too large", ...).
std::string writeFailure(int error);

// What a file was at one moment, to tell whether it has changed since (its identity, size and
// times of last change, of its bytes and of the file); `exists` false when there was none.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0, seconds = 0, nanoseconds = 0, changeSeconds = 0, changeNanoseconds = 0;
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
FileStamp stampOf(const std::string &path);

// A file's new bytes, staged so that they land whole or not at all, and so that the file keeps
// what it had: its owner, group, mode, ACL, extended attributes and links.
//
// Staging writes the bytes into a temporary file beside the target, given the old file's
// owner, mode and attributes, and flushes it to disk; `commit` then swaps it with the target
// in one rename, the old file kept under the temporary's name. Where a rename cannot keep what
// the file had (other hard links, an owner or attribute the process cannot set, a file that is
// a mount point), staging instead makes a whole copy of the old bytes beside it, and landing
// writes the new bytes into the file itself, putting the old ones back if that fails.
//
// Until `finish`, a landed file can be put back as it was with `restore`. Temporaries are
// removed when the staged file goes, and when SIGINT or SIGTERM ends the process while one
// exists.
class StagedFile {
public:
    StagedFile();
    ~StagedFile();
    StagedFile(StagedFile &&other) noexcept;
    StagedFile &operator=(StagedFile &&other) noexcept;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // False with a one-line `error` naming the path (escaped) and why, when the path cannot
    // take a file or the bytes cannot be staged; nothing is left beside the file then.
    bool write(const std::string &path, const std::string &bytes, std::string &error);
    // Puts the new bytes in place and drops the old; false with `error` and the file as it was.
    bool commit(std::string &error);
    // Puts the new bytes in place, the old kept beside until `finish`; false with `error` and
    // the file as it was.
    bool land(std::string &error);
    // After landing: puts the old file back (a new file is removed).
    bool restore(std::string &error);
    // After landing: drops the old file kept beside it.
    void finish();

    // The file written (the path with its links followed).
    const std::string &target() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Commits every staged file, or none: when one cannot land, those that did are put back.
// Each kept old file is dropped only when all have landed. SIGINT and SIGTERM wait until the
// files are whole.
bool commitAll(std::vector<StagedFile> &files, std::string &error);

// Writes the bytes to `path` through a staged file: the file ends whole, or as it was.
bool writeFileWhole(const std::string &path, const std::string &bytes, std::string &error);

} // namespace sim
