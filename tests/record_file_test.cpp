// The record of a window session: a new file takes each line as it comes, an existing one is
// replaced whole at the end, and a record that could not be written whole says so.
#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/temp_file.h"
#include "tools/skelhost/window/record_file.h"

namespace {

using skelhost::window::RecordFile;

TEST(RecordFile, ANewFileTakesEachLineAsItComes) {
    const support::TempDir dir;
    const std::string path = dir.path() + "/session.txt";
    RecordFile record;
    std::string error;
    ASSERT_TRUE(record.open(path, error)) << error;
    record.line("layers 1");
    EXPECT_EQ(support::readFile(path), "layers 1\n"); // a session cut short keeps it
    record.line("save out.lwo");
    EXPECT_TRUE(record.close(error)) << error;
    EXPECT_EQ(support::readFile(path), "layers 1\nsave out.lwo\n");
}

TEST(RecordFile, AnExistingFileIsReplacedOnlyAtTheEnd) {
    const support::TempDir dir;
    const std::string path = dir.path() + "/session.txt";
    support::writeFile(path, "an earlier record\n");
    RecordFile record;
    std::string error;
    ASSERT_TRUE(record.open(path, error)) << error;
    record.line("layers 1");
    EXPECT_EQ(support::readFile(path), "an earlier record\n");
    EXPECT_TRUE(record.close(error)) << error;
    EXPECT_EQ(support::readFile(path), "layers 1\n");
    EXPECT_EQ(support::namesIn(dir.path()), std::vector<std::string>{"session.txt"});
}

TEST(RecordFile, AFileThatCannotBeMadeSaysWhyInTheSavesWords) {
    RecordFile record;
    std::string error;
    EXPECT_FALSE(record.open("/nonexistent/session.txt", error));
    EXPECT_EQ(error, "/nonexistent/session.txt: its folder does not exist");
}

// A line the file could not take (the disk full, the file too large) is not lost without a
// word: closing the record fails with the reason, and no later line is written after the hole.
TEST(RecordFile, ALineThatCouldNotBeWrittenFailsTheRecord) {
    const support::TempDir dir;
    const std::string path = dir.path() + "/session.txt";
    RecordFile record;
    std::string error;
    ASSERT_TRUE(record.open(path, error)) << error;
    {
        support::FileSizeLimit limit(16);
        record.line("layers 1");
        record.line("select Hips Spine Chest");
    }
    record.line("save");
    EXPECT_FALSE(record.close(error));
    EXPECT_EQ(error, path + ": lines were lost: the file would be too large");
    const std::string kept = support::readFile(path);
    EXPECT_EQ(kept.find("save"), std::string::npos) << kept;
}

} // namespace
