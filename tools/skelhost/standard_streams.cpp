/*
 * Moves whole files through the process's standard input and output, for callers that name a file
 * "-". Input is gathered in memory up to a limit and, for StandardInputFile, written to a copy in
 * a temporary folder that its destructor removes. Results come back as a bool or an empty path,
 * with the reason in `error`.
 */
#include "tools/skelhost/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sim/files.h"

namespace skelhost {

namespace {

// The object readers take less than 4 GiB.
constexpr std::uint64_t kObjectLimit = 0xFFFFFFFFu - 1;

} // namespace

bool readStandardInput(std::string &bytes, std::uint64_t limit, std::string &error) {
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            // A signal broke in before any data came: nothing is lost, so the read is tried again.
            if (errno == EINTR)
                continue;
            error = std::string("standard input cannot be read: ") + std::strerror(errno);
            return false;
        }
        // Checked before appending, so `bytes` stays within the limit; exactly `limit` bytes still
        // pass.
        if (bytes.size() + std::uint64_t(got) > limit) {
            error = "standard input holds more than " + std::to_string(limit) + " bytes";
            return false;
        }
        bytes.append(buffer, std::size_t(got));
    }
}

StandardInputFile::~StandardInputFile() {
    if (dir_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string StandardInputFile::take(const std::string &path, std::string &error, const std::string &name) {
    if (!isStandardStream(path))
        return path;
    std::string bytes;
    if (!readStandardInput(bytes, kObjectLimit, error))
        return {};
    std::string pattern = (std::filesystem::temp_directory_path() / "skelhost_stdin_XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the folder's real name.
    if (!mkdtemp(pattern.data())) {
        error = std::string("no folder for standard input: ") + std::strerror(errno);
        return {};
    }
    // Set before the copy is written, so that the destructor removes the folder even when the
    // write fails.
    dir_ = pattern;
    copy_ = dir_ + "/" + name;
    if (!sim::writeFileWhole(copy_, bytes, error))
        return {};
    return copy_;
}

std::string StandardInputFile::shown(std::string text) const {
    if (copy_.empty())
        return text;
    for (std::size_t at = text.find(copy_); at != std::string::npos; at = text.find(copy_, at + 1))
        text.replace(at, copy_.size(), "-");
    return text;
}

bool writeStandardOutput(const std::string &bytes, std::string &error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        error = std::string("standard output cannot be written: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace skelhost
