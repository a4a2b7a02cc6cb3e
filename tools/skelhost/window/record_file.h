// The record of a session by hand: one script line an action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skelhost::window {

// A file of the session that the record, replacing it at the end, would destroy; and what it is.
struct SessionFile {
    std::string path;
    const char *what;
};

// Why the record cannot go to `path`, or "": only a regular file or a new name takes it, and
// never a file of the session (the object, where it is saved, the script).
std::string unfitRecord(const std::string &path, const std::vector<SessionFile> &session);

// Reads the script run before a session by hand (none for an empty path): only a regular file of
// a script's size, as a folder is no script and a device or pipe may never end; standard input
// ("-") is read to its end, as far as a script's size. "" or why it cannot be read.
std::string readScript(const std::string &path, std::string &text);

// A new file takes each line as it comes, so that a session cut short keeps what was done; an
// existing file is replaced whole when the record is closed, and is left as it was until then.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // False with `error` (the path escaped, and why) when the file cannot be written.
    bool open(const std::string &path, std::string &error);
    explicit operator bool() const { return open_; }
    void line(const std::string &text);
    // Ends the record: an existing file is replaced by it now. False with `error`, also when a
    // line could not be written into a new file.
    bool close(std::string &error);

private:
    std::string path_, kept_;
    int fd_ = -1;
    int failed_ = 0; // the error of the first line a new file did not take
    bool open_ = false;
};

} // namespace skelhost::window
