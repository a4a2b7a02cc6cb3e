#include "sim/files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

std::string readFileWhole(const std::string &path, std::uint64_t limit, std::string &bytes) {
    std::uint64_t size = 0;
    std::string why = unreadableFile(path, &size);
    if (why.empty() && size > limit)
        why = "it is larger than " + std::to_string(limit >> 20) + " MiB";
    if (!why.empty())
        return why;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(std::size_t(size));
    in.read(bytes.data(), std::streamsize(size));
    bytes.resize(std::size_t(in.gcount()));
    return !in && !in.eof() ? "it cannot be read" : "";
}

std::string writeFailure(int error) {
    switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the file system is read-only";
    case EFBIG: return "the file would be too large";
    case EACCES:
    case EPERM: return "writing in its folder is not permitted";
    case ENOENT: return "its folder does not exist";
    case ENOTDIR: return "a part of its path is not a folder";
    case ENAMETOOLONG: return "its name is too long";
    case EIO: return "the disk could not write it";
    default: {
        std::string text = std::strerror(error);
        if (!text.empty())
            text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    }
}

namespace {

constexpr const char *kLoop = "is a loop of symbolic links";

std::string cannot(int error) { return "cannot be written: " + writeFailure(error); }

bool writeAll(int fd, const char *data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote == 0)
            errno = ENOSPC;
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

// Copies every byte of one open file over another (which is cut to the same length).
bool copyFile(int from, int to) {
    char buffer[1 << 16];
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    off_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!writeAll(to, buffer, std::size_t(got)))
            return false;
        total += got;
    }
    return ::ftruncate(to, total) == 0 && ::fsync(to) == 0;
}

bool copyFile(const std::string &from, const std::string &to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = in >= 0 && out >= 0 && copyFile(in, out);
    const int saved = errno;
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    errno = ok ? 0 : saved;
    return ok;
}

// Gives the open file every extended attribute of the file at `from` (its ACL among them).
bool copyAttributes(const std::string &from, int to) {
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    std::string names(std::size_t(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size < 0)
        return false;
    names.resize(std::size_t(size));
    std::string value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char *name = names.c_str() + at;
        const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            return false;
        value.resize(std::size_t(length));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), std::size_t(got), 0) != 0)
            return false;
    }
    return true;
}

// Whether the file is the root of a mount (a file bound over another): no rename can replace it.
bool isMountPoint(const std::string &file) {
    struct statx info {};
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_BASIC_STATS, &info) != 0)
        return false;
    return (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

void syncFolder(const std::string &file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// ---- Temporaries removed when SIGINT or SIGTERM ends the process ----
//
// A fixed table of names that the handler reads without a lock, on whichever thread the signal
// lands (the renderer's threads block neither signal): a slot is taken and given up in one
// atomic step, its name set before. The handler unlinks what is listed, then lets the signal do
// what it did before. While files are put in place (a thread holds the signals), a signal
// another thread takes waits until the last hold ends.

constexpr std::size_t kSlots = 1024; // files staged at once; beyond that a signal leaves them
std::atomic<char *> slots[kSlots];
std::atomic<int> listed{0};
struct sigaction previousInt, previousTerm;

std::atomic<int> holds{0};    // SignalsHeld scopes open, on any thread
std::atomic<int> deferred{0}; // a signal taken while one was

void onSignal(int signal) {
    if (holds.load() > 0) {
        deferred.store(signal);
        return;
    }
    for (std::atomic<char *> &slot : slots)
        if (const char *path = slot.load())
            ::unlink(path);
    ::sigaction(signal, signal == SIGINT ? &previousInt : &previousTerm, nullptr);
    ::raise(signal);
}

class SignalsHeld {
public:
    SignalsHeld() {
        ++holds;
        sigset_t both;
        sigemptyset(&both);
        sigaddset(&both, SIGINT);
        sigaddset(&both, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &both, &old_);
    }
    ~SignalsHeld() {
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        if (--holds == 0)
            if (const int signal = deferred.exchange(0))
                ::raise(signal);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t old_;
};

void listTemporary(const std::string &path) {
    SignalsHeld held;
    if (listed++ == 0) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previousInt);
        ::sigaction(SIGTERM, &action, &previousTerm);
        // A signal the process ignored stays ignored.
        if (previousInt.sa_handler == SIG_IGN)
            ::sigaction(SIGINT, &previousInt, nullptr);
        if (previousTerm.sa_handler == SIG_IGN)
            ::sigaction(SIGTERM, &previousTerm, nullptr);
    }
    char *name = ::strdup(path.c_str());
    for (std::atomic<char *> &slot : slots) {
        char *none = nullptr;
        if (name && slot.compare_exchange_strong(none, name))
            return;
    }
    std::free(name);
}

void unlistTemporary(const std::string &path) {
    SignalsHeld held;
    for (std::atomic<char *> &slot : slots) {
        char *name = slot.load();
        if (name && path == name && slot.compare_exchange_strong(name, nullptr)) {
            std::free(name);
            break;
        }
    }
    if (--listed == 0) {
        ::sigaction(SIGINT, &previousInt, nullptr);
        ::sigaction(SIGTERM, &previousTerm, nullptr);
    }
}

// A new hidden file beside `file`, named so that no concurrent save picks the same one and
// short enough for the folder whatever the file's name; its path goes to `name`.
int createBeside(const std::string &file, mode_t mode, std::string &name) {
    const std::filesystem::path target(file);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.%08x.tmp", long(::getpid()), counter++,
                      unsigned(random()));
        std::string base = target.filename().string();
        const std::size_t room = std::size_t(limit) - 1 - std::strlen(suffix);
        if (base.size() > room)
            base.resize(room);
        name = (target.parent_path() / ("." + base + suffix)).string();
        {
            SignalsHeld held; // listed as soon as it exists
            const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                listTemporary(name);
                return fd;
            }
        }
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return -1;
}

} // namespace

bool savedFile(const std::string &path, std::string &file, std::string &why) {
    file = path;
    // As the system counts: beyond 40 links a path is taken for a loop.
    for (int hop = 0; hop <= 40; ++hop) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string link(std::size_t(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(file.c_str(), link.data(), link.size());
        if (length < 0)
            return true;
        link.resize(std::size_t(length));
        const std::filesystem::path next(link);
        file = next.is_absolute() ? link : (std::filesystem::path(file).parent_path() / next).string();
    }
    why = kLoop;
    return false;
}

std::string unwritableFile(const std::string &path) {
    if (path.empty())
        return "is no file name";
    std::string file, why;
    if (!savedFile(path, file, why))
        return why;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return "";
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    return "";
}

bool FileStamp::operator==(const FileStamp &o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           seconds == o.seconds && nanoseconds == o.nanoseconds && changeSeconds == o.changeSeconds &&
           changeNanoseconds == o.changeNanoseconds;
}

FileStamp stampOf(const std::string &path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.seconds = info.st_mtim.tv_sec;
    stamp.nanoseconds = info.st_mtim.tv_nsec;
    stamp.changeSeconds = info.st_ctim.tv_sec;
    stamp.changeNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

struct StagedFile::State {
    enum class Way { Rename, InPlace };
    enum class Phase { Empty, Staged, Committed };
    std::string target;
    // Rename: the new bytes until the commit, the old file after it. In place: the old bytes.
    std::string temporary;
    std::string bytes; // in place: the new bytes, written by the commit
    Way way = Way::Rename;
    Phase phase = Phase::Empty;
    bool existed = false;

    void drop() {
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
            unlistTemporary(temporary);
        }
        temporary.clear();
        std::string().swap(bytes);
        phase = Phase::Empty;
    }
    // Staging: the new bytes in a new file beside the target, given the old file's owner, mode
    // and attributes; false when they cannot be given to a new file (`failed` 0: the bytes go
    // in place then) or the bytes cannot be written (`failed` the error).
    bool stageBeside(const struct stat &old, const std::string &newBytes, int &failed);
    // Staging in place: a whole copy of the old bytes beside the target; false with `why`.
    bool stageInPlace(const std::string &newBytes, std::string &why);
    // Landing: false with `error` and the file as it was.
    bool landInPlace(std::string &error);
    bool landByRename(std::string &error);
    // Where the file system cannot swap two names: the old file kept by a second link, the new
    // one renamed over it; 0, or the error.
    int keepByLink();
};

StagedFile::StagedFile() : state_(std::make_unique<State>()) {}

StagedFile::~StagedFile() {
    if (state_)
        state_->drop(); // uncommitted: the temporary; committed: the old file kept beside
}

StagedFile::StagedFile(StagedFile &&other) noexcept : state_(std::move(other.state_)) {
    other.state_ = std::make_unique<State>();
}

StagedFile &StagedFile::operator=(StagedFile &&other) noexcept {
    if (this != &other) {
        state_->drop();
        state_ = std::move(other.state_);
        other.state_ = std::make_unique<State>();
    }
    return *this;
}

const std::string &StagedFile::target() const { return state_->target; }

bool StagedFile::write(const std::string &path, const std::string &bytes, std::string &error) {
    State &s = *state_;
    s.drop();
    const auto refuse = [&](const std::string &what) {
        error = escaped(path) + ": " + what;
        s.drop();
        return false;
    };
    if (const std::string why = unwritableFile(path); !why.empty())
        return refuse(why);
    std::string why;
    if (!savedFile(path, s.target, why))
        return refuse(why);
    struct stat old {};
    s.existed = ::stat(s.target.c_str(), &old) == 0;
    if (!s.existed && errno != ENOENT)
        return refuse(cannot(errno));
    // A rename would part the other links from the new bytes, and cannot replace a mount.
    if (!s.existed || (old.st_nlink <= 1 && !isMountPoint(s.target))) {
        int failed = 0;
        if (s.stageBeside(old, bytes, failed))
            return true;
        if (failed)
            return refuse(cannot(failed));
        // What the file has cannot be given to a new one: it is written in place.
    }
    return s.stageInPlace(bytes, why) || refuse(why);
}

bool StagedFile::commit(std::string &error) {
    if (!land(error))
        return false;
    finish();
    return true;
}

bool StagedFile::land(std::string &error) {
    State &s = *state_;
    if (s.phase != State::Phase::Staged) {
        error = escaped(s.target) + ": nothing was written";
        return false;
    }
    SignalsHeld held;
    if (!(s.way == State::Way::InPlace ? s.landInPlace(error) : s.landByRename(error)))
        return false;
    s.phase = State::Phase::Committed;
    return true;
}

bool StagedFile::State::stageBeside(const struct stat &old, const std::string &newBytes, int &failed) {
    way = Way::Rename;
    // An existing file's stand-in is private until it has the file's owner and mode.
    const int fd = createBeside(target, existed ? 0600 : 0666, temporary);
    if (fd < 0) {
        failed = errno;
        return false;
    }
    const bool kept = !existed || (((old.st_uid == ::geteuid() && old.st_gid == ::getegid()) ||
                                    ::fchown(fd, old.st_uid, old.st_gid) == 0) &&
                                   copyAttributes(target, fd) && ::fchmod(fd, old.st_mode & 07777) == 0);
    if (!kept) {
        ::close(fd);
        drop();
        failed = 0;
        return false;
    }
    // A folder's default ACL given to the new file, where the old one had none, is taken off.
    if (existed && ::getxattr(target.c_str(), "system.posix_acl_access", nullptr, 0) < 0)
        ::fremovexattr(fd, "system.posix_acl_access");
    bool ok = writeAll(fd, newBytes.data(), newBytes.size()) && ::fsync(fd) == 0;
    const int saved = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        failed = saved ? saved : errno ? errno : EIO;
        return false;
    }
    phase = Phase::Staged;
    return true;
}

bool StagedFile::State::stageInPlace(const std::string &newBytes, std::string &why) {
    way = Way::InPlace;
    // The file must take the bytes, and a whole copy of it is kept beside it first.
    const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
        why = errno == EACCES || errno == EPERM ? "cannot be written: writing it is not permitted"
                                                : cannot(errno);
        return false;
    }
    ::close(probe);
    const int fd = createBeside(target, 0600, temporary);
    if (fd < 0) {
        why = cannot(errno);
        return false;
    }
    const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0 && copyFile(in, fd);
    const int saved = errno;
    if (in >= 0)
        ::close(in);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        why = cannot(saved ? saved : errno);
        return false;
    }
    bytes = newBytes;
    phase = Phase::Staged;
    return true;
}

bool StagedFile::State::landInPlace(std::string &error) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && writeAll(fd, bytes.data(), bytes.size()) &&
              ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int saved = errno;
    if (fd >= 0)
        ok = (::close(fd) == 0) && ok;
    if (!ok) {
        error = escaped(target) + ": " + cannot(saved ? saved : errno);
        if (fd >= 0 && !copyFile(temporary, target)) {
            // The old bytes stay beside it, named, rather than be lost.
            error += "; its old bytes are in " + escaped(temporary);
            unlistTemporary(temporary);
            temporary.clear();
        }
        drop();
        return false;
    }
    std::string().swap(bytes);
    return true;
}

bool StagedFile::State::landByRename(std::string &error) {
    int failed = 0;
    if (!existed) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            failed = errno;
        else {
            unlistTemporary(temporary);
            temporary.clear();
        }
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        failed = errno;
        if (failed == EINVAL || failed == ENOSYS || failed == ENOTSUP)
            failed = keepByLink();
    }
    if (failed) {
        error = escaped(target) + ": " + cannot(failed);
        drop();
        return false;
    }
    syncFolder(target);
    return true;
}

int StagedFile::State::keepByLink() {
    std::string keep;
    const int fd = createBeside(target, 0600, keep);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(keep.c_str());
    if (::link(target.c_str(), keep.c_str()) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int failed = errno;
        ::unlink(keep.c_str());
        unlistTemporary(keep);
        return failed;
    }
    unlistTemporary(temporary);
    temporary = keep;
    return 0;
}

bool StagedFile::restore(std::string &error) {
    State &s = *state_;
    if (s.phase != State::Phase::Committed)
        return true;
    SignalsHeld held;
    bool ok = true;
    if (s.way == State::Way::InPlace)
        ok = copyFile(s.temporary, s.target);
    else if (!s.existed)
        ok = ::unlink(s.target.c_str()) == 0;
    else if ((ok = ::rename(s.temporary.c_str(), s.target.c_str()) == 0)) {
        unlistTemporary(s.temporary);
        s.temporary.clear();
    }
    if (!ok) {
        error = escaped(s.target) + ": cannot be put back as it was: " + writeFailure(errno);
        if (!s.temporary.empty()) {
            error += "; its old bytes are in " + escaped(s.temporary);
            unlistTemporary(s.temporary);
            s.temporary.clear();
        }
    } else {
        syncFolder(s.target);
    }
    s.drop();
    return ok;
}

void StagedFile::finish() {
    if (state_->phase == State::Phase::Committed)
        state_->drop();
}

bool commitAll(std::vector<StagedFile> &files, std::string &error) {
    SignalsHeld held;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].land(error))
            continue;
        for (std::size_t j = i; j-- > 0;) {
            std::string why;
            if (!files[j].restore(why))
                error += "; " + why;
        }
        return false;
    }
    for (StagedFile &file : files)
        file.finish();
    return true;
}

bool writeFileWhole(const std::string &path, const std::string &bytes, std::string &error) {
    std::vector<StagedFile> files(1);
    return files[0].write(path, bytes, error) && commitAll(files, error);
}

} // namespace sim
