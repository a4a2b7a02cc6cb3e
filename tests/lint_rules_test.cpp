// The rig linter's rules, each on a small rig written out with its findings; an object with
// many faults at once, and a clean rig.
#include <gtest/gtest.h>

#include "tests/support/lint_rigs.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/rig_files.h"
#include "tools/lint/rig_lint.h"

namespace {

using support::LintFixture;
using support::LintRig;
using Lines = std::vector<std::string>;

// Flattens each finding to "layer: skelegon: severity rule: message", so that a test compares
// plain lines; an empty layer or skelegon name becomes "-". The order of the findings is kept,
// which makes it part of what the tests check.
Lines lint(const std::string &path, const lint::Options &options = {}) {
    std::vector<lint::Finding> findings;
    std::string error;
    // EXPECT, not ASSERT: the fatal form needs a void function. After a failed lint the lines
    // gathered so far still come back, and the caller's comparison runs on them.
    EXPECT_TRUE(lint::lintFile(path, options, findings, error)) << error;
    Lines out;
    for (const lint::Finding &f : findings)
        out.push_back((f.layer.empty() ? "-" : f.layer) + ": " + (f.skelegon.empty() ? "-" : f.skelegon) +
                      ": " + lint::severityName(f.severity) + " " + f.rule + ": " + f.message);
    return out;
}

// Saves each fixture under its own file name and compares the full list, so a missing, additional
// or reordered finding fails. The loop goes on after a mismatch, and the trace title tells which
// rig it was.
TEST(LintRules, EachRuleOnItsFixture) {
    support::RigFolder folder;
    for (const LintFixture &f : support::lintFixtures()) {
        SCOPED_TRACE(f.title);
        // The file name is part of the input: messages quote item names built from it, as
        // "many:Arm Rig" does for many.lwo further down.
        const Lines got = lint(folder.save(f.make(), f.fileName));
        EXPECT_EQ(got, f.findings);
    }
}

// Faults together do not hide one another, and each is told once, in layer and skelegon order.
TEST(LintRules, ManyFaultsInOneObject) {
    support::RigFolder folder;
    // Skelegons are addressed by index from 0: #2 repeats the name of #1, and #3 has no name, so
    // the findings call it "#3".
    LintRig r({"Hips", "Spine", "Spine", "", "Chest"});
    // Arguments are skelegon index, setting number and stored text. The findings show 13 as
    // FalloffType, 129 as BoneColor, 28 as BoneWeightMap and 49 as TwistAmount; 49 is reported
    // before 28 although it is set after it.
    r.set(0, 13, "abc").set(0, 129, "Grey").set(1, 28, "Ghost").set(1, 49, "50.000000");
    // The "nan" of setting 31 gives no line below: the one finding for #2 is its repeated name.
    // GoalItem (55) "Hips" gives two, a name clash and a goal without IK.
    r.set(2, 31, "nan")
        .set(4, 55, "Hips")
        .set(4, 51, "Nowhere")
        .set(4, 96, "1")
        .set(4, 97, "1")
        .set(4, 98, "-1");
    // The blank in "Arm Rig" is the fault here. It is told once for the layer, with "-" for the
    // skelegon and a count of the skelegons concerned, 1.
    r.object.addLayer(1, "Arm Rig");
    r.chain({"Arm"}, 1);
    EXPECT_EQ(
        lint(folder.save(r.object, "many.lwo")),
        (Lines{
            "Rig: Hips: warning bad-value: FalloffType \"abc\" does not read as an integer: the bone builder "
            "takes 0 (the default is \"4\")",
            "Rig: Hips: warning bad-colour: BoneColor \"Grey\" is not a colour name: the bone builder gives "
            "the item colour 13 (Orange)",
            "Rig: Spine: warning unused-setting: TwistAmount is stored as \"50.000000\" but is sent only "
            "when "
            "BoneType is Joint and Twist is on, which does not hold: it has no effect",
            "Rig: Spine: warning missing-weight-map: BoneWeightMap \"Ghost\" names no weight map of the "
            "object: the bone is given a map that does not exist",
            "Rig: Spine: error duplicate-name: an earlier skelegon of this layer (#1) has the same name: "
            "Layout's lookup by name gives that bone this skelegon's settings too, and its bone gets none of "
            "its settings",
            "Rig: #3: warning unnamed: the skelegon has no name: the bone builder passes it over, and Layout "
            "names its bone \"Bone\"",
            "Rig: Chest: warning inverted-limits: HLimitMin \"1\" is above HLimitMax \"-1\": the bone "
            "builder "
            "sends them as they are",
            "Rig: Chest: error name-clash: goal item \"Hips\" is the name of the bone of skelegon #0 of "
            "layer "
            "\"Rig\": no null is made, and that bone becomes the goal item, taking its look and parent",
            "Rig: Chest: warning missing-parent: ParentItem \"Nowhere\" names no item that exists when the "
            "bone builder parents the bone: the parenting is skipped",
            "Rig: Chest: warning goal-without-ik: GoalItem \"Hips\" is set, but neither this bone nor one "
            "above it in its chain has a rotation controller of Inverse Kinematics: the goal moves nothing",
            "Arm Rig: -: error unmatched-layer: the bone builder cannot match this layer to its object item: "
            "the object item \"many:Arm Rig\" has a blank in its layer part; no skelegon of the layer (1 "
            "skelegon) gets its settings",
        }));
}

// The sample rig's findings are the two the documentation gives.
TEST(LintRules, SampleRig) {
    // Full equality again: a further finding on another skelegon of the sample would fail this as
    // much as a lost one.
    EXPECT_EQ(
        lint(SKELEGON_SOURCE_DIR "/samples/figure.lwo"),
        (Lines{"Skeleton: Foot_L: warning goal-without-ik: GoalItem \"Foot_L_goal\" is set, but neither this "
               "bone nor one above it in its chain has a rotation controller of Inverse Kinematics: the goal "
               "moves nothing",
               "Skeleton: Foot_R: warning goal-without-ik: GoalItem \"Foot_R_goal\" is set, but neither this "
               "bone nor one above it in its chain has a rotation controller of Inverse Kinematics: the goal "
               "moves nothing"}));
}

// A rule chosen alone reports only its own findings.
TEST(LintRules, OnlyTheChosenRules) {
    support::RigFolder folder;
    // The repeated "Spine" is a second fault, which the chosen rule must leave out; without it the
    // test could not tell filtering from a rig with one fault.
    LintRig r({"Hips", "Spine", "Spine"});
    r.set(0, 13, "abc");
    lint::Options options;
    options.only = {"bad-value"};
    const Lines got = lint(folder.save(r.object, "rig.lwo"), options);
    // Fatal, because the next check reads got[0].
    ASSERT_EQ(got.size(), 1u);
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    EXPECT_EQ(got[0].rfind("Rig: Hips: warning bad-value: ", 0), 0u) << got[0];
}

// Skelegons the reader keeps but Layout makes no bone of (no point, one, three, points beyond
// the layer's, a tag beyond the tag list) are linted without reading outside the object.
TEST(LintRules, SkelegonsOfOddShapes) {
    support::RigFolder folder;
    using B = support::LwoBuilder;
    const std::string path = folder.dir() + "/odd.lwo";
    // The four bytes 's', 'g', '1' and 55 as one number, 0x73673137: the tag type of GoalItem.
    const std::uint32_t goal = B::id("sg1\0") + 55;
    // Written straight with the builder to get shapes by index: #0 is a proper bone, #1 has no
    // point, #2 one, #3 three, and #4 names points 7 and 9 of a layer with two. Its name tag, 40,
    // lies beyond the three tags.
    ASSERT_TRUE(B().tags({"Hips", "Spine", "Hips_goal"})
                    .layer(0, "Rig")
                    .points({{0, 0, 0}, {0, 1, 0}})
                    .polygons("BONE", {{0, 1}, {}, {1}, {1, 0, 1}, {7, 9}})
                    .ptag(B::id("BONE"), {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 40}})
                    .ptag(goal, {{0, 2}, {1, 2}, {2, 2}, {3, 2}})
                    .write(path));
    // What is said of the odd skelegons is left open; the lint has to finish, and the proper
    // skelegon "Hips" has to come first with its goal finding.
    const Lines got = lint(path);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].rfind("Rig: Hips: warning goal-without-ik: ", 0), 0u) << got[0];
}

} // namespace
