// A loaded object saves as its file: what the test host does not model is kept, byte for byte,
// and what a session changed is written without disturbing the rest.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sim/lwo_file.h"
#include "tests/support/files.h"

namespace {

using sim::fourcc;

const std::string kReal = SKELEGON_TEST_DATA "/real/";

std::string u2(std::uint32_t v) { return {char(v >> 8), char(v)}; }
std::string u4(std::uint32_t v) { return u2(v >> 16) + u2(v & 0xFFFF); }
std::string f4(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u4(bits);
}
std::string s0(const std::string &text) { return text + std::string(2 - text.size() % 2, '\0'); }
std::string chunk(const char (&id)[5], const std::string &data,
                  const std::string &pad = std::string(1, '\0')) {
    return std::string(id, 4) + u4(std::uint32_t(data.size())) + data + (data.size() % 2 ? pad : "");
}
std::string form(const std::string &chunks, const char (&type)[5] = "LWO2") {
    return "FORM" + u4(std::uint32_t(chunks.size() + 4)) + std::string(type, 4) + chunks;
}
const std::string kLayer0 = chunk("LAYR", u2(0) + u2(0) + f4(0) + f4(0) + f4(0) + s0(""));
const std::string kPoints =
    chunk("PNTS", f4(0) + f4(0) + f4(0) + f4(1) + f4(0) + f4(0) + f4(0) + f4(1) + f4(0));

// A file's chunks in order: each one's id (with its PTAG or VMAP type, as "PTAG SURF") and its
// whole bytes.
using Chunks = std::vector<std::pair<std::string, std::string>>;
Chunks chunksOf(const std::string &file) {
    Chunks out;
    for (std::size_t pos = 12; pos + 8 <= file.size();) {
        const std::size_t length =
            std::size_t(std::uint8_t(file[pos + 4])) << 24 | std::size_t(std::uint8_t(file[pos + 5])) << 16 |
            std::size_t(std::uint8_t(file[pos + 6])) << 8 | std::uint8_t(file[pos + 7]);
        std::string id = file.substr(pos, 4);
        if (id == "PTAG" || id == "VMAP" || id == "VMAD")
            id += " " + file.substr(pos + 8, 4);
        const std::size_t size = std::min(file.size() - pos, 8 + length + (length & 1));
        out.push_back({id, file.substr(pos, size)});
        pos += size;
    }
    return out;
}

std::string saved(const sim::Object &object) {
    std::string bytes, error;
    EXPECT_TRUE(sim::writeObject(object, bytes, error)) << error;
    return bytes;
}

sim::Object loaded(const std::string &bytes) {
    sim::Object object;
    std::string error;
    EXPECT_TRUE(sim::parseObject(bytes, "object.lwo", object, error)) << error;
    return object;
}

// Every real object the loader reads saves, unchanged, as the bytes of its file; the older LWOB
// format is refused with a message that says so.
TEST(LwoKeep, RealObjectsSaveAsTheirFiles) {
    std::size_t read = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kReal)) {
        if (entry.path().extension() != ".lwo")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = support::readFile(entry.path().string());
        sim::Object object;
        std::string error;
        if (bytes.substr(8, 4) == "LWOB") {
            EXPECT_FALSE(sim::loadObject(entry.path().string(), object, error));
            EXPECT_NE(error.find("an LWOB object, the older format, which is not read"), std::string::npos)
                << error;
            continue;
        }
        ASSERT_TRUE(sim::loadObject(entry.path().string(), object, error)) << error;
        EXPECT_TRUE(saved(object) == bytes);
        ++read;
    }
    EXPECT_GE(read, 7u);
}

// In a real object of four layers, surfaces, bounding boxes and weight-map parameters: tags set
// on a polygon change its layer's PTAG of that type, add a PTAG for a type the layer had none
// of, and append their new texts to TAGS; every other chunk stays as it was, in its place.
TEST(LwoKeep, AnEditRewritesOnlyTheChunksThatCarryIt) {
    const std::string before = support::readFile(kReal + "hierarchy.lwo");
    sim::Object object = loaded(before);
    // Polygon 0 lies in the first layer; the object's first polygons are that layer's.
    const std::uint32_t strength = 0x73673100u + 31;
    const std::string surface = *object.tag(0, fourcc("SURF"));
    object.setTag(0, fourcc("SURF"), "Steel");
    object.setTag(0, strength, "50.000000");
    object.setTag(1, fourcc("SURF"), surface); // as it was: no change
    const std::string after = saved(object);
    EXPECT_EQ(after.substr(8, 4), "LWO2");

    const Chunks a = chunksOf(before), b = chunksOf(after);
    ASSERT_EQ(b.size(), a.size() + 1);
    // TAGS: the file's texts as they were, the two new ones after them.
    const std::string tagsData = a[0].second.substr(8);
    EXPECT_EQ(b[0].second.substr(8, tagsData.size()), tagsData);
    const std::string added = b[0].second.substr(8 + tagsData.size());
    EXPECT_TRUE(added == s0("Steel") + s0("50.000000") || added == s0("50.000000") + s0("Steel")) << added;
    // The first layer's SURF PTAG changes; the new type's PTAG follows it; nothing else moves.
    std::vector<std::string> changed;
    for (std::size_t i = 1, j = 1; i < a.size(); ++i, ++j) {
        if (b[j].first == "PTAG " + sim::fourccText(strength)) {
            EXPECT_EQ(j, 7u) << "the new PTAG follows the layer's others";
            ++j;
        }
        ASSERT_EQ(a[i].first, b[j].first) << i;
        if (a[i].second != b[j].second)
            changed.push_back(std::to_string(i) + " " + a[i].first);
    }
    EXPECT_EQ(changed, std::vector<std::string>{"6 PTAG SURF"});

    const sim::Object again = loaded(after);
    EXPECT_TRUE(again.sameContent(object));
    EXPECT_EQ(saved(again), after);
}

// A tag type removed from every polygon of a layer takes its PTAG with it; the rest stays.
TEST(LwoKeep, APolygonTagGoneFromEveryPolygonDropsItsChunk) {
    const std::string before = support::readFile(kReal + "hierarchy.lwo");
    sim::Object object = loaded(before);
    for (std::size_t i = 0; i < object.polygons.size(); ++i)
        if (object.polygons[i].layer == object.layers[1].number)
            object.removeTag(i, fourcc("COLR"));
    Chunks a = chunksOf(before);
    const Chunks b = chunksOf(saved(object));
    ASSERT_EQ(a[15].first, "PTAG COLR");
    a.erase(a.begin() + 15);
    EXPECT_TRUE(a == b);
}

// Encodings other than the saver's own are kept while what they hold is unchanged: a long index
// where a short one would do, tags out of polygon order, a text twice in TAGS, polygon flag bits,
// a pad byte that is not 0, a last chunk without its pad and bytes after the FORM. An edit
// rewrites the chunk it touches, and keeps the rest so.
TEST(LwoKeep, UnusualEncodingsAreWrittenAsRead) {
    const std::string pols = chunk("POLS", "FACE" + u2(3 | 0x400) + u4(0xFF000000u) + u2(1) + u2(2) + u2(3) +
                                               u2(2) + u2(1) + u2(0));
    const std::string bytes =
        form(chunk("TAGS", s0("A") + s0("B") + s0("A")) + chunk("DESC", "odd", "x") + kLayer0 + kPoints +
             pols + chunk("PTAG", "SURF" + u2(1) + u2(2) + u4(0xFF000000u) + u2(1)) +
             chunk("TEXT", "end", "")) +
        "tail";
    sim::Object object = loaded(bytes);
    EXPECT_EQ(*object.tag(0, fourcc("SURF")), "B");
    EXPECT_EQ(*object.tag(1, fourcc("SURF")), "A");
    EXPECT_EQ(saved(object), bytes);

    object.setTag(0, fourcc("SURF"), "C");
    const std::string edited =
        form(chunk("TAGS", s0("A") + s0("B") + s0("A") + s0("C")) + chunk("DESC", "odd", "x") + kLayer0 +
             kPoints + pols + chunk("PTAG", "SURF" + u2(0) + u2(3) + u2(1) + u2(2)) +
             chunk("TEXT", "end", "")) +
        "tail";
    EXPECT_EQ(saved(object), edited);
}

// Polygons of one type given in several POLS, each with its PTAG (which numbers them with the
// earlier ones): a tag changed rewrites the PTAG that held it and no other.
TEST(LwoKeep, EachPolygonsTagStaysInThePtagThatHeldIt) {
    const auto pols = [](std::uint32_t a, std::uint32_t b) {
        return chunk("POLS", "BONE" + u2(2) + u2(a) + u2(b));
    };
    const auto ptag = [](std::uint32_t polygon, std::uint32_t tag) {
        return chunk("PTAG", "BONE" + u2(polygon) + u2(tag));
    };
    const auto file = [&](const std::string &tags, std::uint32_t last) {
        return form(chunk("TAGS", tags) + kLayer0 + kPoints + pols(0, 1) + ptag(0, 0) + pols(1, 2) +
                    ptag(1, 1) + pols(2, 0) + ptag(2, last));
    };
    const std::string bytes = file(s0("Hip") + s0("Spine") + s0("Chest"), 2);
    sim::Object object = loaded(bytes);
    EXPECT_EQ(saved(object), bytes);
    object.setTag(2, sim::kBone, "Neck");
    EXPECT_EQ(saved(object), file(s0("Hip") + s0("Spine") + s0("Chest") + s0("Neck"), 3));
}

// An object whose file has no TAGS gets one, before its first layer, when a tag is set; a
// weight map added to a layer gets its VMAP after the layer's points.
TEST(LwoKeep, NewTextsAndMapsFindTheirPlace) {
    const std::string bbox = chunk("BBOX", f4(0) + f4(0) + f4(0) + f4(1) + f4(1) + f4(0));
    const std::string pols = chunk("POLS", "BONE" + u2(2) + u2(0) + u2(1));
    sim::Object object = loaded(form(kLayer0 + kPoints + bbox + pols, "LWO3"));
    object.setTag(0, sim::kBone, "Hip");
    object.weightMap("Hip").values = {{0, 1.0f}};
    const std::string expected = form(chunk("TAGS", s0("Hip")) + kLayer0 + kPoints +
                                          chunk("VMAP", "WGHT" + u2(1) + s0("Hip") + u2(0) + f4(1)) + bbox +
                                          pols + chunk("PTAG", "BONE" + u2(0) + u2(0)),
                                      "LWO3");
    EXPECT_EQ(saved(object), expected);
}

// A renamed weight map is written under its new name where the file names it; its values stay.
TEST(LwoKeep, ARenamedWeightMapKeepsItsValues) {
    const std::string before = support::readFile(kReal + "hierarchy.lwo");
    sim::Object object = loaded(before);
    ASSERT_EQ(object.weightMaps[0].name, "Weight=");
    object.weightMaps[0].name = "Spine";
    const Chunks a = chunksOf(before), b = chunksOf(saved(object));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        if (i != 11) {
            EXPECT_TRUE(a[i] == b[i]);
            continue;
        }
        // The same values after the new name.
        const std::string head = "WGHT" + u2(1);
        EXPECT_EQ(b[i].second.substr(8, 6 + 6), head + s0("Spine"));
        EXPECT_TRUE(b[i].second.substr(8 + 12) == a[i].second.substr(8 + 6 + 8));
    }
}

// Its values per polygon (VMAD) follow it; a UV map of the same name does not.
TEST(LwoKeep, ARenamedWeightMapTakesItsValuesPerPolygonAlong) {
    const std::string pols = chunk("POLS", "FACE" + u2(3) + u2(0) + u2(1) + u2(2));
    const auto maps = [&](const std::string &name) {
        return form(kLayer0 + kPoints + chunk("VMAP", "WGHT" + u2(1) + s0(name) + u2(1) + f4(0.5f)) + pols +
                    chunk("VMAD", "WGHT" + u2(1) + s0(name) + u2(1) + u2(0) + f4(1)) +
                    chunk("VMAD", "TXUV" + u2(2) + s0("Arm") + u2(1) + u2(0) + f4(1) + f4(1)));
    };
    sim::Object object = loaded(maps("Arm"));
    EXPECT_EQ(saved(object), maps("Arm"));
    object.weightMaps[0].name = "Upper_Arm";
    EXPECT_EQ(saved(object), maps("Upper_Arm"));
}

// An object whose layers, points or polygons no longer lie as in its file is written as a new
// object, with what it models.
TEST(LwoKeep, AnObjectChangedInShapeIsWrittenAnew) {
    sim::Object object = loaded(support::readFile(kReal + "hierarchy.lwo"));
    object.addPoint(object.layers.back().number, {1, 2, 3}); // the last layer's points are last
    const std::string bytes = saved(object);
    const sim::Object again = loaded(bytes);
    EXPECT_TRUE(again.sameContent(object));
    for (const auto &c : chunksOf(bytes))
        EXPECT_NE(c.first, "SURF");
}

} // namespace
