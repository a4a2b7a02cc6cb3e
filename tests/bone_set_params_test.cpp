// Bone settings: the property texts read from a skelegon's tags, the commands they give for
// its bone, and what those commands leave in the scene.
#include <gtest/gtest.h>

#include "layout_builder/ST_bone_set_params.h"
#include "lwtool2/layout_items.h"
#include "tests/support/bone_settings.h"

namespace {

using Commands = std::vector<std::string>;
using support::BoneScene;
using support::count;
using support::hex;
using support::sent;
using support::skelegonNamed;
using support::starting;

TEST(BonePropertyValues, NameOnlyGivesTheDefaultsAndNoColour) {
    const BonePropertyValues v = skelegonNamed("Arm").values();
    EXPECT_EQ(v[6], "Arm");
    for (PropertyIndex i = 0; i < kPropertyCount; ++i)
        if (i != 6 && i != 129) {
            EXPECT_EQ(v[static_cast<std::size_t>(i)], propertyDefault(i)) << "index " << i;
        }
    EXPECT_EQ(v[129], "");
}

TEST(BonePropertyValues, ColourFromColrElseItsOwnTag) {
    constexpr PropertyTagCode kOwn = kPlainTagBase + 129;
    const struct {
        std::vector<std::pair<PropertyTagCode, std::string>> tags;
        std::string colour;
    } cases[] = {
        {{{kColourTag, ""}, {kOwn, "Cyan"}}, "Cyan"},
        {{{kColourTag, "Red"}, {kOwn, "Cyan"}}, "Red"},
        {{{kOwn, "Blue"}}, "Blue"},
        {{{kColourTag, "Modeler"}}, "Modeler"},
        {{}, ""},
    };
    for (const auto &c : cases) {
        auto s = skelegonNamed("Arm");
        for (const auto &[type, text] : c.tags)
            s.tag(type, text);
        EXPECT_EQ(s.values()[129], c.colour);
    }
}

TEST(BonePropertyValues, TagIndexOutOfRangeGivesTheDefault) {
    auto s = skelegonNamed("Arm");
    s.tags.push_back({propertyTagCode(31), 99}); // first Strength tag: no string
    s.set(31, "50.000000");
    EXPECT_EQ(s.values()[31], "100.000000");
    // The colour takes its own tag's first valid one.
    s.tags.push_back({kPlainTagBase + 129, 99});
    s.tag(kPlainTagBase + 129, "Green");
    EXPECT_EQ(s.values()[129], "Green");
}

TEST(BonePropertyValues, FileReferenceBecomesTheObjectName) {
    auto s = skelegonNamed("Arm");
    s.set(52, "[file]:Aim").set(51, "[file]:[file]:Hips");
    const BonePropertyValues v = s.values("Robot");
    EXPECT_EQ(v[52], "Robot:Aim");
    EXPECT_EQ(v[51], "Robot:Robot:Hips");
}

TEST(BoneSetParams, NameOnlyTranscript) {
    BoneScene scene;
    const Commands expected = {
        "SelectItem " + hex(scene.arm->id),
        "BoneFalloffType 5",
        "BoneMode 2",
        "NumLimitedBones 4",
        "BoneType 0",
        "BoneWeightMapName (none)",
        "BoneStrength 1.0000000000",
        "BoneStrengthMultiply",
        "ItemIconScale 1.0000000000",
        "RotationOrder 3",
        "IKInitialState 0",
        "IKFKBlending 0.0000000000",
        "PositionItemWorld 0",
        "PositionItemBlendMethod 0",
        "XController 0",
        "YController 0",
        "ZController 0",
        "RotationItemWorld 0",
        "RotationItemBlendMethod 0",
        "HController 0",
        "PController 0",
        "BController 0",
        "ScaleItemBlendMethod 0",
        "SXController 0",
        "SYController 0",
        "SZController 0",
        "ItemVisibility 1",
        "ItemColor 13",
    };
    EXPECT_EQ(scene.apply(skelegonNamed("Arm").values()), expected);
    EXPECT_EQ(scene.arm->boneFlags, unsigned{LWBONEF_ACTIVE | LWBONEF_SCALE_STRENGTH});
    EXPECT_EQ(scene.arm->settings.at("BoneFalloffType"), "5");
    EXPECT_EQ(scene.arm->settings.at("ItemColor"), "13");
}

TEST(BoneSetParams, ColourCommand) {
    const struct {
        PropertyTagCode type;
        std::string colour;
        std::vector<std::string> commands;
    } cases[] = {
        {kColourTag, "Red", {"ItemColor 11"}},
        {kPlainTagBase + 129, "Cyan", {"ItemColor 10"}},
        {kColourTag, "Modeler", {}},
        {kColourTag, "orange", {"ItemColor 13"}},
        {kColourTag, "Black", {"ItemColor 0"}},
    };
    for (const auto &c : cases) {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        if (c.type != kColourTag)
            s.tag(kColourTag, "");
        s.tag(c.type, c.colour);
        EXPECT_EQ(starting(scene.apply(s.values()), "ItemColor"), c.commands) << c.colour;
    }
}

TEST(BoneSetParams, TogglesOnlyOnADifference) {
    const struct {
        PropertyIndex property;
        unsigned bit;
        const char *command;
    } toggles[] = {
        {27, LWBONEF_ACTIVE, "BoneActive"},
        {32, LWBONEF_SCALE_STRENGTH, "BoneStrengthMultiply"},
        {33, LWBONEF_LIMITED_RANGE, "BoneLimitedRange"},
        {36, LWBONEF_JOINT_COMP, "BoneJointComp"},
        {38, LWBONEF_JOINT_COMP_PAR, "BoneJointCompParent"},
        {40, LWBONEF_MUSCLE_FLEX, "BoneMuscleFlex"},
        {42, LWBONEF_MUSCLE_FLEX_PAR, "BoneMuscleFlexParent"},
        {44, LWBONEF_MUSCLE_BULGE, "BoneBulge"},
        {46, LWBONEF_MUSCLE_BULGE_PAR, "BoneBulgeParent"},
        {48, LWBONEF_TWIST, "BoneTwist"},
    };
    for (const auto &t : toggles)
        for (bool current : {false, true})
            for (bool wanted : {false, true}) {
                BoneScene scene;
                scene.arm->boneFlags = current ? t.bit : 0u;
                auto s = skelegonNamed("Arm");
                s.set(t.property, wanted ? "1" : "0").set(26, "1"); // twist needs a joint bone
                const Commands commands = scene.apply(s.values());
                EXPECT_EQ(count(commands, t.command), current != wanted ? 1 : 0)
                    << t.command << " from " << current << " to " << wanted;
                EXPECT_EQ((scene.arm->boneFlags & t.bit) != 0, wanted) << t.command;
            }
}

TEST(BoneSetParams, AmountsFollowTheirToggles) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(36, "1").set(37, "50.0").set(39, "25.0").set(44, "1").set(45, "200.0").set(48, "1").set(49, "10.0");
    const Commands commands = scene.apply(s.values());
    EXPECT_TRUE(sent(commands, "BoneJointCompAmounts 0.5000000000 0.2500000000"));
    EXPECT_TRUE(sent(commands, "BoneBulgeAmount 2.0000000000"));
    // Twist belongs to joint bones only.
    EXPECT_TRUE(starting(commands, "BoneTwist").empty());
    EXPECT_TRUE(starting(commands, "BoneMuscleFlexAmounts").empty());
}

TEST(BoneSetParams, LimitedRangeInPercent) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(33, "1").set(34, "0.000000").set(35, "1.000000");
    const Commands commands = scene.apply(s.values());
    const Commands expected = {"BoneLimitedRange", "BoneMinRange 0.0000000000", "BoneMaxRange 0.0100000000"};
    auto at = std::find(commands.begin(), commands.end(), expected.front());
    ASSERT_NE(at, commands.end());
    EXPECT_EQ(Commands(at, at + 3), expected);
}

TEST(BoneSetParams, ChannelLimitsAngularInDegrees) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(96, "1").set(97, "-3.141592").set(98, "3.141592").set(77, "1").set(78, "-2.5").set(79, "0.5");
    const Commands commands = scene.apply(s.values());
    const Commands h = {"HController 0", "LimitH", "HLimits -179.9999625521 179.9999625521", "PController 0"};
    auto at = std::find(commands.begin(), commands.end(), "HController 0");
    ASSERT_NE(at, commands.end());
    EXPECT_EQ(Commands(at, at + 4), h);
    EXPECT_TRUE(sent(commands, "XLimits -2.5000000000 0.5000000000"));
    EXPECT_EQ(scene.arm->limits[0], 0x1u);
    EXPECT_EQ(scene.arm->limits[1], 0x1u);
}

TEST(BoneSetParams, ControllerThreeAndSix) {
    const struct {
        const char *controller;
        Commands between; // after "XController k", up to "YController 0"
    } cases[] = {
        {"0", {}},
        {"3", {"XStiffness 0.2500000000"}},
        {"6", {"XFollow 2", "XTransform 1.5000000000 -1.0000000000", "XStiffness 0.2500000000"}},
    };
    for (const auto &c : cases) {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        s.set(76, c.controller).set(80, "0.25").set(159, "2").set(160, "1.5").set(161, "-1");
        const Commands commands = scene.apply(s.values());
        auto from = std::find(commands.begin(), commands.end(), std::string("XController ") + c.controller);
        auto to = std::find(commands.begin(), commands.end(), "YController 0");
        ASSERT_TRUE(from != commands.end() && to != commands.end() && from < to) << c.controller;
        EXPECT_EQ(Commands(from + 1, to), c.between) << c.controller;
        EXPECT_EQ(scene.arm->controllers[0][0], std::stoi(c.controller));
    }
}

TEST(BoneSetParams, GoalStepsOnlyWithAGoal) {
    const char *const goalOnly[] = {"GoalObjective",        "GoalStrength",        "SoftIK ",
                                    "MatchGoalOrientation", "KeepGoalWithinReach", "FullTimeIK"};
    {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        s.set(66, "1").set(67, "1").set(68, "1");
        const Commands commands = scene.apply(s.values());
        for (const char *word : goalOnly)
            EXPECT_TRUE(starting(commands, word).empty()) << word;
    }
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(55, "[file]:Arm_goal").set(56, "0").set(61, "2.0").set(62, "1").set(66, "1").set(68, "1");
    const Commands commands = scene.apply(s.values());
    sim::Layout::Item *goal = scene.layout.find("Robot:Arm_goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(sent(commands, "AddNull Robot:Arm_goal"));
    EXPECT_TRUE(sent(commands, "GoalItem " + hex(goal->id)));
    for (const char *command :
         {"GoalObjective 0", "GoalStrength 2.0000000000", "SoftIK 1", "MatchGoalOrientation", "FullTimeIK"})
        EXPECT_TRUE(sent(commands, command)) << command;
    EXPECT_FALSE(sent(commands, "KeepGoalWithinReach"));
    EXPECT_EQ(scene.arm->goal, goal);
    EXPECT_EQ(scene.arm->itemFlags, unsigned{LWITEMF_GOAL_ORIENT | LWITEMF_FULLTIME_IK});
    // The goal null stands where the bone does.
    EXPECT_DOUBLE_EQ(scene.layout.value(*goal, "Position.Y"), 1.0);
}

TEST(BoneSetParams, TargetFromFileReferenceFoundOrCreated) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(52, "[file]:Aim");
    const Commands first = scene.apply(s.values("Robot"));
    sim::Layout::Item *aim = scene.layout.find("Robot:Aim");
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(sent(first, "AddNull Robot:Aim"));
    EXPECT_TRUE(sent(first, "TargetItem " + hex(aim->id)));
    EXPECT_EQ(scene.arm->settings.at("TargetItem"), "Robot:Aim");
    // Found the second time.
    const Commands second = scene.apply(s.values("Robot"));
    EXPECT_TRUE(starting(second, "AddNull").empty());
    EXPECT_TRUE(sent(second, "TargetItem " + hex(aim->id)));
}

TEST(BoneSetParams, MissingSourceObjectOrNullFails) {
    {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        s.set(12, "Nobody");
        const Commands commands = scene.apply(s.values(), false);
        EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
        EXPECT_FALSE(sent(commands, "BoneFalloffType 5"));
    }
    BoneScene scene;
    scene.layout.setAddNullSelectsNothing(true);
    auto s = skelegonNamed("Arm");
    s.set(53, "Pole");
    const Commands commands = scene.apply(s.values(), false);
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: createNull() ! ***"));
    EXPECT_TRUE(starting(commands, "PoleItem").empty());
    EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
}

TEST(BoneSetParams, ScaleItemSentEvenWithoutAnItem) {
    BoneScene scene;
    scene.layout.setAddNullSelectsNothing(true);
    auto s = skelegonNamed("Arm");
    s.set(110, "Stretch");
    const Commands commands = scene.apply(s.values());
    EXPECT_TRUE(sent(commands, "ScaleItem 0x0"));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, WeightMapOnlyAndNormalizationNeedAWeightMap) {
    {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        s.set(29, "1").set(30, "1");
        const Commands commands = scene.apply(s.values());
        EXPECT_FALSE(sent(commands, "BoneWeightMapOnly"));
        EXPECT_FALSE(sent(commands, kWeightNormalizationCommand));
    }
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(28, "Arm weights").set(29, "1").set(30, "1");
    const Commands commands = scene.apply(s.values());
    const Commands expected = {"BoneWeightMapName Arm weights", "BoneWeightMapOnly", "BoneNormalization"};
    auto at = std::find(commands.begin(), commands.end(), expected.front());
    ASSERT_NE(at, commands.end());
    EXPECT_EQ(Commands(at, at + 3), expected);
    EXPECT_EQ(scene.arm->weightMap, "Arm weights");
    EXPECT_EQ(scene.arm->boneFlags & (LWBONEF_WEIGHT_MAP_ONLY | LWBONEF_WEIGHT_NORM),
              unsigned{LWBONEF_WEIGHT_MAP_ONLY | LWBONEF_WEIGHT_NORM});
}

TEST(BoneSetParams, IKChainValuesOnlyUnderABoneThatIKMoves) {
    const struct {
        bool parentIsBone;
        unsigned parentFlags;
        bool sends;
    } cases[] = {{false, 0, false}, {true, 0, true}, {true, LWITEMF_UNAFFECT_BY_IK, false}};
    for (const auto &c : cases) {
        BoneScene scene;
        if (c.parentIsBone) {
            sim::Layout::Item &upper = scene.layout.addBone(*scene.object, "Upper");
            upper.itemFlags = c.parentFlags;
            scene.arm->parent = &upper;
        }
        const Commands commands = scene.apply(skelegonNamed("Arm").values()); // chain "1", flag clear
        EXPECT_EQ(sent(commands, "UseIKChainVals"), c.sends);
    }
}

TEST(BoneSetParams, IKInitialStateFrameAndSoftIKAsTheHostReports) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(57, "3").set(58, "12").set(63, "1").set(64, "50").set(65, "150");
    scene.arm->softIK = 1; // the host's soft-IK query answers for the bone
    const Commands commands = scene.apply(s.values());
    EXPECT_TRUE(sent(commands, "IKInitialStateFrame 12"));
    for (const char *command : {"SoftIKDistanceType 1", "SoftIKMin 0.5000000000", "SoftIKMax 1.5000000000"})
        EXPECT_TRUE(sent(commands, command)) << command;
}

TEST(BoneSetParams, PathAlignmentWithARotationControllerOfBitFour) {
    BoneScene scene;
    scene.arm->controllers[1][2] = 4;
    auto s = skelegonNamed("Arm");
    s.set(105, "4").set(69, "2.5").set(70, "20").set(71, "0.1");
    const Commands path = starting(scene.apply(s.values()), "PathAlign");
    const Commands expected = {"PathAlignLookAhead 2.5000000000", "PathAlignMaxLookSteps 20.0000000000",
                               "PathAlignReliableDist 0.1000000000"};
    EXPECT_EQ(path, expected);
}

TEST(BoneSetParams, RefusedCommandReportedAndTheStepsGoOn) {
    BoneScene scene;
    scene.host.refuseCommand("BoneStrength 1.0000000000");
    const Commands commands = scene.apply(skelegonNamed("Arm").values());
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: eval( \"BoneStrength 1.0000000000\" ) !(0) ***"));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, RefusedKeyChangeStillLinksTheNull) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(52, "Aim");
    // The new null's channels hold one key each, so placing it changes keys.
    scene.layout.setKeySetFails(true);
    const Commands commands = scene.apply(s.values());
    sim::Layout::Item *aim = scene.layout.find("Aim");
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: matchTransform() ! ***"));
    EXPECT_TRUE(sent(commands, "TargetItem " + hex(aim->id)));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, NumbersTooLongForACommandFailTheStep) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(77, "1").set(78, "-1e300").set(79, "1e300");
    const Commands commands = scene.apply(s.values(), false);
    EXPECT_TRUE(sent(commands, "LimitX"));
    EXPECT_TRUE(starting(commands, "XLimits").empty());
    EXPECT_TRUE(starting(commands, "YController").empty());
    EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
}

TEST(BoneNames, SendableOnlyWithoutControlCharactersAndWithinTheCommandLimit) {
    const struct {
        PropertyIndex property;
        std::string name;
        bool sendable;
    } cases[] = {
        {28, "Arm weights", true},          {28, "Arm\nweights", false},
        {52, std::string(503, 'a'), true}, // "AddNull " and 503 make 511
        {52, std::string(504, 'a'), false}, {142, "Init\x7f", false},
        {28, std::string(493, 'w'), true}, // "BoneWeightMapName " and 493 make 511
        {28, std::string(494, 'w'), false}, {6, "Arm\t", false},
        {6, std::string(485, 'n'), true},   {6, std::string(486, 'n'), false},
        {51, "Parent\x01", true}, // parents are only looked up
    };
    for (const auto &c : cases) {
        support::StoredSkelegon s;
        if (c.property != 6)
            s.set(6, "Arm");
        s.set(c.property, c.name);
        EXPECT_EQ(bone_names_sendable(s.values()), c.sendable) << c.property << " of " << c.name.size();
    }
}

TEST(SetItemParent, ParentsTheBoneAndItsItemsByName) {
    BoneScene scene;
    sim::Layout::Item &hips = scene.layout.addBone(*scene.object, "Hips");
    sim::Layout::Item &goal = scene.layout.addNull("Arm_goal");
    sim::Layout::Item &pos = scene.layout.addNull("Arm_pos");
    sim::Layout::Item &init = scene.layout.addNull("Arm_init");
    sim::Layout::Item &holder = scene.layout.addNull("Holder");
    auto s = skelegonNamed("Arm");
    s.set(51, "Hips").set(55, "Arm_goal").set(132, "Nobody").set(73, "Arm_pos").set(133, "Holder");
    s.set(142, "Arm_init").set(144, "Hips");
    scene.host.clearCommands();
    EXPECT_TRUE(set_item_parent(s.values()));
    const Commands expected = {
        "SelectItem " + hex(scene.arm->id), "RefreshNow", "ParentItem " + hex(hips.id),
        "SelectItem " + hex(pos.id),        "RefreshNow", "ParentItem " + hex(holder.id),
        "SelectItem " + hex(init.id),       "RefreshNow", "ParentItem " + hex(holder.id),
    };
    EXPECT_EQ(scene.host.commands(), expected);
    EXPECT_EQ(scene.arm->parent, &hips);
    EXPECT_EQ(pos.parent, &holder);
    EXPECT_EQ(init.parent, &holder); // the position item's parent, not its own
    EXPECT_EQ(goal.parent, nullptr);
}

TEST(SetItemShape, LookOfTheItemsThatExist) {
    BoneScene scene;
    sim::Layout::Item &aim = scene.layout.addNull("Aim");
    sim::Layout::Item &pole = scene.layout.addNull("Pole");
    auto s = skelegonNamed("Arm");
    s.set(52, "Aim").set(145, "1").set(152, "Red").set(136, "1");
    s.set(53, "Pole").set(146, "0").set(153, "Modeler");
    s.set(55, "Missing").set(147, "1").set(138, "1");
    scene.host.clearCommands();
    EXPECT_TRUE(set_item_shape(s.values()));
    const Commands expected = {
        "SelectItem " + hex(aim.id),
        "ItemVisibility 7",
        "ItemColor 11",
        "SelectItem " + hex(aim.id),
        "ApplyServer CustomObjHandler LW_ItemShape",
        "SelectItem " + hex(pole.id),
        "ItemVisibility 0",
    };
    EXPECT_EQ(scene.host.commands(), expected);
    EXPECT_EQ(aim.servers.size(), 1u);
    EXPECT_EQ(aim.settings.at("ItemColor"), "11");
    // An item that has the shape already does not get it again.
    scene.host.clearCommands();
    EXPECT_TRUE(set_item_look(aim.id, true, 15, true));
    EXPECT_EQ(scene.host.commands(), (Commands{"SelectItem " + hex(aim.id), "ItemVisibility 7"}));
}

} // namespace

namespace {

// A refused "SelectItem" leaves another item selected: none of the commands meant for the
// item follow it, and the refusal is what the status line shows.
TEST(BoneSetParams, ARefusedSelectionSendsNothingToTheItemSelectedBefore) {
    BoneScene scene;
    sim::Layout::Item &hips = scene.layout.addBone(*scene.object, "Hips");
    sim::Layout::Item &aim = scene.layout.addNull("Aim");
    auto s = skelegonNamed("Arm");
    s.set(31, "250.0").set(51, "Hips").set(52, "Aim").set(145, "1").set(152, "Red");
    const BonePropertyValues v = s.values();
    const std::string select = "SelectItem " + hex(scene.arm->id), selectAim = "SelectItem " + hex(aim.id);
    scene.host.refuseCommand(select);
    scene.host.refuseCommand(selectAim);
    const Commands refusal = {"StatusMsg *** ERROR: eval( \"" + select + "\" ) !(0) ***"};
    EXPECT_EQ(scene.apply(v, false), (Commands{select, refusal[0]}));
    scene.host.clearCommands();
    EXPECT_FALSE(set_item_parent(v));
    EXPECT_FALSE(sent(scene.host.commands(), "ParentItem " + hex(hips.id)));
    EXPECT_NE(scene.arm->parent, &hips);
    scene.host.clearCommands();
    EXPECT_FALSE(set_item_shape(v));
    EXPECT_TRUE(starting(scene.host.commands(), "ItemVisibility").empty());
    EXPECT_TRUE(starting(scene.host.commands(), "ItemColor").empty());
    EXPECT_EQ(hips.settings.count("BoneStrength"), 0u);
}

// A stored number that Layout cannot take (not a number, infinite, beyond a double, or so once
// scaled to degrees) fails its step before it is sent, with a message naming the skelegon
// and the setting; the steps before it went out.
TEST(BoneSetParams, NumbersLayoutCannotTakeFailTheirStep) {
    const struct {
        std::vector<std::pair<PropertyIndex, std::string>> values;
        std::string step, before, message;
    } cases[] = {
        {{{31, "nan"}}, "BoneStrength", "BoneWeightMapName (none)", "Strength nan"},
        {{{31, "-inf"}}, "BoneStrength", "BoneWeightMapName (none)", "Strength -inf"},
        {{{31, std::string(309, '9')}},
         "BoneStrength",
         "BoneWeightMapName (none)",
         "Strength " + std::string(32, '9') + "..."},
        {{{50, "1e999"}}, "ItemIconScale", "BoneStrength 1.0000000000", "BoneIconSize 1e999"},
        {{{96, "1"}, {97, "1e307"}}, "HLimits", "LimitH", "HLimitMin 1e307"},
        {{{95, "3"}, {99, "NAN(1)"}}, "HStiffness", "HController 3", "HChannelStiffness NAN(1)"},
        // Of two numbers of one command, the first that Layout cannot take is named.
        {{{36, "1"}, {37, "nan"}, {39, "-1e400"}},
         "BoneJointCompAmounts",
         "BoneJointComp",
         "JointCompAmount nan"},
        {{{36, "1"}, {37, "50"}, {39, "-1e400"}},
         "BoneJointCompAmounts",
         "BoneJointComp",
         "JointCompParentAmount -1e400"},
        {{{76, "6"}, {160, "inf"}, {161, "nan"}}, "XTransform", "XController 6", "XTransformFactor inf"},
        {{{77, "1"}, {78, "nan"}, {79, "inf"}}, "XLimits", "LimitX", "XLimitMin nan"},
    };
    for (const auto &c : cases) {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        for (const auto &[index, text] : c.values)
            s.set(index, text);
        const Commands commands = scene.apply(s.values(), false);
        EXPECT_TRUE(starting(commands, c.step).empty()) << c.message;
        EXPECT_TRUE(sent(commands, c.before)) << c.message;
        EXPECT_EQ(commands.back(), "StatusMsg *** ERROR: number out of range ! (Arm: " + c.message + ") ***");
    }
}

} // namespace
