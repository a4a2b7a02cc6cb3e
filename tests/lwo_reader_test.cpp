// The bone builder's object file reader: crafted files for each rule, the wrap-around of sizes
// near 4 GiB, the primitives, real files and damaged copies of them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "layout_builder/ST_lwo_reader.h"
#include "tests/support/files.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/lwo_invariants.h"
#include "tests/support/temp_file.h"

namespace {

using B = support::LwoBuilder;

// B::id packs a four-letter code into the 32-bit number the reader keeps as a tag type, so "BONE"
// can be compared with LwoPolygonTag::type directly.
const std::uint32_t kBone = B::id("BONE");
// The last byte is a number rather than a letter, so the value is written out by hand. The tests
// that build 0x73673100 + t use the same base, and t = 13 there is this very type.
const std::uint32_t kStrength = 0x73673100 + 13; // 's','g','1',13

// What the caller held before a load.
LwoObject previousObject() {
    // The path, one tag and one layer all differ from an empty object, so a test can tell "left as
    // it was" from "emptied", and a load that merely added to the old contents would show "kept"
    // in its tags.
    LwoObject o;
    o.path = "previous.lwo";
    o.tags = {"kept"};
    o.layers.resize(1);
    return o;
}

// Result of one load: the reader's return value together with the object as the load left it,
// because failed loads are judged by their object too.
struct Load {
    bool ok = false;
    LwoObject object;
};

// Loads the bytes from memory over a copy of what the caller held, and checks the invariants
// whether the load succeeds or not. Tests that ignore the return value, such as Patched, still get
// their checks from here.
Load loadBytes(const std::string &bytes, const LwoObject &before = {}) {
    lwp::st::CLWOFileStream stream;
    EXPECT_TRUE(stream.assign(bytes.data(), bytes.size()));
    // The load works on a copy, since the invariant check below needs the untouched object to
    // compare with.
    Load load{false, before};
    load.ok = loadLwoObject(load.object, stream, "crafted.lwo");
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    // The check is given the same path text as the load; keep the two in step when changing
    // either.
    EXPECT_EQ(support::lwoInvariantFault(before, load.object, load.ok, data, bytes.size(), "crafted.lwo"),
              "");
    return load;
}

// Spells out the two types the crafted cases use and prints any other as a plain decimal number,
// so an unexpected type shows up in the failure text.
std::string typeText(std::uint32_t type) {
    return type == kBone ? "BONE" : type == kStrength ? "sg1+13" : std::to_string(type);
}

// Writes indices as "[0 1]". A polygon without points gives "[]", which keeps it visible in a
// description, unlike a missing polygon.
std::string list(const LwoPointIndices &indices) {
    std::string text = "[";
    for (std::size_t i = 0; i < indices.size(); ++i)
        text += (i ? " " : "") + std::to_string(indices[i]);
    return text + "]";
}

// What a load kept, in one line: "fail" for a failed load (whose object must be empty).
std::string describe(const Load &load) {
    // A failed load describes as plain "fail" only when its object is also empty, so each case
    // that expects "fail" checks the emptying as well.
    if (!load.ok)
        return support::lwoEmpty(load.object) ? "fail" : "fail, object not emptied";
    const LwoObject &o = load.object;
    std::string text = "tags [";
    for (std::size_t i = 0; i < o.tags.size(); ++i)
        text += (i ? "," : "") + o.tags[i];
    text += "]";
    for (const LwoLayer &layer : o.layers) {
        // snprintf cuts the text at 159 characters, so this suits short layer names. Tests with
        // very long names compare the name field directly.
        char head[160];
        std::snprintf(head, sizeof head, " | L%u \"%s\" flags %u pivot %g,%g,%g parent %u points %zu faces ",
                      layer.number, layer.name.c_str(), layer.flags, layer.pivot[0], layer.pivot[1],
                      layer.pivot[2], layer.parent, layer.points.size());
        text += head;
        // Faces follow each other with no separator: two of them read "[0 1 2][3 4 5]", and none
        // at all leaves two spaces before "bones".
        for (const auto &face : layer.faces)
            text += list(face);
        text += " bones ";
        for (const LwoBonePolygon &bone : layer.bones) {
            text += list(bone.points);
            // Braces appear only for a bone that has tags, so "[0 1]" means an untagged bone and
            // "[0 1]{BONE 0}" one with tag 0 of type BONE.
            if (!bone.tags.empty()) {
                text += "{";
                for (std::size_t i = 0; i < bone.tags.size(); ++i)
                    text +=
                        (i ? "," : "") + typeText(bone.tags[i].type) + " " + std::to_string(bone.tags[i].tag);
                text += "}";
            }
        }
    }
    return text;
}

// The two ends of the single bone in skelegonObject; polygon {0, 1} points at them by index.
const std::vector<std::array<float, 3>> kTwoPoints = {{0, 0, 0}, {0, 1, 0}};

// The smallest complete rig: two texts, a layer, two points, a bone and two tags on it. A ptag
// entry is {bone, text}, so {0, 0} ties bone 0 to "Bone01" and {0, 1} ties it to "50.000000". The
// file is 146 bytes long, a number the refusal tests rely on, so a change here moves their
// expected messages.
B skelegonObject() {
    return B()
        .tags({"Bone01", "50.000000"})
        .layer(0)
        .points(kTwoPoints)
        .polygons("BONE", {{0, 1}})
        .ptag(kBone, {{0, 0}})
        .ptag(kStrength, {{0, 1}});
}

// What describe() gives for skelegonObject(). The layer is stored without a name, and the reader
// supplies "Layer1" for layer 0.
const char *const kSkelegonObject = "tags [Bone01,50.000000] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 "
                                    "points 2 faces  bones [0 1]{BONE 0,sg1+13 1}";

// A layer's header fields by hand, for a LAYR chunk with extra bytes.
const std::string kLayerFields = std::string(16, '\0') + B::s0("");

// One crafted file and the line describe() must give for it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct Case {
    const char *name;
    std::string bytes;
    std::string expected;
};

// GoogleTest finds this by its name when it prints a parameter; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// Fixture without state of its own: the whole case is in the parameter.
class Crafted : public ::testing::TestWithParam<Case> {};

// Starts from a filled object, so a success must replace the old tag and layer and a failure must
// drop them.
TEST_P(Crafted, LoadsWhatTheFileHolds) {
    EXPECT_EQ(describe(loadBytes(GetParam().bytes, previousObject())), GetParam().expected);
}

// Expected text for files whose chunks, beyond one unnamed layer 0, add nothing to the object.
const char *const kLayerOnly = "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones ";

// Expected texts follow from the bytes. FF 01 02 03 is a four-byte index, 0x010203 = 66051, and 01
// 02 a two-byte one, 258. A tag entry that names a bone the layer lacks is tolerated only as the
// last of its chunk: {0,0},{5,1} keeps the first tag and goes on with the next chunk, while
// {5,1},{0,0} fails the load. An odd chunk needs its pad byte even at the end of the file.
INSTANTIATE_TEST_SUITE_P(
    LwoReader, Crafted,
    ::testing::Values(
        Case{"skelegon_with_two_tags_in_file_order", skelegonObject().bytes(), kSkelegonObject},
        Case{"form_type_LWO3_read_by_the_same_rules", skelegonObject().bytes("LWO3"), kSkelegonObject},
        Case{"form_type_LWOB_refused", skelegonObject().bytes("LWOB"), "fail"},
        Case{"form_size_one_byte_short", skelegonObject().bytes("LWO2", -1), "fail"},
        Case{"form_size_one_byte_long", skelegonObject().bytes("LWO2", +1), "fail"},
        Case{"no_chunks", B().bytes(), "tags []"},
        Case{"empty_name_of_layer_4_is_Layer5", B().layer(4).bytes(),
             "tags [] | L4 \"Layer5\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones "},
        Case{"named_layer_with_parent_flags_and_pivot", B().layer(2, "Arm", 7, 5, {1.5f, -2, 3}).bytes(),
             "tags [] | L2 \"Arm\" flags 5 pivot 1.5,-2,3 parent 7 points 0 faces  bones "},
        Case{"layer_with_bytes_after_its_parent",
             B().chunk("LAYR", kLayerFields + B::u2(1) + B::u2(2)).bytes(), "fail"},
        Case{"ptag_after_face_pols_skipped",
             B().layer(0)
                 .polygons("BONE", {{0, 1}})
                 .polygons("FACE", {{0, 1, 0}})
                 .ptag(kBone, {{0, 0}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces [0 1 0] bones [0 1]"},
        Case{"ptag_after_other_pols_type_skipped",
             B().layer(0)
                 .polygons("BONE", {{0, 1}})
                 .polygons("PTCH", {{0, 1, 2, 3}})
                 .ptag(kBone, {{0, 0}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [0 1]"},
        // Were it read, its first entry (no bone 0 in the new layer) would fail the load.
        Case{"ptag_after_new_layer_skipped_until_bone_pols",
             B().layer(0).polygons("BONE", {{0, 1}}).layer(1).ptag(kBone, {{0, 0}, {0, 1}}).bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [0 1]"
             " | L1 \"Layer2\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones "},
        Case{"ptag_read_in_the_last_layer",
             B().layer(0)
                 .polygons("BONE", {{0, 1}})
                 .layer(1)
                 .polygons("BONE", {{2, 3}})
                 .ptag(kBone, {{0, 0}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [0 1]"
             " | L1 \"Layer2\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [2 3]{BONE 0}"},
        Case{"ptag_index_counts_in_the_bones_of_several_pols",
             B().layer(0)
                 .polygons("BONE", {{0, 1}})
                 .polygons("FACE", {{0}})
                 .polygons("BONE", {{1, 2}})
                 .ptag(kBone, {{1, 0}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces [0] bones [0 1][1 2]{BONE "
             "0}"},
        Case{"tags_of_several_chunks_kept_by_bone_in_file_order",
             B().layer(0)
                 .polygons("BONE", {{0, 1}, {1, 2}, {2, 3}})
                 .ptag(kBone, {{2, 5}, {0, 4}})
                 .ptag(kStrength, {{0, 7}, {2, 8}, {0, 9}})
                 .polygons("BONE", {{3, 4}})
                 .ptag(kBone, {{3, 6}, {1, 3}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones "
             "[0 1]{BONE 4,sg1+13 7,sg1+13 9}[1 2]{BONE 3}[2 3]{BONE 5,sg1+13 8}[3 4]{BONE 6}"},
        Case{"ptag_index_out_of_range_in_last_entry_ends_the_chunk",
             B().layer(0)
                 .polygons("BONE", {{0, 1}})
                 .ptag(kBone, {{0, 0}, {5, 1}})
                 .ptag(kStrength, {{0, 1}})
                 .bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [0 1]{BONE 0,sg1+13 "
             "1}"},
        Case{"ptag_index_out_of_range_in_earlier_entry",
             B().layer(0).polygons("BONE", {{0, 1}}).ptag(kBone, {{5, 1}, {0, 0}}).bytes(), "fail"},
        Case{"ptag_entry_cut_by_the_end_of_the_file",
             B().layer(0).polygons("BONE", {{0, 1}}).chunk("PTAG", B::u4(kBone) + B::u2(0)).bytes(), "fail"},
        Case{"count_word_flag_bits_ignored", B().layer(0).polygons("BONE", {{0, 1}}, 0x3F).bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces  bones [0 1]"},
        Case{"variable_length_indices_of_four_and_two_bytes",
             B().layer(0).chunk("POLS", "FACE" + B::u2(2) + "\xFF\x01\x02\x03" + "\x01\x02").bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces [66051 258] bones "},
        Case{"empty_and_zero_vertex_polygons",
             B().layer(0).polygons("FACE", {}).polygons("FACE", {{}}).bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 0 faces [] bones "},
        Case{"pols_without_polygons_in_a_layer_without_any",
             B().layer(0).polygons("BONE", {}).polygons("FACE", {}).bytes(), kLayerOnly},
        Case{"polygon_running_into_the_next_chunk",
             B().layer(0).chunk("POLS", "FACE" + B::u2(3) + B::u2(0) + B::u2(1)).tags({"x"}).bytes(), "fail"},
        Case{"polygon_cut_by_the_end_of_the_file",
             B().layer(0).chunk("POLS", "FACE" + B::u2(3) + B::u2(0) + B::u2(1)).bytes(), "fail"},
        Case{"pols_shorter_than_its_type", B().layer(0).chunk("POLS", "PT").bytes(), "fail"},
        Case{"points_of_several_pnts_appended", B().layer(0).points(kTwoPoints).points({{1, 2, 3}}).bytes(),
             "tags [] | L0 \"Layer1\" flags 0 pivot 0,0,0 parent 0 points 3 faces  bones "},
        Case{"pnts_size_not_a_multiple_of_12", B().layer(0).chunk("PNTS", std::string(18, '\0')).bytes(),
             "fail"},
        Case{"pnts_before_any_layer", B().points(kTwoPoints).layer(0).bytes(), "fail"},
        Case{"pols_before_any_layer", B().polygons("BONE", {{0, 1}}).layer(0).bytes(), "fail"},
        Case{"ptag_before_any_layer", B().ptag(kBone, {}).layer(0).bytes(), "fail"},
        Case{"tags_of_several_chunks_in_order", B().tags({"a"}).tags({}).tags({"bc", "", "def"}).bytes(),
             "tags [a,bc,,def]"},
        Case{"tags_text_without_nul_in_the_file", B().chunk("TAGS", "abcd").bytes(), "fail"},
        Case{"tags_text_running_past_its_chunk", B().chunk("TAGS", "ab").chunk("XXXX", "c\0").bytes(),
             "fail"},
        Case{"unknown_chunk_of_odd_size_skipped_with_its_pad",
             B().chunk("XXXX", "abc").layer(0).chunk("YYYY", "z").bytes(), kLayerOnly},
        Case{"odd_chunk_without_its_pad_byte", B().header("XXXX", 3, "abc").layer(0).bytes(), "fail"},
        Case{"odd_last_chunk_without_its_pad_byte", B().layer(0).header("XXXX", 1, "a").bytes(), "fail"},
        Case{"chunk_header_cut_off", B().layer(0).raw("TAGS").bytes(), "fail"},
        Case{"chunk_longer_than_the_file", B().layer(0).header("TAGS", 100, B::s0("a")).bytes(), "fail"}),
    [](const auto &info) { return std::string(info.param.name); });

// Floats must come through bit for bit: no change of axes, scale or sign, and extreme values are
// not clamped.
TEST(LwoReader, KeepsPointsAndPivotAsStored) {
    const Load load = loadBytes(B().layer(0, "", -1, 0, {0.25f, -1e30f, 7})
                                    .points({{1.5f, -2, 3}})
                                    .points({{4, 5e-20f, -0.0f}})
                                    .bytes());
    // ASSERT rather than EXPECT, because a failed load leaves no layer for the lines below to look
    // at.
    ASSERT_TRUE(load.ok);
    const LwoLayer &layer = load.object.layers.at(0);
    EXPECT_EQ(layer.pivot, (std::array<float, 3>{0.25f, -1e30f, 7}));
    // The two PNTS chunks must form one list in file order.
    EXPECT_EQ(layer.points, (LwoVector<std::array<float, 3>>{{1.5f, -2, 3}, {4, 5e-20f, -0.0f}}));
    // -0.0f == 0.0f is true, so the comparison above would miss a lost sign; signbit does not.
    EXPECT_TRUE(std::signbit(layer.points[1][2]));
}

// Sizes near 4 GiB: position + size must not wrap back into the data. Each case ends the load
// with false at once, without a huge allocation and without reading outside the buffer.
class WrapAround : public ::testing::TestWithParam<std::pair<const char *, std::uint32_t>> {};

// The good chunks before the bad header are loaded first, so "fail" also shows that they are
// dropped again. The good chunks after it are there to be found by mistake if a wrapped offset
// lands back inside the data.
TEST_P(WrapAround, EndsTheLoadWithFalse) {
    const auto &[code, size] = GetParam();
    // The eight bytes behind the header are far fewer than the size claims, yet have the shape of
    // a tag list: type BONE, bone 0, tag 0. A reader that believed a wrapped end would find
    // something plausible to read.
    const std::string bytes = skelegonObject()
                                  .header(code, size, B::u4(kBone) + B::u2(0) + B::u2(0))
                                  .tags({"after"})
                                  .layer(0)
                                  .bytes();
    EXPECT_EQ(describe(loadBytes(bytes, previousObject())), "fail");
}

// With a header of 8 bytes, 0xFFFFFFF8 + 8 is 2^32, which is 0 in 32 bits, so a walk that wrapped
// would meet the same chunk forever. 0xFFFFFFFF is odd, and adding its pad byte alone already
// wraps to 0. 0xFFFFFFFC is 12 * 357913941, so a check for whole points does not catch it and the
// length check has to.
INSTANTIATE_TEST_SUITE_P(
    LwoReader, WrapAround,
    ::testing::Values(std::pair{"XXXX", 0xFFFFFFF8u}, // next chunk offset wraps to this chunk's start
                      std::pair{"XXXX", 0xFFFFFFFFu}, std::pair{"TAGS", 0xFFFFFFFEu},
                      std::pair{"LAYR", 0xFFFFFFF0u}, std::pair{"PNTS", 0xFFFFFFFCu}, // a multiple of 12
                      std::pair{"POLS", 0xFFFFFFF8u}, std::pair{"PTAG", 0xFFFFFFFCu}));

// Calls each chunk reader directly, past the checks readChunks makes on headers, so each must
// compare the size with what is left by itself.
TEST(LwoReader, ChunkReadersRefuseAnEndBeyondTheData) {
    lwp::st::CLWOFileStream stream;
    // Each text takes four bytes, two letters, the NUL and a pad, so the stream holds 8 bytes and
    // 4 are left after the seek.
    const std::string bytes = B::s0("ab") + B::s0("cd");
    ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
    ASSERT_TRUE(stream.seek(4));
    LwoObject object;
    LwoLayer layer;
    int kind = 0;
    // From position 4, 0xFFFFFFFF wraps to an end of 3 and 0xFFFFFFFC to 0, both of which look
    // like ends inside the data. 5 is the plain case of one byte too many.
    for (std::uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFCu, 5u}) {
        EXPECT_FALSE(stream.readChunks(object, size));
        EXPECT_FALSE(stream.readTAGS(object.tags, size));
        EXPECT_FALSE(stream.readLAYR(object.layers, size));
        EXPECT_FALSE(stream.readPNTS(layer, size));
        EXPECT_FALSE(stream.readPOLS(layer, size, kind));
        EXPECT_FALSE(stream.readPTAG(layer, size));
        // A refused size must not move the position, otherwise the next reader in the loop would
        // start elsewhere and the last read below would miss "cd".
        EXPECT_EQ(stream.position(), 4u);
    }
    EXPECT_TRUE(object.tags.empty());
    // Exactly the bytes that are left is a valid size, which shows that the refusals above came
    // from the size and not from the position.
    EXPECT_TRUE(stream.readTAGS(object.tags, 4));
    EXPECT_EQ(object.tags, std::vector<std::string>{"cd"});
}

// A rig's bones carry tags from many PTAG chunks, one per tag type: whatever order the chunks
// name their bones in, each bone keeps its tags in chunk order, then entry order.
// Megabytes of chunks, walked in memory and read from a file a piece at a time: every element
// must land where the file puts it, across chunk, piece and layer boundaries.
TEST(LwoReader, ALargeObjectHoldsWhatItsChunksSay) {
    // The points alone take 3.6 million bytes, so the chunks are far longer than one read of a
    // small buffer, and the counts leave room for indices on both sides of 0xFF00.
    constexpr std::uint32_t kPoints = 300000, kFaces = 100000, kBones = 20000, kTypes = 6;
    // The x value is the index itself, which a float holds exactly up to 2^24, so a point that
    // lands in the wrong place is seen at once.
    const auto point = [](std::uint32_t i) {
        return std::array<float, 3>{float(i), -float(i % 977), 0.25f * float(i % 13)};
    };
    const auto face = [](std::uint32_t i) { // 0 to 6 corners, most of them past 0xFF00
        std::vector<std::uint32_t> corners;
        // Corners of one face lie 65537 apart before the modulo, which mixes two-byte and
        // four-byte indices. Face 3 has the corners 93, 65630 and 131167; face 7 has none.
        for (std::uint32_t k = 0; k < i % 7; ++k)
            corners.push_back((i * 31 + k * 65537) % kPoints);
        return corners;
    };
    // The largest value used is 19999 * 3 + 5 = 60002, so the conversion to 16 bits cuts nothing
    // off.
    const auto tagOf = [](std::uint32_t bone, std::uint32_t type) { return std::uint16_t(bone * 3 + type); };

    B object = B().tags({"a", "b"}).layer(0, "Body");
    std::vector<std::array<float, 3>> points;
    for (std::uint32_t i = 0; i < kPoints; ++i)
        points.push_back(point(i));
    // One list goes out as two PNTS chunks of 100000 and 200000 points; the reader must join them
    // without a gap or a swap.
    object.points({points.begin(), points.begin() + kPoints / 3})
        .points({points.begin() + kPoints / 3, points.end()});
    // Two chunks of each kind, picked below by a comparison used as an index: false is 0 and true
    // is 1.
    std::vector<std::vector<std::uint32_t>> faces[2], bones[2];
    // The first quarter goes to faces[1] and the rest to faces[0], which is why faces[1] is
    // written first below. In that order face i of the file is face(i) again.
    for (std::uint32_t i = 0; i < kFaces; ++i)
        faces[i < kFaces / 4].push_back(face(i));
    object.polygons("FACE", faces[1]).polygons("FACE", faces[0]);
    // Here the comparison is the other way round: the first half is bones[0], and the chunks are
    // written in index order.
    for (std::uint32_t i = 0; i < kBones; ++i)
        bones[i >= kBones / 2].push_back({i % kPoints, (i + 70000) % kPoints});
    object.polygons("BONE", bones[0]).polygons("BONE", bones[1]);
    // Six PTAG chunks, each starting at bone t, so the first bones get fewer tags than the later
    // ones and the number of tags differs from bone to bone.
    for (std::uint32_t t = 0; t < kTypes; ++t) {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
        for (std::uint32_t i = t; i < kBones; i += 1 + t % 2) // every bone, or every other one
            entries.push_back({i, tagOf(i, t)});
        object.ptag(0x73673100 + t, entries);
    }
    // A second layer whose chunk names its bones backwards: filled chunk by chunk.
    object.layer(1, "Arm").polygons("BONE", bones[0]);
    // Bone numbers in a PTAG count within the current layer, so they start again at 0 for the arm
    // even though the body has 20000 bones.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> backwards;
    // Tests before it decrements, so the unsigned index runs from 9999 down to 0 and the loop ends
    // without wrapping.
    for (std::uint32_t i = kBones / 2; i-- > 0;)
        backwards.push_back({i, tagOf(i, 9)});
    object.ptag(kBone, backwards);

    // The load from memory is checked against the formulas above; the load from the file further
    // down then only has to equal it.
    const Load load = loadBytes(object.bytes());
    ASSERT_TRUE(load.ok);
    ASSERT_EQ(load.object.layers.size(), 2u);
    const LwoLayer &body = load.object.layers[0], &arm = load.object.layers[1];
    EXPECT_EQ(load.object.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(body.name, "Body");
    EXPECT_EQ(arm.name, "Arm");
    ASSERT_EQ(body.points.size(), std::size_t{kPoints});
    ASSERT_EQ(body.faces.size(), std::size_t{kFaces});
    ASSERT_EQ(body.bones.size(), std::size_t{kBones});
    ASSERT_EQ(arm.bones.size(), std::size_t{kBones / 2});
    // Stopping at the first failure keeps one misplaced chunk from printing hundreds of thousands
    // of messages.
    for (std::uint32_t i = 0; i < kPoints && !HasFailure(); ++i)
        EXPECT_EQ(body.points[i], point(i)) << "point " << i;
    for (std::uint32_t i = 0; i < kFaces && !HasFailure(); ++i)
        EXPECT_EQ(body.faces[i].vector(), face(i)) << "face " << i;
    for (std::uint32_t i = 0; i < kBones && !HasFailure(); ++i) {
        EXPECT_EQ(body.bones[i].points.vector(),
                  (std::vector<std::uint32_t>{i % kPoints, (i + 70000) % kPoints}));
        // Rebuilds the expected tags from the rule that wrote the chunks. Bone 3 is named by types
        // 0 to 3, as (3 - 1) % 2 is 0 for type 1, and not by 4 or 5, so it holds the tags 9, 10,
        // 11 and 12 in that order.
        std::vector<LwoPolygonTag> expected;
        // i >= t has to be tested first, since i - t is unsigned and would wrap to a huge number
        // for the bones before t.
        for (std::uint32_t t = 0; t < kTypes; ++t)
            if (i >= t && (i - t) % (1 + t % 2) == 0)
                expected.push_back({0x73673100 + t, tagOf(i, t)});
        EXPECT_EQ(body.bones[i].tags.vector(), expected) << "bone " << i;
    }
    // One entry per bone, so a reversed chunk changes which tag is read first but not what any
    // bone ends up with.
    for (std::uint32_t i = 0; i < kBones / 2 && !HasFailure(); ++i)
        EXPECT_EQ(arm.bones[i].tags.vector(), (std::vector<LwoPolygonTag>{{kBone, tagOf(i, 9)}}))
            << "arm bone " << i;

    // From the file, read a piece at a time, the object is the same.
    support::TempFile file(object.bytes());
    LwoObject fromFile;
    ASSERT_TRUE(loadLwoObject(fromFile, file.path()));
    // The two loads were given different paths. Levelling them leaves lwoSame to compare what came
    // from the bytes.
    fromFile.path = load.object.path;
    EXPECT_TRUE(support::lwoSame(fromFile, load.object));
}

// A file is read a piece at a time: texts, polygons and tags cut where one piece ends, and texts
// longer than a piece, load from the file as they do from memory.
TEST(LwoReader, AFileReadInPiecesHoldsWhatItsBytesSay) {
    // Lengths that run through 1 to 39 make texts with and without a pad byte, and put the end of
    // a piece at varying places inside a text.
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < 60000; ++i) // texts of 1 to 39 bytes, over a megabyte in all
        texts.push_back(std::string(1 + i % 39, char('a' + i % 26)));
    texts.push_back(std::string(3u << 20, 'L')); // longer than any piece
    // A short text behind the huge one shows that the reader finds its place again after it.
    texts.push_back("after");
    // A layer name is read from another chunk than the tags, so the long text is tried there as
    // well.
    const std::string longName(1500000, 'N');
    std::vector<std::vector<std::uint32_t>> faces, bones;
    for (std::uint32_t i = 0; i < 200000; ++i) { // 0 to 6 corners, two- and four-byte indices
        std::vector<std::uint32_t> corners;
        // Taken modulo 140000, the indices fall on both sides of 0xFF00 and stay below the 140001
        // points.
        for (std::uint32_t k = 0; k < i % 7; ++k)
            corners.push_back((i * 7919 + k * 40009) % 140000);
        faces.push_back(corners);
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> names, weights;
    // Each bone gets a name tag, and two out of three a weight tag, so the number of tags per bone
    // varies. The 16-bit conversion wraps: bone 89999 gets name tag 24463 and weight tag 40169,
    // and the assertions below convert in the same way. Some name tags, such as 65535, lie past
    // the 60002 texts, and the load is still expected to succeed.
    for (std::uint32_t i = 0; i < 90000; ++i) {
        bones.push_back({i, i + 50000});
        names.push_back({i, std::uint16_t(i)});
        if (i % 3 != 1)
            weights.push_back({i, std::uint16_t(i * 7)});
    }
    std::vector<std::array<float, 3>> points(140001); // an odd chunk size: the next chunk is not aligned
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {float(i), 0.5f, -float(i % 101)};
    const std::string bytes = B().tags(texts)
                                  .layer(0, longName)
                                  .points(points)
                                  .polygons("FACE", faces)
                                  .polygons("BONE", bones)
                                  .ptag(kBone, names)
                                  .ptag(B::id("BNWT"), weights)
                                  .layer(1, "Second")
                                  .points({points.begin(), points.begin() + 3})
                                  .polygons("FACE", {{0, 1, 2}})
                                  .bytes();
    const Load load = loadBytes(bytes);
    ASSERT_TRUE(load.ok);
    support::TempFile file(bytes);
    // The load from the file starts from a filled object and the one from memory from an empty
    // one, so their equality also shows that nothing old was left.
    LwoObject fromFile = previousObject();
    // A successful load must clear the reason, not just leave it alone; a text set beforehand
    // tells the two apart.
    std::string why = "left over";
    ASSERT_TRUE(loadLwoObject(fromFile, file.path(), why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(fromFile.tags, texts);
    ASSERT_EQ(fromFile.layers.size(), 2u);
    EXPECT_EQ(fromFile.layers[0].name, longName);
    EXPECT_EQ(fromFile.layers[0].faces.size(), faces.size());
    // The last face and the last bone are compared with the source lists, because a slip at any
    // boundary between pieces would carry through to the end.
    EXPECT_EQ(fromFile.layers[0].faces[199999].vector(), faces[199999]);
    // Bone 89999 leaves 2 when divided by 3, so it is one of those with a weight tag, after its
    // name tag as the chunks are ordered.
    EXPECT_EQ(fromFile.layers[0].bones[89999].tags.vector(),
              (std::vector<LwoPolygonTag>{{kBone, std::uint16_t(89999)},
                                          {B::id("BNWT"), std::uint16_t(89999 * 7)}}));
    fromFile.path = load.object.path;
    EXPECT_TRUE(support::lwoSame(fromFile, load.object));
}

// Builds the file and a plain list of expected tags side by side, chunk by chunk, then compares
// both ways of loading with it. It mixes what can upset the grouping by bone: repeated tags, a
// reversed chunk, a chunk that ends early and bones added halfway.
TEST(LwoReader, TagsOfManyChunksStayWithTheirBonesInChunkOrder) {
    struct Case {
        const char *what;
        // bones is the total, later how many of them arrive in a second POLS chunk, and types how
        // many PTAG chunks follow, each with its own type. types must exceed 15, or the second
        // POLS chunk is not written and the bone count is wrong.
        std::uint32_t bones, later, types;
        bool inOrder;
    };
    const Case cases[] = {
        {"bones named in order", 3000, 500, 31, true},
        {"one chunk names them backwards", 3000, 500, 31, false},
        {"more chunks than are filled side by side", 40, 10, 8300, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::uint32_t>> first, later;
        // The last c.later bones go to the second chunk: with 3000 and 500, bones 0 to 2499 come
        // first.
        for (std::uint32_t i = 0; i < c.bones; ++i)
            (i < c.bones - c.later ? first : later).push_back({i, i + 1});
        B object = B().layer(0).polygons("BONE", first);
        std::vector<std::vector<LwoPolygonTag>> expected(c.bones);
        // The number of bones the file holds so far. PTAG chunks may name only these, so it grows
        // together with the second POLS chunk below.
        std::uint32_t bones = c.bones - c.later;
        for (std::uint32_t t = 0; t < c.types; ++t) {
            std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
            for (std::uint32_t i = 0; i < bones; ++i)
                for (std::uint32_t k = 0; k < (i + t) % 3; ++k) // none, one or two tags of the type
                    entries.push_back({i, std::uint16_t(i * 7 + t + k)});
            // Reversing the entries also swaps the two tags of one bone: for type 5, bone 3 gets
            // 27 before 26. The expected list is filled after this step, so it follows the file.
            if (!c.inOrder && t == 5)
                std::reverse(entries.begin(), entries.end());
            for (const auto &[bone, tag] : entries)
                expected[bone].push_back({0x73673100 + t, tag});
            // Added after the expected list is filled and as the last entry, so the chunk ends
            // there without failing and no bone may gain a tag. Placed any earlier in the chunk,
            // it would fail the load.
            if (t == 3)
                entries.push_back({c.bones + 7, 1}); // past the bones: ends the chunk
            object.ptag(0x73673100 + t, entries);
            // From here on, chunks also name the later bones, whose tags then start with type 16
            // while the first bones already hold tags from types 0 to 15.
            if (t == 15) {
                object.polygons("BONE", later);
                bones = c.bones;
            }
        }
        const std::string bytes = object.bytes();
        const Load load = loadBytes(bytes);
        ASSERT_TRUE(load.ok);
        const LwoBoneList &got = load.object.layers.at(0).bones;
        ASSERT_EQ(got.size(), std::size_t{c.bones});
        // The unqualified name would serve as well inside a TEST; either way the loop stops at the
        // first bone that differs.
        for (std::uint32_t i = 0; i < c.bones && !::testing::Test::HasFailure(); ++i)
            EXPECT_EQ(got[i].tags.vector(), expected[i]) << "bone " << i;
        support::TempFile file(bytes);
        LwoObject fromFile;
        ASSERT_TRUE(loadLwoObject(fromFile, file.path()));
        fromFile.path = load.object.path;
        EXPECT_TRUE(support::lwoSame(fromFile, load.object));
    }
}

// Chunk readers called one by one add to what the layer holds: each bone's tags stay together,
// in the order they were read, and chunks before any LAYR go to the object's last layer.
TEST(LwoReader, ChunkReadersAddToWhatTheLayerHolds) {
    // The object starts with one layer made by hand, because chunks that come before any LAYR are
    // refused when there is no layer to take them.
    LwoObject object;
    object.layers.resize(1);
    // This reference stays good only as long as no layer is added. The chunks below hold no LAYR,
    // and the check that there is still one layer confirms it.
    LwoLayer &layer = object.layers[0];
    // Two bones are there before any read, one with a tag and one without, so the first PTAG must
    // insert tags in front of others as well as add them at the end.
    layer.bones.append({0, 1}, {{kBone, 1}});
    layer.bones.append({1, 2});
    layer.faces.append({0, 1, 2});
    // A chunk body without its header, as readPTAG expects it. It names bone 1 before bone 0,
    // against the order in which the layer holds them.
    const std::string ptag = B::u4(kStrength) + B::vx(1) + B::u2(5) + B::vx(0) + B::u2(6);
    // One bone with the points 2 and 65536; the second index is above 0xFEFF and so takes four
    // bytes in the file.
    const std::string pols = "BONE" + B::u2(2) + B::vx(2) + B::vx(0x10000);
    // substr(12) drops FORM, its size and the form type, four bytes each, and leaves bare chunks
    // with their headers, which is what readChunks walks.
    const std::string chunks = B().points(kTwoPoints)
                                   .polygons("FACE", {{3, 4, 5}})
                                   .polygons("BONE", {{4, 5}})
                                   .ptag(kBone, {{2, 7}, {0, 8}, {3, 9}})
                                   .bytes()
                                   .substr(12);
    // The three parts lie end to end, and each reader must stop exactly where its part ends for
    // the next one to start right.
    const std::string bytes = ptag + pols + chunks;
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
    ASSERT_TRUE(stream.readPTAG(layer, std::uint32_t(ptag.size())));
    // readPOLS reports through kind what sort of polygons it read; 2 stands for bones here.
    int kind = 0;
    ASSERT_TRUE(stream.readPOLS(layer, std::uint32_t(pols.size()), kind));
    EXPECT_EQ(kind, 2);
    // Bones now number 0 and 1 by hand, 2 from readPOLS and 3 from the chunk in this part, so its
    // entries {2, 7}, {0, 8} and {3, 9} reach back to bones that earlier calls added.
    ASSERT_TRUE(stream.readChunks(object, std::uint32_t(chunks.size())));
    EXPECT_EQ(stream.position(), bytes.size());
    ASSERT_EQ(object.layers.size(), 1u);
    EXPECT_EQ(describe({true, object}),
              "tags [] | L0 \"\" flags 0 pivot 0,0,0 parent 0 points 2 faces [0 1 2][3 4 5]"
              " bones [0 1]{BONE 1,sg1+13 6,BONE 8}[1 2]{sg1+13 5}[2 65536]{BONE 7}"
              "[4 5]{BONE 9}");
    // The same list built with append alone, so tags that arrived through three routes must equal
    // tags given at once.
    LwoBoneList expected;
    expected.append({0, 1}, {{kBone, 1}, {kStrength, 6}, {kBone, 8}});
    expected.append({1, 2}, {{kStrength, 5}});
    expected.append({2, 0x10000}, {{kBone, 7}});
    expected.append({4, 5}, {{kBone, 9}});
    EXPECT_TRUE(layer.bones == expected);
    // Tags of all bones lie in one array. Bone i owns the entries from tagOffsets()[i] up to
    // tagOffsets()[i + 1], so four bones need five offsets: 0 to 3 for bone 0, then one tag for
    // each of the others.
    EXPECT_EQ(layer.bones.tags().size(), 6u);
    EXPECT_EQ(layer.bones.tagOffsets(), (LwoVector<std::uint32_t>{0, 3, 4, 5, 6}));
}

// Polygons of one count keep no offsets; a polygon of another count, in the same chunk or a
// later one, gives every polygon its own extent.
TEST(LwoReader, PolygonsOfDifferentCountsKeepTheirOwnPoints) {
    // Each case is a list of chunks, each chunk a list of faces and each face a list of point
    // indices; faces is the text they must give when read back one by one.
    struct Case {
        const char *what;
        std::vector<std::vector<std::vector<std::uint32_t>>> chunks;
        const char *faces;
    } cases[] = {
        {"quads in two chunks",
         {{{0, 1, 2, 3}}, {{4, 5, 6, 7}, {1, 2, 3, 4}}},
         "[0 1 2 3][4 5 6 7][1 2 3 4]"},
        {"a triangle among quads", {{{0, 1, 2, 3}, {4, 5, 6}, {7, 0, 1, 2}}}, "[0 1 2 3][4 5 6][7 0 1 2]"},
        {"triangles, then a quad chunk", {{{0, 1, 2}, {3, 4, 5}}, {{6, 7, 0, 1}}}, "[0 1 2][3 4 5][6 7 0 1]"},
        {"a polygon without points among quads",
         {{{0, 1, 2, 3}, {}}, {{4, 5, 6, 7}}},
         "[0 1 2 3][][4 5 6 7]"},
    };
    for (const Case &c : cases) {
        B file;
        file.layer(0).points(
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
        // One POLS chunk per inner list, so a change of count can fall within a chunk or between
        // two.
        for (const auto &chunk : c.chunks)
            file.polygons("FACE", chunk);
        const Load load = loadBytes(file.bytes());
        ASSERT_TRUE(load.ok) << c.what;
        const LwoPolygonList &faces = load.object.layers.at(0).faces;
        std::string got;
        for (std::size_t i = 0; i < faces.size(); ++i)
            got += list(faces[i]);
        EXPECT_EQ(got, c.faces) << c.what;
        // Appending polygon by polygon must reach an equal list to reading whole chunks, whichever
        // way the extents are kept. The empty polygon goes in with size 0.
        LwoPolygonList byHand;
        for (const auto &chunk : c.chunks)
            for (const auto &polygon : chunk)
                byHand.append(polygon.data(), polygon.size());
        EXPECT_TRUE(faces == byHand) << c.what;
    }
}

// The readers must take a chunk whole or not at all: the bone list after two failures equals the
// copy made before them.
TEST(LwoReader, AFailingChunkReaderKeepsNothingOfItsChunk) {
    LwoLayer layer;
    layer.bones.append({0, 1}, {{kBone, 1}});
    const LwoBoneList before = layer.bones;
    // The size passed below is two bytes short, so the second index lies in the data but outside
    // the chunk, and the reader has to stop at the chunk's end, not at the stream's.
    const std::string cutBone = "BONE" + B::u2(2) + B::vx(3) + B::vx(4);
    // Three entries for the bones 0, 9 and 0. Bone 9 does not exist and is not the last entry, so
    // the chunk fails, and the good first entry must not stay behind on bone 0.
    const std::string earlyOutOfRange =
        B::u4(kBone) + B::vx(0) + B::u2(2) + B::vx(9) + B::u2(3) + B::vx(0) + B::u2(4);
    const std::string bytes = cutBone + earlyOutOfRange;
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
    int kind = 0;
    EXPECT_FALSE(stream.readPOLS(layer, std::uint32_t(cutBone.size() - 2), kind));
    // Puts the second body under the reader explicitly, without relying on where the failed call
    // left the position.
    ASSERT_TRUE(stream.seek(std::uint32_t(cutBone.size())));
    EXPECT_FALSE(stream.readPTAG(layer, std::uint32_t(earlyOutOfRange.size())));
    EXPECT_TRUE(layer.bones == before);
}

// ---- Primitives ---------------------------------------------------------------------------

struct Read {
    std::string bytes;
    // ok is the expected return value; position is where the stream must stand afterwards, which
    // is 0, the start, for each failing case.
    bool ok;
    std::uint32_t value; // index, or text length
    std::uint32_t position;
};

// Cases for variable-length indices; Read::value is the index.
class ReadVX : public ::testing::TestWithParam<Read> {};

// A read that fails must change neither the value nor the position, so the caller can report or
// retry from a known state.
TEST_P(ReadVX, ReadsTwoOrFourBytes) {
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(GetParam().bytes.data(), GetParam().bytes.size()));
    // 7 is the value the failing cases expect to find again.
    std::uint32_t value = 7;
    EXPECT_EQ(stream.readVX(value), GetParam().ok);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(stream.position(), GetParam().position);
}

// A first byte of FF marks the four-byte form, whose other three bytes are the index; anything
// below is the high byte of a two-byte index, so FE FF gives 0xFEFF, the largest of that form.
// These literals become strings up to their first NUL, so a case with a zero byte needs an
// explicit length, as in the ReadS0 cases.
INSTANTIATE_TEST_SUITE_P(LwoReader, ReadVX,
                         ::testing::Values(Read{"\x01\x02", true, 0x0102, 2},
                                           Read{"\xFE\xFF\x09", true, 0xFEFF, 2},
                                           Read{"\xFF\x01\x02\x03", true, 0x010203, 4},
                                           Read{"\xFF\xFF\xFF\xFF", true, 0xFFFFFF, 4},
                                           Read{"\xFF\x01\x02", false, 7, 0}, Read{"\x01", false, 7, 0},
                                           Read{"", false, 7, 0}));

// Cases for NUL-terminated texts; Read::value is the number of characters before the NUL.
class ReadS0 : public ::testing::TestWithParam<Read> {};

// The position must move past the NUL and the pad, while the text holds neither. After a failure
// the old text must still be there.
TEST_P(ReadS0, ReadsTextAndPadding) {
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(GetParam().bytes.data(), GetParam().bytes.size()));
    std::string text = "previous";
    EXPECT_EQ(stream.readS0(text), GetParam().ok);
    EXPECT_EQ(text, GetParam().ok ? GetParam().bytes.substr(0, GetParam().value) : "previous");
    EXPECT_EQ(stream.position(), GetParam().position);
}

// Text and NUL together are padded to an even size: "ab" and its NUL take 3 bytes and one pad,
// "abc" and its NUL take 4 and none. A missing pad byte fails the read even though the text itself
// is complete, as "ab" with a single NUL shows, and an empty text still takes two bytes.
INSTANTIATE_TEST_SUITE_P(LwoReader, ReadS0,
                         ::testing::Values(Read{std::string("ab\0\0x", 5), true, 2, 4},
                                           Read{std::string("abc\0x", 5), true, 3, 4},
                                           Read{std::string("\0\0", 2), true, 0, 2},
                                           Read{std::string("ab\0", 3), false, 0, 0},
                                           Read{std::string("\0", 1), false, 0, 0}, Read{"abc", false, 0, 0},
                                           Read{"", false, 0, 0}));

// 15 bytes in all: three floats and three bytes more, so after the vector a four-byte read falls
// one short, and after a two-byte read one byte is left over.
TEST(LwoReader, FixedReadsCheckTheSizeAndLeaveThePositionOnFailure) {
    const std::string bytes = B::f4(1.5f) + B::f4(-2) + B::f4(1e-3f) + "\x12\x34\x56";
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
    std::array<float, 3> v{};
    ASSERT_TRUE(stream.readVec12(v));
    EXPECT_EQ(v, (std::array<float, 3>{1.5f, -2, 1e-3f}));
    std::uint32_t u4 = 0;
    EXPECT_FALSE(stream.readU4(u4));
    EXPECT_FALSE(stream.readVec12(v));
    // Two failed reads in a row must leave the stream where the vector ended, or the two-byte read
    // below would not find 12 34.
    EXPECT_EQ(stream.position(), 12u);
    std::uint16_t u2 = 0;
    ASSERT_TRUE(stream.readU2(u2));
    EXPECT_EQ(u2, 0x1234);
    EXPECT_FALSE(stream.readU2(u2));
    EXPECT_EQ(stream.position(), 14u);
    // The end itself, 15, is a valid position with nothing left to read; one past it is refused
    // and the position stays.
    EXPECT_TRUE(stream.seek(15));
    EXPECT_FALSE(stream.seek(16));
    EXPECT_EQ(stream.position(), 15u);
    ASSERT_TRUE(stream.seek(0));
    ASSERT_TRUE(stream.readU4(u4));
    // 1.5f is stored with its high byte first: sign 0, exponent 127 and the top mantissa bit set
    // make 0x3FC00000.
    EXPECT_EQ(u4, 0x3FC00000u);
}

// ---- Files ----------------------------------------------------------------------------------

using support::TempFile;

// The object must take the path it was loaded from in place of the old one.
TEST(LwoReader, LoadsAFileFromItsPath) {
    TempFile file(skelegonObject().bytes());
    LwoObject object = previousObject();
    ASSERT_TRUE(loadLwoObject(object, file.path()));
    EXPECT_EQ(object.path, file.path());
    EXPECT_EQ(describe({true, object}), kSkelegonObject);
}

// A name is bytes of the system's code page, here Shift-JIS "ボーン" (not UTF-8): the reader
// judges and measures the file it opened, not what another decoding of the name finds.
TEST(LwoReader, LoadsAFileWhoseNameIsNotUtf8) {
    TempFile file(skelegonObject().bytes(), "_\x83\x7B\x81\x5B\x83\x93.lwo");
    LwoObject object = previousObject();
    ASSERT_TRUE(loadLwoObject(object, file.path()));
    EXPECT_EQ(describe({true, object}), kSkelegonObject);
    lwp::st::CFileStream stream;
    ASSERT_TRUE(stream.open(file.path()));
    // The size must come from the file that was opened; a lookup by a converted name could find
    // nothing or another file.
    EXPECT_EQ(stream.size(), skelegonObject().bytes().size());
}

// Failures fall into two groups. Until the start of the file is recognised as a FORM of usable
// size, the object is left alone; after that, any refusal empties it. Callers can tell "nothing
// was loaded" from "a load was begun" by this.
TEST(LwoReader, UnreadableOrUnrecognisedFilesLeaveTheObjectAsItWas) {
    TempFile empty(""), short3("FOR"), notForm(B().layer(0).bytes().replace(0, 4, "MROF"));
    for (const std::string &path : {std::string("/nonexistent/object.lwo"), std::string("/tmp"), empty.path(),
                                    short3.path(), notForm.path()}) {
        SCOPED_TRACE(path);
        LwoObject object = previousObject();
        EXPECT_FALSE(loadLwoObject(object, path));
        EXPECT_TRUE(support::lwoSame(object, previousObject()));
    }
    // The FORM is there and its size fits, so the load has begun when the form type is refused,
    // and the old contents are gone.
    TempFile lwob(B().layer(0).bytes("LWOB"));
    LwoObject object = previousObject();
    EXPECT_FALSE(loadLwoObject(object, lwob.path()));
    EXPECT_TRUE(support::lwoEmpty(object));
}

// Reuses one stream for several files: each open must drop the previous contents and start at
// position 0, also when it fails.
TEST(LwoReader, OpenHoldsTheWholeFileAndReleasesTheOldOne) {
    TempFile small("FORM"), empty("");
    lwp::st::CFileStream stream;
    EXPECT_EQ(stream.size(), 0u);
    ASSERT_TRUE(stream.open(small.path()));
    std::uint32_t value = 0;
    ASSERT_TRUE(stream.readU4(value));
    EXPECT_EQ(value, B::id("FORM"));
    // An empty file opens successfully with size 0. It is loadLwoObject that refuses it, for want
    // of a FORM.
    ASSERT_TRUE(stream.open(empty.path()));
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_EQ(stream.position(), 0u);
    ASSERT_TRUE(stream.open(small.path()));
    EXPECT_FALSE(stream.open("/nonexistent/object.lwo"));
    EXPECT_EQ(stream.size(), 0u);
    // After a failed open nothing of the small file may remain reachable, neither its size nor its
    // bytes.
    EXPECT_EQ(stream.data(), nullptr);
}

// Pipes, devices and directories are never opened: opening a pipe would wait for a writer.
TEST(LwoReader, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
    // mkdtemp writes the folder's real name over the X characters, so this has to be an array that
    // can be changed and not a pointer to a literal.
    char folder[] = "/tmp/skelegon_fifo_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/object.lwo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path :
         {fifo, std::string("/dev/zero"), std::string("/dev/null"), std::string(folder)}) {
        SCOPED_TRACE(path);
        LwoObject object = previousObject();
        EXPECT_FALSE(loadLwoObject(object, path));
        EXPECT_TRUE(support::lwoSame(object, previousObject()));
        // The stream is tried by itself as well, since the refusal must come from opening the file
        // and not just from the loader's later checks.
        lwp::st::CFileStream stream;
        EXPECT_FALSE(stream.open(path));
    }
    // rmdir removes only an empty folder, so the pipe has to go first.
    std::remove(fifo.c_str());
    rmdir(folder);
}

// The most memory the process has held so far, which Linux gives in kilobytes. It never falls, so
// the difference between two calls is how far the peak has risen in between.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The header and the size decide before anything else is read or allocated: huge files (sparse
// here) that are not objects, or whose form size is not their size, are refused at once.
TEST(LwoReader, HugeFilesAreRefusedByTheirHeaderAndSize) {
    // 3 GiB, still below 2^32, so a form size of kHuge - 8 fits the header and matches the file
    // exactly.
    constexpr std::uint64_t kHuge = std::uint64_t{3} << 30;
    struct Huge {
        std::string head;
        std::uint64_t size;
        bool emptied; // the object is emptied once the file is known to be a form
    };
    // Each case has one reason to be refused: a wrong first word, a form size that does not fit, a
    // wrong form type, and two file sizes too large. For those two the header agrees with the
    // file, since 0xFFFFFFF7 + 8 is 0xFFFFFFFF and 0xFFFFFFFF + 8 is 0x100000007; added in 32
    // bits, the last would come to 7.
    const Huge cases[] = {
        {"MROF" + B::u4(std::uint32_t(kHuge - 8)) + "LWO2", kHuge, false},
        {"FORM" + B::u4(100) + "LWO2", kHuge, true},
        {"FORM" + B::u4(std::uint32_t(kHuge - 8)) + "LWOB", kHuge, true},
        // Too large for the reader's 32-bit sizes, whatever the header says.
        {"FORM" + B::u4(0xFFFFFFF7u) + "LWO2", 0xFFFFFFFFu, false},
        {"FORM" + B::u4(0xFFFFFFFFu) + "LWO2", 0x100000007u, false},
    };
    const long before = peakKilobytes();
    for (const Huge &c : cases) {
        SCOPED_TRACE(c.head.substr(0, 4) + " " + std::to_string(c.size));
        TempFile file(c.head);
        // Only the 12 bytes of the header are written; truncate then extends the file with a hole
        // that reads as zeros and takes hardly any disk space.
        ASSERT_EQ(truncate(file.path().c_str(), off_t(c.size)), 0);
        LwoObject object = previousObject();
        EXPECT_FALSE(loadLwoObject(object, file.path()));
        EXPECT_TRUE(c.emptied ? support::lwoEmpty(object) : support::lwoSame(object, previousObject()));
    }
    // Reading or reserving even one of these files whole would raise the peak by gigabytes, far
    // above the 64 MiB allowed here.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
}

// ---- Real files -----------------------------------------------------------------------------

std::string realPath(const std::string &name) { return std::string(SKELEGON_TEST_DATA) + "/real/" + name; }

// What one layer of a real file must hold. parent is the number of another layer, not its place in
// the list.
struct RealLayer {
    unsigned number;
    const char *name;
    unsigned parent;
    std::size_t points, faces;
};

// The layers stand in file order, which need not be the order of their numbers.
struct RealFile {
    const char *name;
    std::size_t tags;
    std::vector<RealLayer> layers;
};

// Prints the file's name for a failing parameter in place of the bytes of the struct.
void PrintTo(const RealFile &f, std::ostream *out) { *out << f.name; }

class Real : public ::testing::TestWithParam<RealFile> {};

// Compares counts, names and the links between layers, not coordinates; those are covered by the
// crafted files.
TEST_P(Real, LoadsTheLayersAndCountsTheFileHolds) {
    const RealFile &expected = GetParam();
    LwoObject object;
    ASSERT_TRUE(loadLwoObject(object, realPath(expected.name)));
    EXPECT_EQ(object.tags.size(), expected.tags);
    ASSERT_EQ(object.layers.size(), expected.layers.size());
    for (std::size_t i = 0; i < expected.layers.size(); ++i) {
        const LwoLayer &layer = object.layers[i];
        const RealLayer &want = expected.layers[i];
        EXPECT_EQ(layer.number, want.number);
        EXPECT_EQ(layer.name, want.name);
        EXPECT_EQ(layer.parent, want.parent);
        EXPECT_EQ(layer.points.size(), want.points);
        EXPECT_EQ(layer.faces.size(), want.faces);
        // None of these files holds skelegons, so a bone here would mean that other polygons were
        // taken for bones.
        EXPECT_TRUE(layer.bones.empty());
    }
}

// In the first two files the layers come in the order 3, 4, 2, 1, and layer 3 names its parent 4
// before that layer appears, so the reader must accept a parent it has not met yet.
const std::vector<RealFile> kRealFiles = {
    {"hierarchy.lwo",
     4,
     {{3, "ChildOfRoot0", 4, 8, 6},
      {4, "RootOfHierarchy", 0, 266, 288},
      {2, "GrandChildOfRoot0", 3, 8, 6},
      {1, "ChildOfRoot1", 4, 8, 6}}},
    {"hierarchy_smoothed.lwo",
     4,
     {{3, "ChildOfRoot0", 4, 8, 6},
      {4, "RootOfHierarchy", 0, 266, 288},
      {2, "GrandChildOfRoot0", 3, 8, 6},
      {1, "ChildOfRoot1", 4, 8, 6}}},
    {"UglyVertexColors.lwo", 4, {{0, "Layer1", 0, 1628, 1735}}},
    {"ModoExport_vertNormals.lwo", 1, {{0, "Layer1", 0, 266, 288}}},
    {"Subdivision.lwo", 2, {{0, "Layer1", 0, 26, 0}}}, // its polygons are PTCH
    {"box_2uv_1unused.lwo", 2, {{0, "Layer1", 0, 8, 6}}},
    {"simple_cube.lwo", 2, {{0, "Layer1", 0, 8, 6}}},
};

// Test names allow only letters, digits and underscores, so the name is cut before the first dot.
// The names must stay distinct up to there.
INSTANTIATE_TEST_SUITE_P(LwoReader, Real, ::testing::ValuesIn(kRealFiles), [](const auto &info) {
    std::string name = info.param.name;
    return name.substr(0, name.find('.'));
});

// A real file of the other form type must end like the crafted one: refused, with the object
// emptied.
TEST(LwoReader, RefusesTheOlderLWOBFile) {
    LwoObject object = previousObject();
    EXPECT_FALSE(loadLwoObject(object, realPath("lwob_ConcavePolygon.lwo")));
    EXPECT_TRUE(support::lwoEmpty(object));
}

// ---- Damaged files --------------------------------------------------------------------------

// A loaded prefix of a file keeps no more than the whole file: the same tags and layers up to
// where it was cut, none with more points or polygons.
bool keptPartOf(const LwoObject &part, const LwoObject &whole) {
    // The sizes are compared first because std::equal reads as many tags from the whole file as
    // the part has; with more tags in the part it would run past the end.
    if (part.tags.size() > whole.tags.size() || part.layers.size() > whole.layers.size() ||
        !std::equal(part.tags.begin(), part.tags.end(), whole.tags.begin()))
        return false;
    for (std::size_t i = 0; i < part.layers.size(); ++i) {
        // Layers are matched by place in the list, which holds because a cut removes from the end
        // and leaves the order as it was.
        const LwoLayer &p = part.layers[i], &w = whole.layers[i];
        if (p.name != w.name || p.points.size() > w.points.size() || p.faces.size() > w.faces.size() ||
            p.bones.size() > w.bones.size())
            return false;
    }
    return true;
}

// The crafted source adds an unknown chunk of odd size with its pad and a face to the skelegon, so
// that cuts and patches also hit a skipped chunk and a second kind of polygon. Any other name is a
// real file.
std::string damageSource(const std::string &name) {
    return name == "crafted" ? skelegonObject().chunk("XXXX", "abc").polygons("FACE", {{0, 1, 0}}).bytes()
                             : support::readFile(realPath(name));
}

std::string sourceName(const ::testing::TestParamInfo<std::string> &info) {
    // "crafted" has no dot: find then gives npos, and substr keeps the whole name.
    return info.param.substr(0, info.param.find('.'));
}

// The parameter is a name for damageSource, either "crafted" or a real file.
class Truncated : public ::testing::TestWithParam<std::string> {};

// Cuts the file at each length in turn and loads it twice: with the header as it was, and with a
// header that agrees with the cut.
TEST_P(Truncated, EveryPrefixFailsCleanlyOrKeepsPartOfTheFile) {
    const std::string whole = damageSource(GetParam());
    const Load full = loadBytes(whole);
    ASSERT_TRUE(full.ok);
    const LwoObject before = previousObject();
    std::size_t loaded = 0;
    for (std::size_t n = 0; n < whole.size() && !::testing::Test::HasFailure(); ++n) {
        std::string prefix = whole.substr(0, n);
        // The form size still speaks of the whole file, so each shorter prefix must be refused,
        // the empty one included.
        EXPECT_FALSE(loadBytes(prefix, before).ok) << n;
        // The same prefix with a form size that matches it: the walk meets the cut.
        if (n >= 8) {
            // From 8 bytes on, the size field is there to be rewritten as n - 8. At n = 12 it
            // becomes 4, a form with no chunks, which loads as an empty object; a cut inside a
            // chunk has to be met by the chunk's own checks.
            prefix.replace(4, 4, B::u4(std::uint32_t(n - 8)));
            const Load load = loadBytes(prefix, before);
            if (load.ok) {
                ++loaded;
                // Success is allowed when the cut leaves whole chunks or just a last tag entry out
                // of reach, but then nothing may appear that the full file lacks.
                EXPECT_TRUE(keptPartOf(load.object, full.object)) << n;
            }
        }
    }
    EXPECT_GT(loaded, 0u); // the cuts between chunks
}

INSTANTIATE_TEST_SUITE_P(LwoReader, Truncated,
                         ::testing::Values("crafted", "simple_cube.lwo", "box_2uv_1unused.lwo",
                                           "Subdivision.lwo", "hierarchy.lwo", "ModoExport_vertNormals.lwo"),
                         sourceName);

// Takes the same kind of source names as Truncated.
class Patched : public ::testing::TestWithParam<std::string> {};

// Damages one byte at a time and does not say which patches must fail, since a changed coordinate
// is still a good file. What must hold either way is the set of invariants.
TEST_P(Patched, EveryPatchedByteFailsCleanlyOrPassesTheChecks) {
    const std::string whole = damageSource(GetParam());
    const LwoObject before = previousObject();
    for (std::size_t at = 0; at < whole.size() && !::testing::Test::HasFailure(); ++at) {
        const auto original = static_cast<unsigned char>(whole[at]);
        // The lowest and highest values and the two neighbours, where adding 0xFF and keeping 8
        // bits subtracts one: 0x41 gives 0x42 and 0x40. For some bytes two of the four coincide,
        // which does no harm.
        for (unsigned char patch : {0x00, 0xFF, (original + 1) & 0xFF, (original + 0xFF) & 0xFF}) {
            std::string patched = whole;
            patched[at] = char(patch);
            // The result is not needed, as failures are recorded by the expectations inside
            // loadBytes. The loop condition then stops at the first byte that caused one.
            loadBytes(patched, before); // checks the invariants
        }
    }
}

// Each byte costs four loads of the whole file, so the running time grows with the square of the
// file size; keep the sources in this list small.
INSTANTIATE_TEST_SUITE_P(LwoReader, Patched,
                         ::testing::Values("crafted", "simple_cube.lwo", "box_2uv_1unused.lwo",
                                           "Subdivision.lwo"),
                         sourceName);

} // namespace

// ---- Why a file is refused ----------------------------------------------------------------------

std::string refusalOf(const std::string &bytes) {
    // Gives the reason for a load that must fail. The text set beforehand makes a refusal that
    // forgets to write its reason show up as "left over".
    lwp::st::CLWOFileStream stream;
    EXPECT_TRUE(stream.assign(bytes.data(), bytes.size()));
    LwoObject object;
    std::string why = "left over";
    EXPECT_FALSE(loadLwoObject(object, stream, "refused.lwo", why));
    return why;
}

// The byte in a message is where the chunk's header starts, counted from the start of the file.
// The first chunk is at 12, and an unnamed layer takes 8 + 16 + 2 bytes, so the next chunk is at
// 38. The skelegon file has 146 bytes, so its right form size is 138, and one less gives the 137
// of the third case.
TEST(LwoReaderRefusal, SaysWhyInAFewWords) {
    const struct {
        std::string bytes, why;
    } cases[] = {
        {"RIFF", "not an IFF file (no FORM at the start)"},
        {skelegonObject().bytes("LWOB"), "not an LWO2 object (form type LWOB)"},
        {skelegonObject().bytes("LWO2", -1), "FORM size 137 does not match the file's 146 bytes"},
        {B().layer(0).header("PNTS", 24, std::string(12, '\0')).bytes(),
         "PNTS chunk cut short at byte 38 (24 bytes, 12 left)"},
        {B().layer(0).chunk("PNTS", std::string(13, '\0')).bytes(),
         "PNTS chunk at byte 38 is not a whole number of points"},
        {B().points(kTwoPoints).bytes(), "PNTS chunk at byte 12 comes before any layer"},
        {B().layer(0).chunk("POLS", "BO").bytes(), "POLS chunk at byte 38 has no polygon type"},
        {B().layer(0).chunk("POLS", "FACE" + B::u2(3) + B::u2(0)).bytes(),
         "POLS chunk at byte 38 has a polygon that runs past its end"},
        {B().chunk("TAGS", "abc").bytes(), "TAGS chunk at byte 12 has a text that runs past its end"},
        {B().raw("TAG").bytes(), "chunk header cut short at byte 12"},
    };
    // Compares the whole text, so a change of wording in the reader has to be made here too.
    for (const auto &c : cases)
        EXPECT_EQ(refusalOf(c.bytes), c.why);
}

// Bytes the caller keeps (a mapped file, say) load as a copy of them does, and stay the caller's.
TEST(LwoReader, ABorrowedStreamLoadsAsACopyDoes) {
    const std::string bytes = skelegonObject().bytes();
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.borrow(bytes.data(), bytes.size()));
    // The same address shows that nothing was copied. The bytes must therefore outlive the
    // stream's use of them; here the string lives until the end of the test.
    EXPECT_EQ(stream.data(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    LwoObject object = previousObject();
    ASSERT_TRUE(loadLwoObject(object, stream, "borrowed.lwo"));
    EXPECT_EQ(describe({true, object}), kSkelegonObject);
    // Assigning after borrowing must move the stream to memory of its own and leave the caller's
    // string as it was.
    ASSERT_TRUE(stream.assign("FORM", 4));
    EXPECT_NE(stream.data(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    // The string is far shorter than this, so the size must be refused by its value alone, before
    // any byte is touched. The refusal also drops the four assigned bytes, leaving an empty
    // stream.
    EXPECT_FALSE(stream.borrow(bytes.data(), 0xFFFFFFFFu));
    EXPECT_EQ(stream.size(), 0u);
}

TEST(LwoReaderRefusal, NoneAfterALoadThatSucceeds) {
    const std::string bytes = skelegonObject().bytes();
    lwp::st::CLWOFileStream stream;
    ASSERT_TRUE(stream.assign(bytes.data(), bytes.size()));
    LwoObject object;
    // Set to something else first, so that an empty text afterwards can only come from the load.
    std::string why = "left over";
    EXPECT_TRUE(loadLwoObject(object, stream, "good.lwo", why));
    EXPECT_EQ(why, "");
    // The temporary file provides a unique name; with ".none" added it names a file that does not
    // exist. The second load reuses the reason the first one cleared, so the message must be newly
    // written.
    support::TempFile missing(std::string{});
    EXPECT_FALSE(loadLwoObject(object, missing.path() + ".none", why));
    EXPECT_EQ(why, "it cannot be opened as a regular file");
}
