// The object reader counts a chunk from one reading of the file and fills its lists from a
// second reading when the chunk is larger than what it reads at once. A file that another
// program changes in between is refused with a reason, and nothing is read or written outside
// the lists; one cut while it is read is refused too. This program stands in for that other
// program: its fread, once armed, hands back changed bytes for every reading of a part of the
// file that was read before, or nothing from the cut on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "layout_builder/ST_lwo_reader.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/lwo_invariants.h"
#include "tests/support/temp_file.h"

namespace {

struct Changer {
    bool armed = false;
    long cut = -1;     // the file's new end, or none
    long frontier = 0; // the end of the furthest part read so far
    int changed = 0;   // readings handed back changed
};
Changer changer;

} // namespace

extern "C" std::size_t fread(void *into, std::size_t size, std::size_t count, std::FILE *file) {
    using Read = std::size_t (*)(void *, std::size_t, std::size_t, std::FILE *);
    static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "fread"));
    const long at = changer.armed ? std::ftell(file) : 0;
    if (changer.armed && changer.cut >= 0 && at >= 0 && at + long(size * count) > changer.cut)
        count = at < changer.cut ? std::size_t(changer.cut - at) / size : 0;
    const std::size_t got = real(into, size, count, file);
    if (changer.armed && at >= 0) {
        if (at < changer.frontier && got > 0) {
            std::memset(into, 0x01, got * size); // no NUL, no polygon or tag as counted
            ++changer.changed;
        }
        changer.frontier = std::max(changer.frontier, at + long(got * size));
    }
    return got;
}

namespace {

using B = support::LwoBuilder;

std::vector<std::vector<std::uint32_t>> twoPointPolygons(std::uint32_t n) {
    std::vector<std::vector<std::uint32_t>> polygons;
    for (std::uint32_t i = 0; i < n; ++i)
        polygons.push_back({i, i + 1});
    return polygons;
}

TEST(LwoReaderFileChange, AChunkChangedBetweenItsTwoReadingsIsRefused) {
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < 100000; ++i) // about 2 MB
        texts.push_back(std::string(1 + i % 39, char('a' + i % 26)));
    std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
    for (std::uint32_t i = 0; i < 400000; ++i) // 300 tags for each of 1000 bones, and more
        entries.push_back({i % 1000, std::uint16_t(i)});
    struct Case {
        const char *what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a TAGS chunk", B().tags(texts).layer(0).bytes()},
        {"a FACE chunk", B().layer(0).polygons("FACE", twoPointPolygons(300000)).bytes()},
        {"a PTAG chunk",
         B().layer(0).polygons("BONE", twoPointPolygons(1000)).ptag(B::id("BONE"), entries).bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFile file(c.bytes);
        LwoObject object;
        std::string why;
        ASSERT_TRUE(loadLwoObject(object, file.path(), why)) << why; // unchanged, it loads

        changer = Changer{};
        changer.armed = true;
        object.path = "previous.lwo";
        const bool loaded = loadLwoObject(object, file.path(), why);
        changer.armed = false;
        EXPECT_GT(changer.changed, 0); // the chunk was read twice
        EXPECT_FALSE(loaded);
        EXPECT_EQ(why, "a polygon or tag does not fit the counted lists");
        EXPECT_TRUE(support::lwoEmpty(object));
    }
}

// A file cut while it is read, before or after its chunks were counted: the reading that finds
// it short refuses the load.
TEST(LwoReaderFileChange, AFileCutWhileItIsReadIsRefused) {
    const std::string bytes = B().layer(0).polygons("FACE", twoPointPolygons(300000)).bytes();
    support::TempFile file(bytes);
    for (const long cut : {long(bytes.size()) / 2, long(bytes.size()) - 2}) {
        SCOPED_TRACE(cut);
        changer = Changer{};
        changer.armed = true;
        changer.cut = cut;
        LwoObject object;
        object.path = "previous.lwo";
        std::string why;
        const bool loaded = loadLwoObject(object, file.path(), why);
        changer.armed = false;
        EXPECT_FALSE(loaded);
        EXPECT_EQ(why, "it could not be read");
        EXPECT_TRUE(support::lwoEmpty(object));
    }
}

} // namespace
