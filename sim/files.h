// Judging a path before a file is opened for what it holds, and writing a file whole or not at all.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Why the file cannot be read as a file, or "" when it is a regular file that can be opened
// ("no such file", "it is a directory", "reading it is not permitted", "it is not a regular
// file"); its size goes to `size` when given. Never waits on a pipe.
std::string unreadableFile(const std::string &path, std::uint64_t *size = nullptr);

// Why a file cannot be written at `path`, or "" when the path names a regular file or nothing
// yet ("is a directory", "is not a regular file"). Never opens what is there.
std::string unwritableFile(const std::string &path);

// A file's new bytes, written whole into a temporary file beside it and flushed to disk, put in
// its place only by `commit` (one rename). Until then the file at the path is untouched; a
// staged file dropped uncommitted takes its temporary with it.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(StagedFile &&other) noexcept;
    StagedFile &operator=(StagedFile &&other) noexcept;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // False with a one-line `error` naming the path (escaped) when the path cannot take a file
    // or the bytes cannot be written; no temporary is left then.
    bool write(const std::string &path, const std::string &bytes, std::string &error);
    // Renames the temporary over the path; false with `error` (and the temporary removed).
    bool commit(std::string &error);

private:
    void discard();
    std::string path_, temporary_;
};

// Writes the bytes to `path` through a staged file: the file ends whole, or as it was.
bool writeFileWhole(const std::string &path, const std::string &bytes, std::string &error);

} // namespace sim
