// Auxiliary nulls: the matrix kit, the heading/pitch/bank of an item's axes, and the nulls
// found or created and placed on a bone.
#include <gtest/gtest.h>

#include <cmath>

#include "layout_builder/ST_aux_null.h"
#include "lwtool2/layout_items.h"
#include "tests/support/layout_session.h"

namespace {

using Commands = std::vector<std::string>;
using support::hex;

// Checks how auxiliary nulls take their place from a bone, from the plain math up to the commands
// sent to Layout. The first tests feed hand-made matrices to the matrix functions and to
// headingPitchBank. The Nulls tests then start from a small scene in a simulated Layout, call
// get_or_create_null or matchTransform, and read back the channels, the command log and the
// selection. Angles are in radians, and a matrix holds its axes as rows 0 to 2 with the
// translation in row 3.
constexpr double kPi = 3.14159265358979323846;

// Row 3 stays as in the identity, so the matrix has no translation. Nothing is normalised or made
// orthogonal, which lets the tables pass scaled or zero axes through unchanged.
Matrix4d axes(Vector3d right, Vector3d up, Vector3d forward) {
    Matrix4d m = identityMatrix();
    m.m[0] = {right.x, right.y, right.z, 0};
    m.m[1] = {up.x, up.y, up.z, 0};
    m.m[2] = {forward.x, forward.y, forward.z, 0};
    return m;
}

// Angles are compared as plain numbers without wrapping, so -pi where pi is expected fails
// although both describe the same turn.
void expectNear(const Vector3d &actual, const Vector3d &expected, const std::string &what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

TEST(HeadingPitchBank, AngleTable) {
    // Heading turns forward from +z towards +x, so (1, 0, 0) gives pi / 2. A positive pitch looks
    // down: (0, -1, 1) gives pi / 4. When forward is vertical the heading is reported as 0 and the
    // whole turn about the vertical goes into the bank. The rows with a zero axis expect zeros,
    // not NaN.
    const struct {
        Vector3d forward, up, hpb;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {kPi / 2, 0, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {-kPi / 2, 0, 0}},
        {{0, 0, -1}, {0, 1, 0}, {kPi, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 0, -kPi / 2}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 0, kPi / 2}},
        {{0, 0, 1}, {0, -1, 0}, {0, 0, kPi}},
        {{0, -1, 1}, {0, 1, 1}, {0, kPi / 4, 0}},  // pitched down, lengths not 1
        {{0, 0, 5}, {0, 3, 0}, {0, 0, 0}},         // scaled rows
        {{0, 1, 0}, {0, 0, -1}, {0, -kPi / 2, 0}}, // straight up
        {{0, -1, 0}, {0, 0, 1}, {0, kPi / 2, 0}},  // straight down
        {{0, 1, 0}, {-1, 0, 0}, {0, -kPi / 2, kPi / 2}},
        {{0, -1, 0}, {-1, 0, 0}, {0, kPi / 2, kPi / 2}}, // same bank sense as straight up
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}},               // no forward axis
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}},               // no up axis
        {{0, 0, 0.0009}, {0, 1, 0}, {0, 0, 0}},          // squared length below the epsilon
    };
    for (const auto &c : cases) {
        const std::string what = "forward (" + std::to_string(c.forward.x) + " " +
                                 std::to_string(c.forward.y) + " " + std::to_string(c.forward.z) + ") up (" +
                                 std::to_string(c.up.x) + " " + std::to_string(c.up.y) + " " +
                                 std::to_string(c.up.z) + ")";
        // Right is up x forward, in that order: (0, 1, 0) x (0, 0, 1) is (1, 0, 0). Swapping the
        // operands would mirror the matrix.
        expectNear(headingPitchBank(axes(crossProduct(c.up, c.forward), c.up, c.forward)), c.hpb, what);
    }
}

TEST(HeadingPitchBank, BankAgreesOnBothSidesOfTheVertical) {
    // A forward axis straight down and one a hair off it give the same bank.
    for (double bank : {0.3, -1.2, 2.5}) {
        // rotationAxes builds the axes from known angles, so headingPitchBank is checked as its
        // inverse. The heading is 0 because with a vertical forward axis heading and bank turn
        // about the same line and cannot be told apart.
        const auto exact = sim::rotationAxes(0.0, kPi / 2, bank);
        const auto near = sim::rotationAxes(0.0, kPi / 2 - 1e-4, bank);
        const auto m = [](const std::array<sim::Vec3d, 3> &r) {
            return axes({r[0].x, r[0].y, r[0].z}, {r[1].x, r[1].y, r[1].z}, {r[2].x, r[2].y, r[2].z});
        };
        EXPECT_NEAR(headingPitchBank(m(exact)).z, bank, 1e-9);
        // A pitch 1e-4 short of the vertical leaves forward a horizontal part about 1e-4 long. The
        // bank still has to come out within 1e-6, so a bone that swings through the vertical does
        // not make its null jump round.
        EXPECT_NEAR(headingPitchBank(m(near)).z, bank, 1e-6);
        const auto up = sim::rotationAxes(0.0, -kPi / 2, bank);
        EXPECT_NEAR(headingPitchBank(m(up)).z, bank, 1e-9);
    }
}

TEST(MatrixKit, ProductOrderTranslationCrossAndNormalize) {
    Matrix4d a = identityMatrix(), b = identityMatrix();
    a.m[0] = {0, 1, 0, 0}; // right becomes up
    a.m[1] = {-1, 0, 0, 0};
    b.m[3] = {10, 20, 30, 1};
    b.m[0] = {2, 0, 0, 0};
    // Vectors are rows, so multiplyMatrix(a, b) applies a first and then b. Row 1 of a, (-1, 0, 0,
    // 0), picks row 0 of b and gives (-2, 0, 0, 0). In the other order row 0 of b, (2, 0, 0, 0),
    // picks row 0 of a and gives (0, 2, 0, 0), so the two products tell the orders apart.
    const Matrix4d ab = multiplyMatrix(a, b);
    EXPECT_EQ(ab.m[0], (std::array<double, 4>{0, 1, 0, 0}));
    EXPECT_EQ(ab.m[1], (std::array<double, 4>{-2, 0, 0, 0}));
    EXPECT_EQ(ab.m[3], (std::array<double, 4>{10, 20, 30, 1}));
    const Matrix4d ba = multiplyMatrix(b, a);
    EXPECT_EQ(ba.m[0], (std::array<double, 4>{0, 2, 0, 0}));
    const Vector3d t = matrixTranslation(ab);
    EXPECT_EQ((std::array<double, 3>{t.x, t.y, t.z}), (std::array<double, 3>{10, 20, 30}));

    const Vector3d z = crossProduct({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ((std::array<double, 3>{z.x, z.y, z.z}), (std::array<double, 3>{0, 0, 1}));
    Vector3d v{3, 0, 4};
    EXPECT_TRUE(normalizeVector(v));
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    // The squared length is 5e-7, too short to count as a direction. The function returns false
    // and leaves the vector as it was, so a caller has to test the result before using it as a
    // unit vector.
    Vector3d tiny{0.0005, 0, 0.0005};
    EXPECT_FALSE(normalizeVector(tiny));
    EXPECT_EQ(tiny.x, 0.0005);
}

TEST(MatrixKit, AxisScalesAreColumnLengths) {
    // In the second row the columns are (3, 0, 0), (4, 0, 0) and (0, 0, 1), so the scales are 3, 4
    // and 1, where row lengths would give 5, 0 and 1. A column 0.0009 long is reported as 0, not
    // as its small length.
    const struct {
        Matrix4d m;
        Vector3d scales;
    } cases[] = {
        {axes({2, 0, 0}, {0, 3, 0}, {0, 0, 4}), {2, 3, 4}},
        {axes({3, 4, 0}, {0, 0, 0}, {0, 0, 1}), {3, 4, 1}}, // the first row is 5 long
        {axes({0.0009, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 1, 1}},
        {identityMatrix(), {1, 1, 1}},
    };
    for (const auto &c : cases)
        expectNear(axisScales(c.m), c.scales, "scales");
}

// robot and bone point at items that the layout holds, so the tests depend on those staying in
// place while more items are added. The object is moved up by 1 and not turned, so the bone's
// world y is 3 + 1 = 4.
struct Nulls : ::testing::Test, support::LayoutSession {
    Nulls() {
        robot = &layout.addObject("Robot", "Robot.lwo");
        bone = &layout.addBone(*robot, "Hip");
        layout.setPosition(*robot, {0, 1, 0});
        layout.setPosition(*bone, {2, 3, 4}); // world (2, 4, 4)
    }
    Vector3d channels(sim::Layout::Item &item, const char *group) {
        // Rotation channels end in .H, .P and .B, while Position and Scale use .X, .Y and .Z. For
        // Rotation the returned x, y and z are therefore heading, pitch and bank.
        const std::string g = group;
        const bool xyz = g != "Rotation";
        return {layout.value(item, g + (xyz ? ".X" : ".H")), layout.value(item, g + (xyz ? ".Y" : ".P")),
                layout.value(item, g + (xyz ? ".Z" : ".B"))};
    }
    sim::Layout::Item *robot, *bone;
};

TEST_F(Nulls, CreatedOnTheBoneWithUnitAxes) {
    const LWItemID id = get_or_create_null("Goal", bone->id, true, true);
    ASSERT_NE(id, nullptr);
    sim::Layout::Item &null = layout.at(id);
    EXPECT_EQ(null.name, "Goal");
    EXPECT_TRUE(null.null);
    expectNear(channels(null, "Position"), {2, 4, 4}, "position");
    expectNear(channels(null, "Rotation"), {0, 0, 0}, "rotation");
    expectNear(channels(null, "Scale"), {1, 1, 1}, "scale");
    // Nothing was selected before: an empty selection sends nothing, the null stays selected.
    EXPECT_EQ(host.commands(), Commands{"AddNull Goal"});
    EXPECT_EQ(layout.selection(), std::vector<LWItemID>{id});
}

TEST_F(Nulls, RotationAndScaleFollowTheRole) {
    layout.setRotation(*bone, 0.5, -0.25, 1.0);
    layout.setScale(*bone, {2, 2, 2});
    // The two flags ask for rotation and scale; position is written whatever they are. Each name
    // is new, so each pass creates a null, and a group that is not asked for keeps the defaults of
    // a new null.
    const struct {
        const char *name;
        bool rotation, scale;
        Vector3d hpb, scale3;
    } cases[] = {
        {"Target", false, false, {0, 0, 0}, {1, 1, 1}},
        {"Goal", true, false, {0.5, -0.25, 1.0}, {1, 1, 1}},
        {"Scaler", true, true, {0.5, -0.25, 1.0}, {1, 1, 1}}, // axes are unit vectors
    };
    for (const auto &c : cases) {
        sim::Layout::Item &null = layout.at(get_or_create_null(c.name, bone->id, c.rotation, c.scale));
        expectNear(channels(null, "Position"), {2, 4, 4}, c.name);
        expectNear(channels(null, "Rotation"), c.hpb, c.name);
        expectNear(channels(null, "Scale"), c.scale3, c.name);
    }
}

TEST_F(Nulls, PivotIsTakenOffComponentByComponent) {
    // With unturned axes each component sum is 1, so the pivot (1, 2, 3) comes straight off (2, 4,
    // 4) and leaves (1, 2, 1).
    layout.setPivot(*bone, {1, 2, 3});
    expectNear(channels(layout.at(get_or_create_null("A", bone->id, false, false)), "Position"), {1, 2, 1},
               "unit axes");
    // Heading 90 degrees: right (0, 0, -1), up (0, 1, 0), forward (1, 0, 0), whose component
    // sums are (1, 1, -1).
    layout.setRotation(*bone, kPi / 2, 0, 0);
    // Over the three axes x sums to 0 + 0 + 1, y to 0 + 1 + 0 and z to -1 + 0 + 0. The pivot times
    // these sums is (1, 2, -3), and taking that off (2, 4, 4) gives (1, 2, 7). The null needs a
    // new name, since asking for "A" again would return the one placed before the turn.
    expectNear(channels(layout.at(get_or_create_null("B", bone->id, false, false)), "Position"),
               {2 - 1, 4 - 2, 4 + 3}, "turned axes");
}

TEST_F(Nulls, ParentedTargetAndNullUseTheirMatrices) {
    // The bone's own axes are those relative to its parent; a parented null's placement is
    // multiplied by its parent's world matrix.
    sim::Layout::Item &arm = layout.addBone(*robot, "Arm", bone);
    layout.setRotation(*bone, kPi / 2, 0, 0);
    layout.setRotation(arm, 0.25, 0, 0);
    layout.setPosition(arm, {0, 0, 1});
    // The arm sits one unit along the bone's forward axis, which the 90 degree heading turns to
    // (1, 0, 0), so it stands at (2, 4, 4) + (1, 0, 0). The headings add up in the world matrix,
    // while the local one keeps 0.25.
    const Matrix4d world = itemWorldMatrix(arm.id);
    expectNear({world.m[2][0], world.m[2][1], world.m[2][2]},
               {std::sin(kPi / 2 + 0.25), 0, std::cos(kPi / 2 + 0.25)}, "world forward");
    expectNear(matrixTranslation(world), {3, 4, 4}, "world position");
    const Matrix4d local = itemMatrix(arm.id);
    expectNear({local.m[2][0], local.m[2][1], local.m[2][2]}, {std::sin(0.25), 0, std::cos(0.25)},
               "local forward");

    sim::Layout::Item &holder = layout.addNull("Holder");
    layout.setPosition(holder, {10, 0, 0});
    sim::Layout::Item &goal = layout.addNull("Goal");
    layout.setParent(goal, &holder);
    ASSERT_TRUE(matchTransform(goal.id, arm.id, true, false));
    // The arm's world x of 3 plus the holder's 10 gives 13. The rotation is the arm's local 0.25
    // and not the world sum.
    expectNear(channels(goal, "Position"), {13, 4, 4}, "position");
    expectNear(channels(goal, "Rotation"), {0.25, 0, 0}, "rotation");
}

TEST_F(Nulls, ExistingItemIsReturnedAsItIs) {
    sim::Layout::Item &light = layout.addLight("Lamp");
    sim::Layout::Item &camera = layout.addCamera("Eye");
    sim::Layout::Item &null = layout.addNull("Goal");
    layout.setPosition(light, {9, 9, 9});
    layout.setSelection({camera.id});
    // The name is looked up among lights, cameras and bones as well as nulls. An existing item is
    // handed back unmoved even though rotation and scale are asked for. The five items counted
    // below are the robot, the bone and the three added here.
    for (sim::Layout::Item *item : {&light, &camera, &null, bone}) {
        EXPECT_EQ(get_or_create_null(item->name, bone->id, true, true), item->id) << item->name;
    }
    expectNear(channels(light, "Position"), {9, 9, 9}, "light");
    expectNear(channels(null, "Position"), {0, 0, 0}, "null");
    EXPECT_TRUE(host.commands().empty());
    EXPECT_EQ(layout.items().size(), 5u);
    EXPECT_EQ(layout.selection(), std::vector<LWItemID>{camera.id});
}

TEST_F(Nulls, EmptyNameMakesANullNamedNull) {
    layout.addNull("Null");
    // An item called "Null" exists and is still not returned: an empty name leads to a new null,
    // not to a search for the name that is sent with AddNull. The host then makes that name
    // unique.
    const LWItemID id = get_or_create_null("", bone->id, false, false);
    EXPECT_EQ(layout.at(id).name, "Null (2)");
    EXPECT_EQ(host.commands(), Commands{"AddNull Null"});
}

TEST_F(Nulls, SelectionIsPutBack) {
    sim::Layout::Item &light = layout.addLight("Lamp");
    // AddNull changes the selection, so the old one is rebuilt afterwards. The commands run from
    // the last entry to the first, because an added item goes to the front here: bone, then robot
    // before it, then light.
    layout.setSelection({light.id, robot->id, bone->id});
    const LWItemID id = get_or_create_null("Goal", bone->id, false, false);
    EXPECT_EQ(host.commands(),
              (Commands{"AddNull Goal", "SelectItem " + hex(bone->id), "AddToSelection " + hex(robot->id),
                        "AddToSelection " + hex(light.id)}));
    EXPECT_EQ(layout.selection(), (std::vector<LWItemID>{light.id, robot->id, bone->id}));
    EXPECT_NE(id, nullptr);
}

TEST_F(Nulls, AddNullThatSelectsNothing) {
    layout.setSelection({robot->id});
    // AddNull is accepted here but selects nothing, and the new null is found through the
    // selection. The call must then give a null pointer, put the old selection back and leave the
    // robot where it is instead of taking it for the new null.
    layout.setAddNullSelectsNothing(true);
    EXPECT_EQ(get_or_create_null("Goal", bone->id, true, false), nullptr);
    EXPECT_EQ(host.commands(), (Commands{"AddNull Goal", "StatusMsg *** ERROR: createNull() ! ***",
                                         "SelectItem " + hex(robot->id)}));
    expectNear(channels(*robot, "Position"), {0, 1, 0}, "selected object");
}

TEST_F(Nulls, RefusedAddNullMovesNoSelectedItem) {
    layout.setSelection({robot->id});
    // The refused command is reported first, with its text, and createNull then reports its own
    // failure. The two remaining items are the robot and the bone.
    host.refuseCommand("AddNull Goal");
    EXPECT_EQ(get_or_create_null("Goal", bone->id, true, false), nullptr);
    EXPECT_EQ(host.commands(),
              (Commands{"AddNull Goal", "StatusMsg *** ERROR: eval( \"AddNull Goal\" ) !(0) ***",
                        "StatusMsg *** ERROR: createNull() ! ***", "SelectItem " + hex(robot->id)}));
    expectNear(channels(*robot, "Position"), {0, 1, 0}, "selected object");
    EXPECT_EQ(layout.items().size(), 2u);
}

TEST_F(Nulls, RefusedKeyChangeStillGivesTheNull) {
    // The first key that fails, on Position.X, ends the placement, so one channel is reported and
    // matchTransform adds its message. The null exists all the same, so its id is returned and a
    // caller can still link it.
    layout.setKeySetFails(true);
    const LWItemID id = get_or_create_null("Goal", bone->id, false, false);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(layout.at(id).name, "Goal");
    EXPECT_EQ(host.commands(),
              (Commands{"AddNull Goal", "StatusMsg *** ERROR: g_envf->keySet() !(Position.X) ***",
                        "StatusMsg *** ERROR: matchTransform() ! ***"}));
}

} // namespace
