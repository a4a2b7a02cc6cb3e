// Every file of the test host loader's fuzz corpus, and of the reader's, replayed through the
// loader and saver without the fuzzer, so that the sanitizer build checks them all.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/sim_lwo_check.h"

namespace {

TEST(SimLwoCorpus, EveryFileLoadsAndSavesOrFailsCleanly) {
    std::size_t files = 0;
    for (const char *folder : {"fuzz/corpus/sim_lwo_file", "fuzz/corpus/lwo_reader"}) {
        for (const auto &entry :
             std::filesystem::directory_iterator(std::filesystem::path(SKELEGON_SOURCE_DIR) / folder)) {
            const std::string path = entry.path().string();
            EXPECT_EQ(support::simLoaderFault(support::readFile(path)), "") << path;
            ++files;
        }
    }
    EXPECT_GE(files, 20u);
}

} // namespace
