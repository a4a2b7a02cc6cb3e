// A file with given content that lives as long as the object.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace support {

class TempFile {
public:
    explicit TempFile(const std::string &content, const std::string &suffix = ".lwo") {
        std::string name = "/tmp/skelegon_test_XXXXXX" + suffix;
        const int fd = mkstemps(name.data(), int(suffix.size()));
        if (fd >= 0)
            ::close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace support
