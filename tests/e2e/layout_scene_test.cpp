// skelhost layout-scene: an object file in the simulated Layout and the nulls placed on its
// bones, as a user runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "sim/lwo_file.h"
#include "tests/support/process.h"

namespace {

using Lines = std::vector<std::string>;

// Gives each test its own folder with a small two-layer object in it. A test may save another
// object over file_, but a further file in the folder would make rmdir fail and leave the folder
// behind.
class LayoutScene : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/layout_scene_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The file's stem becomes the first part of the object names, as in "Robot:Skeleton".
        file_ = dir_ + "/Robot.lwo";
        sim::Object object;
        object.addLayer(0, "Skeleton");
        object.addLayer(1, "Body");
        // Hip points straight up and Arm starts at its tail and points along +X. The expected
        // positions and rotations below follow from these coordinates.
        object.addSkelegon(0, {0, 1, 0}, {0, 2, 0}, "Hip");
        object.addSkelegon(0, {0, 2, 0}, {1, 2, 0}, "Arm");
        std::string error;
        ASSERT_TRUE(sim::saveObject(object, file_, error)) << error;
    }
    void TearDown() override {
        // The file goes first, as rmdir removes only an empty folder.
        std::remove(file_.c_str());
        rmdir(dir_.c_str());
    }
    std::string dir_, file_;
};

TEST_F(LayoutScene, ListsTheItemsAndPlacesNulls) {
    // Each --add-null is paired with the --on after it. The three requests cover a new name, the
    // name of the camera and the name of a bone.
    const auto r =
        support::skelhost({"layout-scene", file_, "--json", "--match-rotation", "--add-null", "Goal", "--on",
                           "Arm", "--add-null", "Camera", "--on", "Hip", "--add-null", "Hip", "--on", "Arm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = nlohmann::json::parse(r.out);
    Lines items;
    for (const auto &item : out["items"])
        items.push_back(item["type"].get<std::string>() + " " + item["name"].get<std::string>() + " < " +
                        (item["parent"].is_null() ? "-" : item["parent"].get<std::string>()));
    // Each layer is followed by its bones, and the new null comes after the objects but before the
    // light and the camera. Arm has the object as its parent, although it starts where Hip ends.
    EXPECT_EQ(items,
              (Lines{"object Robot:Skeleton < -", "bone Hip < Robot:Skeleton", "bone Arm < Robot:Skeleton",
                     "object Robot:Body < -", "null Goal < -", "light Light < -", "camera Camera < -"}));

    ASSERT_EQ(out["nulls"].size(), 3u);
    const auto &goal = out["nulls"][0];
    EXPECT_EQ(goal["outcome"], "created");
    const std::vector<double> position = goal["position"], rotation = goal["rotation"], scale = goal["scale"];
    // The null sits at Arm's head. These values are exact in binary, so they are compared without
    // tolerance, unlike the computed angles.
    EXPECT_EQ(position, (std::vector<double>{0, 2, 0}));
    // Angles are in radians: acos(0) is a quarter turn, about 1.5708, and it is the first of the
    // three.
    EXPECT_NEAR(rotation[0], std::acos(0.0), 1e-9); // Arm points along +X
    EXPECT_NEAR(rotation[1], 0.0, 1e-9);
    EXPECT_NEAR(rotation[2], 0.0, 1e-9);
    EXPECT_EQ(scale, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(out["nulls"][1]["outcome"], "found"); // the camera, left where it is
    EXPECT_EQ(out["nulls"][2]["outcome"], "found"); // a bone of that name
    // Three requests give one command, since a name that is found issues none.
    EXPECT_EQ(out["commands"], (Lines{"AddNull Goal"}));
}

TEST_F(LayoutScene, TextOutput) {
    // Without --match-rotation the null keeps a rotation of zero, though Hip points straight up.
    // Its position is still Hip's head, (0, 1, 0).
    const auto r = support::skelhost({"layout-scene", file_, "--add-null", "Target", "--on", "Hip"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(support::lines(r.out),
              (Lines{"items", "  object Robot:Skeleton (parent none)", "  bone   Hip (parent Robot:Skeleton)",
                     "  bone   Arm (parent Robot:Skeleton)", "  object Robot:Body (parent none)",
                     "  null   Target (parent none)", "  light  Light (parent none)",
                     "  camera Camera (parent none)", "nulls", "  Target on Hip: created",
                     "    position 0.000000 1.000000 0.000000", "    rotation 0.000000 0.000000 0.000000",
                     "    scale    1.000000 1.000000 1.000000", "commands", "  AddNull Target"}));
}

// Names from the file and the command line are shown escaped: none breaks a line or sends a
// control sequence to the terminal.
TEST_F(LayoutScene, TextOutputEscapesNames) {
    sim::Object object;
    object.addLayer(0, "Ske\x1B[31mleton");
    object.addLayer(1, "Body");
    // Printed raw, the part after the line break would look like a bone's line of its own in the
    // list.
    object.addSkelegon(0, {0, 1, 0}, {0, 2, 0}, std::string("Hip\r\nbone Fake (parent none)"));
    std::string error;
    ASSERT_TRUE(sim::saveObject(object, file_, error)) << error;
    // --on takes the name's raw bytes: the lookup uses the real name, and escaping happens only on
    // output. "Goal\\1" holds one backslash.
    auto r = support::skelhost(
        {"layout-scene", file_, "--add-null", "Goal\\1", "--on", "Hip\r\nbone Fake (parent none)"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Lines out = support::lines(r.out);
    ASSERT_GE(out.size(), 6u) << r.out;
    EXPECT_EQ(Lines(out.begin(), out.begin() + 3),
              (Lines{"items", "  object Robot:Ske\\x1B[31mleton (parent none)",
                     "  bone   Hip\\x0D\\x0Abone Fake (parent none) (parent Robot:Ske\\x1B[31mleton)"}));
    // A backslash is itself doubled, so a name that contains the text \x1B cannot be mistaken for
    // one with the control byte.
    EXPECT_TRUE(std::find(out.begin(), out.end(),
                          "  Goal\\\\1 on Hip\\x0D\\x0Abone Fake (parent none): created") != out.end())
        << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    // The same escaping must hold in error messages, which go to standard error.
    r = support::skelhost({"layout-scene", file_, "--add-null", "Goal", "--on", "Foot\x1B[2J"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "skelhost: no item named 'Foot\\x1B[2J' to place 'Goal' on\n");
}

TEST_F(LayoutScene, JsonOfNamesThatAreNotUtf8) {
    sim::Object object;
    object.addLayer(0, "Skeleton");
    // The byte 0xFF never occurs in UTF-8. The literal is split because the b of "bone" is a hex
    // digit and would be read as part of the escape.
    object.addSkelegon(0, {0, 1, 0}, {0, 2, 0},
                       std::string("\xff"
                                   "bone"));
    std::string error;
    ASSERT_TRUE(sim::saveObject(object, file_, error)) << error;
    const auto r = support::skelhost({"layout-scene", file_, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The last argument turns exceptions off: bad JSON gives a discarded value, so the next line
    // can fail with the output shown.
    const auto out = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << r.out;
    // The bad byte must come out as the replacement character, EF BF BD in UTF-8, with the rest of
    // the name kept.
    EXPECT_NE(r.out.find("\xef\xbf\xbd"
                         "bone"),
              std::string::npos)
        << r.out; // U+FFFD
}

TEST_F(LayoutScene, Failures) {
    const struct {
        Lines args;
        int exitCode;
        const char *error;
    } cases[] = {
        {{"layout-scene", "/nonexistent/Robot.lwo"}, 1, "/nonexistent/Robot.lwo"},
        {{"layout-scene", "FILE", "--add-null", "Goal", "--on", "Foot"}, 1, "no item named 'Foot'"},
        {{"layout-scene", "FILE", "--add-null", "Goal"}, 2, "each --add-null needs its --on"},
        {{"layout-scene"}, 2, "object"},
    };
    // Taken by value because the table is const and "FILE" has to be replaced by this test's own
    // path.
    for (auto c : cases) {
        for (std::string &arg : c.args)
            if (arg == "FILE")
                arg = file_;
        const auto r = support::skelhost(c.args);
        // The argument count tells the cases apart in a failure, as they have 2, 6, 4 and 1
        // arguments.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.size();
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        // Nothing may be printed before the failure, not even the item list in the "Foot" case,
        // where the object itself can be read.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

} // namespace
