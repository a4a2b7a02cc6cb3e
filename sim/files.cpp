/*
 * Judges paths and replaces files by staging: the new bytes go to a temporary file in the target's
 * folder, and a single rename puts them in place. A staged file goes through write and then
 * commit. The temporary's name is the state between them: it is set while there is a file to
 * rename or remove, and empty otherwise.
 */
#include "sim/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "sim/escape.h"

namespace sim {

std::string unreadableFile(const std::string &path, std::uint64_t *size) {
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // An empty path never reached open, so errno says nothing about it and must not be
        // consulted.
        if (path.empty() || errno == ENOENT || errno == ENOTDIR)
            return "no such file";
        if (errno == EACCES || errno == EPERM)
            return "reading it is not permitted";
        return std::strerror(errno);
    }
    struct stat info {};
    // Asked of the open descriptor, so the answer is about the very file that was opened; size is
    // left alone unless that file is regular.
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

namespace {

// The file a path stands for: a link is followed, so that saving through it replaces the file
// it names and keeps the link.
std::string resolved(const std::string &path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

bool writeAll(int fd, const std::string &bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a short one continues from done. Zero bytes
        // written counts as failure, or the loop could spin forever.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

} // namespace

std::string unwritableFile(const std::string &path) {
    if (path.empty())
        return "is no file name";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "";
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    return "";
}

StagedFile::~StagedFile() { discard(); }

StagedFile::StagedFile(StagedFile &&other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_)) {
    // A moved-from string has no guaranteed content; a name left in it would make the other's
    // destructor unlink the file this object now owns.
    other.temporary_.clear();
}

StagedFile &StagedFile::operator=(StagedFile &&other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        temporary_ = std::move(other.temporary_);
        other.temporary_.clear();
    }
    return *this;
}

void StagedFile::discard() {
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool StagedFile::write(const std::string &path, const std::string &bytes, std::string &error) {
    discard();
    const auto refuse = [&](const std::string &what) {
        error = escaped(path) + ": " + what;
        discard();
        return false;
    };
    if (const std::string why = unwritableFile(path); !why.empty())
        return refuse(why);
    path_ = resolved(path);
    struct stat old {};
    const bool exists = ::stat(path_.c_str(), &old) == 0;
    // Beside the target, so that the rename stays on one file system; hidden, and named so
    // that a concurrent save never picks the same one.
    const std::filesystem::path target(path_);
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[48];
        // For /data/a.txt this gives a name like /data/.a.txt.4711.0.1a2b3c4d.tmp.
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.%08x.tmp", long(::getpid()), counter++,
                      unsigned(random()));
        const std::string name =
            (target.parent_path() / ("." + target.filename().string() + suffix)).string();
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // The name is recorded only once O_EXCL has created the file, so discard cannot remove
        // somebody else's. Only a name already taken is worth another attempt.
        if (fd >= 0)
            temporary_ = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0)
        return refuse("cannot be written");
    // An existing file keeps its permissions; a new one gets what the umask allows.
    bool ok = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
    // Flushed before commit can rename it, so that a crash does not leave the target's name on
    // bytes that never reached the disk.
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The close comes first in the expression, so the descriptor is released even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        return refuse("cannot be written");
    return true;
}

bool StagedFile::commit(std::string &error) {
    // Also true after a successful commit or a failed write, so each write can be committed once.
    if (temporary_.empty()) {
        error = escaped(path_) + ": nothing was written";
        return false;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = escaped(path_) + ": cannot be written";
        discard();
        return false;
    }
    temporary_.clear();
    // The new name made lasting too, as the bytes were.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // A bare file name has an empty parent, which means the current directory. The rename has
    // already happened, so a failure here is not reported.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeFileWhole(const std::string &path, const std::string &bytes, std::string &error) {
    StagedFile file;
    return file.write(path, bytes, error) && file.commit(error);
}

} // namespace sim
