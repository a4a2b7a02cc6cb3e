// skelhost read: the bone builder's object file reader run alone, as a person or a script runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

using B = support::LwoBuilder;

// Builds small object files in memory, has skelhost read them, and checks what it prints as JSON
// and as text. Most tests write a file, run the program on it and compare the output; the later
// ones give it paths that it must refuse, each with its own reason and exit code 1. This function
// makes the sample that several tests share: layer 0 with points and a face, and layer 3 with two
// bones and tags. The expected texts quote its numbers, so a change to it must be carried into
// them.
std::string skeleton() {
    return B()
        .tags({"Hip", "Thigh", "50.000000"})
        .layer(0, "Body", -1, 0, {0.5f, 1, -2})
        .points({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}})
        .polygons("FACE", {{0, 1, 2}})
        .layer(3, "", 0)
        .polygons("BONE", {{0, 1}, {1, 0x10000}})
        .ptag(B::id("BONE"), {{0, 0}, {1, 1}})
        .ptag(0x73673100 + 13, {{1, 2}})
        .bytes();
}

// The second bone's point 0x10000 comes out as 65536 although its layer has no points: the index
// is wider than 16 bits and is printed as stored, without a check against the layer.
TEST(SkelhostRead, PrintsWhatTheReaderKeptAsJson) {
    support::TempFile file(skeleton());
    const auto run = support::skelhost({"read", file.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Body's chunk has no parent field; Layer4's names layer 0.
    const auto expected = nlohmann::json::parse(R"({"schemaVersion": 2, "version": ")" +
                                                support::skelhostVersion() + R"(",
        "file": ")" + file.path() + R"(",
        "tags": ["Hip", "Thigh", "50.000000"],
        "layers": [
          {"number": 0, "flags": 0, "pivot": [0.5, 1.0, -2.0], "name": "Body", "parent": null,
           "points": 3, "faces": 1, "bones": []},
          {"number": 3, "flags": 0, "pivot": [0.0, 0.0, 0.0], "name": "Layer4", "parent": 0,
           "points": 0, "faces": 0, "bones": [
             {"points": [0, 1], "tags": [{"type": "BONE", "tag": 0, "text": "Hip"}]},
             {"points": [1, 65536], "tags": [{"type": "BONE", "tag": 1, "text": "Thigh"},
               {"type": "sg1", "index": 13, "property": "FalloffType", "tag": 2, "text": "50.000000"}]}]}]})");
    // Both sides are compared parsed, so spacing and key order do not matter, but an extra or
    // missing key does.
    EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

// A layer's parent is its number, or null when the chunk has none or holds 0xFFFF, the
// format's word for none; the text form prints what the reader kept.
TEST(SkelhostRead, TellsALayerWithoutAParentFromOneUnderLayerZero) {
    // A missing field and a field of 0 both print as "parent 0" in the text form; only the JSON
    // tells them apart, as null and 0.
    const struct {
        int field; // -1: the chunk ends after the name
        nlohmann::json parent;
        const char *text;
    } cases[] = {
        {-1, nullptr, "parent 0"}, {0, 0, "parent 0"}, {3, 3, "parent 3"}, {0xFFFF, nullptr, "parent 65535"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Names of odd and even length: the field follows the name's padding.
        support::TempFile file(B().layer(0, "Base").layer(1, "Arm", c.field).bytes());
        const auto run = support::skelhost({"read", file.path(), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto layers = nlohmann::json::parse(run.out)["layers"];
        ASSERT_EQ(layers.size(), 2u);
        // Base is built without a parent field, so it is null in each case.
        EXPECT_EQ(layers[0]["parent"], nullptr);
        EXPECT_EQ(layers[1]["parent"], c.parent);
        const auto text = support::skelhost({"read", file.path()});
        // The comma after the number keeps "parent 3" from matching a longer number that starts
        // with 3.
        EXPECT_NE(text.out.find("\"Arm\": flags 0, pivot 0 0 0, " + std::string(c.text) + ","),
                  std::string::npos)
            << text.out;
    }
}

// Tag types by their characters, those that cannot be shown as \xNN; a tag index outside the
// tag strings has no text.
TEST(SkelhostRead, NamesTagTypesAndTheirTexts) {
    // The bytes of 0x01425A7F are 01, 42, 5A and 7F: the middle two are the letters B and Z, the
    // outer two cannot be shown. Its tag 7 lies outside the one tag string. The last type is the
    // letters sg1 with 14 in the low byte, which is printed as an index.
    support::TempFile file(B().tags({"Hip"})
                               .layer(0, "Bones")
                               .polygons("BONE", {{0, 1}})
                               .ptag(B::id("PART"), {{0, 0}})
                               .ptag(0x01425A7F, {{0, 7}})
                               .ptag(0x73673100 + 14, {{0, 0}})
                               .bytes());
    const auto run = support::skelhost({"read", file.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The doubled backslash is JSON's escape for a single one. The tags are expected in the order
    // in which the file holds them.
    EXPECT_EQ(nlohmann::json::parse(run.out)["layers"][0]["bones"][0]["tags"], nlohmann::json::parse(R"([
        {"type": "PART", "tag": 0, "text": "Hip"},
        {"type": "\\x01BZ\\x7F", "tag": 7, "text": null},
        {"type": "sg1", "index": 14, "tag": 0, "text": "Hip"}])"));
}

// A type of four 0xFF bytes is a type like any other: named by its bytes, not as no tag.
TEST(SkelhostRead, ATagTypeOfFourFFBytesIsNamedByThem) {
    // All bits set is a value that code easily takes as a mark for nothing, so the tag must still
    // be listed, with its text.
    support::TempFile file(
        B().tags({"Hip"}).layer(0, "Bones").polygons("BONE", {{0, 1}}).ptag(0xFFFFFFFFu, {{0, 0}}).bytes());
    const auto run = support::skelhost({"read", file.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["layers"][0]["bones"][0]["tags"],
              nlohmann::json::parse(R"([{"type": "\\xFF\\xFF\\xFF\\xFF", "tag": 0, "text": "Hip"}])"));
}

TEST(SkelhostRead, PrintsTheBonesAndTheirTagsForPeople) {
    support::TempFile file(skeleton());
    const auto run = support::skelhost({"read", file.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // In the text form Body has parent 0 where the JSON has null, and the type's low byte 13 shows
    // as \x0D without a property name.
    EXPECT_EQ(support::lines(run.out),
              (std::vector<std::string>{
                  file.path() + ": 3 tags, 2 layers",
                  "tag 0 \"Hip\"",
                  "tag 1 \"Thigh\"",
                  "tag 2 \"50.000000\"",
                  "layer 0 \"Body\": flags 0, pivot 0.5 1 -2, parent 0, 3 points, 1 faces, 0 bones",
                  "layer 3 \"Layer4\": flags 0, pivot 0 0 0, parent 0, 0 points, 0 faces, 2 bones",
                  "  bone 0: points 0 1; BONE \"Hip\"",
                  "  bone 1: points 1 65536; BONE \"Thigh\"; sg1\\x0D \"50.000000\"",
              }));
}

TEST(SkelhostRead, TextsThatAreNotUtf8StillGiveJson) {
    // A lone E9 or FF byte at the end of a text is not valid UTF-8. Written as it is, it would
    // make the output invalid JSON and the parse below would throw.
    support::TempFile file(B().tags({"Bone\xE9"}).layer(0, "Arm\xFF").bytes());
    const auto run = support::skelhost({"read", file.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = nlohmann::json::parse(run.out);
    // Each bad byte becomes one replacement character, and the letters before it stay.
    EXPECT_EQ(out["tags"][0], "Bone\uFFFD");
    EXPECT_EQ(out["layers"][0]["name"], "Arm\uFFFD");
}

TEST(SkelhostRead, ReadsARealFile) {
    const auto run =
        support::skelhost({"read", std::string(SKELEGON_TEST_DATA) + "/real/hierarchy.lwo", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = nlohmann::json::parse(run.out);
    std::vector<std::string> layers;
    // dump() writes a number as its digits and a missing parent as null, so each layer becomes one
    // line of name, parent, points and faces. The order is that of the output: a child can come
    // before its parent.
    for (const auto &layer : out["layers"])
        layers.push_back(layer["name"].get<std::string>() + " " + layer["parent"].dump() + " " +
                         layer["points"].dump() + " " + layer["faces"].dump());
    EXPECT_EQ(layers, (std::vector<std::string>{"ChildOfRoot0 4 8 6", "RootOfHierarchy null 266 288",
                                                "GrandChildOfRoot0 3 8 6", "ChildOfRoot1 4 8 6"}));
}

TEST(SkelhostRead, AFileItCannotReadFailsWithAnErrorAndSaysWhy) {
    // The file has 38 bytes, and the size after FORM should leave out the 8 bytes of the chunk's
    // own head: 30. The -1 makes it 29, the number in the expected message.
    support::TempFile damaged(B().layer(0).bytes("LWO2", -1));
    const struct {
        std::string path, why;
    } cases[] = {
        {std::string(SKELEGON_TEST_DATA) + "/real/lwob_ConcavePolygon.lwo",
         "not an LWO2 object (form type LWOB)"},
        {damaged.path(), "FORM size 29 does not match the file's 38 bytes"},
        {"/nonexistent/object.lwo", "no such file"},
        {::testing::TempDir(), "it is a directory"},
        {"/dev/null", "it is not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto json = support::skelhost({"read", c.path, "--json"});
        EXPECT_EQ(json.exitCode, 1);
        // With --json a failure still prints a document, holding the file and the error, so a
        // script can parse the output whatever the exit code.
        const auto doc = nlohmann::json::parse(json.out);
        EXPECT_EQ(doc["file"], c.path);
        EXPECT_EQ(doc["error"]["message"], c.why);
        EXPECT_FALSE(doc.contains("layers"));
        const auto text = support::skelhost({"read", c.path});
        EXPECT_EQ(text.exitCode, 1);
        // In text form the reason goes to the error stream alone, and standard output stays empty.
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, "skelhost: cannot read the object file '" + c.path + "': " + c.why + "\n");
    }
    EXPECT_EQ(support::skelhost({"read"}).exitCode, 2);
}

// The reader would wait for a writer on a pipe for ever.
TEST(SkelhostRead, APipeIsRefusedAtOnce) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe.lwo";
    // Nothing ever opens the pipe for writing, so a program that opened it to read would hang the
    // test; the kind of file has to be checked before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto run = support::skelhost({"read", fifo});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: cannot read the object file '" + fifo + "': it is not a regular file\n");
}

TEST(SkelhostRead, AFileTooLargeForTheReaderIsRefusedUnread) {
    support::TempFile huge(B().layer(0).bytes());
    // The file starts as a valid object and is then stretched, so its FORM size no longer fits.
    // The message expected is the one about size, so the limit has to be tested before the
    // content.
    ASSERT_EQ(::truncate(huge.path().c_str(), 0xFFFFFFFFll), 0); // sparse: no disk used
    const auto run = support::skelhost({"read", huge.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: cannot read the object file '" + huge.path() +
                           "': it is too large (4294967295 bytes; the reader takes less than 4 GiB)\n");
}

TEST(SkelhostRead, AFileItMayNotReadIsNamedSo) {
    // File modes do not hold root back, so the read would succeed and the test would fail for no
    // fault of the program.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read any file";
    support::TempFile file(skeleton());
    ASSERT_EQ(::chmod(file.path().c_str(), 0), 0);
    const auto run = support::skelhost({"read", file.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "skelhost: cannot read the object file '" + file.path() + "': reading it is not permitted\n");
}

// Control bytes in a path are shown escaped, so the message stays one line.
TEST(SkelhostRead, PathsAreShownEscaped) {
    support::TempDir top;
    // The name holds an escape byte and a line break, both allowed in a POSIX file name.
    const std::string dir = top.path() + "/read\x1B[2J\ndir";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string path = dir + "/skeleton.lwo";
    support::writeFile(path, skeleton());
    const auto missing = support::skelhost({"read", dir + "/missing.lwo"});
    const auto found = support::skelhost({"read", path});
    // The doubled backslashes make this the printed form: the byte 1B as four visible characters,
    // the line break as \x0A.
    const std::string shown = top.path() + "/read\\x1B[2J\\x0Adir";
    // The missing file checks the escaping on the error stream, the readable one below checks it
    // on standard output.
    EXPECT_EQ(missing.err,
              "skelhost: cannot read the object file '" + shown + "/missing.lwo': no such file\n");
    ASSERT_EQ(found.exitCode, 0) << found.err;
    // An unescaped line break would split the path, and the first line would end in the middle of
    // it.
    EXPECT_EQ(support::lines(found.out)[0], shown + "/skeleton.lwo: 3 tags, 2 layers");
}

} // namespace
