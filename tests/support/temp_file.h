// A file with given content that lives as long as the object.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A new directory of its own (tests of several checkouts share /tmp), removed with what it
// holds when the object goes.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/skelegon_test_XXXXXX";
        if (mkdtemp(name))
            path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace support
