// The test host's Layout carries out the rigging commands: skelegons become bones along their
// chains, toggles flip what the bone and item tables report, references and parents follow
// their commands, and scene switches are kept.
#include <gtest/gtest.h>

#include "sim/host.h"
#include "sim/layout.h"
#include "sim/validator.h"

namespace {

// Drives the simulated Layout with command text, then reads the items directly to see what each
// command changed. Item commands work on the selection, so a test first sends SelectItem with the
// item's id and then the command it is about. Each test gets a fresh fixture, and with it a new
// host and an empty set of rigs.
struct SimRig : ::testing::Test {
    void send(const std::string &command) { host.evaluateLayout(command.c_str()); }
    std::string id(const sim::Layout::Item &item) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%x",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(item.id)));
        return text;
    }
    // Loads a one-layer file whose layer has no parent (-1). The false leaves the skelegons
    // unconverted, so the bones come from the SkelegonsToBones command alone.
    sim::Layout::Item &objectWith(std::vector<sim::Layout::Skelegon> skelegons) {
        sim::Layout::FileLayer layer{0, "Rig", std::move(skelegons), -1};
        return *layout.loadObject("/rigs/Rig.lwo", {layer}, false).front();
    }
    // Matches on the owning object rather than the parent, so bones hanging from other bones are
    // found too, in the order the scene holds them.
    std::vector<sim::Layout::Item *> bonesOf(const sim::Layout::Item &object) {
        std::vector<sim::Layout::Item *> out;
        for (const auto &item : layout.items())
            if (item->type == LWI_BONE && item->object == &object)
                out.push_back(item.get());
        return out;
    }
    sim::Host host{sim::App::Layout};
    // Must stay declared after host, since members are initialised in that order and this one
    // refers into it.
    sim::Layout &layout = host.layout();
};

TEST_F(SimRig, SkelegonsBecomeBonesAlongTheirChainsOnce) {
    // The last two numbers mark where a skelegon starts and ends. Spine starts at 1, where Hips
    // ends, so Hips becomes its parent; the unnamed one starts at 0, where none ends, so it hangs
    // from the object.
    sim::Layout::Item &object = objectWith({{"Hips", {0, 1, 0}, {0, 2, 0}, 0, 1},
                                            {"Spine", {0, 2, 0}, {0, 3, 0}, 1, 2},
                                            {"", {0, 1, 0}, {1, 1, 0}, 0, 3}});
    send("SelectItem " + id(object));
    send("SkelegonsToBones");
    const auto bones = bonesOf(object);
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0]->name, "Hips");
    EXPECT_EQ(bones[0]->parent, &object);
    EXPECT_EQ(bones[1]->parent, bones[0]);
    EXPECT_EQ(bones[2]->name, "Bone"); // an unnamed skelegon
    EXPECT_EQ(bones[2]->parent, &object);
    EXPECT_EQ(bones[0]->boneFlags, unsigned{LWBONEF_ACTIVE | LWBONEF_SCALE_STRENGTH});
    EXPECT_EQ(bones[0]->settings, [] {
        auto fresh = sim::Layout::freshBoneSettings();
        // Hips runs from y = 1 to y = 2, hence a rest length of 1; all its other settings must be
        // those of a fresh bone.
        fresh.set("BoneRestLength", "1.000000");
        return fresh;
    }());
    // Converting again must add nothing: three bones, not six.
    send("SkelegonsToBones");
    EXPECT_EQ(bonesOf(object).size(), 3u);
}

TEST_F(SimRig, AClosedChainIsCutWhereItWouldLoop) {
    sim::Layout::Item &object =
        objectWith({{"A", {0, 0, 0}, {0, 1, 0}, 0, 1}, {"B", {0, 1, 0}, {0, 0, 0}, 1, 0}});
    send("SelectItem " + id(object));
    send("SkelegonsToBones");
    const auto bones = bonesOf(object);
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0]->parent, bones[1]);
    EXPECT_EQ(bones[1]->parent, &object);
}

TEST_F(SimRig, TogglesFlipWhatTheTablesReport) {
    sim::Layout::Item &object = layout.addObject("Rig");
    sim::Layout::Item &bone = layout.addBone(object, "Arm");
    send("SelectItem " + id(bone));
    // A new bone starts active, so BoneActive turns that flag off, while UseIKChainVals, sent
    // twice, ends as it began.
    for (const char *command : {"BoneActive", "BoneNormalization", "BoneTwist", "FullTimeIK", "LimitP",
                                "LimitSZ", "UseIKChainVals", "UseIKChainVals"})
        send(command);
    EXPECT_EQ(bone.boneFlags, unsigned{LWBONEF_WEIGHT_NORM | LWBONEF_TWIST});
    EXPECT_EQ(bone.itemFlags, unsigned{LWITEMF_FULLTIME_IK});
    // Index 1 holds the rotation limits and 2 the scale limits, with a bit for each axis: P is the
    // second (0x2), Z the third (0x4).
    EXPECT_EQ(bone.limits[1], 0x2u);
    EXPECT_EQ(bone.limits[2], 0x4u);
}

TEST_F(SimRig, ReferencesParentsAndSettings) {
    sim::Layout::Item &object = layout.addObject("Rig");
    sim::Layout::Item &bone = layout.addBone(object, "Arm");
    sim::Layout::Item &goal = layout.addNull("Goal");
    send("SelectItem " + id(bone));
    for (const std::string &command : std::vector<std::string>{
             "GoalItem " + id(goal), "GoalObjective 2", "RotationItem " + id(goal), "TargetItem " + id(goal),
             "HController 6", "BoneWeightMapName Arm weights", "BoneStrength 0.5000000000", "ItemColor 11",
             "ApplyServer CustomObjHandler LW_ItemShape", "EnableIK 0"})
        send(command);
    EXPECT_EQ(bone.goal, &goal);
    EXPECT_EQ(bone.goalObjective, 2);
    EXPECT_EQ(bone.sameItem[1], &goal);
    EXPECT_EQ(bone.controllers[1][0], 6);
    EXPECT_EQ(bone.weightMap, "Arm weights");
    // The goal is kept as a pointer, but the target is kept among the settings under the item's
    // name, although the command gave its id.
    EXPECT_EQ(bone.settings.at("TargetItem"), "Goal");
    EXPECT_EQ(bone.settings.at("BoneStrength"), "0.5000000000");
    EXPECT_EQ(bone.settings.at("ItemColor"), "11");
    ASSERT_EQ(bone.servers.size(), 1u);
    EXPECT_EQ(layout.switches().at("EnableIK"), "0");
    // The word (none) clears the map instead of naming one.
    send("BoneWeightMapName (none)");
    EXPECT_EQ(bone.weightMap, "");

    // Parenting follows the command, except under the item itself.
    send("SelectItem " + id(goal));
    send("ParentItem " + id(bone));
    EXPECT_EQ(goal.parent, &bone);
    send("SelectItem " + id(object));
    // The goal now hangs from the bone, which belongs to the object, so this would close a loop;
    // the command leaves the parent null.
    send("ParentItem " + id(goal));
    EXPECT_EQ(object.parent, nullptr);
}

TEST_F(SimRig, PivotRotationRecordsTheRotation) {
    sim::Layout::Item &null = layout.addNull("N");
    // Three different values, so that mixed-up angles would show.
    layout.setRotation(null, 0.5, -0.25, 1.0);
    send("SelectItem " + id(null));
    send("RecordPivotRotation");
    EXPECT_DOUBLE_EQ(null.pivotRotation.x, 0.5);
    EXPECT_DOUBLE_EQ(null.pivotRotation.y, -0.25);
    EXPECT_DOUBLE_EQ(null.pivotRotation.z, 1.0);
}

} // namespace

namespace {

TEST_F(SimRig, ARecordedPivotRotationKeepsTheItemInPlace) {
    sim::Layout::Item &upper = layout.addNull("Upper");
    sim::Layout::Item &lower = layout.addNull("Lower");
    layout.setParent(lower, &upper);
    layout.setRotation(upper, 0.3, -0.7, 0.2);
    // Set off from the parent's origin, so that a change in Upper's turn would move it.
    layout.setPosition(lower, {0, 0, 2});
    const sim::Vec3d before = layout.param(lower, LWIP_W_POSITION, 0.0);
    const sim::Vec3d forward = layout.param(upper, LWIP_W_FORWARD, 0.0);
    send("SelectItem " + id(upper));
    send("RecordPivotRotation");
    // Leaves the recorded pivot rotation as the only turn on Upper, so equal places before and
    // after show that it stands in for the rotation.
    layout.setRotation(upper, 0, 0, 0);
    const sim::Vec3d after = layout.param(lower, LWIP_W_POSITION, 0.0);
    const sim::Vec3d forwardAfter = layout.param(upper, LWIP_W_FORWARD, 0.0);
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it give none.
    for (auto [a, b] : {std::pair{before.x, after.x},
                        {before.y, after.y},
                        {before.z, after.z},
                        {forward.x, forwardAfter.x},
                        {forward.y, forwardAfter.y},
                        {forward.z, forwardAfter.z}})
        EXPECT_NEAR(a, b, 1e-12);
}

} // namespace
