// Every file of the reader's fuzz corpus, replayed through the reader without the fuzzer, so
// that the sanitizer build checks them all.
#include <gtest/gtest.h>

#include <filesystem>

#include "layout_builder/ST_lwo_reader.h"
#include "tests/support/files.h"
#include "tests/support/lwo_invariants.h"

namespace {

TEST(LwoReaderCorpus, EveryFileLoadsOrFailsCleanly) {
    const std::filesystem::path corpus =
        std::filesystem::path(SKELEGON_SOURCE_DIR) / "fuzz/corpus/lwo_reader";
    std::size_t files = 0, loaded = 0;
    for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const std::string bytes = support::readFile(path);
        LwoObject before;
        before.path = "previous.lwo";
        before.tags = {"kept"};
        // From memory, as the fuzz target loads it, and from the file, as the bone builder does.
        lwp::st::CLWOFileStream stream;
        ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
        LwoObject fromMemory = before, fromFile = before;
        const bool ok = loadLwoObject(fromMemory, stream, path);
        EXPECT_EQ(support::lwoInvariantFault(before, fromMemory, ok,
                                             reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                             bytes.size(), path),
                  "");
        EXPECT_EQ(loadLwoObject(fromFile, path), ok);
        EXPECT_TRUE(support::lwoSame(fromFile, fromMemory));
        ++files;
        loaded += ok;
    }
    EXPECT_GE(files, 10u);
    EXPECT_GT(loaded, 0u);
}

} // namespace
