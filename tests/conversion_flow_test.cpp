// The conversion run: the selected objects' skelegons converted to bones, the layer each object
// item stands for, the settings applied skelegon by skelegon with progress, pivot recording,
// and the scene switches put back whatever stopped the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "layout_builder/ST_CSkgConvPanel.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"
#include "sim/layout_object.h"
#include "tests/support/bone_settings.h"
#include "tests/support/rig_files.h"

namespace {

using Commands = std::vector<std::string>;
using support::hex;
using support::sent;
using support::starting;

// The commands a run sends before it looks at the selection's contents. It has four entries, so a
// run's own commands begin at index 4 of the recorded list; tests that slice by number rely on
// that count.
const Commands kStart = {"StatusMsg VX:SkelegonOptimize start...", "EnableIK 0", "EnableMC 0",
                         "EnableDeformations 0"};
// The last four commands of a run, whether it finished or was stopped. The switches go back on
// before the done message, and tests compare the final four commands with this list to show that
// an error did not leave a switch off.
const Commands kEnd = {"EnableIK 1", "EnableMC 1", "EnableDeformations 1",
                       "StatusMsg VX:SkelegonOptimize done."};

// Tests load or add items, call run() and then check two results: the commands the host recorded
// and the state the layout was left in. GoogleTest makes a new fixture for each test, so panel
// state, layout and folder do not carry over between tests.
struct Conversion : ::testing::Test, support::LayoutSession {
    // Loads the file as a user does; the items made, one per layer.
    std::vector<sim::Layout::Item *> load(const std::string &path) {
        std::string error;
        auto items = sim::loadLayoutObject(layout, path, error);
        // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value.
        // After a failed load the empty vector still goes back to the caller.
        EXPECT_FALSE(items.empty()) << error;
        return items;
    }
    // By default a run converts but records no pivots. The list returned is a copy, so a second
    // run in the same test does not change it.
    Commands run(const std::vector<sim::Layout::Item *> &selected, bool convert = true, bool pivot = false) {
        std::vector<LWItemID> ids;
        for (sim::Layout::Item *item : selected)
            ids.push_back(item->id);
        layout.setSelection(ids);
        state.executeSkelegonToBone = convert;
        state.recordPivotRotation = pivot;
        // Cleared after loading and selecting, so that the returned list starts with the first
        // command of kStart and positions in it can be counted.
        host.clearCommands();
        // Calls the run directly with the state as its data, so no panel has to be open.
        runConversion(nullptr, &state);
        return host.commands();
    }
    // Arm.lwo: one layer, so that its object item is named "Arm" too, with one skelegon "Arm"
    // holding the setting. Its object item, or null when it did not load as one.
    sim::Layout::Item *loadArm(std::uint32_t tag, const std::string &value) {
        sim::Object o;
        // The layer has no name of its own, so the item takes its name from the file, "Arm", the
        // same name the skelegon's bone gets.
        o.addLayer(0, "");
        o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Arm");
        o.setTag(0, tag, value);
        const auto items = load(folder.save(o, "Arm.lwo"));
        // Null also covers an item that came out under another name, since the tests below prove
        // nothing unless object and bone share one. Callers assert on it before using it.
        return items.size() == 1 && items[0]->name == "Arm" ? items[0] : nullptr;
    }
    // The first bone of the name, or null.
    sim::Layout::Item *firstBone(const std::string &name) {
        // Goes through the items by type as well as name. A lookup by name alone could return the
        // object item "Arm" in place of the bone.
        for (const auto &item : layout.items())
            if (item->type == LWI_BONE && item->name == name)
                return item.get();
        return nullptr;
    }
    // Looks up by name with no check of the type, so it suits names that one item carries;
    // firstBone() is for shared names. A missing name is recorded as a failure and the first item
    // stands in, which keeps the reference valid but needs a layout with at least one item.
    sim::Layout::Item &bone(const std::string &name) {
        sim::Layout::Item *found = layout.find(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : *layout.items().front();
    }
    ConversionPanelState state;
    support::RigFolder folder;
};

// The full command list of a run that sent just these commands in between. With an empty inner
// list it is kStart followed at once by kEnd, eight commands.
Commands framed(const Commands &inner) {
    Commands out = kStart;
    out.insert(out.end(), inner.begin(), inner.end());
    out.insert(out.end(), kEnd.begin(), kEnd.end());
    return out;
}

TEST_F(Conversion, NothingSelected) {
    EXPECT_EQ(run({}), framed({}));
    // The command list shows what was sent; this shows that the layout's switches really ended up
    // on.
    EXPECT_EQ(layout.switches().at("EnableIK"), "1");
    EXPECT_EQ(layout.switches().at("EnableDeformations"), "1");
}

TEST_F(Conversion, ConvertsAppliesAndRecordsPivotsAlongTheChain) {
    sim::Object o = support::robot();
    // Strength is stored as a percentage in text and applied as a fraction: "50.000000" becomes
    // 0.5 on Spine below, while Hips, with no such tag, gets 1.
    o.setTag(2, kPlainTagBase + 31, "50.000000"); // Spine's strength
    o.setTag(3, kPlainTagBase + 48, "1");         // Chest twists...
    o.setTag(3, kPlainTagBase + 26, "1");         // ...as a joint bone
    const auto items = load(folder.save(o, "Robot.lwo"));
    ASSERT_EQ(items.size(), 2u);
    sim::Layout::Item &skeleton = *items[1];
    // In a file with more than one layer the item is named object:layer, here the file's name and
    // the name of its second layer.
    EXPECT_EQ(skeleton.name, "Robot:Skeleton");

    const Commands commands = run({&skeleton}, true, true);
    // SkelegonsToBones works on the selection, so the object is selected first. AutoConfirm is on
    // for that one command and goes off straight after it.
    const Commands conversion = {"SelectItem " + hex(skeleton.id),
                                 "AutoConfirm 1",
                                 "RefreshNow",
                                 "SkelegonsToBones",
                                 "AutoConfirm 0",
                                 "RefreshNow"};
    // Skips the four commands of kStart and takes the next six, indexes 4 to 9.
    EXPECT_EQ(Commands(commands.begin() + 4, commands.begin() + 10), conversion);
    const Commands progress = starting(commands, "StatusMsg {");
    // The fraction is the number of skelegons done over their total, sent before each one. With
    // three: 0/3 is 0.00, 1/3 is 0.33, 2/3 is 0.67, then 1.00 with the closing text.
    const Commands expected = {"StatusMsg {0.00}Now setting bone properties...",
                               "StatusMsg {0.33}Now setting bone properties...",
                               "StatusMsg {0.67}Now setting bone properties...",
                               "StatusMsg {1.00}Now setting bone properties...done."};
    EXPECT_EQ(progress, expected);
    // Five from the end: the user's selection is put back first, then come the four commands of
    // kEnd.
    EXPECT_EQ(Commands(commands.end() - 5, commands.end()),
              (Commands{"SelectItem " + hex(skeleton.id), "EnableIK 1", "EnableMC 1", "EnableDeformations 1",
                        "StatusMsg VX:SkelegonOptimize done."}));

    sim::Layout::Item &hips = bone("Hips"), &spine = bone("Spine"), &chest = bone("Chest");
    // Hips starts the chain, so its parent is the object's item; the other two hang from the bone
    // before them.
    EXPECT_EQ(hips.parent, &skeleton);
    EXPECT_EQ(spine.parent, &hips);
    EXPECT_EQ(chest.parent, &spine);
    EXPECT_EQ(spine.settings.at("BoneStrength"), "0.5000000000");
    EXPECT_EQ(hips.settings.at("BoneStrength"), "1.0000000000");
    EXPECT_NE(chest.boneFlags & LWBONEF_TWIST, 0u);
    // Each bone's pivot rotation recorded, then its rotation set to 0.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RecordPivotRotation"), 3);
    // acos(0) is a quarter turn in radians, about 1.5708, so the pitch is minus a quarter turn.
    // The bone's direction now lives in the pivot rotation, which is why the rotation channels can
    // be 0 below.
    EXPECT_NEAR(hips.pivotRotation.y, -std::acos(0.0), 1e-9); // pointing up
    for (sim::Layout::Item *b : {&hips, &spine, &chest})
        for (const char *channel : {"Rotation.H", "Rotation.P", "Rotation.B"})
            EXPECT_EQ(layout.value(*b, channel), 0.0) << b->name << " " << channel;
    // The run selects bones one after another on its way, yet the user's own selection is what
    // remains.
    EXPECT_EQ(layout.selection(), std::vector<LWItemID>{skeleton.id});
}

TEST_F(Conversion, BonesArePlacedOnTheirSkelegons) {
    sim::Object o;
    o.addLayer(0, "Rig");
    o.addLayer(1, "Other");
    // Both skelegons use point b, which makes Shin a child of Thigh. Thigh runs from (1,0,0) to
    // (1,0,2) along +Z, and Shin from there to (3,0,2) along +X.
    const auto a = o.addPoint(0, {1, 0, 0}), b = o.addPoint(0, {1, 0, 2}), c = o.addPoint(0, {3, 0, 2});
    o.addSkelegonBetween(0, a, b, "Thigh");
    o.addSkelegonBetween(0, b, c, "Shin");
    const auto items = load(folder.save(o, "Leg.lwo"));
    run({items[0]}, true, false);
    // A point of a bone maps into its parent as q * R + position.
    auto world = [&](sim::Layout::Item &item) {
        const std::string names[3] = {"Position.X", "Position.Y", "Position.Z"};
        sim::Vec3d p{layout.value(item, names[0]), layout.value(item, names[1]),
                     layout.value(item, names[2])};
        // Climbs from parent to parent and stops at the first one that is not a bone, so the
        // result is in the object's own space, the space the points were given in.
        for (sim::Layout::Item *up = item.parent; up && up->type == LWI_BONE; up = up->parent) {
            const auto r = sim::rotationAxes(layout.value(*up, "Rotation.H"), layout.value(*up, "Rotation.P"),
                                             layout.value(*up, "Rotation.B"));
            // The new vector is built in full before it is assigned, so all three sums use the old
            // p. If Thigh has no rotation, a Shin at (0,0,2) within it comes out at (0,0,2) +
            // (1,0,0) = (1,0,2), which is point b.
            p = {p.x * r[0].x + p.y * r[1].x + p.z * r[2].x + layout.value(*up, names[0]),
                 p.x * r[0].y + p.y * r[1].y + p.z * r[2].y + layout.value(*up, names[1]),
                 p.x * r[0].z + p.y * r[1].z + p.z * r[2].z + layout.value(*up, names[2])};
        }
        return p;
    };
    sim::Layout::Item &thigh = bone("Thigh"), &shin = bone("Shin");
    EXPECT_EQ(shin.parent, &thigh);
    const sim::Vec3d t = world(thigh), s = world(shin);
    EXPECT_NEAR(t.x, 1, 1e-9);
    EXPECT_NEAR(t.z, 0, 1e-9);
    EXPECT_NEAR(s.x, 1, 1e-9);
    EXPECT_NEAR(s.z, 2, 1e-9);
    // Shin points along +X in the world: a quarter turn of heading from the thigh's +Z.
    EXPECT_NEAR(layout.value(shin, "Rotation.H"), std::acos(0.0), 1e-9);
}

TEST_F(Conversion, ASecondRunFindsTheBonesAgain) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    run({items[1]});
    // The same selection with conversion on again, now that the bones exist.
    run({items[1]});
    long bones = 0;
    for (const auto &item : layout.items())
        bones += item->type == LWI_BONE;
    // Three and not six: the second run added no further bones.
    EXPECT_EQ(bones, 3);
}

TEST_F(Conversion, WithoutTheOptionsNoConversionAndNoPivots) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    // One bone made by hand, so that with conversion off one skelegon finds its bone while the
    // other two are reported. The settings pass runs even when both options are off.
    sim::Layout::Item &hips = layout.addBone(*items[1], "Hips");
    const Commands commands = run({items[1]}, false, false);
    EXPECT_FALSE(sent(commands, "SkelegonsToBones"));
    EXPECT_FALSE(sent(commands, "RecordPivotRotation"));
    EXPECT_TRUE(sent(commands, "SelectItem " + hex(hips.id)));
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Spine)"));
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Chest)"));
}

TEST_F(Conversion, AMissingBoneIsPassedOver) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    sim::Layout::Item &hips = layout.addBone(*items[1], "Hips");
    // Hips and Chest exist but Spine, between them in the chain, does not.
    sim::Layout::Item &chest = layout.addBone(*items[1], "Chest");
    const Commands commands = run({items[1]}, false, false);
    auto missing = std::find(commands.begin(), commands.end(), "StatusMsg item not found ! (Spine)");
    ASSERT_NE(missing, commands.end());
    // The message splits the list in two: Hips must be selected before it and Chest after it. This
    // search ends at the message, so reaching that point means not found.
    EXPECT_TRUE(std::find(commands.begin(), missing, "SelectItem " + hex(hips.id)) != missing);
    EXPECT_TRUE(std::find(missing, commands.end(), "SelectItem " + hex(chest.id)) != commands.end());
    EXPECT_EQ(chest.settings.at("ItemColor"), "13");
}

// A skelegon's bone is the first bone of its name: the single-layer object "Arm" of Arm.lwo
// (or a light of that name) is not the bone "Arm", and a name only other kinds of item carry is
// no bone at all. A bone of another object is still found.
TEST_F(Conversion, TheBoneIsTheFirstBoneOfItsNameNotAnItemOfAnotherKind) {
    sim::Object o;
    o.addLayer(0, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Arm");
    o.addSkelegon(0, {0, 1, 0}, {0, 2, 0}, "Lamp");
    o.addSkelegon(0, {0, 2, 0}, {0, 3, 0}, "Hand");
    // Gives Arm a setting to apply, so the run has a reason to look for its bone.
    o.setTag(0, kPlainTagBase + 31, "50.000000");
    const auto items = load(folder.save(o, "Arm.lwo"));
    ASSERT_EQ(items.size(), 1u);
    sim::Layout::Item &object = *items[0];
    ASSERT_EQ(object.name, "Arm");
    // A rotation other than 0, because the pivot step sets a bone's rotation to 0 and would leave
    // a visible trace if it took the object for the bone.
    layout.setRotation(object, 0.5, 0, 0);
    layout.addLight("Lamp");
    sim::Layout::Item &other = layout.addObject("Other");
    sim::Layout::Item &hand = layout.addBone(other, "Hand"); // another object's bone
    // Conversion stays off so that no bone "Arm" or "Lamp" is made; pivot recording is on because
    // it is the step that would change the wrong item.
    const Commands commands = run({&object}, false, true);
    EXPECT_DOUBLE_EQ(layout.value(object, "Rotation.H"), 0.5); // not reset as if it were the bone
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Arm)"));
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Lamp)"));
    EXPECT_TRUE(sent(commands, "SelectItem " + hex(hand.id)));
    EXPECT_FALSE(sent(commands, "StatusMsg item not found ! (Hand)"));
}

TEST_F(Conversion, TheBoneOfTheSkelegonGetsItsSettingsWhenAnObjectSharesItsName) {
    sim::Layout::Item *arm = loadArm(kPlainTagBase + 31, "50.000000");
    ASSERT_NE(arm, nullptr);
    sim::Layout::Item &object = *arm;
    layout.setRotation(object, 0.5, 0, 0);
    // Unlike the test before, conversion is on, so a bone "Arm" now exists beside the object "Arm"
    // and must be the one chosen.
    const Commands commands = run({&object}, true, true);
    sim::Layout::Item *bone = firstBone("Arm");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->settings.at("BoneStrength"), "0.5000000000");
    // Checks the other side too: the strength reached the bone and did not also land on the
    // object.
    EXPECT_EQ(object.settings.count("BoneStrength"), 0u);
    EXPECT_DOUBLE_EQ(layout.value(object, "Rotation.H"), 0.5); // the pivot step left the object alone
    EXPECT_FALSE(sent(commands, "StatusMsg item not found ! (Arm)"));
}

// Parenting the skelegon's bone finds the bone itself the same way: the object item "Arm" of
// Arm.lwo stays where it is.
TEST_F(Conversion, TheBoneItselfIsParentedNotTheObjectOfItsName) {
    // This tag holds the name of the item the bone is to be parented to.
    sim::Layout::Item *arm = loadArm(kPlainTagBase + 51, "Lamp");
    ASSERT_NE(arm, nullptr);
    sim::Layout::Item &object = *arm;
    // Added before the run, because the name "Lamp" is looked up while the settings are applied.
    sim::Layout::Item &lamp = layout.addLight("Lamp");
    const Commands commands = run({&object}, true, false);
    sim::Layout::Item *bone = firstBone("Arm");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->parent, &lamp);
    // The object was at the top of the scene and still is; had it been taken for the bone, its
    // parent would now be the lamp.
    EXPECT_EQ(object.parent, nullptr);
    EXPECT_TRUE(sent(commands, "ParentItem " + hex(lamp.id)));
}

TEST_F(Conversion, LayerMatching) {
    sim::Object single;
    single.addLayer(0, "");
    single.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Root");
    const std::string singlePath = folder.save(single, "Robot.lwo");
    sim::Object rig = support::robot();
    // Same rig as Twin.lwo except for the blank in the layer's name, so that the Rig cases differ
    // from the matching Twin ones by that blank.
    rig.layers[1].name = "Arm Rig";
    const std::string rigPath = folder.save(rig, "Rig.lwo");
    const std::string robotPath = folder.save(support::robot(), "Twin.lwo");
    // Each case gives an item name, the file and layer number the item was loaded from, and
    // whether the run should find its layer. A trailing " (2)" does no harm after object:layer,
    // but without a layer part it belongs to the name that is compared.
    const struct {
        std::string item, file;
        int layer;
        bool matched;
    } cases[] = {
        {"Robot", singlePath, 0, true},        // a single layer named by its file
        {"Robot (2)", singlePath, 0, false},   // the whole name is taken
        {"Robot", singlePath, 1, false},       // not the host's layer 0
        {"Twin:Skeleton", robotPath, 1, true}, // object:layer
        {"Twin:Skeleton (2)", robotPath, 1, true},
        {"Twin:Bones", robotPath, 1, false},
        {"Rig:Arm Rig", rigPath, 1, false}, // a blank in the layer part: no split
        {"Rig:Arm Rig", rigPath, 0, false}, // the whole name is no layer either
    };
    // Objects of earlier cases stay in the layout, but each run selects just the new one.
    for (const auto &c : cases) {
        sim::Layout::Item &object = layout.addObject(c.item, c.file, c.layer);
        object.name = c.item; // exactly as given, repeats and all
        const Commands commands = run({&object}, false, false);
        // No bones exist here, so a matched layer sends nothing but missing-bone messages in
        // between; the closing progress message is what tells that its skelegons were gone
        // through.
        EXPECT_EQ(sent(commands, "StatusMsg {1.00}Now setting bone properties...done."), c.matched) << c.item;
    }
}

TEST_F(Conversion, FileReferencesTakeTheObjectPartOfTheItemName) {
    sim::Object o = support::robot();
    // "[file]" is replaced by what stands before the colon in the item's name, so "[file]:Aim" on
    // "Robot:Skeleton (2)" becomes "Robot:Aim".
    o.setTag(1, kPlainTagBase + 52, "[file]:Aim");
    // The vector from load() is gone after this line, but the item belongs to the layout and the
    // reference stays valid.
    sim::Layout::Item &object = *load(folder.save(o, "Robot.lwo"))[1];
    object.name = "Robot:Skeleton (2)"; // as a second load of the file names it
    const Commands commands = run({&object});
    // No item of that name existed, so the run adds a null to serve as the target.
    EXPECT_TRUE(sent(commands, "AddNull Robot:Aim"));
    ASSERT_NE(layout.find("Robot:Aim"), nullptr);
    EXPECT_EQ(bone("Hips").settings.at("TargetItem"), "Robot:Aim");
}

TEST_F(Conversion, OnlyObjectsLoadedFromLwoFiles) {
    const std::string path = folder.save(support::robot(), "Robot.lwo");
    // The same name with an upper-case ending. The run passes it over without an error message, as
    // it does the light, the null and the bone.
    sim::Layout::Item &upper = layout.addObject("Robot:Skeleton", folder.dir() + "/Robot.LWO", 1);
    sim::Layout::Item &light = layout.addLight("Light");
    sim::Layout::Item &null = layout.addNull("Null");
    sim::Layout::Item &bone = layout.addBone(upper, "Hips");
    (void)path;
    // Nothing but restoring the selection happens. The items come back in the reverse of the order
    // given: SelectItem starts the selection and AddToSelection extends it.
    EXPECT_EQ(run({&upper, &light, &null, &bone}),
              framed({"SelectItem " + hex(bone.id), "AddToSelection " + hex(null.id),
                      "AddToSelection " + hex(light.id), "AddToSelection " + hex(upper.id)}));
}

// Two layers of one file, each a skelegon with a strength: "Twins:Left" and "Twins:Right".
sim::Object twins(const std::string &leftStrength, const std::string &rightStrength) {
    sim::Object o;
    o.addLayer(0, "Left");
    o.addLayer(1, "Right");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "L");
    o.addSkelegon(1, {1, 0, 0}, {1, 1, 0}, "R");
    o.setTag(0, kPlainTagBase + 31, leftStrength);
    o.setTag(1, kPlainTagBase + 31, rightStrength);
    return o;
}

// The file is read once a run: spoiled on disk while the run is between its two layers, it still
// gives the second layer its settings, and the run reports nothing.
TEST_F(Conversion, EachFileIsReadOnceARun) {
    const std::string path = folder.save(twins("50.000000", "20.000000"), "Twins.lwo");
    const auto items = load(path);
    ASSERT_EQ(items.size(), 2u);
    const std::string secondObject = "SelectItem " + hex(items[1]->id);
    const int handler = host.addCommandHandler([&](const std::string &command) {
        if (command == secondObject)
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "not an object";
    });
    const Commands commands = run({items[0], items[1]}, true, false);
    host.removeCommandHandler(handler);
    EXPECT_TRUE(sent(commands, secondObject));
    EXPECT_FALSE(sent(commands, "StatusMsg *** ERROR:  ***"));
    EXPECT_EQ(bone("L").settings.at("BoneStrength"), "0.5000000000");
    EXPECT_EQ(bone("R").settings.at("BoneStrength"), "0.2000000000");
    EXPECT_EQ(starting(commands, "StatusMsg {1.00}").size(), 2u);
}

// Nothing is kept from one run to the next: the next run reads the file as it is then, and one
// that cannot read it says so.
TEST_F(Conversion, TheNextRunReadsTheFileAgain) {
    const std::string path = folder.save(twins("50.000000", "20.000000"), "Twins.lwo");
    const auto items = load(path);
    ASSERT_EQ(items.size(), 2u);
    run({items[0], items[1]}, true, false);
    folder.save(twins("50.000000", "80.000000"), "Twins.lwo");
    run({items[1]}, false, false);
    EXPECT_EQ(bone("R").settings.at("BoneStrength"), "0.8000000000");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not an object";
    EXPECT_TRUE(sent(run({items[0]}, false, false), "StatusMsg *** ERROR:  ***"));
    EXPECT_EQ(lw::last_error_report().reason,
              "cannot read " + path + ": not an IFF file (no FORM at the start)");
}

// A chain of n skelegons "S0" to "S<n-1>" in the layer "Chain" of Chain.lwo; its object item.
sim::Layout::Item *loadChain(Conversion &c, std::size_t n) {
    sim::Object o;
    o.addLayer(0, "Chain");
    o.addLayer(1, "Other");
    std::uint32_t tail = o.addPoint(0, {0, 0, 0});
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t head = tail;
        tail = o.addPoint(0, {0, float(i + 1), 0});
        o.addSkelegonBetween(0, head, tail, "S" + std::to_string(i));
    }
    const auto items = c.load(c.folder.save(o, "Chain.lwo"));
    return items.empty() ? nullptr : items[0];
}

// A progress line is sent when the status line would change: once for each text at two
// decimals, and again after another status line took its place.
TEST_F(Conversion, ProgressLinesAreSentWhenTheirTextChanges) {
    sim::Layout::Item *chain = loadChain(*this, 300);
    ASSERT_NE(chain, nullptr);
    Commands expected;
    char line[64];
    for (int i = 0; i < 300; ++i) { // 299 / 300 shows as 1.00 already
        std::snprintf(line, sizeof line, "StatusMsg {%.2f}Now setting bone properties...",
                      double(float(i) / 300.0f));
        if (expected.empty() || expected.back() != line)
            expected.push_back(line);
    }
    ASSERT_EQ(expected.size(), 101u);
    expected.push_back("StatusMsg {1.00}Now setting bone properties...done.");
    EXPECT_EQ(starting(run({chain}, true, false), "StatusMsg {"), expected);
    EXPECT_EQ(bone("S299").parent, &bone("S298"));

    // Without conversion only the odd skelegons have bones: every even one's "item not found"
    // takes the status line, and a progress line after it is shown again.
    for (auto &item : layout.items())
        if (item->type == LWI_BONE)
            item->name = "gone";
    for (int i = 1; i < 300; i += 2)
        layout.addBone(*chain, "S" + std::to_string(i));
    const Commands commands = run({chain}, false, false);
    const Commands shown = {"StatusMsg {0.00}Now setting bone properties...",
                            "StatusMsg item not found ! (S0)",
                            "StatusMsg {0.00}Now setting bone properties...",
                            "StatusMsg {0.01}Now setting bone properties...",
                            "StatusMsg item not found ! (S2)",
                            "StatusMsg {0.01}Now setting bone properties..."};
    const Commands status = starting(commands, "StatusMsg ");
    ASSERT_GT(status.size(), 7u);
    EXPECT_EQ(Commands(status.begin() + 1, status.begin() + 7), shown);
    EXPECT_EQ(starting(commands, "StatusMsg item not found").size(), 150u);
    EXPECT_EQ(std::adjacent_find(status.begin(), status.end()), status.end());
    for (const std::string &line : expected)
        EXPECT_TRUE(sent(status, line)) << line;
}

// The pivot step selects its bone only when the bone is not the selection already: the bone's
// own settings leave it selected, an auxiliary item's look selects that item.
TEST_F(Conversion, ThePivotStepSelectsTheBoneOnlyWhenItIsNotSelected) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    const Commands commands = run({items[1]}, true, true);
    for (const char *name : {"Hips", "Spine", "Chest"})
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "SelectItem " + hex(bone(name).id)), 1)
            << name;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RecordPivotRotation"), 3);
    for (const char *name : {"Hips", "Spine", "Chest"})
        for (const char *channel : {"Rotation.H", "Rotation.P", "Rotation.B"})
            EXPECT_EQ(layout.value(bone(name), channel), 0.0) << name << " " << channel;
    EXPECT_NEAR(bone("Hips").pivotRotation.y, -std::acos(0.0), 1e-9);
}

TEST_F(Conversion, AnUnreadableFileStopsTheRunButTheSwitchesComeBack) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    sim::Layout::Item &gone = layout.addObject("Gone:Skeleton", folder.dir() + "/Gone.lwo", 1);
    const Commands commands = run({&gone, items[1]}, false, false);
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR:  ***"));
    // The line names nothing; the report keeps why.
    EXPECT_EQ(lw::last_error_report().reason,
              "cannot read " + folder.dir() + "/Gone.lwo: it cannot be opened as a regular file");
    EXPECT_TRUE(starting(commands, "StatusMsg {").empty()); // the next object is not reached
    EXPECT_EQ(Commands(commands.end() - 4, commands.end()), kEnd);
}

TEST_F(Conversion, ARefusedKeyChangeEndsTheObjectNotTheRun) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    // Set after loading, so that just the key changes made by the run are refused.
    layout.setKeySetFails(true);
    const Commands commands = run({items[1]}, true, true);
    auto failed = std::find(commands.begin(), commands.end(), "StatusMsg RecordPivotRotation(): !(Hips)");
    // The iterator is stepped both ways below, so the test has to end here if the message is
    // absent.
    ASSERT_NE(failed, commands.end());
    // Three messages in a row: the refused channel, the bone it happened on, and the closing
    // progress. Hips is the first skelegon, so the 0.33 message that would open the second one is
    // not sent.
    EXPECT_EQ(*(failed - 1), "StatusMsg *** ERROR: g_envf->keySet() !(Rotation.H) ***");
    EXPECT_EQ(*(failed + 1), "StatusMsg {1.00}Now setting bone properties...done.");
    EXPECT_FALSE(sent(commands, "StatusMsg {0.33}Now setting bone properties..."));
    EXPECT_EQ(Commands(commands.end() - 4, commands.end()), kEnd);
}

TEST_F(Conversion, ARefusedCommandIsReportedAndTheRunGoesOn) {
    const auto items = load(folder.save(support::robot(), "Robot.lwo"));
    host.refuseCommand("SkelegonsToBones");
    const Commands commands = run({items[1]});
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: eval( \"SkelegonsToBones\" ) !(0) ***"));
    // Still sent after the refused command, so automatic confirming does not stay on.
    EXPECT_TRUE(sent(commands, "AutoConfirm 0"));
    // With the conversion refused there are no bones, and the settings pass reports them as
    // missing and still reaches 1.00.
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Hips)"));
    EXPECT_TRUE(sent(commands, "StatusMsg {1.00}Now setting bone properties...done."));
}

TEST_F(Conversion, NamesThatCannotBeSentPassTheSkelegonOver) {
    sim::Object o = support::robot();
    // Two kinds of name that cannot go into a command: one with a tab in it and one of 600
    // characters.
    o.setTag(1, kWeightMapTag, "Hips\tweights");
    o.setTag(2, kPlainTagBase + 55, std::string(600, 'g'));
    const auto items = load(folder.save(o, "Robot.lwo"));
    const Commands commands = run({items[1]}, true, false);
    EXPECT_TRUE(sent(commands, "StatusMsg name not sendable ! (Hips)"));
    EXPECT_TRUE(sent(commands, "StatusMsg name not sendable ! (Spine)"));
    // No null is made for the long name, not even a shortened one.
    EXPECT_TRUE(starting(commands, "AddNull").empty());
    EXPECT_TRUE(starting(commands, "BoneWeightMapName Hips").empty());
    EXPECT_TRUE(sent(commands, "SelectItem " + hex(bone("Chest").id)));
    EXPECT_EQ(bone("Chest").settings.at("ItemColor"), "13");
    // The whole skelegon is passed over: Hips also goes without the settings whose values could
    // have been sent, while Chest gets its own.
    EXPECT_EQ(bone("Hips").settings.count("ItemColor"), 0u);
}

} // namespace

namespace {

TEST_F(Conversion, TheSampleFigure) {
    const auto items = load(SKELEGON_SOURCE_DIR "/samples/figure.lwo");
    ASSERT_EQ(items.size(), 2u);
    const Commands commands = run({items[1]}, true, true);
    EXPECT_EQ(Commands(commands.end() - 4, commands.end()), kEnd);
    EXPECT_FALSE(sent(commands, "StatusMsg *** ERROR:  ***"));
    long bones = 0;
    for (const auto &item : layout.items())
        bones += item->type == LWI_BONE;
    EXPECT_EQ(bones, 21);
    EXPECT_EQ(bone("Chest").settings.at("BoneStrength"), "0.5000000000");
    EXPECT_EQ(bone("Chest").parent, &bone("Spine"));
    EXPECT_EQ(bone("Chest").weightMap, "Chest");
    EXPECT_EQ(bone("Hand_L").boneFlags & LWBONEF_SCALE_STRENGTH, 0u);
    sim::Layout::Item &goal = bone("Foot_L_goal");
    EXPECT_TRUE(goal.null);
    EXPECT_EQ(bone("Foot_L").goal, &goal);
    EXPECT_TRUE(sent(commands, "GoalItem " + hex(goal.id)));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RecordPivotRotation"), 21);
    // Every pivot is recorded with its own bone alone selected, though goals' looks are set
    // between a bone's settings and its pivot.
    std::vector<LWItemID> pivoted;
    host.addCommandHandler([&](const std::string &command) {
        if (command == "RecordPivotRotation" && layout.selection().size() == 1)
            pivoted.push_back(layout.selection()[0]);
    });
    run({items[1]}, false, true);
    std::vector<LWItemID> boneIds;
    for (const auto &item : layout.items())
        if (item->type == LWI_BONE)
            boneIds.push_back(item->id);
    std::sort(pivoted.begin(), pivoted.end());
    std::sort(boneIds.begin(), boneIds.end());
    EXPECT_EQ(pivoted, boneIds);
}

} // namespace
