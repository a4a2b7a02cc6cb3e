// Reading and writing whole files in tests.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

namespace support {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string &path);

void writeFile(const std::string &path, const std::string &bytes);

// The names in the folder, sorted.
std::vector<std::string> namesIn(const std::string &folder);

// The file size limit lowered for the scope, as `ulimit -f` does; a write past it fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

} // namespace support
