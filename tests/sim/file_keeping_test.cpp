// A saved file is the user's file still: its owner, group, mode, ACL, extended attributes and
// links stay; where a rename cannot keep them the bytes are written into it, the old ones kept
// beside until they have landed. Saves of a run land together or not at all, and an ended
// process leaves no temporary behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "sim/files.h"
#include "tests/support/files.h"
#include "tests/support/temp_file.h"

namespace {

struct stat statOf(const std::string &path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

std::string attribute(const std::string &path, const char *name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, std::size_t(n));
}

// An access ACL as the kernel keeps it: owner rw, user `uid` r, group r, mask r, others none.
std::string aclGiving(uid_t uid) {
    std::string acl;
    const auto u4 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char *>(&v), 4); };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&perm), 2);
        u4(id);
    };
    u4(2);                              // version
    entry(0x01, 6, ~0u);                // owner
    entry(0x02, 4, std::uint32_t(uid)); // a named user
    entry(0x04, 4, ~0u);                // owning group
    entry(0x10, 4, ~0u);                // mask
    entry(0x20, 0, ~0u);                // others
    return acl;
}

// A mount for the scope (a file bound over another, or a small file system); `ok` false with
// the reason where the system does not allow it.
class Mount {
public:
    Mount(const std::string &source, const std::string &at, const char *type, unsigned long flags,
          const char *options = nullptr)
        : at_(at) {
        ok = ::mount(source.c_str(), at.c_str(), type, flags, options) == 0;
        if (!ok)
            why = std::string("mounting is not permitted here: ") + std::strerror(errno);
    }
    ~Mount() {
        if (ok)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool ok = false;
    std::string why;

private:
    std::string at_;
};

// Runs `job` in a child process and gives how it ended (the exit code, or 128 + the signal).
int inChild(const std::function<int()> &job) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(job());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

constexpr uid_t kNobody = 65534;

} // namespace

// Saved by root, a user's file stays that user's, with its group, mode, ACL and attributes.
TEST(FileKeeping, AReplacedFileKeepsItsOwnerModeAclAndAttributes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root";
    support::TempDir dir;
    const std::string file = dir.path() + "/rig.lwo";
    support::writeFile(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (::setxattr(file.c_str(), "user.comment", "rigged by hand", 14, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    const std::string acl = aclGiving(4321);
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL";
    const std::string aclBefore = attribute(file, "system.posix_acl_access");

    std::string error;
    ASSERT_TRUE(sim::writeFileWhole(file, "new", error)) << error;
    EXPECT_EQ(support::readFile(file), "new");
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_uid, 1234u);
    EXPECT_EQ(after.st_gid, 5678u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(attribute(file, "user.comment"), "rigged by hand");
    EXPECT_EQ(attribute(file, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"rig.lwo"}));
}

// A file without an ACL in a folder whose default ACL a new file would take stays without one.
TEST(FileKeeping, AFileWithoutAclTakesNoneFromItsFolder) {
    support::TempDir dir;
    const std::string file = dir.path() + "/rig.lwo";
    support::writeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string acl = aclGiving(4321);
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL";
    ASSERT_EQ(attribute(file, "system.posix_acl_access"), "(none)");

    std::string error;
    ASSERT_TRUE(sim::writeFileWhole(file, "new", error)) << error;
    EXPECT_EQ(support::readFile(file), "new");
    EXPECT_EQ(attribute(file, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(statOf(file).st_mode & 07777, 0640u);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"rig.lwo"}));
}

// Where a rename cannot keep the file (a second link, an owner the process cannot give, a file
// bound over another), the new bytes go into the file itself: every name sees them.
TEST(FileKeeping, WhereARenameCannotKeepTheFileItIsWrittenInPlace) {
    support::TempDir dir;
    const std::string file = dir.path() + "/rig.lwo", other = dir.path() + "/other.lwo";
    support::writeFile(file, "old");
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    const ino_t inode = statOf(file).st_ino;
    std::string error;
    ASSERT_TRUE(sim::writeFileWhole(file, "new bytes", error)) << error;
    EXPECT_EQ(support::readFile(other), "new bytes");
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(statOf(file).st_nlink, 2u);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"other.lwo", "rig.lwo"}));

    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of a group the process is not in, and a bind mount, need root";
    // A user's file of a group it is not in: the user cannot give a new file that group.
    const std::string shared = dir.path() + "/shared.lwo";
    support::writeFile(shared, "old");
    ASSERT_EQ(::chown(shared.c_str(), kNobody, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const int ended = inChild([&] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 3;
        std::string why;
        return sim::writeFileWhole(shared, "theirs", why) ? 0 : 1;
    });
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(support::readFile(shared), "theirs");
    EXPECT_EQ(statOf(shared).st_uid, kNobody);
    EXPECT_EQ(statOf(shared).st_gid, 0u);

    // One file bound over another (as a container gets a single file): no rename can replace it.
    const std::string source = dir.path() + "/source.lwo", bound = dir.path() + "/bound.lwo";
    support::writeFile(source, "old");
    support::writeFile(bound, "");
    Mount mount(source, bound, nullptr, MS_BIND);
    if (!mount.ok)
        GTEST_SKIP() << mount.why;
    ASSERT_TRUE(sim::writeFileWhole(bound, "through the mount", error)) << error;
    EXPECT_EQ(support::readFile(bound), "through the mount");
    EXPECT_EQ(support::readFile(source), "through the mount");
}

// A write in place that fails puts the old bytes back, and leaves nothing beside the file.
TEST(FileKeeping, AFailedWriteInPlacePutsTheOldBytesBack) {
    support::TempDir dir;
    const std::string file = dir.path() + "/rig.lwo", other = dir.path() + "/other.lwo";
    const std::string old(1000, 'o');
    support::writeFile(file, old);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    std::string error;
    {
        support::FileSizeLimit limit(2048);
        EXPECT_FALSE(sim::writeFileWhole(file, std::string(5000, 'n'), error));
    }
    EXPECT_EQ(error, file + ": cannot be written: the file would be too large");
    EXPECT_EQ(support::readFile(other), old);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"other.lwo", "rig.lwo"}));
}

// A link whose file is missing gets that file (and stays a link); a loop of links is refused.
TEST(FileKeeping, ADanglingLinkGetsItsFileAndALoopIsRefused) {
    support::TempDir dir;
    const std::string link = dir.path() + "/link.lwo", chain = dir.path() + "/chain.lwo";
    ASSERT_EQ(::symlink("sub/missing.lwo", link.c_str()), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("link.lwo", chain.c_str()), 0);
    std::string error;
    ASSERT_TRUE(sim::writeFileWhole(chain, "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(chain));
    EXPECT_EQ(support::readFile(dir.path() + "/sub/missing.lwo"), "new");

    const std::string a = dir.path() + "/a.lwo", b = dir.path() + "/b.lwo";
    ASSERT_EQ(::symlink("b.lwo", a.c_str()), 0);
    ASSERT_EQ(::symlink("a.lwo", b.c_str()), 0);
    EXPECT_FALSE(sim::writeFileWhole(a, "new", error));
    EXPECT_EQ(error, a + ": is a loop of symbolic links");
    EXPECT_EQ(sim::unwritableFile(a), "is a loop of symbolic links");
    EXPECT_TRUE(std::filesystem::is_symlink(a));
    EXPECT_TRUE(std::filesystem::is_symlink(b));
}

// When a later file cannot land, those that did are put back: the very files they were.
TEST(FileKeeping, WhenOneFileCannotLandTheOthersArePutBack) {
    support::TempDir dir;
    const std::string first = dir.path() + "/first.lwo", fresh = dir.path() + "/fresh.lwo",
                      last = dir.path() + "/last.lwo", other = dir.path() + "/other.lwo";
    support::writeFile(first, "first old");
    support::writeFile(last, "last old");
    ASSERT_EQ(::link(last.c_str(), other.c_str()), 0); // written in place, where the limit bites
    const ino_t firstInode = statOf(first).st_ino;
    std::string error;
    {
        support::FileSizeLimit limit(2048);
        std::vector<sim::StagedFile> files(3);
        ASSERT_TRUE(files[0].write(first, "first new", error)) << error;
        ASSERT_TRUE(files[1].write(fresh, "fresh", error)) << error;
        ASSERT_TRUE(files[2].write(last, std::string(5000, 'n'), error)) << error;
        EXPECT_FALSE(sim::commitAll(files, error));
    }
    EXPECT_EQ(error, last + ": cannot be written: the file would be too large");
    EXPECT_EQ(support::readFile(first), "first old");
    EXPECT_EQ(statOf(first).st_ino, firstInode);
    EXPECT_EQ(support::readFile(last), "last old");
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"first.lwo", "last.lwo", "other.lwo"}));
}

// A file that no rename can replace, after one that was replaced: the first is put back.
TEST(FileKeeping, AFileThatCannotBeReplacedLeavesTheEarlierOnesAsTheyWere) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    support::TempDir dir;
    const std::string first = dir.path() + "/first.lwo", source = dir.path() + "/source.lwo",
                      bound = dir.path() + "/bound.lwo";
    support::writeFile(first, "first old");
    support::writeFile(source, "old");
    support::writeFile(bound, "");
    Mount mount(source, bound, nullptr, MS_BIND);
    if (!mount.ok)
        GTEST_SKIP() << mount.why;
    Mount readOnly(source, bound, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY);
    if (!readOnly.ok)
        GTEST_SKIP() << readOnly.why;
    std::vector<sim::StagedFile> files(2);
    std::string error;
    ASSERT_TRUE(files[0].write(first, "first new", error)) << error;
    const bool staged = files[1].write(bound, "new", error);
    EXPECT_FALSE(staged && sim::commitAll(files, error));
    EXPECT_EQ(error, bound + ": cannot be written: the file system is read-only");
    EXPECT_EQ(support::readFile(first), "first old");
    EXPECT_EQ(support::readFile(source), "old");
}

// Why a save fails, for the one who has to mend it.
TEST(FileKeeping, AFailedSaveSaysWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "small and read-only file systems, and another user, need root";
    support::TempDir dir;
    const std::string full = dir.path() + "/full", readOnly = dir.path() + "/ro",
                      locked = dir.path() + "/locked";
    for (const std::string &folder : {full, readOnly, locked})
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Mount small("tmpfs", full, "tmpfs", 0, "size=64k");
    Mount frozen("tmpfs", readOnly, "tmpfs", MS_RDONLY, "size=64k");
    if (!small.ok || !frozen.ok)
        GTEST_SKIP() << small.why << frozen.why;
    std::string error;
    EXPECT_FALSE(sim::writeFileWhole(full + "/rig.lwo", std::string(256 << 10, 'x'), error));
    EXPECT_EQ(error, full + "/rig.lwo: cannot be written: the disk is full");
    EXPECT_EQ(support::namesIn(full), std::vector<std::string>{});
    EXPECT_FALSE(sim::writeFileWhole(readOnly + "/rig.lwo", "x", error));
    EXPECT_EQ(error, readOnly + "/rig.lwo: cannot be written: the file system is read-only");
    // A folder of root's that another user may only read.
    const int ended = inChild([&] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 3;
        std::string why;
        return !sim::writeFileWhole(locked + "/rig.lwo", "x", why) &&
                       why == locked + "/rig.lwo: cannot be written: writing in its folder is not permitted"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(ended, 0);
}

// Ended by SIGINT or SIGTERM while a file is staged, the process takes its temporary with it,
// and still ends by that signal.
TEST(FileKeeping, AnInterruptedSaveLeavesNoTemporary) {
    for (const int signal : {SIGINT, SIGTERM}) {
        support::TempDir dir;
        const std::string file = dir.path() + "/rig.lwo", other = dir.path() + "/other.lwo";
        support::writeFile(file, "old");
        const int ended = inChild([&] {
            std::vector<sim::StagedFile> files(2);
            std::string error;
            if (!files[0].write(file, "new", error) || !files[1].write(other, "new", error))
                return 1;
            ::raise(signal);
            return 0;
        });
        EXPECT_EQ(ended, 128 + signal);
        EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"rig.lwo"}));
        EXPECT_EQ(support::readFile(file), "old");
    }
}

// A signal for the whole process that comes while files are put in place waits for them all,
// even when another thread takes it (a renderer's threads do not hold it): the saves land
// together or not at all, and nothing is left beside them.
TEST(FileKeeping, ASignalTakenByAnotherThreadWaitsForTheFilesToLand) {
    support::TempDir dir;
    constexpr int kFiles = 200; // each landing flushes the folder: the signal comes among them
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(dir.path() + "/rig" + std::to_string(i) + ".lwo");
        support::writeFile(paths.back(), "old");
    }
    const int ended = inChild([&] {
        std::vector<sim::StagedFile> files(paths.size());
        std::string error;
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!files[i].write(paths[i], "new", error))
                return 1;
        std::atomic<bool> ready{false}, landing{false};
        std::thread sender([&] { // a thread that holds no signal, as a renderer's
            ready = true;
            while (!landing.load())
                ;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ::kill(::getpid(), SIGINT);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        });
        while (!ready.load())
            ;
        landing = true;
        const bool landed = sim::commitAll(files, error);
        sender.join();
        return landed ? 0 : 1;
    });
    EXPECT_EQ(ended, 128 + SIGINT);
    int landed = 0;
    for (const std::string &path : paths)
        landed += support::readFile(path) == "new";
    EXPECT_TRUE(landed == 0 || landed == kFiles) << landed << " of " << kFiles << " saves landed";
    EXPECT_EQ(support::namesIn(dir.path()).size(), std::size_t(kFiles));
}

// Any name the file system takes can be saved: the temporary's name is cut to fit beside it.
TEST(FileKeeping, ALongNameCanBeSaved) {
    support::TempDir dir;
    for (const std::size_t length : {200u, 240u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".lwo";
        const std::string file = dir.path() + "/" + name;
        for (const char *bytes : {"first", "second"}) { // new, then replaced
            std::string error;
            ASSERT_TRUE(sim::writeFileWhole(file, bytes, error)) << length << ": " << error;
            EXPECT_EQ(support::readFile(file), bytes);
        }
        EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{name}));
        std::filesystem::remove(file);
    }
}
