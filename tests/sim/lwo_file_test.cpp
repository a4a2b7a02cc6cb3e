// The test host's LWO2 loader and saver: the round trip, the real files, and malformed input.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "layout_builder/ST_lwo_reader.h"
#include "sim/lwo_file.h"
#include "tests/support/files.h"
#include "tests/support/sim_lwo_check.h"
#include "tests/support/temp_file.h"

namespace {

using sim::fourcc;

// The macro has to expand to a string literal, because it is joined to the next literal at compile
// time. The closing slash lets the tests append a bare file name.
const std::string kReal = SKELEGON_TEST_DATA "/real/";

// Big-endian pieces of a hand-made file.
std::string u2(std::uint32_t v) { return {char(v >> 8), char(v)}; }
// High half first, so u4(0xFF000001) gives the bytes FF 00 00 01. Both halves go through u2, which
// keeps only the low 16 bits of what it is given; a value above 65535 handed to u2 directly loses
// its upper part without notice.
std::string u4(std::uint32_t v) { return u2(v >> 16) + u2(v & 0xFFFF); }
// The parameter is a reference to an array of five, so a code that is not exactly four characters
// plus its terminator does not compile. The length passed to the string drops the terminator,
// which has no place in the file.
std::string id4(const char (&code)[5]) { return std::string(code, 4); }
// The float's bits are copied into an integer and written by u4, so the byte order in the file
// does not depend on the host: 1.0f is 0x3F800000 and comes out as 3F 80 00 00.
std::string f4(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u4(bits);
}
// The size field counts the data alone, while an odd chunk is followed by one zero byte that the
// size leaves out. Three bytes of data give a size of 3 and 12 bytes in all: 4 of code, 4 of size,
// 3 of data and 1 of padding.
std::string chunk(const char (&code)[5], const std::string &data) {
    return id4(code) + u4(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 ? std::string(1, '\0') : "");
}
// The size counts the four bytes of the type and the chunks, but not the eight bytes of "FORM" and
// the size itself. The first chunk therefore starts at byte 12. The chunks are taken as given, so
// a test can pass half a chunk or one with a false size.
std::string form(const std::string &chunks, const char (&type)[5] = "LWO2") {
    return "FORM" + u4(static_cast<std::uint32_t>(chunks.size() + 4)) + id4(type) + chunks;
}
// Number, flags, pivot and an empty name, with no parent field after it. The name is one
// terminator and one byte to make its length even; the explicit length of 2 is needed because a
// string built from the bare literal would end at the first zero and be empty.
const std::string kLayer0 = chunk("LAYR", u2(0) + u2(0) + f4(0) + f4(0) + f4(0) + std::string("\0\0", 2));
const std::string kThreePoints =
    chunk("PNTS", f4(0) + f4(0) + f4(0) + f4(1) + f4(0) + f4(0) + f4(0) + f4(1) + f4(0));

// The object that several tests share and then alter, so its indices matter to them. Polygons: 0
// is the FACE, 1 the PTCH, 2 to 4 the skelegons. Points: 0 to 2 lie in layer 0 and 3 to 8 in layer
// 5, two for each skelegon even where their ends meet. Adding or reordering anything here shifts
// the numbers used below and in the tests of refused and deleted content.
sim::Object sample() {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(5, "", 0); // unnamed, with a parent
    o.layers[1].pivot = {0.5f, -1.25f, 2.0f};
    o.layers[1].flags = 1;
    // Each declarator is finished before the next begins, so the points are added in the order a,
    // b, c and get the indices 0, 1 and 2.
    const std::uint32_t a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}),
                        c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c}, {{fourcc("SURF"), "Skin"}, {fourcc("PART"), "Hip"}});
    o.addPolygon(fourcc("PTCH"), 0, {c, b, a});
    o.addSkelegon(5, {0, 0, 0}, {0, 1, 0}, "Hip");
    o.addSkelegon(5, {0, 1, 0}, {0, 2, 0}, ""); // an empty name stays empty
    o.addSkelegon(5, {0, 2, 0}, {0, 3, 0});     // and no name stays none
    o.setTag(2, 0x73673100u + 31, "50.000000");
    o.setTag(3, fourcc("COLR"), "");
    // Point 0 is in layer 0 and point 7 in layer 5, so one map has values in two layers. The file
    // numbers points within their layer, so the saver has to split this map and the loader has to
    // join it again.
    o.weightMap("Everywhere").values = {{a, 1.0f}, {7, 0.25f}};
    // Asking for a map by name creates it, so this one exists without a value. The test of refused
    // objects later gives it a value for a point that does not exist.
    o.weightMap("Unused");
    o.weightMap("Skeleton").values = {{4, 0.5f}};
    return o;
}

TEST(LwoFile, SavingAndLoadingGivesTheSameObject) {
    const sim::Object object = sample();
    const std::string path = ::testing::TempDir() + "/round_trip.lwo";
    std::string error;
    ASSERT_TRUE(sim::saveObject(object, path, error)) << error;
    sim::Object loaded;
    ASSERT_TRUE(sim::loadObject(path, loaded, error)) << error;
    // The saved object is const and never learns this path, so the comparison that follows must
    // hold without regard to the file name.
    EXPECT_EQ(loaded.filename, path);
    EXPECT_TRUE(loaded.sameContent(object));
    // Polygon 4 was added without a name and polygon 3 with an empty one. The tag must be absent
    // on the first and present but empty on the second; a saver that skipped empty texts would
    // make the two alike.
    EXPECT_EQ(loaded.tags(4).count(sim::kBone), 0u);
    EXPECT_EQ(loaded.tags(3).at(sim::kBone), "");
}

// Indices below 0xFF00 take two bytes and larger ones four, with 0xFF as the first byte. 0xFF10
// points reach 16 past that limit, so both forms occur in the same chunk and the reader has to
// choose for each index.
TEST(LwoFile, LargeIndicesTakeTheLongForm) {
    // More than 0xFF00 points and skelegons in a layer: point, polygon and map indices of
    // four bytes.
    sim::Object object;
    object.addLayer(0);
    for (std::uint32_t i = 0; i < 0xFF10; ++i)
        object.addPoint(0, {float(i), 0, 0});
    for (std::uint32_t i = 0; i + 1 < 0xFF10; ++i)
        object.addPolygon(sim::kBone, 0, {i, i + 1});
    // There is one polygon fewer than points, so the last has index 0xFF0E, still past the limit:
    // its tag needs the long form for the polygon number too.
    object.setTag(object.polygons.size() - 1, sim::kBone, "Last");
    // 0xFF0F is the last point of the layer, the largest index the map can hold here.
    object.weightMap("W").values = {{0xFF0Fu, 0.5f}};
    std::string bytes, error;
    ASSERT_TRUE(sim::writeObject(object, bytes, error)) << error;
    sim::Object loaded;
    ASSERT_TRUE(sim::parseObject(bytes, "big.lwo", loaded, error)) << error;
    EXPECT_TRUE(loaded.sameContent(object));
}

// Compares whole files byte for byte, so the order of the chunks, the padding and the sizes are
// all fixed by it. The five chunks take 12, 30, 32, 18 and 16 bytes, which with the type makes a
// FORM size of 112. The layer's parent, 1, is not in the object and is written all the same.
TEST(LwoFile, WrittenBytesFollowTheChunkFormat) {
    sim::Object object;
    object.addLayer(2, "Sk", 1);
    object.addSkelegon(2, {0, 0, 0}, {0, 1, 0}, "Arm");
    std::string bytes, error;
    ASSERT_TRUE(sim::writeObject(object, bytes, error)) << error;
    const std::string expected =
        form(chunk("TAGS", std::string("Arm\0", 4)) +
             chunk("LAYR", u2(2) + u2(0) + f4(0) + f4(0) + f4(0) + std::string("Sk\0\0", 4) + u2(1)) +
             chunk("PNTS", f4(0) + f4(0) + f4(0) + f4(0) + f4(1) + f4(0)) +
             chunk("POLS", id4("BONE") + u2(2) + u2(0) + u2(1)) + chunk("PTAG", id4("BONE") + u2(0) + u2(0)));
    EXPECT_EQ(bytes, expected);
}

// ---- Real files -------------------------------------------------------------------------------

TEST(LwoFile, RealFilesLoadAndSurviveARoundTrip) {
    // What each file holds: layers, points, FACE polygons and polygons of every type.
    const struct {
        const char *name;
        // The faces are counted among the polygons, so the two numbers differ only where a file
        // holds other types.
        std::size_t layers, points, faces, polygons;
    } files[] = {
        {"hierarchy.lwo", 4, 290, 306, 306},
        {"hierarchy_smoothed.lwo", 4, 290, 306, 306},
        {"UglyVertexColors.lwo", 1, 1628, 1735, 1735},
        {"ModoExport_vertNormals.lwo", 1, 266, 288, 288},
        {"Subdivision.lwo", 1, 26, 0, 24}, // its polygons are PTCH
        {"box_2uv_1unused.lwo", 1, 8, 6, 6},
        {"simple_cube.lwo", 1, 8, 6, 6},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        sim::Object object, again;
        std::string error, bytes;
        ASSERT_TRUE(sim::loadObject(kReal + file.name, object, error)) << error;
        EXPECT_EQ(object.layers.size(), file.layers);
        EXPECT_EQ(object.points.size(), file.points);
        EXPECT_EQ(object.polygons.size(), file.polygons);
        // The count comes back as a signed type; the cast keeps the comparison with the unsigned
        // expected number from mixing signs.
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(object.polygons.begin(), object.polygons.end(),
                                                         [](const auto &p) { return p.type == sim::kFace; })),
                  file.faces);
        ASSERT_TRUE(sim::writeObject(object, bytes, error)) << error;
        // The name given here only stands for the bytes' origin; nothing is read from disk the
        // second time.
        ASSERT_TRUE(sim::parseObject(bytes, file.name, again, error)) << error;
        EXPECT_TRUE(again.sameContent(object));
    }
}

// Every byte of a small real file set to 0, 0xFF, +1 and -1: each copy loads, saves and loads
// back the same, or is refused with one line and nothing kept.
TEST(LwoFile, EverySingleBytePatchOfASmallFileLoadsOrFailsCleanly) {
    const std::string whole = support::readFile(kReal + "simple_cube.lwo");
    // Without this check an empty text would make the loop below run zero times and the test pass
    // with nothing tried.
    ASSERT_FALSE(whole.empty());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        const auto byte = static_cast<unsigned char>(whole[at]);
        // The sums are made as int and cast back, so they wrap: 0xFF plus one becomes 0, and 0
        // minus one becomes 0xFF. Where the byte already is 0 or 0xFF, one of the four copies
        // equals the file itself, which must load as well.
        for (unsigned char value :
             {static_cast<unsigned char>(0), static_cast<unsigned char>(0xFF),
              static_cast<unsigned char>(byte + 1), static_cast<unsigned char>(byte - 1)}) {
            std::string copy = whole;
            copy[at] = static_cast<char>(value);
            // An empty result means that no fault was found; anything else describes the fault and
            // is printed with the byte that caused it.
            const std::string fault = support::simLoaderFault(copy);
            ASSERT_EQ(fault, "") << "byte " << at << " set to " << int(value);
        }
    }
}

TEST(LwoFile, HierarchyKeepsLayersParentsTagsAndWeightMaps) {
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::loadObject(kReal + "hierarchy.lwo", object, error)) << error;
    std::vector<std::tuple<int, std::string, std::optional<int>>> layers;
    // The layers are gathered into tuples so that order, names and parents are checked in one
    // comparison. They are expected in file order, 3, 4, 2, 1, not sorted by number, and layer 3
    // names its parent 4 before that layer has appeared.
    for (const sim::Layer &l : object.layers)
        layers.emplace_back(l.number, l.name, l.parent);
    using L = decltype(layers)::value_type;
    EXPECT_EQ(layers, (decltype(layers){L{3, "ChildOfRoot0", 4}, L{4, "RootOfHierarchy", std::nullopt},
                                        L{2, "GrandChildOfRoot0", 3}, L{1, "ChildOfRoot1", 4}}));
    // The size has to be asserted, not merely expected, because the second map is indexed right
    // after it.
    ASSERT_EQ(object.weightMaps.size(), 2u);
    EXPECT_EQ(object.weightMaps[1].name, "Weight0");
    // 266 values for 290 points: a point the file gives no weight has no entry, and is not filled
    // in with zero.
    EXPECT_EQ(object.weightMaps[1].values.size(), 266u);
    EXPECT_EQ(object.points.size(), 290u);
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        EXPECT_EQ(object.polygons[i].type, sim::kFace);
        EXPECT_EQ(object.tags(i).count(fourcc("SURF")), 1u);
        EXPECT_EQ(object.tags(i).count(fourcc("COLR")), 1u);
    }
}

TEST(LwoFile, OtherPolygonTypesAreKept) {
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::loadObject(kReal + "Subdivision.lwo", object, error)) << error;
    EXPECT_EQ(object.polygons.size(), 24u);
    // The type is kept as the file has it and not turned into FACE, so that saving can write it
    // back.
    EXPECT_EQ(object.polygons[0].type, fourcc("PTCH"));
}

// ---- Malformed and foreign files ---------------------------------------------------------------

// Every cut of a real file: as it is (the FORM is longer than the file) and with the FORM's
// size made to fit, so that the cut falls inside a chunk (or, at a chunk's end, loads).
TEST(LwoFile, EveryTruncationOfARealFileFailsWithOneLine) {
    const std::string bytes = support::readFile(kReal + "hierarchy.lwo");
    // The lengths tried and the lower bound at the end are tied to this very file, so a changed
    // file has to fail here first.
    ASSERT_EQ(bytes.size(), 13390u);
    int refusedInside = 0;
    // Every cut through the first layer's chunks, then every seventh.
    for (std::size_t length = 0; length < bytes.size(); length += length < 600 ? 1 : 7) {
        for (bool fitted : {false, true}) {
            std::string cut = bytes.substr(0, length);
            // A cut below 12 bytes has no whole header to correct, so there both passes try the
            // same bytes. From 12 on the size at byte 4 becomes the length less the eight bytes
            // before the type: a cut of 100 bytes gets 92.
            if (fitted && length >= 12)
                cut.replace(4, 4, u4(static_cast<std::uint32_t>(length - 8)));
            sim::Object object;
            std::string error;
            if (sim::parseObject(cut, "cut.lwo", object, error)) {
                // Only a corrected cut may load. An uncorrected one claims more bytes than are
                // present, whatever chunk the cut falls in.
                EXPECT_TRUE(fitted) << length;
                continue;
            }
            refusedInside += fitted;
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for the prefix.
            ASSERT_EQ(error.rfind("cut.lwo: ", 0), 0u) << error;
            ASSERT_EQ(error.find('\n'), std::string::npos) << error;
            // A refused parse must leave the object empty, even when whole layers had been read
            // before the fault was met.
            ASSERT_TRUE(object.layers.empty() && object.points.empty() && object.polygons.empty());
        }
    }
    // The lengths are 0 to 599 one by one and then 600 to 13386 by sevens, 600 + 1828 = 2428
    // corrected cuts. More than 2000 refusals leave room for those that end exactly between
    // chunks.
    EXPECT_GT(refusedInside, 2000); // only cuts at a chunk's end load
}

struct Malformed {
    // Also the last part of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ from those of the other cases.
    const char *name;
    std::string bytes;
    std::string error; // after "bad.lwo: "
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const Malformed &m, std::ostream *os) { *os << m.name; }

class LwoMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(LwoMalformed, IsRefusedWithItsFault) {
    sim::Object object;
    std::string error;
    EXPECT_FALSE(sim::parseObject(GetParam().bytes, "bad.lwo", object, error));
    // The whole message is compared, so any change of wording in the loader has to be made in the
    // table below too.
    EXPECT_EQ(error, "bad.lwo: " + GetParam().error);
}

// Three points with the indices 0 to 2 in layer 0. The layer must come first, since points before
// a layer are refused. It is built from two constants defined above it in the same file, which are
// therefore initialized before it.
const std::string kPoints = kLayer0 + kThreePoints;

// Each case breaks one rule, so that the message names that fault and no earlier one. Numbers in
// the messages follow from the bytes: the FORM of size 100 has only its four type bytes present,
// and the half chunk header starts at byte 12. Text from the file is made printable, so the map
// named W and a newline is shown as 'W?'. In the longer loop layer 0 leads to 1, 1 to 2 and 2 back
// to 1, so layer 1 is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwoMalformed,
    ::testing::Values(
        Malformed{"empty", "", "too short for an object file (0 bytes)"},
        Malformed{"not_iff", "RIFF" + u4(4) + "WAVE", "not an IFF file (no FORM at the start)"},
        Malformed{"lwob", form(kPoints, "LWOB"),
                  "an LWOB object, the older format, which is not read (save it as LWO2 first)"},
        Malformed{"form_longer_than_file", "FORM" + u4(100) + "LWO2",
                  "file ends inside the FORM (size 100, 4 bytes present)"},
        Malformed{"chunk_past_end", form(id4("PNTS") + u4(999)),
                  "'PNTS' chunk of 999 bytes runs past the end of the file"},
        Malformed{"half_a_chunk_header", form("PNT"), "file ends inside a chunk header at byte 12"},
        Malformed{"points_before_layer", form(kThreePoints), "'PNTS' chunk: comes before any LAYR"},
        Malformed{"points_not_twelve", form(kLayer0 + chunk("PNTS", std::string(13, '\0'))),
                  "'PNTS' chunk: size 13 is not a multiple of 12"},
        Malformed{
            "layer_left_over",
            form(chunk("LAYR", u2(0) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(1) + u2(2))),
            "'LAYR' chunk: has 4 bytes after its name; a parent takes 2"},
        Malformed{"layer_twice", form(kLayer0 + kLayer0), "'LAYR' chunk: layer number 0 appears twice"},
        Malformed{"layer_short", form(chunk("LAYR", u2(0) + u2(0))), "'LAYR' chunk: too short"},
        Malformed{"point_out_of_range",
                  form(kPoints + chunk("POLS", id4("FACE") + u2(3) + u2(0) + u2(1) + u2(9))),
                  "'POLS' chunk: polygon 0 uses point 9 of 3 in the layer"},
        Malformed{"polygon_cut", form(kPoints + chunk("POLS", id4("FACE") + u2(3) + u2(0))),
                  "'POLS' chunk: ends inside polygon 0"},
        Malformed{"tag_polygon_out_of_range",
                  form(chunk("TAGS", std::string("A\0", 2)) + kPoints +
                       chunk("POLS", id4("BONE") + u2(2) + u2(0) + u2(1)) +
                       chunk("PTAG", id4("BONE") + u2(1) + u2(0))),
                  "'PTAG' chunk: polygon 1 of 1 'BONE' polygons in the layer"},
        Malformed{"tag_index_out_of_range",
                  form(chunk("TAGS", std::string("A\0", 2)) + kPoints +
                       chunk("POLS", id4("BONE") + u2(2) + u2(0) + u2(1)) +
                       chunk("PTAG", id4("BONE") + u2(0) + u2(1))),
                  "'PTAG' chunk: tag 1 of 1 in TAGS"},
        Malformed{"tags_unterminated", form(chunk("TAGS", "AB")),
                  "'TAGS' chunk: tag 0 is not a terminated text"},
        Malformed{"weight_dimension",
                  form(kPoints + chunk("VMAP", id4("WGHT") + u2(2) + std::string("W\0", 2))),
                  "'VMAP' chunk: weight map 'W' has dimension 2, not 1"},
        Malformed{"weight_point_out_of_range",
                  form(kPoints + chunk("VMAP", id4("WGHT") + u2(1) + std::string("W\n", 2) +
                                                   std::string("\0\0", 2) + u2(3) + f4(1))),
                  "'VMAP' chunk: weight map 'W?' uses point 3 of 3 in the layer"},
        Malformed{"layer_parents_loop",
                  form(chunk("LAYR", u2(0) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(1)) +
                       chunk("LAYR", u2(1) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(0))),
                  "'LAYR' chunk: the parents of layer 0 lead back to it"},
        Malformed{"layer_leads_into_a_loop", // the loop is named where it closes, not where it is entered
                  form(chunk("LAYR", u2(0) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(1)) +
                       chunk("LAYR", u2(1) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(2)) +
                       chunk("LAYR", u2(2) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(1))),
                  "'LAYR' chunk: the parents of layer 1 lead back to it"},
        Malformed{"layer_its_own_parent",
                  form(chunk("LAYR", u2(3) + u2(0) + std::string(12, '\0') + std::string(2, '\0') + u2(3))),
                  "'LAYR' chunk: the parents of layer 3 lead back to it"},
        Malformed{"binary_chunk_id", form(std::string("\x01\x02\x03\x04", 4) + u4(2)),
                  "0x01020304 chunk of 2 bytes runs past the end of the file"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LwoFile, PaddingUnknownChunksAndLongIndicesAreRead) {
    // An unknown chunk of odd length is followed by its pad byte; index 1 in its long form.
    const std::string bytes =
        form(chunk("DESC", "odd") + chunk("TAGS", std::string("Hip\0", 4)) + kPoints +
             chunk("POLS", id4("BONE") + u2(2) + u2(0) + u4(0xFF000001u)) +
             chunk("PTAG", id4("BONE") + u4(0xFF000000u) + u2(0)) +
             chunk("VMAP", id4("TXUV") + u2(2) + std::string("UV\0\0", 4) + u2(0) + f4(0) + f4(0)));
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::parseObject(bytes, "ok.lwo", object, error)) << error;
    ASSERT_EQ(object.polygons.size(), 1u);
    // The first byte 0xFF only marks the long form and is not part of the number: 0xFF000001 is
    // point 1. The polygon number 0xFF000000 in the PTAG is read as 0 in the same way.
    EXPECT_EQ(object.pointsOf(0).vector(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(object.tags(0).at(sim::kBone), "Hip");
    EXPECT_TRUE(object.weightMaps.empty()); // other vertex maps are not kept
}

TEST(LwoFile, FilesThatCannotBeReadOrWrittenAreReported) {
    sim::Object object;
    std::string error;
    EXPECT_FALSE(sim::loadObject("/nonexistent/x.lwo", object, error));
    EXPECT_EQ(error, "/nonexistent/x.lwo: cannot be opened");
    EXPECT_FALSE(sim::loadObject(::testing::TempDir(), object, error));
    // Only the ending is looked for, because the temporary folder's path differs between machines.
    EXPECT_NE(error.find(": is a directory"), std::string::npos);
    // A device would be read without end.
    EXPECT_FALSE(sim::loadObject("/dev/zero", object, error));
    EXPECT_EQ(error, "/dev/zero: is not a regular file");
    // The sample can be stored, as the round trip shows, so the missing folder is the only reason
    // left to fail.
    EXPECT_FALSE(sim::saveObject(sample(), "/nonexistent/x.lwo", error));
    EXPECT_EQ(error, "/nonexistent/x.lwo: cannot be written: its folder does not exist");
}

// A PTAG counts the polygons of the latest POLS chunk's type in its layer, those of earlier
// chunks of that type included; a new layer counts afresh.
TEST(LwoFile, PolygonTagsCountEveryChunkOfTheirTypeInTheLayer) {
    const std::string layer1 = chunk("LAYR", u2(1) + u2(0) + f4(0) + f4(0) + f4(0) + std::string("\0\0", 2));
    const std::string bone = chunk("POLS", id4("BONE") + u2(2) + u2(0) + u2(1));
    // The two bones surround a FACE, so they are polygons 0 and 2 of the object but 0 and 1 among
    // the BONE polygons. The first PTAG gives bone 1 the text A and bone 0 the text B; counting
    // all types together would put A on the FACE. In layer 1 the count restarts, so its polygon 0
    // is the object's polygon 3 and gets C.
    const std::string bytes = form(chunk("TAGS", std::string("A\0B\0C\0\0", 8)) + kPoints + bone +
                                   chunk("POLS", id4("FACE") + u2(3) + u2(0) + u2(1) + u2(2)) + bone +
                                   chunk("PTAG", id4("BONE") + u2(1) + u2(0) + u2(0) + u2(1)) + layer1 +
                                   kThreePoints + bone + chunk("PTAG", id4("BONE") + u2(0) + u2(2)));
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::parseObject(bytes, "tags.lwo", object, error)) << error;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const sim::Polygon &p = object.polygons[i];
        // The lookup gives a null pointer when the polygon has no such tag, shown here as a dash,
        // so the FACE is seen to have stayed untouched.
        names.push_back(std::to_string(p.layer) + " " + sim::fourccText(p.type) + " " +
                        (object.tag(i, sim::kBone) ? *object.tag(i, sim::kBone) : "-"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"0 BONE B", "0 FACE -", "0 BONE A", "1 BONE C"}));
}

// A weight map named again in a later layer is the same map.
TEST(LwoFile, AWeightMapOfSeveralLayersIsOneMap) {
    // The name gets one zero byte when its length is odd and two when it is even, so that it is
    // terminated and its stored length is even: "Arm" takes four bytes.
    const auto weights = [](const std::string &name, std::uint32_t point, float value) {
        return chunk("VMAP", id4("WGHT") + u2(1) + name + std::string(2 - name.size() % 2, '\0') + u2(point) +
                                 f4(value));
    };
    const std::string layer1 = chunk("LAYR", u2(1) + u2(0) + f4(0) + f4(0) + f4(0) + std::string("\0\0", 2));
    // The second layer names the maps in the opposite order, yet they must stay in the order of
    // first appearance, Arm before Leg.
    const std::string bytes = form(kPoints + weights("Arm", 2, 0.5f) + weights("Leg", 0, 1) + layer1 +
                                   kThreePoints + weights("Leg", 1, 0.25f) + weights("Arm", 0, 0.75f));
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::parseObject(bytes, "maps.lwo", object, error)) << error;
    ASSERT_EQ(object.weightMaps.size(), 2u);
    EXPECT_EQ(object.weightMaps[0].name, "Arm");
    // Points are numbered through the whole object: layer 0 has three, so point 0 of layer 1 is 3
    // and its point 1 is 4.
    EXPECT_EQ(object.weightMaps[0].values, (sim::WeightValues{{2, 0.5f}, {3, 0.75f}}));
    EXPECT_EQ(object.weightMaps[1].name, "Leg");
    EXPECT_EQ(object.weightMaps[1].values, (sim::WeightValues{{0, 1.0f}, {4, 0.25f}}));
    EXPECT_EQ(support::simLoaderFault(bytes), "");
}

// The largest the process has been, in bytes.
std::size_t peakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this figure in kilobytes. It is a high-water mark that never falls, so the
    // difference of two readings cannot be negative and shows only growth beyond the earlier peak.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// A huge file is judged by its header and its size before anything else is read: one that is
// no object, or whose FORM claims more than the file holds, is refused unread; of one with a
// small FORM only the FORM is read. (The files are sparse: they take no disk.)
TEST(LwoFile, AHugeFileIsJudgedByItsHeaderFirst) {
    // 3 GiB, or 3221225472 bytes; less the eight bytes before the type that is the 3221225464 in
    // the expected message. The shift is made in off_t because 3 << 30 does not fit a 32-bit int.
    constexpr off_t kHuge = off_t{3} << 30;
    const struct {
        const char *name;
        std::string head;
        std::string error; // "" when the object loads
    } cases[] = {
        {"not_an_object", "RIFF" + u4(4) + "WAVE", "not an IFF file (no FORM at the start)"},
        {"form_larger_than_file", "FORM" + u4(0xFFFFFFF0u) + "LWO2",
         "file ends inside the FORM (size 4294967280, 3221225464 bytes present)"},
        {"small_form", form(kPoints), ""},
    };
    const std::size_t before = peakMemory();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFile file(c.head);
        // Extends the file far past its head with a hole that reads as zeros. In the last case the
        // FORM ends before the hole, so what follows it must not count as chunks.
        ASSERT_EQ(::truncate(file.path().c_str(), kHuge), 0);
        sim::Object object;
        std::string error;
        EXPECT_EQ(sim::loadObject(file.path(), object, error), c.error.empty());
        EXPECT_EQ(error, c.error.empty() ? "" : file.path() + ": " + c.error);
        EXPECT_EQ(object.points.size(), c.error.empty() ? 3u : 0u);
    }
    // The 64 MiB allowed are far below the file's 3 GiB, so reading or mapping in the whole
    // content would show, while ordinary growth does not.
    EXPECT_LT(peakMemory() - before, std::size_t{64} << 20);
}

// A pipe is refused at once: opening it must not wait for a writer.
TEST(LwoFile, APipeIsRefusedWithoutWaiting) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe.lwo";
    // Nothing ever opens the other end, so a plain blocking open for reading would hang this test
    // rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    sim::Object object;
    std::string error;
    EXPECT_FALSE(sim::loadObject(fifo, object, error));
    EXPECT_EQ(error, fifo + ": is not a regular file");
}

// Paths in messages are escaped: a control byte cannot split the line or reach a terminal.
TEST(LwoFile, PathsInMessagesAreEscaped) {
    sim::Object object;
    std::string error;
    EXPECT_FALSE(sim::loadObject("/nonexistent/a\nb\x1B[2J\\.lwo", object, error));
    // A control byte becomes a backslash, an x and two hex digits, and a backslash itself is
    // doubled, so an escaped byte cannot be confused with the same characters in a real name.
    EXPECT_EQ(error, "/nonexistent/a\\x0Ab\\x1B[2J\\\\.lwo: cannot be opened");
    // The name given for bytes in memory goes into messages too and is escaped like a path, as is
    // the path of a save below.
    EXPECT_FALSE(sim::parseObject("", "in\rmemory", object, error));
    EXPECT_EQ(error, "in\\x0Dmemory: too short for an object file (0 bytes)");
    EXPECT_FALSE(sim::saveObject(sample(), "/nonexistent/\t.lwo", error));
    EXPECT_EQ(error, "/nonexistent/\\x09.lwo: cannot be written: its folder does not exist");
}

TEST(LwoFile, ObjectsThatCannotBeStoredAreRefused) {
    sim::Object object = sample();
    // A polygon's points lie in one array shared by all polygons, starting at its first. Indices
    // in the file count within the layer, so a point of another layer has no number that could be
    // written there.
    object.polygonPoints[object.polygons[0].first] = 4; // a point of layer 5
    std::string bytes, error;
    EXPECT_FALSE(sim::writeObject(object, bytes, error));
    EXPECT_EQ(error, "a polygon of layer 0 uses point 4 of another layer");
    // A fresh sample, so that each attempt has a single fault and its message cannot come from the
    // one before.
    object = sample();
    object.weightMap("Unused").values[99] = 1.0f;
    EXPECT_FALSE(sim::writeObject(object, bytes, error));
    EXPECT_EQ(error, "weight map 'Unused' has a value for point 99, which does not exist");
    object = sample();
    object.polygons[0].layer = 9;
    // Saving puts the path before the message, while writing to memory above gives the bare
    // message.
    EXPECT_FALSE(sim::saveObject(object, ::testing::TempDir() + "/x.lwo", error));
    EXPECT_NE(error.find("x.lwo: a polygon lies in layer 9, which does not exist"), std::string::npos);
}

TEST(LwoFile, DeletedPolygonsAndSelectionAreNotStored) {
    sim::Object object = sample();
    object.polygons[0].flags = sim::kSelected;
    // The PTCH, which has polygons after it, so leaving it out also shows whether their tags
    // follow them to their new numbers.
    object.polygons[1].flags = sim::kDeleted;
    std::string bytes, error;
    ASSERT_TRUE(sim::writeObject(object, bytes, error)) << error;
    sim::Object loaded;
    ASSERT_TRUE(sim::parseObject(bytes, "x.lwo", loaded, error)) << error;
    ASSERT_EQ(loaded.polygons.size(), object.polygons.size() - 1);
    // The selected polygon itself is stored; only its selection is lost.
    EXPECT_EQ(loaded.polygons[0].flags, 0);
    EXPECT_EQ(loaded.tags(2).at(sim::kBone), ""); // the polygons after it moved up
}

} // namespace

namespace {

// A file is read through a window of 64 KiB: texts, polygons and maps that cross its edges load
// as they do from memory, and a text of any length is kept whole.
TEST(LwoFile, AFileLargerThanTheReadWindowLoadsAsFromMemory) {
    const std::string longName(150000, 'n'); // crosses two window edges
    std::string texts;
    // The long name is text 0, so the text made at step i has the number i + 1. Texts alternate
    // between "T" and "Tx" so that a number off by one gives a different answer: 65535 comes from
    // step 65534 and is "T", its neighbours are "Tx".
    for (int i = 0; i < 70000; ++i) // more than a PTAG can name: the ones after 65535 are not kept
        texts += i % 2 ? std::string("Tx\0\0", 4) : std::string("T\0", 2);
    std::string points, bones, names, weights;
    // The counts are chosen so that the points, polygons, tags and weights take 240000, 119994,
    // 79996 and 120000 bytes. Each is longer than the window of 65536, so none can be read without
    // crossing an edge.
    for (std::uint32_t i = 0; i < 20000; ++i) {
        points += f4(float(i)) + f4(0) + f4(0);
        weights += u2(i) + f4(0.5f);
    }
    for (std::uint32_t i = 0; i + 1 < 20000; ++i) {
        bones += u2(2) + u2(i) + u2(i + 1);
        // Polygon 7 alone gets the long name; the others all name text 65535.
        names += u2(i) + u2(i == 7 ? 0 : 65535);
    }
    const std::string bytes =
        form(chunk("TAGS", longName + std::string(2, '\0') + texts) + kLayer0 + chunk("PNTS", points) +
             chunk("POLS", id4("BONE") + bones) + chunk("PTAG", id4("BONE") + names) +
             chunk("VMAP", id4("WGHT") + u2(1) + std::string("W\0", 2) + weights));
    const support::TempFile file(bytes);
    sim::Object fromFile, fromMemory;
    std::string error;
    ASSERT_TRUE(sim::loadObject(file.path(), fromFile, error)) << error;
    ASSERT_TRUE(sim::parseObject(bytes, "memory.lwo", fromMemory, error)) << error;
    // The loader from memory has no window edges to cross, so it serves as the reference for the
    // one that reads the file.
    EXPECT_TRUE(fromFile.sameContent(fromMemory));
    ASSERT_EQ(fromFile.polygons.size(), 19999u);
    EXPECT_EQ(*fromFile.tag(7, sim::kBone), longName);
    EXPECT_EQ(*fromFile.tag(8, sim::kBone), "T"); // text 65535, the last a PTAG can name
    EXPECT_EQ(fromFile.pointsOf(19998).vector(), (std::vector<std::uint32_t>{19998, 19999}));
    ASSERT_EQ(fromFile.weightMaps.size(), 1u);
    EXPECT_EQ(fromFile.weightMaps[0].values.size(), 20000u);
    EXPECT_EQ(support::simLoaderFault(bytes), "");
}

// A polygon's tags: one of each type, the last written holding, whichever way it was written.
TEST(LwoFile, APolygonKeepsOneTagOfEachType) {
    const std::string bytes =
        form(chunk("TAGS", std::string("A\0B\0C\0\0", 8)) + kLayer0 + kThreePoints +
             chunk("POLS", id4("FACE") + u2(3) + u2(0) + u2(1) + u2(2)) +
             chunk("PTAG", id4("SURF") + u2(0) + u2(0) + u2(0) + u2(1)) + // written twice in one chunk
             chunk("PTAG", id4("PART") + u2(0) + u2(2)) +
             chunk("PTAG", id4("SURF") + u2(0) + u2(2))); // and again later
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::parseObject(bytes, "tags.lwo", object, error)) << error;
    using Tags = std::map<std::uint32_t, std::string>;
    // SURF goes from A to B within one chunk and then to C in a later one, while PART, written in
    // between, keeps its own C.
    EXPECT_EQ(object.tags(0), (Tags{{fourcc("SURF"), "C"}, {fourcc("PART"), "C"}}));
    object.setTag(0, fourcc("SURF"), "Skin");
    EXPECT_EQ(*object.tag(0, fourcc("SURF")), "Skin");
    // Three file entries and one call have set this tag by now. Removing it must remove them all,
    // or an earlier value would reappear here or in the saved file.
    object.removeTag(0, fourcc("SURF")); // no older one shows through
    EXPECT_EQ(object.tag(0, fourcc("SURF")), nullptr);
    EXPECT_EQ(object.tags(0), (Tags{{fourcc("PART"), "C"}}));
    std::string saved;
    ASSERT_TRUE(sim::writeObject(object, saved, error)) << error;
    sim::Object again;
    ASSERT_TRUE(sim::parseObject(saved, "again.lwo", again, error)) << error;
    EXPECT_TRUE(again.sameContent(object));
}

// Tags written chunk by chunk, each chunk for several polygons in no order: every polygon
// answers its own, the later of a type holding.
TEST(LwoFile, TagsOfInterleavedChunksStayWithTheirPolygons) {
    // SURF gives polygon 2 A, polygon 0 B and polygon 1 C; PART gives polygon 2 D and polygon 0 C;
    // the last SURF changes polygon 1 to D. Polygon 1 never gets a PART, so one taken from a
    // neighbour would show.
    const std::string bytes =
        form(chunk("TAGS", std::string("A\0B\0C\0D\0", 8)) + kLayer0 + kThreePoints +
             chunk("POLS", id4("FACE") + u2(3) + u2(0) + u2(1) + u2(2) + u2(3) + u2(2) + u2(1) + u2(0) +
                               u2(3) + u2(1) + u2(2) + u2(0)) +
             chunk("PTAG", id4("SURF") + u2(2) + u2(0) + u2(0) + u2(1) + u2(1) + u2(2)) +
             chunk("PTAG", id4("PART") + u2(2) + u2(3) + u2(0) + u2(2)) +
             chunk("PTAG", id4("SURF") + u2(1) + u2(3)));
    sim::Object object;
    std::string error;
    ASSERT_TRUE(sim::parseObject(bytes, "interleaved.lwo", object, error)) << error;
    using Tags = std::map<std::uint32_t, std::string>;
    EXPECT_EQ(object.tags(0), (Tags{{fourcc("SURF"), "B"}, {fourcc("PART"), "C"}}));
    EXPECT_EQ(object.tags(1), (Tags{{fourcc("SURF"), "D"}}));
    EXPECT_EQ(object.tags(2), (Tags{{fourcc("SURF"), "A"}, {fourcc("PART"), "D"}}));
    // Adding a type to the polygon in the middle must disturb neither its own SURF nor the tags of
    // the polygons beside it.
    object.setTag(1, fourcc("COLR"), "Red");
    EXPECT_EQ(*object.tag(1, fourcc("COLR")), "Red");
    EXPECT_EQ(*object.tag(1, fourcc("SURF")), "D");
    EXPECT_EQ(*object.tag(0, fourcc("PART")), "C");
}

} // namespace

// The parent field is signed: 0xFFFF (-1) is no parent, even on layer 65535, and the bone
// builder's reader and the test host's loader read the same file; saved again, the field stays.
TEST(LwoFile, ALayerWithParentMinusOneHasNoParent) {
    // Number and parent have the same bits, 0xFFFF. Read as unsigned, the parent would be 65535,
    // the layer itself, and the file would be refused as a loop of parents.
    const std::string bytes =
        form(chunk("TAGS", std::string("Top\0", 4)) +
             chunk("LAYR", u2(65535) + u2(0) + f4(0) + f4(0) + f4(0) + std::string("L\0", 2) + u2(0xFFFF)) +
             kThreePoints + chunk("POLS", id4("BONE") + u2(2) + u2(0) + u2(1)) +
             chunk("PTAG", id4("BONE") + u2(0) + u2(0)));
    support::TempFile file(bytes);
    sim::Object loaded;
    std::string error;
    ASSERT_TRUE(sim::loadObject(file.path(), loaded, error)) << error;
    ASSERT_EQ(loaded.layers.size(), 1u);
    EXPECT_EQ(loaded.layers[0].number, 65535);
    // The value is held as -1 and not left empty, which is what lets a save tell a field saying
    // "no parent" from a field that was absent.
    EXPECT_EQ(loaded.layers[0].parent, -1);
    EXPECT_EQ(*loaded.tag(0, sim::kBone), "Top");

    LwoObject read;
    ASSERT_TRUE(loadLwoObject(read, file.path()));
    ASSERT_EQ(read.layers.size(), 1u);
    EXPECT_EQ(read.layers[0].number, 65535);
    EXPECT_EQ(read.layers[0].bones.size(), 1u);

    loaded.file.reset(); // written anew, not from the file's own chunks
    std::string saved;
    ASSERT_TRUE(sim::writeObject(loaded, saved, error)) << error;
    // Looks for the name's last bytes directly followed by the parent field. If the field were
    // dropped, the next chunk's code would stand there instead.
    EXPECT_NE(saved.find(std::string("L\0", 2) + u2(0xFFFF)), std::string::npos);
}
