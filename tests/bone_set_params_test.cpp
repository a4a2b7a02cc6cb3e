// Bone settings: the property texts read from a skelegon's tags, the commands they give for
// its bone, and what those commands leave in the scene.
#include <gtest/gtest.h>

#include "layout_builder/ST_bone_set_params.h"
#include "lwtool2/layout_items.h"
#include "tests/support/bone_settings.h"
#include "tests/support/catalogue_print.h"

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
    for (PropertyIndex i : propertyIndices())
        if (i != prop::SkelegonName && i != prop::BoneColor) {
            EXPECT_EQ(v[static_cast<std::size_t>(i)], propertyDefault(i)) << "index " << i;
        }
    EXPECT_EQ(v[129], "");
}

TEST(BonePropertyValues, ColourFromColrElseItsOwnTag) {
    // The colour tag wins when it holds text; an empty one is passed over for the property's own
    // tag, the plain tag with index 129. With neither, the colour stays empty.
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
    // Strength goes by its first tag: index 99 has no string, so the default applies and the later
    // "50.000000" is not looked at. The colour behaves differently and moves on to the next tag
    // with a valid index, which gives "Green".
    s.tags.push_back({propertyTagCode(prop::Strength), 99}); // first Strength tag: no string
    s.set(prop::Strength, "50.000000");
    EXPECT_EQ(s.values()[31], "100.000000");
    // The colour takes its own tag's first valid one.
    s.tags.push_back({kPlainTagBase + 129, 99});
    s.tag(kPlainTagBase + 129, "Green");
    EXPECT_EQ(s.values()[129], "Green");
}

TEST(BonePropertyValues, FileReferenceBecomesTheObjectName) {
    auto s = skelegonNamed("Arm");
    // Each [file] marker in a text is replaced and not just the first, so two of them put the
    // object name in twice. The name comes from the argument of values.
    s.set(prop::TargetItem, "[file]:Aim").set(prop::ParentItem, "[file]:[file]:Hips");
    const BonePropertyValues v = s.values("Robot");
    EXPECT_EQ(v[52], "Robot:Aim");
    EXPECT_EQ(v[51], "Robot:Robot:Hips");
}

TEST(BoneSetParams, NameOnlyTranscript) {
    BoneScene scene;
    // The whole run for a skelegon that has nothing but a name. The default Strength of
    // "100.000000" is a percentage and goes out as 1.0000000000. BoneActive does not appear
    // because the bone is active already, while BoneStrengthMultiply is needed to switch its flag
    // on. Adding, dropping or moving a step changes this list.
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
    // Known names give their number, such as 11 for Red. Modeler sends nothing and so leaves the
    // bone's colour alone. A name that is not known, like orange, gives 13, the same as an empty
    // colour in the name-only run.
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
        // Puts an empty colour tag in front of the property's own one, so the value has to come
        // through the fallback.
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
        {prop::BoneActive, LWBONEF_ACTIVE, "BoneActive"},
        {prop::MultiplyByRestLength, LWBONEF_SCALE_STRENGTH, "BoneStrengthMultiply"},
        {prop::LimitedRange, LWBONEF_LIMITED_RANGE, "BoneLimitedRange"},
        {prop::JointComp, LWBONEF_JOINT_COMP, "BoneJointComp"},
        {prop::JointCompParent, LWBONEF_JOINT_COMP_PAR, "BoneJointCompParent"},
        {prop::MuscleFlex, LWBONEF_MUSCLE_FLEX, "BoneMuscleFlex"},
        {prop::MuscleFlexParent, LWBONEF_MUSCLE_FLEX_PAR, "BoneMuscleFlexParent"},
        {prop::MuscleBulge, LWBONEF_MUSCLE_BULGE, "BoneBulge"},
        {prop::MuscleBulgeParent, LWBONEF_MUSCLE_BULGE_PAR, "BoneBulgeParent"},
        {prop::Twist, LWBONEF_TWIST, "BoneTwist"},
    };
    // Ten toggles with four combinations each give 40 runs, each in a new scene. The commands flip
    // a flag and do not set it, so from 1 to 1 nothing may be sent: one toggle too many would
    // switch the flag off.
    for (const auto &t : toggles)
        for (bool current : {false, true})
            for (bool wanted : {false, true}) {
                BoneScene scene;
                // Replaces the whole flag word, so the tested bit is the only one that can be set
                // before the run. The other flags start out clear, BoneActive among them, and
                // their toggles may appear in the log as well.
                scene.arm->boneFlags = current ? t.bit : 0u;
                auto s = skelegonNamed("Arm");
                s.set(t.property, wanted ? "1" : "0").set(prop::BoneType, "1"); // twist needs a joint bone
                const Commands commands = scene.apply(s.values());
                EXPECT_EQ(count(commands, t.command), current != wanted ? 1 : 0)
                    << t.command << " from " << current << " to " << wanted;
                EXPECT_EQ((scene.arm->boneFlags & t.bit) != 0, wanted) << t.command;
            }
}

TEST(BoneSetParams, AmountsFollowTheirToggles) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    // Percentages become factors: 50.0 and 25.0 go out as 0.5 and 0.25 in one command, and 200.0
    // as 2.0. The flex toggle is not set, so its amounts are not sent. Twist is set, but with the
    // default bone type neither the toggle nor the amount goes out.
    s.set(prop::JointComp, "1")
        .set(prop::JointCompAmount, "50.0")
        .set(prop::JointCompParentAmount, "25.0")
        .set(prop::MuscleBulge, "1")
        .set(prop::MuscleBulgeAmount, "200.0")
        .set(prop::Twist, "1")
        .set(prop::TwistAmount, "10.0");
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
    // The range is in percent too, so a maximum of 1.000000 is sent as 0.01. The toggle goes first
    // and the two ends follow it directly, which the slice of three commands checks.
    s.set(prop::LimitedRange, "1")
        .set(prop::LimitedRangeMin, "0.000000")
        .set(prop::LimitedRangeMax, "1.000000");
    const Commands commands = scene.apply(s.values());
    const Commands expected = {"BoneLimitedRange", "BoneMinRange 0.0000000000", "BoneMaxRange 0.0100000000"};
    auto at = std::find(commands.begin(), commands.end(), expected.front());
    ASSERT_NE(at, commands.end());
    EXPECT_EQ(Commands(at, at + 3), expected);
}

TEST(BoneSetParams, ChannelLimitsAngularInDegrees) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    // Rotation limits are stored in radians and sent in degrees: 3.141592 * 180 / pi is
    // 179.9999625521. Position limits go out as stored. In limits, entry 0 is for position and
    // entry 1 for rotation, and bit 0x1 stands for the first channel, X or H.
    s.set(prop::HLimits, "1")
        .set(prop::HLimitMin, "-3.141592")
        .set(prop::HLimitMax, "3.141592")
        .set(prop::XLimits, "1")
        .set(prop::XLimitMin, "-2.5")
        .set(prop::XLimitMax, "0.5");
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
        // The same values are stored in each case, so the controller number alone decides what
        // goes out: nothing more for 0, the stiffness for 3, and follow, transform and stiffness
        // in that order for 6.
        s.set(prop::XController, c.controller)
            .set(prop::XChannelStiffness, "0.25")
            .set(prop::XFollow, "2")
            .set(prop::XTransformFactor, "1.5")
            .set(prop::XTransformOffset, "-1");
        const Commands commands = scene.apply(s.values());
        auto from = std::find(commands.begin(), commands.end(), std::string("XController ") + c.controller);
        auto to = std::find(commands.begin(), commands.end(), "YController 0");
        // The slice below is valid only if both commands were found and stand in this order, so
        // the test has to stop here otherwise.
        ASSERT_TRUE(from != commands.end() && to != commands.end() && from < to) << c.controller;
        EXPECT_EQ(Commands(from + 1, to), c.between) << c.controller;
        EXPECT_EQ(scene.arm->controllers[0][0], std::stoi(c.controller));
    }
}

TEST(BoneSetParams, GoalStepsOnlyWithAGoal) {
    // The space after SoftIK keeps this prefix from matching SoftIKDistanceType, SoftIKMin and
    // SoftIKMax, which can be sent without a goal.
    const char *const goalOnly[] = {"GoalObjective",        "GoalStrength",        "SoftIK ",
                                    "MatchGoalOrientation", "KeepGoalWithinReach", "FullTimeIK"};
    {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        s.set(prop::MatchGoalOrientation, "1").set(prop::KeepGoalInReach, "1").set(prop::FullTimeIK, "1");
        const Commands commands = scene.apply(s.values());
        for (const char *word : goalOnly)
            EXPECT_TRUE(starting(commands, word).empty()) << word;
    }
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    // The goal is not in the scene yet, so it is created under the name with the object's prefix
    // and then linked by its id. GoalStrength goes out as stored and is not a percentage.
    // KeepGoalInReach is left at its default, so no toggle is sent for it and two flags are set at
    // the end.
    s.set(prop::GoalItem, "[file]:Arm_goal")
        .set(prop::GoalObjective, "0")
        .set(prop::GoalStrength, "2.0")
        .set(prop::SoftIK, "1")
        .set(prop::MatchGoalOrientation, "1")
        .set(prop::FullTimeIK, "1");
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
    // The marker is replaced before the lookup, so the search and AddNull both use Robot:Aim. That
    // is why the second run finds the null of the first one instead of adding another.
    s.set(prop::TargetItem, "[file]:Aim");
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
        // A source object that cannot be found ends the run before the first bone setting, so
        // BoneFalloffType is not sent. The closing status line carries no text of its own.
        s.set(prop::BonesFromObject, "Nobody");
        const Commands commands = scene.apply(s.values(), false);
        EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
        EXPECT_FALSE(sent(commands, "BoneFalloffType 5"));
    }
    BoneScene scene;
    // When AddNull selects nothing, the pole null cannot be picked up. createNull reports it, no
    // PoleItem command goes out, and the run ends as a failure.
    scene.layout.setAddNullSelectsNothing(true);
    auto s = skelegonNamed("Arm");
    s.set(prop::PoleItem, "Pole");
    const Commands commands = scene.apply(s.values(), false);
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: createNull() ! ***"));
    EXPECT_TRUE(starting(commands, "PoleItem").empty());
    EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
}

TEST(BoneSetParams, ScaleItemSentEvenWithoutAnItem) {
    BoneScene scene;
    // The null cannot be obtained here either, but unlike the pole item the scale item does not
    // stop the run: its command goes out with the id 0x0, and the steps continue to the last one,
    // ItemColor.
    scene.layout.setAddNullSelectsNothing(true);
    auto s = skelegonNamed("Arm");
    s.set(prop::ScaleItem, "Stretch");
    const Commands commands = scene.apply(s.values());
    EXPECT_TRUE(sent(commands, "ScaleItem 0x0"));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, WeightMapOnlyAndNormalizationNeedAWeightMap) {
    {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        // Both settings depend on a weight map name. Without one they are passed over although
        // they are set to 1.
        s.set(prop::UseWeightMapOnly, "1").set(prop::WeightNormalization, "1");
        const Commands commands = scene.apply(s.values());
        EXPECT_FALSE(sent(commands, "BoneWeightMapOnly"));
        EXPECT_FALSE(sent(commands, kWeightNormalizationCommand));
    }
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(prop::BoneWeightMap, "Arm weights")
        .set(prop::UseWeightMapOnly, "1")
        .set(prop::WeightNormalization, "1");
    // With a map the name has to come first, and the two toggles follow it directly. The slice of
    // three commands fails if another step slips in between.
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
    // The chain value wanted is 1 and the bone's flag is clear, so the toggle would be due in all
    // three rows. It goes out when the parent is a bone that IK may move, and is held back without
    // a bone as parent or when that parent has LWITEMF_UNAFFECT_BY_IK.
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
    // An initial state of 3 brings out the frame command, which the name-only run with state 0
    // does not have. The soft IK distances are percentages, so 50 and 150 go out as 0.5 and 1.5.
    s.set(prop::IKInitialState, "3")
        .set(prop::IKInitialStateFrame, "12")
        .set(prop::SoftIKDistanceType, "1")
        .set(prop::SoftIKMin, "50")
        .set(prop::SoftIKMax, "150");
    scene.arm->softIK = 1; // the host's soft-IK query answers for the bone
    const Commands commands = scene.apply(s.values());
    EXPECT_TRUE(sent(commands, "IKInitialStateFrame 12"));
    for (const char *command : {"SoftIKDistanceType 1", "SoftIKMin 0.5000000000", "SoftIKMax 1.5000000000"})
        EXPECT_TRUE(sent(commands, command)) << command;
}

TEST(BoneSetParams, PathAlignmentWithARotationControllerOfBitFour) {
    BoneScene scene;
    // controllers[1] is the rotation group and index 2 its bank channel. It is set here before the
    // run and stored as BController too, so the bone's state and the wanted value agree.
    // PathMaxSteps is stored as a whole number but goes out with ten decimals like the other two.
    scene.arm->controllers[1][2] = 4;
    auto s = skelegonNamed("Arm");
    s.set(prop::BController, "4")
        .set(prop::PathLookAhead, "2.5")
        .set(prop::PathMaxSteps, "20")
        .set(prop::PathReliableDistance, "0.1");
    const Commands path = starting(scene.apply(s.values()), "PathAlign");
    const Commands expected = {"PathAlignLookAhead 2.5000000000", "PathAlignMaxLookSteps 20.0000000000",
                               "PathAlignReliableDist 0.1000000000"};
    EXPECT_EQ(path, expected);
}

TEST(BoneSetParams, RefusedCommandReportedAndTheStepsGoOn) {
    BoneScene scene;
    // A command the host refuses is reported and then passed over, so the run still reaches
    // ItemColor. SelectItem is the exception, as a later test shows: without the right selection
    // the steps after it must not run.
    scene.host.refuseCommand("BoneStrength 1.0000000000");
    const Commands commands = scene.apply(skelegonNamed("Arm").values());
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: eval( \"BoneStrength 1.0000000000\" ) !(0) ***"));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, RefusedKeyChangeStillLinksTheNull) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    s.set(prop::TargetItem, "Aim");
    // The new null's channels hold one key each, so placing it changes keys.
    scene.layout.setKeySetFails(true);
    const Commands commands = scene.apply(s.values());
    sim::Layout::Item *aim = scene.layout.find("Aim");
    ASSERT_NE(aim, nullptr);
    // Placing the null and linking it are separate steps. The failed placement leaves its message
    // in the log, but the target is still linked and the run goes on.
    EXPECT_TRUE(sent(commands, "StatusMsg *** ERROR: matchTransform() ! ***"));
    EXPECT_TRUE(sent(commands, "TargetItem " + hex(aim->id)));
    EXPECT_EQ(commands.back(), "ItemColor 13");
}

TEST(BoneSetParams, NumbersTooLongForACommandFailTheStep) {
    BoneScene scene;
    auto s = skelegonNamed("Arm");
    // With ten decimals 1e300 takes 312 characters and -1e300 one more, so the two ends alone
    // exceed the 511 a command may hold. No shortened command is sent: LimitX has gone out
    // already, then the step fails and the run stops before YController.
    s.set(prop::XLimits, "1").set(prop::XLimitMin, "-1e300").set(prop::XLimitMax, "1e300");
    const Commands commands = scene.apply(s.values(), false);
    EXPECT_TRUE(sent(commands, "LimitX"));
    EXPECT_TRUE(starting(commands, "XLimits").empty());
    EXPECT_TRUE(starting(commands, "YController").empty());
    EXPECT_EQ(commands.back(), "StatusMsg *** ERROR:  ***");
}

TEST(BoneNames, SendableOnlyWithoutControlCharactersAndWithinTheCommandLimit) {
    // The limit on a name follows from the command it goes into, as prefix and name together may
    // have 511 characters. "AddNull " is 8 long, so 503 passes and 504 does not;
    // "BoneWeightMapName " is 18 long, so 493 is the most. Control characters are refused at any
    // length, 0x7f among them.
    const struct {
        PropertyIndex property;
        std::string name;
        bool sendable;
    } cases[] = {
        {prop::BoneWeightMap, "Arm weights", true},
        {prop::BoneWeightMap, "Arm\nweights", false},
        {prop::TargetItem, std::string(503, 'a'), true}, // "AddNull " and 503 make 511
        {prop::TargetItem, std::string(504, 'a'), false},
        {prop::InitialPositionItem, "Init\x7f", false},
        {prop::BoneWeightMap, std::string(493, 'w'), true}, // "BoneWeightMapName " and 493 make 511
        {prop::BoneWeightMap, std::string(494, 'w'), false},
        {prop::SkelegonName, "Arm\t", false},
        {prop::SkelegonName, std::string(485, 'n'), true},
        {prop::SkelegonName, std::string(486, 'n'), false},
        {prop::ParentItem, "Parent\x01", true}, // parents are only looked up
    };
    for (const auto &c : cases) {
        support::StoredSkelegon s;
        // A case about the skelegon's own name must not store "Arm" first, since that earlier text
        // could be the one that is read.
        if (c.property != prop::SkelegonName)
            s.set(prop::SkelegonName, "Arm");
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
    // A parent that cannot be found, here Nobody, leaves its item alone without failing the call:
    // the goal is not even selected. The other items are each selected, refreshed and then given
    // their parent, because ParentItem acts on the selected item and carries just the parent's id.
    s.set(prop::ParentItem, "Hips")
        .set(prop::GoalItem, "Arm_goal")
        .set(prop::GoalItemParent, "Nobody")
        .set(prop::PositionItem, "Arm_pos")
        .set(prop::PositionItemParent, "Holder");
    s.set(prop::InitialPositionItem, "Arm_init").set(prop::InitialPositionItemParent, "Hips");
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
    // Visibility 1 is sent as 7, and 0 as 0. Before the shape is applied the item is selected once
    // more. The goal named here is not in the scene; it is passed over and not created, and the
    // call still succeeds. The pole gets no ItemColor, since its colour is Modeler.
    s.set(prop::TargetItem, "Aim")
        .set(prop::TargetItemVisibility, "1")
        .set(prop::TargetItemColor, "Red")
        .set(prop::TargetItemShape, "1");
    s.set(prop::PoleItem, "Pole").set(prop::PoleItemVisibility, "0").set(prop::PoleItemColor, "Modeler");
    s.set(prop::GoalItem, "Missing").set(prop::GoalItemVisibility, "1").set(prop::GoalItemShape, "1");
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
    // Colour 15 sends no ItemColor, and the shape server is found on the item, so the selection
    // and the visibility are what remains. Applying the shape again would put a second server on
    // the null.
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
    s.set(prop::Strength, "250.0")
        .set(prop::ParentItem, "Hips")
        .set(prop::TargetItem, "Aim")
        .set(prop::TargetItemVisibility, "1")
        .set(prop::TargetItemColor, "Red");
    const BonePropertyValues v = s.values();
    const std::string select = "SelectItem " + hex(scene.arm->id), selectAim = "SelectItem " + hex(aim.id);
    // Both selections are refused, so each of the three calls below meets one: apply and
    // set_item_parent at the bone, set_item_shape at the target. These commands act on whatever is
    // selected, so going on would change another item. A refused selection therefore ends the call
    // with false, where a refused setting is just reported.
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
    // Hips is another bone that stray settings could have reached. With no BoneStrength stored on
    // it, the 250.0 went nowhere.
    EXPECT_EQ(hips.settings.count("BoneStrength"), 0u);
}

// A stored number that Layout cannot take (not a number, infinite, beyond a double, or so once
// scaled to degrees) fails its step before it is sent, with a message naming the skelegon
// and the setting; the steps before it went out.
TEST(BoneSetParams, NumbersLayoutCannotTakeFailTheirStep) {
    // Each row gives the stored texts, a command that must not be sent, one that must have gone
    // out before, and the end of the message. 309 nines exceed the largest double, about 1.8e308,
    // and the message shows 32 characters of them followed by dots. 1e307 fits a double as stored,
    // but in degrees it would be about 5.7e308. The check therefore has to come after the scaling
    // and not just after reading the text.
    const struct {
        std::vector<std::pair<PropertyIndex, std::string>> values;
        std::string step, before, message;
    } cases[] = {
        {{{prop::Strength, "nan"}}, "BoneStrength", "BoneWeightMapName (none)", "Strength nan"},
        {{{prop::Strength, "-inf"}}, "BoneStrength", "BoneWeightMapName (none)", "Strength -inf"},
        {{{prop::Strength, std::string(309, '9')}},
         "BoneStrength",
         "BoneWeightMapName (none)",
         "Strength " + std::string(32, '9') + "..."},
        {{{prop::BoneIconSize, "1e999"}}, "ItemIconScale", "BoneStrength 1.0000000000", "BoneIconSize 1e999"},
        {{{prop::HLimits, "1"}, {prop::HLimitMin, "1e307"}}, "HLimits", "LimitH", "HLimitMin 1e307"},
        {{{prop::HController, "3"}, {prop::HChannelStiffness, "NAN(1)"}},
         "HStiffness",
         "HController 3",
         "HChannelStiffness NAN(1)"},
        // Of two numbers of one command, the first that Layout cannot take is named.
        {{{prop::JointComp, "1"}, {prop::JointCompAmount, "nan"}, {prop::JointCompParentAmount, "-1e400"}},
         "BoneJointCompAmounts",
         "BoneJointComp",
         "JointCompAmount nan"},
        {{{prop::JointComp, "1"}, {prop::JointCompAmount, "50"}, {prop::JointCompParentAmount, "-1e400"}},
         "BoneJointCompAmounts",
         "BoneJointComp",
         "JointCompParentAmount -1e400"},
        {{{prop::XController, "6"}, {prop::XTransformFactor, "inf"}, {prop::XTransformOffset, "nan"}},
         "XTransform",
         "XController 6",
         "XTransformFactor inf"},
        {{{prop::XLimits, "1"}, {prop::XLimitMin, "nan"}, {prop::XLimitMax, "inf"}},
         "XLimits",
         "LimitX",
         "XLimitMin nan"},
    };
    for (const auto &c : cases) {
        BoneScene scene;
        auto s = skelegonNamed("Arm");
        for (const auto &[index, text] : c.values)
            s.set(index, text);
        const Commands commands = scene.apply(s.values(), false);
        // The search goes by prefix, so for BoneStrength it also rules out BoneStrengthMultiply,
        // the step that follows it in a full run. The failed step has ended the run.
        EXPECT_TRUE(starting(commands, c.step).empty()) << c.message;
        EXPECT_TRUE(sent(commands, c.before)) << c.message;
        // The status line has to be the last command, with the skelegon's name, the setting and
        // the text as it was stored. That lets a user find the bad value, where other failed steps
        // close with an empty message.
        EXPECT_EQ(commands.back(), "StatusMsg *** ERROR: number out of range ! (Arm: " + c.message + ") ***");
    }
}

} // namespace
