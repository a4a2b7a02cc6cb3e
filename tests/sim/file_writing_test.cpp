// Files the test host writes (objects, panel pictures) end whole or as they were, never half
// written, and only where a file can be: not through a pipe or a device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "sim/files.h"
#include "sim/lwo_file.h"
#include "sim/png.h"
#include "tests/support/files.h"
#include "tests/support/temp_file.h"

namespace {

sim::Object rig(int bones) {
    sim::Object object;
    object.addLayer(0, "Skeleton");
    for (int i = 0; i < bones; ++i)
        object.addSkelegon(0, {0, float(i), 0}, {0, float(i + 1), 0}, "Bone" + std::to_string(i));
    return object;
}

sim::Image picture(int width, int height) {
    sim::Image image;
    image.width = width, image.height = height;
    image.rgba.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = std::uint8_t(i * 7919 % 251); // hardly compressible
    return image;
}

} // namespace

// A save that runs out of room leaves the file it would have replaced as it was, and nothing
// beside it.
TEST(FileWriting, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    support::TempDir dir;
    const std::string objectPath = dir.path() + "/rig.lwo", picturePath = dir.path() + "/panel.png";
    std::string error;
    ASSERT_TRUE(sim::saveObject(rig(2), objectPath, error)) << error;
    ASSERT_TRUE(sim::writePng(picture(4, 4), picturePath, error)) << error;
    const std::string oldObject = support::readFile(objectPath), oldPicture = support::readFile(picturePath);
    {
        support::FileSizeLimit limit(2048);
        EXPECT_FALSE(sim::saveObject(rig(200), objectPath, error));
        EXPECT_EQ(error, objectPath + ": cannot be written: the file would be too large");
        EXPECT_FALSE(sim::writePng(picture(200, 200), picturePath, error));
        EXPECT_EQ(error, picturePath + ": cannot be written: the file would be too large");
    }
    EXPECT_EQ(support::readFile(objectPath), oldObject);
    EXPECT_EQ(support::readFile(picturePath), oldPicture);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"panel.png", "rig.lwo"}));
    sim::Object loaded;
    EXPECT_TRUE(sim::loadObject(objectPath, loaded, error)) << error;
}

// Only a regular file or a new name takes a save: a pipe (even one with a reader), a device
// or a folder is refused without being opened, and is left as it was.
TEST(FileWriting, OnlyARegularFileOrANewNameIsWritten) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With a reader waiting, a write into the pipe would go through rather than hang.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    struct Case {
        std::string path, error;
    };
    const Case cases[] = {
        {fifo, fifo + ": is not a regular file"},
        {"/dev/null", "/dev/null: is not a regular file"},
        {dir.path(), dir.path() + ": is a directory"},
        {dir.path() + "/missing/x", dir.path() + "/missing/x: cannot be written: its folder does not exist"},
    };
    const std::function<bool(const std::string &, std::string &)> writers[] = {
        [](const std::string &path, std::string &error) { return sim::saveObject(rig(1), path, error); },
        [](const std::string &path, std::string &error) { return sim::writePng(picture(2, 2), path, error); },
    };
    for (const auto &write : writers)
        for (const Case &c : cases) {
            std::string error;
            EXPECT_FALSE(write(c.path, error)) << c.path;
            EXPECT_EQ(error, c.error);
        }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0); // nothing reached the pipe
    ::close(reader);
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"pipe"}));
}

// A replaced file keeps its permissions; a saved path that is a link keeps the link and
// replaces the file it names.
TEST(FileWriting, AReplacedFileKeepsItsPermissionsAndLinks) {
    support::TempDir dir;
    const std::string file = dir.path() + "/rig.lwo", link = dir.path() + "/link.lwo";
    support::writeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("rig.lwo", link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(sim::saveObject(rig(1), link, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    sim::Object loaded;
    ASSERT_TRUE(sim::loadObject(file, loaded, error)) << error;
    EXPECT_EQ(loaded.tags(0).at(sim::kBone), "Bone0");
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"link.lwo", "rig.lwo"}));
}

// Staged files land only when committed; one dropped takes its temporary with it.
TEST(FileWriting, AStagedFileLandsOnlyWhenCommitted) {
    support::TempDir dir;
    const std::string path = dir.path() + "/a.txt";
    support::writeFile(path, "old");
    std::string error;
    {
        sim::StagedFile staged;
        ASSERT_TRUE(staged.write(path, "new", error)) << error;
        EXPECT_EQ(support::readFile(path), "old");
        EXPECT_EQ(support::namesIn(dir.path()).size(), 2u);
    }
    EXPECT_EQ(support::readFile(path), "old");
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"a.txt"}));
    sim::StagedFile staged;
    ASSERT_TRUE(staged.write(path, "new", error)) << error;
    ASSERT_TRUE(staged.commit(error)) << error;
    EXPECT_EQ(support::readFile(path), "new");
    EXPECT_EQ(support::namesIn(dir.path()), (std::vector<std::string>{"a.txt"}));
}
