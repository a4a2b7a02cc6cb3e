/*
 * Turns a skelegon's stored texts into typed settings, and those settings into Layout command
 * strings by way of one ordered table. The decoding half reads each text leniently and records a
 * fault when the strict reading disagrees. The table is built once on first use, and each row
 * holds a printf format, the settings it takes and the condition for sending it. For a row,
 * stepNumber() scales a setting first and stepCommand() then only formats, so arguments must
 * arrive already converted. Row order matters, because later conditions depend on what earlier
 * commands changed.
 */
#include "layout_builder/ST_bone_steps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/lwlayout.h"
#include "lwtool2/lwtool2.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The text read to its end as an integer or a number, trailing blanks allowed.
bool readsFully(const std::string &text, bool integer) {
    // The text must hold something numeric and then nothing but blanks or tabs. As an integer "12
    // " passes, while "3.5" stops at the point and fails.
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    if (integer)
        (void)std::strtol(begin, &end, 10);
    else
        (void)std::strtod(begin, &end);
    // No digits were consumed, which covers empty and all-blank texts: without this test an empty
    // text would pass the end check below.
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

// Keeps the address of the text, not a copy, so the string must outlive the setting. A property
// without a row is treated as kind None and never gets a fault. The colour stays 13 unless the
// kind is Colour.
BoneSetting decode(const std::string &text, const PropertyRow *row) {
    BoneSetting s{&text, propertyInt(text), propertyFloat(text), 13, SettingFault::None};
    const PropertyKind kind = row ? row->kind : PropertyKind::None;
    if (kind == PropertyKind::Colour)
        s.colour = propertyColour(text);
    if (kind == PropertyKind::Int) {
        if (!readsFully(text, true)) {
            s.fault = SettingFault::NotInteger;
        } else {
            // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise
            // be taken for this text's.
            errno = 0;
            const long wide = std::strtol(text.c_str(), nullptr, 10);
            // Two tests, because long differs by platform. With a 64-bit long, "3000000000" reads
            // whole and differs from the clamped 2147483647; with a 32-bit long, strtol itself
            // reports ERANGE.
            if (errno == ERANGE || wide != s.integer)
                s.fault = SettingFault::BeyondInteger;
        }
    } else if (kind == PropertyKind::Float && !readsFully(text, false)) {
        s.fault = SettingFault::NotNumber;
    }
    return s;
}

std::vector<BoneStep> buildSteps() {
    using C = StepConversion;
    using W = StepCondition;
    constexpr PropertyIndex none = kNoProperty;
    // A toggle's command carries no value, it only flips the flag. The flag set and bit stored
    // here are therefore what the current state is compared with before sending.
    const auto toggle = [](const char *command, PropertyIndex p, StepFlags flags, unsigned bit,
                           StepCondition when = StepCondition::Always) {
        BoneStep s{command, p, kNoProperty, StepConversion::OnOff, when};
        s.flags = flags;
        s.bits = bit;
        s.toggle = true;
        return s;
    };
    // Adds the bone flag bits that a BoneFlags or JointTypeFlags condition tests; the row stays an
    // ordinary value command, not a toggle.
    const auto flagged = [](BoneStep s, unsigned bits) {
        s.flags = StepFlags::Bone;
        s.bits = bits;
        return s;
    };
    // An item step conditioned on Named, so an empty name skips it and no null is made. The two
    // match flags concern only a null created for the step.
    const auto null = [](const char *format, PropertyIndex p, bool rotation, bool scale, StepRefresh refresh,
                         int group = -1) {
        BoneStep s{format, p, kNoProperty, StepConversion::Null, StepCondition::Named};
        s.matchRotation = rotation;
        s.matchScale = scale;
        s.refresh = refresh;
        s.group = group;
        return s;
    };
    const StepFlags bone = StepFlags::Bone, item = StepFlags::Item;
    // Rows are filled by position, so reordering BoneStep's fields would silently shift values;
    // the GoalObjective row spells out every default just to reach its refresh. Keep enabling rows
    // ahead of dependent ones: the weight map name before its only-flag, that flag before
    // normalization, GoalItem before the rows that need a goal, SoftIK before its distances.
    std::vector<BoneStep> t = {
        {"BoneSource 0x%x", prop::BonesFromObject, none, C::ItemName, W::Named},
        {"BoneFalloffType %lld", prop::FalloffType, none, C::IntPlusOne, W::Always},
        {"BoneMode %d", prop::BoneCalc, none, C::Int, W::Always},
        {"NumLimitedBones %d", prop::LimitBoneNum, none, C::Int, W::Always},
        {"BoneType %d", prop::BoneType, none, C::OnOff, W::Always},
        toggle("BoneActive", prop::BoneActive, bone, LWBONEF_ACTIVE),
        {"BoneWeightMapName %s", prop::BoneWeightMap, none, C::WeightMapName, W::Always},
        toggle("BoneWeightMapOnly", prop::UseWeightMapOnly, bone, LWBONEF_WEIGHT_MAP_ONLY, W::HasWeightMap),
        toggle(kWeightNormalizationCommand, prop::WeightNormalization, bone, LWBONEF_WEIGHT_NORM,
               W::WeightMapOnly),
        {"BoneStrength %.10f", prop::Strength, none, C::Percent, W::Always},
        toggle("BoneStrengthMultiply", prop::MultiplyByRestLength, bone, LWBONEF_SCALE_STRENGTH),
        toggle("BoneLimitedRange", prop::LimitedRange, bone, LWBONEF_LIMITED_RANGE),
        flagged({"BoneMinRange %.10f", prop::LimitedRangeMin, none, C::Percent, W::BoneFlags},
                LWBONEF_LIMITED_RANGE),
        flagged({"BoneMaxRange %.10f", prop::LimitedRangeMax, none, C::Percent, W::BoneFlags},
                LWBONEF_LIMITED_RANGE),
        toggle("BoneJointComp", prop::JointComp, bone, LWBONEF_JOINT_COMP),
        toggle("BoneJointCompParent", prop::JointCompParent, bone, LWBONEF_JOINT_COMP_PAR),
        flagged({"BoneJointCompAmounts %.10f %.10f", prop::JointCompAmount, prop::JointCompParentAmount,
                 C::Percent, W::BoneFlags},
                LWBONEF_JOINT_COMP | LWBONEF_JOINT_COMP_PAR),
        toggle("BoneMuscleFlex", prop::MuscleFlex, bone, LWBONEF_MUSCLE_FLEX),
        toggle("BoneMuscleFlexParent", prop::MuscleFlexParent, bone, LWBONEF_MUSCLE_FLEX_PAR),
        flagged({"BoneMuscleFlexAmounts %.10f %.10f", prop::MuscleFlexAmount, prop::MuscleFlexParentAmount,
                 C::Percent, W::BoneFlags},
                LWBONEF_MUSCLE_FLEX | LWBONEF_MUSCLE_FLEX_PAR),
        toggle("BoneBulge", prop::MuscleBulge, bone, LWBONEF_MUSCLE_BULGE),
        flagged({"BoneBulgeAmount %.10f", prop::MuscleBulgeAmount, none, C::Percent, W::BoneFlags},
                LWBONEF_MUSCLE_BULGE),
        toggle("BoneBulgeParent", prop::MuscleBulgeParent, bone, LWBONEF_MUSCLE_BULGE_PAR),
        flagged(
            {"BoneBulgeParentAmount %.10f", prop::MuscleBulgeParentAmount, none, C::Percent, W::BoneFlags},
            LWBONEF_MUSCLE_BULGE_PAR),
        toggle("BoneTwist", prop::Twist, bone, LWBONEF_TWIST, W::JointType),
        flagged({"BoneTwistAmount %.10f", prop::TwistAmount, none, C::Percent, W::JointTypeFlags},
                LWBONEF_TWIST),
        {"ItemIconScale %.10f", prop::BoneIconSize, none, C::Percent, W::Always},
        null("TargetItem 0x%x", prop::TargetItem, false, false, StepRefresh::None),
        null("PoleItem 0x%x", prop::PoleItem, false, false, StepRefresh::None),
        {"RotationOrder %d", prop::RotationOrder, none, C::Int, W::Always},
        toggle("UnaffectedByIK", prop::UnaffectedByIK, item, LWITEMF_UNAFFECT_BY_IK),
        null("GoalItem 0x%x", prop::GoalItem, true, false, StepRefresh::Goal),
        {"GoalObjective %d", prop::GoalObjective, none, C::Int, W::HasGoal, StepFlags::None, 0, false, -1, -1,
         false, false, true, StepRefresh::GoalObjective},
        {"IKInitialState %d", prop::IKInitialState, none, C::Int, W::Always},
        {"IKInitialStateFrame %d", prop::IKInitialStateFrame, none, C::Int, W::FromFrame},
        toggle("UseIKChainVals", prop::UseIKChain, item, LWITEMF_USE_IKCHAIN, W::ParentMovedByIK),
        {"IKFKBlending %.10f", prop::IKFKBlending, none, C::Percent, W::Always},
        {"GoalStrength %.10f", prop::GoalStrength, none, C::Float, W::HasGoal},
        {"SoftIK %d", prop::SoftIK, none, C::Int, W::GoalToGoal},
        {"SoftIKDistanceType %d", prop::SoftIKDistanceType, none, C::Int, W::SoftIK},
        {"SoftIKMin %.10f", prop::SoftIKMin, none, C::Percent, W::SoftIK},
        {"SoftIKMax %.10f", prop::SoftIKMax, none, C::Percent, W::SoftIK},
        toggle("MatchGoalOrientation", prop::MatchGoalOrientation, item, LWITEMF_GOAL_ORIENT, W::HasGoal),
        toggle("KeepGoalWithinReach", prop::KeepGoalInReach, item, LWITEMF_REACH_GOAL, W::HasGoal),
        toggle("FullTimeIK", prop::FullTimeIK, item, LWITEMF_FULLTIME_IK, W::HasGoal),
    };
    // Each channel group: its world flag, its item, its blend, then its three channels.
    static const char *const kGroupFormats[3][4] = {
        {"PositionItemWorld %d", "PositionItem 0x%x", "PositionItemBlendMethod %d",
         "PositionItemBlend %.10f"},
        {"RotationItemWorld %d", "RotationItem 0x%x", "RotationItemBlendMethod %d",
         "RotationItemBlend %.10f"},
        {nullptr, "ScaleItem 0x%x", "ScaleItemBlendMethod %d", "ScaleItemBlend %.10f"},
    };
    // The index g ties a row of kGroupFormats to the same entry of ChannelGroupBlocks: 0 position,
    // 1 rotation, 2 scale. Both tables must keep that order.
    for (int g = 0; g < 3; ++g) {
        const ChannelGroupBlock &group = ChannelGroupBlocks[static_cast<std::size_t>(g)];
        const char *const *formats = kGroupFormats[g];
        // The scale row has a null world format, so its block must have no world property;
        // otherwise a step without a command would be added.
        if (group.world != kNoProperty)
            t.push_back({formats[0], group.world, none, C::Int, W::Always});
        // A null made for the rotation or scale group matches rotation, and only one for the scale
        // group matches scale as well.
        BoneStep groupItem = null(formats[1], group.item, g > 0, g == 2, StepRefresh::SameItem, g);
        // The scale item is sent with whatever came back, none included.
        groupItem.noneFails = g != 2;
        t.push_back(groupItem);
        t.push_back({formats[2], group.blendMethod, none, C::Int, W::Always});
        BoneStep blend{formats[3], group.blend, none, C::Percent, W::SameItem};
        // The SameItem condition is asked per channel group, so the blend step has to carry its
        // group.
        blend.group = g;
        t.push_back(blend);
        for (int i = 0; i < 3; ++i) {
            const int ch = group.firstChannel + i;
            const ChannelBlock &c = ChannelBlocks[static_cast<std::size_t>(ch)];
            // Stamps the group and channel on a copy of the step. The channel also supplies the
            // name for "%s" in the format, so a channel row pushed without it would lack that
            // argument.
            const auto channel = [&](BoneStep s) {
                s.group = g;
                s.channel = ch;
                return s;
            };
            t.push_back(channel({"%sController %d", c.controller, none, C::Int, W::Always}));
            // The bit counts within the group, not over all channels: the group's three channels
            // use 1, 2 and 4. The limits row below tests the same bit, and comes after the toggle
            // so that it sees the new state.
            BoneStep limits = toggle("Limit%s", c.limits, StepFlags::Limits, 1u << i);
            t.push_back(channel(limits));
            // Only rotation limits are converted from radians to degrees; position and scale
            // limits go out as stored.
            BoneStep range{"%sLimits %.10f %.10f", c.limitMin, c.limitMax, g == 1 ? C::Degrees : C::Float,
                           W::Limited};
            range.flags = StepFlags::Limits;
            range.bits = 1u << i;
            t.push_back(channel(range));
            // Follow and transform depend on the controller, so they come after the controller row
            // of the same channel.
            t.push_back(channel({"%sFollow %d", c.follow, none, C::Int, W::Follows}));
            t.push_back(channel(
                {"%sTransform %.10f %.10f", c.transformFactor, c.transformOffset, C::Float, W::Follows}));
            t.push_back(channel({"%sStiffness %.10f", c.stiffness, none, C::Float, W::Stiffness}));
        }
    }
    // These depend on a rotation controller, so they must stay after the loop that sends the
    // controllers.
    t.push_back({"PathAlignLookAhead %.10f", prop::PathLookAhead, none, C::Float, W::PathAlign});
    t.push_back({"PathAlignMaxLookSteps %.10f", prop::PathMaxSteps, none, C::Float, W::PathAlign});
    t.push_back({"PathAlignReliableDist %.10f", prop::PathReliableDistance, none, C::Float, W::PathAlign});
    t.push_back({"ItemVisibility %d", prop::BoneVisibility, none, C::OnOff, W::Always});
    t.push_back({"ItemColor %d", prop::BoneColor, none, C::Colour, W::ColourSet});
    // With no format this row yields no command text; it remains in the table for its item, which
    // is found or created like the others.
    t.push_back(null(nullptr, prop::InitialPositionItem, true, false, StepRefresh::None));
    return t;
}

} // namespace

BoneSetting BoneSettings::decodeSetting(PropertyIndex index, const std::string &text) {
    return decode(text, propertyRow(index));
}

// The static local is built on the first call and lives until the program ends, so callers may
// keep the reference.
const std::vector<BoneStep> &boneSteps() {
    static const std::vector<BoneStep> steps = buildSteps();
    return steps;
}

// A Percent text of "50" gives 0.5, and a Degrees text of "1.5707963" gives about 90. Other
// conversions pass the number through.
double stepNumber(const BoneStep &step, const BoneSetting &setting) {
    switch (step.conversion) {
    case StepConversion::Percent: return setting.number * 0.01;
    case StepConversion::Degrees: return setting.number * kDegreesPerRadian;
    default: return setting.number;
    }
}

// Formats only and converts nothing: percentages, degrees and the plus one must already be in the
// arguments.
std::string stepCommand(const BoneStep &step, const StepArguments &a) {
    const char *format = step.format;
    if (!format)
        return {};
    const char *channel =
        step.channel >= 0 ? ChannelBlocks[static_cast<std::size_t>(step.channel)].channel : nullptr;
    const bool two = step.second != kNoProperty;
    // Tested before the conversion, because toggles are marked OnOff yet their formats have no
    // place for an integer.
    if (step.toggle)
        return channel ? lw::format(format, channel) : std::string(format);
    switch (step.conversion) {
    case StepConversion::Int:
    case StepConversion::OnOff:
    case StepConversion::Colour:
        // The cast is needed since "%d" reads an int from the variable arguments, while the field
        // is a long long.
        return channel ? lw::format(format, channel, static_cast<int>(a.integer))
                       : lw::format(format, static_cast<int>(a.integer));
    case StepConversion::IntPlusOne: return lw::format(format, a.integer);
    case StepConversion::Float:
    case StepConversion::Percent:
    case StepConversion::Degrees:
        if (channel)
            return two ? lw::format(format, channel, a.first, a.second)
                       : lw::format(format, channel, a.first);
        return two ? lw::format(format, a.first, a.second) : lw::format(format, a.first);
    case StepConversion::ItemName:
    case StepConversion::Null: return lw::format(format, a.id);
    case StepConversion::WeightMapName: return lw::format(format, a.text);
    }
    return {};
}

std::string stepCommand(const BoneStep &step, int integer) {
    StepArguments a;
    // Widened before adding, so 2147483647 becomes 2147483648 instead of overflowing an int.
    a.integer = static_cast<long long>(integer) + (step.conversion == StepConversion::IntPlusOne ? 1 : 0);
    return stepCommand(step, a);
}

// Measures with snprintf on a null buffer, which returns the full length without writing, so the
// formatter's limit does not apply. Meant for formats that take doubles; a one-number format
// ignores the extra argument.
int stepCommandLength(const BoneStep &step, double first, double second) {
    if (!step.format)
        return 0;
    if (step.channel >= 0)
        return std::snprintf(nullptr, 0, step.format,
                             ChannelBlocks[static_cast<std::size_t>(step.channel)].channel, first, second);
    return std::snprintf(nullptr, 0, step.format, first, second);
}

std::string stepWord(const BoneStep &step) {
    if (!step.format)
        return {};
    std::string word = step.format;
    // A format without a space gives npos, and erase() would throw for that position; the clamp to
    // size() makes it erase nothing.
    word.erase(std::min(word.find(' '), word.size()));
    // Cutting first leaves "%s" as the only placeholder, so the channel name is the only argument
    // needed: "%sLimits %.10f %.10f" becomes "%sLimits", then "XLimits".
    if (step.channel >= 0)
        word = lw::format(word.c_str(), ChannelBlocks[static_cast<std::size_t>(step.channel)].channel);
    return word;
}
