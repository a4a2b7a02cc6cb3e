// skelhost inspect and sample as a user runs them: the sample figure, the real files, and
// damaged copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "sim/lwo_file.h"
#include "tests/support/files.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the skelhost program as a child process and checks its exit code, standard output and
// standard error. Input comes from the committed figure, from real object files, and from small
// objects that tests build with LwoBuilder or sim::Object and write to temporary files. Plain
// output is split into lines and matched line by line, while JSON output is parsed and compared by
// value. Input that cannot be read must give exit 1 with its message on standard error, and a
// wrong command line exit 2. The tests pass nothing to one another, so they can run in any order.
const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";
const std::string kReal = SKELEGON_TEST_DATA "/real/";

// Compares whole lines, so leading spaces and anything after the expected text count. A skelegon
// line expected without "continues" therefore fails if the program prints one.
bool contains(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Sample, TheCommittedFigureIsWhatTheGeneratorWrites) {
    // Written to the temporary folder, so the committed figure stays as it is for the comparison.
    const std::string path = ::testing::TempDir() + "/figure.lwo";
    const auto run = support::skelhost({"sample", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compares byte for byte: a change in what the generator writes fails here until the sample is
    // written again with the command in the message.
    EXPECT_EQ(support::readFile(path), support::readFile(kFigure))
        << "run: skelhost sample samples/figure.lwo";
}

TEST(Inspect, ShowsLayersWeightMapsAndSkelegonsWithTheirChainsAndTags) {
    const auto run = support::skelhost({"inspect", kFigure});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines out = support::lines(run.out);
    EXPECT_TRUE(contains(out, "  0 \"Body\"")) << run.out;
    EXPECT_TRUE(contains(out, "  1 \"Skeleton\" parent 0"));
    EXPECT_TRUE(contains(out, "  \"Hand_L\" (8 points)"));
    // The polygon number is not the skelegon's place in the list: "Chest" is the third skelegon
    // but polygon 128. The line ends at the tail, which also shows that "Hips" continues nothing.
    EXPECT_TRUE(contains(out, "  polygon 126 layer 1 \"Hips\" head (0, 0.9, 0) tail (0, 1, 0)"));
    EXPECT_TRUE(contains(out, "  polygon 128 layer 1 \"Chest\" head (0, 1.2, 0) tail (0, 1.4, 0) "
                              "continues 127 \"Spine\""));
    // The tag's type is printed byte by byte: three characters, then 31 as a number, the index of
    // the Strength property.
    EXPECT_TRUE(contains(out, "    's','g','1',31 Strength \"50.000000\""));
    EXPECT_TRUE(contains(out, "    COLR \"Red\""));
    EXPECT_TRUE(run.err.empty());
}

// 0xFFFF in a layer's parent field is the format's word for none: null, as for a layer without
// the field, and as `read` gives it.
TEST(Inspect, JsonParentIsNullWhenTheFileSaysNone) {
    using B = support::LwoBuilder;
    // Three cases in one file: "Base" without a parent field, "Arm" with 0xFFFF and "Hand" with a
    // real parent, layer 1.
    support::TempFile file(B().layer(0, "Base").layer(1, "Arm", 0xFFFF).layer(2, "Hand", 1).bytes());
    // Both commands read the same file, so a difference in how they treat the field shows up here.
    for (const char *command : {"inspect", "read"}) {
        SCOPED_TRACE(command);
        const auto run = support::skelhost({command, file.path(), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto doc = nlohmann::json::parse(run.out);
        std::vector<nlohmann::json> parents;
        for (const auto &layer : doc["layers"])
            parents.push_back(layer["parent"]);
        EXPECT_EQ(parents, (std::vector<nlohmann::json>{nullptr, nullptr, 1}));
    }
}

// A type of four 0xFF bytes is named by them, as any type that cannot be shown, not as no tag.
TEST(Inspect, JsonNamesATagTypeOfFourFFBytesByThem) {
    using B = support::LwoBuilder;
    // The tag is a plain entry in every other way: polygon 0 points to tag 0, "Hip". Only its type
    // is out of the ordinary.
    support::TempFile file(B().tags({"Hip"})
                               .layer(0, "Bones")
                               .points({{0, 0, 0}, {0, 1, 0}})
                               .polygons("BONE", {{0, 1}})
                               .ptag(0xFFFFFFFFu, {{0, 0}})
                               .bytes());
    const auto run = support::skelhost({"inspect", file.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The doubled backslashes make the expected value sixteen visible characters, a backslash, x,
    // F and F for each byte. Raw 0xFF bytes are not valid UTF-8 and could not stand in a JSON
    // string.
    EXPECT_EQ(nlohmann::json::parse(run.out)["skelegons"][0]["tags"][0]["type"],
              std::string("\\xFF\\xFF\\xFF\\xFF"));
}

// "continues" holds a polygon number, so the names are collected by polygon in a first pass and
// looked up in a second. One pass would fail wherever a skelegon continued one listed after it. A
// number that belongs to no listed skelegon makes names.at throw, which fails the test.
TEST(Inspect, JsonNamesEverySkelegonAndTheOneItContinues) {
    const auto run = support::skelhost({"inspect", kFigure, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    ASSERT_EQ(doc["layers"].size(), 2u);
    EXPECT_EQ(doc["layers"][1]["name"], "Skeleton");
    EXPECT_EQ(doc["layers"][1]["parent"], 0);
    EXPECT_TRUE(doc["layers"][0]["parent"].is_null());
    ASSERT_EQ(doc["skelegons"].size(), 21u);
    EXPECT_EQ(doc["weightMaps"].size(), 21u);
    std::map<long, std::string> names;
    for (const auto &s : doc["skelegons"])
        names[s["polygon"].get<long>()] = s["name"].get<std::string>();
    std::map<std::string, std::string> parents;
    for (const auto &s : doc["skelegons"]) {
        EXPECT_EQ(s["layer"], 1);
        parents[s["name"]] = s["continues"].is_null() ? "" : names.at(s["continues"].get<long>());
        // The first tag of each skelegon must be its weight map, named like the skelegon itself.
        // The whole object is compared, so an extra or missing key fails too.
        EXPECT_EQ(s["tags"][0],
                  (nlohmann::json{{"type", "BNWT"}, {"value", s["name"]}, {"text", s["name"]}}));
    }
    // The empty string is this test's mark for a null "continues".
    EXPECT_EQ(parents["Hips"], "");
    EXPECT_EQ(parents["Head"], "Neck");
    EXPECT_EQ(parents["Hand_L"], "LowerArm_L");
    EXPECT_EQ(parents["Shoulder_R"], "Chest");
    EXPECT_EQ(parents["Foot_R"], "Shin_R");
    EXPECT_EQ(parents["Hip_L"], "Hips");
    const auto &chest = doc["skelegons"][2];
    EXPECT_EQ(chest["name"], "Chest");
    EXPECT_EQ(chest["tail"], (nlohmann::json{0.0, 1.4, 0.0}));
    // Searched for anywhere in the list, so the order of the tags after the first is left open.
    // "value" is the number 50 while "text" keeps the characters of the tag.
    EXPECT_TRUE(std::find(chest["tags"].begin(), chest["tags"].end(),
                          nlohmann::json{{"type", "sg1"},
                                         {"index", 31},
                                         {"property", "Strength"},
                                         {"value", 50.0},
                                         {"text", "50.000000"}}) != chest["tags"].end());
}

TEST(Inspect, RealFilesWithoutSkelegons) {
    const auto run = support::skelhost({"inspect", kReal + "hierarchy.lwo"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines out = support::lines(run.out);
    // The numbers are the layers' own, not places in the list: the parent named on the next line
    // is layer 3.
    EXPECT_TRUE(contains(out, "  4 \"RootOfHierarchy\""));
    EXPECT_TRUE(contains(out, "  2 \"GrandChildOfRoot0\" parent 3"));
    EXPECT_TRUE(contains(out, "  \"Weight0\" (266 points)"));
    // The heading is printed even when there is nothing to list, and as the last line it shows
    // that no skelegon follows.
    EXPECT_EQ(out.back(), "skelegons");
}

// Damaged copies of the real files: each gives exit 1 and one line naming the file.
TEST(Inspect, DamagedFilesFailWithOneLine) {
    // An empty fault accepts whatever message is given, because searching for an empty string
    // succeeds at position 0.
    struct Copy {
        std::string name, bytes, fault;
    };
    std::vector<Copy> copies;
    for (const char *file : {"hierarchy.lwo", "UglyVertexColors.lwo", "Subdivision.lwo"}) {
        const std::string bytes = support::readFile(kReal + file);
        // The first two lengths end before the 12 bytes of the file's header are complete; the
        // other two end later, the last one a single byte short.
        for (std::size_t cut : {std::size_t{0}, std::size_t{11}, bytes.size() / 3, bytes.size() - 1}) {
            // The FORM's size made to fit the cut, so that the cut falls inside a chunk.
            std::string cutBytes = bytes.substr(0, cut);
            // The size is big-endian in bytes 4 to 7 and does not count the first 8 bytes. A cut
            // at 1000 stores 992, or 00 00 03 E0. Shorter cuts are left alone, as they have no
            // complete header to mend.
            if (cut >= 12)
                for (int i = 0; i < 4; ++i)
                    cutBytes[4 + i] = static_cast<char>((cut - 8) >> (24 - 8 * i));
            copies.push_back({std::string("cut_") + std::to_string(cut) + "_" + file, cutBytes, ""});
        }
        std::string huge = bytes;
        // The header takes 12 bytes and the first chunk's name 4 more, so its length stands at 16.
        huge.replace(16, 4, "\x7F\xFF\xFF\xF0", 4); // the first chunk claims 2 GiB
        copies.push_back({std::string("huge_") + file, huge, "runs past the end of the file"});
        std::string foreign = bytes;
        // Bytes 8 to 11 hold the form type; the rest of the file is left as it was.
        foreign.replace(8, 4, "LWO4");
        copies.push_back({std::string("lwo4_") + file, foreign, "not an LWO2 object (form type 'LWO4')"});
    }
    copies.push_back({"lwob_ConcavePolygon.lwo", support::readFile(kReal + "lwob_ConcavePolygon.lwo"),
                      "an LWOB object, the older format, which is not read (save it as LWO2 first)"});
    for (const Copy &copy : copies) {
        SCOPED_TRACE(copy.name);
        const std::string path = ::testing::TempDir() + "/" + copy.name;
        support::writeFile(path, copy.bytes);
        const auto run = support::skelhost({"inspect", path, "--json"});
        EXPECT_EQ(run.exitCode, 1);
        // With --json, the error document says the same.
        const nlohmann::json doc = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_EQ(doc["file"], path) << run.out;
        EXPECT_NE(doc["error"]["message"].get<std::string>().find(copy.fault), std::string::npos) << run.out;
        // A failed run must not give part of a listing beside the error.
        EXPECT_FALSE(doc.contains("skelegons"));
        const Lines err = support::lines(run.err);
        // Stops this test if the count is wrong, since the next checks read err[0].
        ASSERT_EQ(err.size(), 1u) << run.err;
        // rfind from position 0 matches only at the start, so the line must open with the
        // program's name and the path.
        EXPECT_EQ(err[0].rfind("skelhost: " + path + ": ", 0), 0u) << err[0];
        EXPECT_NE(err[0].find(copy.fault), std::string::npos) << err[0];
    }
}

// Of several skelegons ending at a skelegon's head, it continues the last in polygon order, as
// the tools link them; one from a point to itself continues itself.
TEST(Inspect, ASkelegonContinuesTheLastOneEndingAtItsHead) {
    // The polygons are numbered 0 to 4 in the order they are added. C starts at p1, where both A
    // (0) and B (1) end, so it continues 1. D starts where C ends, and A starts where D ends, so
    // A, C and D form a ring, and A continues a polygon that comes after it. Nothing ends at B's
    // head, which gives null.
    sim::Object object;
    object.addLayer(0, "Skeleton");
    const std::uint32_t p0 = object.addPoint(0, {0, 0, 0}), p1 = object.addPoint(0, {0, 1, 0}),
                        p2 = object.addPoint(0, {1, 0, 0}), p3 = object.addPoint(0, {0, 2, 0}),
                        p4 = object.addPoint(0, {5, 5, 5});
    object.addSkelegonBetween(0, p0, p1, "A");
    object.addSkelegonBetween(0, p2, p1, "B");
    object.addSkelegonBetween(0, p1, p3, "C");
    object.addSkelegonBetween(0, p4, p4, "Loop");
    object.addSkelegonBetween(0, p3, p0, "D");
    support::TempDir dir;
    const std::string path = dir.path() + "/chains.lwo";
    std::string error;
    ASSERT_TRUE(sim::saveObject(object, path, error)) << error;
    const auto run = support::skelhost({"inspect", path, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    std::vector<std::string> continues;
    // dump writes a number as its digits and null as "null", so each link becomes one short
    // string, such as "C<1".
    for (const auto &s : doc["skelegons"])
        continues.push_back(s["name"].get<std::string>() + "<" + s["continues"].dump());
    EXPECT_EQ(continues, (Lines{"A<4", "B<null", "C<1", "Loop<3", "D<2"}));
    // The text form must choose the same skelegon as the JSON: B, not A.
    const auto text = support::skelhost({"inspect", path});
    EXPECT_TRUE(contains(support::lines(text.out),
                         "  polygon 2 layer 0 \"C\" head (0, 1, 0) tail (0, 2, 0) continues 1 \"B\""))
        << text.out;
}

// Refused at once: opening a pipe must not wait for a writer.
TEST(Inspect, APipeIsRefused) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe.lwo";
    // Nothing opens the other end, so a plain blocking open for reading would never return and the
    // test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto run = support::skelhost({"inspect", fifo});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: " + fifo + ": is not a regular file\n");
}

TEST(Inspect, PathsInMessagesAreEscaped) {
    // The path holds a terminal's title sequence, from escape to bell, and a line break. Printed
    // raw, these would act on the terminal and split the message over two lines. Each control byte
    // must come out as a backslash, x and two hex digits, while the printable characters between
    // them stay.
    const auto run = support::skelhost({"inspect", "/nonexistent/\x1B]0;title\x07\r\nfigure.lwo"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: /nonexistent/\\x1B]0;title\\x07\\x0D\\x0Afigure.lwo: cannot be opened\n");
}

TEST(Inspect, MissingFileAndUsage) {
    auto run = support::skelhost({"inspect", "/nonexistent/figure.lwo"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: /nonexistent/figure.lwo: cannot be opened\n");
    // Without a file name the command line itself is wrong, which gives 2, not the 1 of a file
    // that cannot be opened.
    run = support::skelhost({"inspect"});
    EXPECT_EQ(run.exitCode, 2);
}

} // namespace
