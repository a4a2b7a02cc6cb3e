#include "sim/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

std::string unreadableFile(const std::string &path, std::uint64_t *size) {
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (path.empty() || errno == ENOENT || errno == ENOTDIR)
            return "no such file";
        if (errno == EACCES || errno == EPERM)
            return "reading it is not permitted";
        return std::strerror(errno);
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known)
        return "its kind cannot be told";
    if (S_ISDIR(info.st_mode))
        return "it is a directory";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (size)
        *size = static_cast<std::uint64_t>(info.st_size);
    return "";
}

} // namespace sim
