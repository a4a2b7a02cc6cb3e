// The record of a session by hand: one script line an action.
#pragma once

#include <string>

namespace skelhost::window {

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
