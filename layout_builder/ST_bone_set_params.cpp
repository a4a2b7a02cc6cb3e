/*
 * Turns the property texts stored in an object file's polygon tags into Layout commands for a bone
 * and its helper items. read_bone_properties fills a complete table of values, stored or default,
 * and bone_names_sendable checks the names in it. bone_set_params then sends the bone's settings
 * and creates missing helpers, after which set_item_parent and set_item_shape work on the items by
 * name. The commands act on the selected item, so these steps select before they send. Where a
 * command only flips a setting, a local copy of the flags decides whether to send it.
 */
#include "layout_builder/ST_bone_set_params.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layout_builder/ST_aux_null.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"

namespace {

constexpr const char *kSource = "ST_bone_set_params";
constexpr std::size_t kFormatLimit = 511;

unsigned hexId(LWItemID id) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)); }

// The first stored text since the bone's settings began that gave no finite number (nan, inf,
// or beyond a double once scaled): Layout cannot take it, so the step that sends it fails.
const std::string *g_badNumber = nullptr;

// Passes the value through unchanged and notes just the address of its text. That address must lie
// inside the bone's table of values, because bone_set_params derives the property from it by
// pointer subtraction.
double finite(const std::string &text, double value) {
    if (!std::isfinite(value) && !g_badNumber)
        g_badNumber = &text;
    return value;
}

bool on(const std::string &text) { return propertyOn(text); }
// These three are called as arguments of send, and arguments are evaluated before the body runs,
// so the very command that would carry a bad value already finds the mark and is refused.
double number(const std::string &text) { return finite(text, propertyFloat(text)); }
double pct(const std::string &text) { return finite(text, propertyPercent(text)); }
double deg(const std::string &text) { return finite(text, propertyDegrees(text)); }

// Formats and evaluates one command. A text the formatter cannot hold (a number printed
// longer than a command may be), or one with a number that is not finite, is not sent and
// fails the step.
bool send(const char *format, ...) LW_PRINTF(1, 2);
bool send(const char *format, ...) {
    if (g_badNumber)
        return false;
    va_list args;
    va_start(args, format);
    const std::string command = lw::vformat(format, args);
    va_end(args);
    if (command.empty()) {
        lw::report_error(kSource, __LINE__, "command too long ! (%s)", format);
        return false;
    }
    // The host's answer is not looked at: a command it refuses still counts as sent. Where the
    // outcome matters, applySettings reads the state back from the host.
    lw::eval(command);
    return true;
}

// Flips a flag when the wanted state differs from the local copy, which then follows.
bool toggle(unsigned &flags, unsigned bit, bool wanted, const char *command) {
    // The command flips and cannot set, so sending it when the state already matches would undo
    // it. With flags 0x5, bit 0x4 and wanted false, the command goes out and the copy becomes 0x1.
    if (((flags & bit) != 0) == wanted)
        return true;
    if (!send("%s", command))
        return false;
    // Changed only after sending; later conditions test this copy to decide which amounts to send.
    flags = wanted ? flags | bit : flags & ~bit;
    return true;
}

// What the operation keeps of the bone while it works; toggles update it.
struct BoneState {
    unsigned boneFlags = 0, itemFlags = 0;
    // One mask per channel group, with bits 1, 2 and 4 for its three channels.
    unsigned limits[3] = {};
    LWItemID goal = LWITEM_NULL;
    int goalObjective = 0;
    LWItemID same[3] = {};
};

// The position in this array is the group number used for limits, same and applyChannels: 0
// position, 1 rotation, 2 scale.
constexpr LWItemParam kGroupParams[3] = {LWIP_POSITION, LWIP_ROTATION, LWIP_SCALING};

BoneState readState(LWItemID bone) {
    BoneState s;
    s.boneFlags = lw::boneInfo().flags(bone);
    s.itemFlags = lw::itemInfo().flags(bone);
    for (int g = 0; g < 3; ++g) {
        // Just the mask of limited channels is wanted here, so no room is given for the minimum
        // and maximum.
        s.limits[g] = lw::itemInfo().limits(bone, kGroupParams[g], nullptr, nullptr);
        s.same[g] = lw::itemInfo().sameItem(bone, kGroupParams[g]);
    }
    s.goal = lw::itemInfo().goal(bone);
    s.goalObjective = lw::itemInfo().goalObjective(bone);
    return s;
}

// The controller, limits, follow, transform and stiffness of one motion channel.
bool applyChannel(const BonePropertyValues &v, const ChannelBlock &c, unsigned &limits, unsigned bit,
                  bool angles) {
    const int k = propertyInt(v[c.controller]);
    if (!send("%sController %d", c.channel, k))
        return false;
    const std::string limitToggle = std::string("Limit") + c.channel;
    if (!toggle(limits, bit, on(v[c.limits]), limitToggle.c_str()))
        return false;
    // The toggle above has brought the copy in line with the stored setting. With limits off, the
    // two limit texts are not read, so an unusable number in them does no harm.
    if (limits & bit) {
        // Read in separate statements, in this order, so that the minimum is the one reported when
        // both are bad.
        const double low = angles ? deg(v[c.limitMin]) : number(v[c.limitMin]);
        const double high = angles ? deg(v[c.limitMax]) : number(v[c.limitMax]);
        if (!send("%sLimits %.10f %.10f", c.channel, low, high))
            return false;
    }
    // Follow and transform belong to controller 6, stiffness to 3 and 6. Under another controller
    // the texts stay unread and cannot fail the bone.
    if (k == 6) {
        if (!send("%sFollow %d", c.channel, propertyInt(v[c.follow])) ||
            !send("%sTransform %.10f %.10f", c.channel, number(v[c.transformFactor]),
                  number(v[c.transformOffset])))
            return false;
    }
    if (k == 3 || k == 6)
        return send("%sStiffness %.10f", c.channel, number(v[c.stiffness]));
    return true;
}

bool applyChannels(const BonePropertyValues &v, int group, BoneState &s) {
    const ChannelGroupBlock &g = ChannelGroupBlocks[static_cast<std::size_t>(group)];
    // Channel i of the group sits at firstChannel + i and owns bit 1 << i of the limits mask.
    // Group 1, rotation, is the one whose limits are converted as angles.
    for (int i = 0; i < 3; ++i)
        if (!applyChannel(v, ChannelBlocks[static_cast<std::size_t>(g.firstChannel + i)], s.limits[group],
                          1u << i, group == 1))
            return false;
    return true;
}

// An auxiliary item named by a value: found, or created on the bone; null when none could be had.
LWItemID auxiliary(const std::string &name, LWItemID bone, bool rotation, bool scale) {
    return get_or_create_null(name, bone, rotation, scale);
}

// The steps of the bone's own settings, in order; false at the first that fails.
bool applySettings(LWItemID bone, const BonePropertyValues &v) {
    lw::interface_info();
    BoneState s = readState(bone);

    // An empty name leaves the bone's source alone. A named source that does not exist is not
    // created, unlike the helper items below; it fails the settings.
    if (!v[prop::BonesFromObject].empty()) {
        const LWItemID source = item::findByName(v[prop::BonesFromObject]);
        if (!source || !send("BoneSource 0x%x", hexId(source)))
            return false;
    }
    // The command counts from one where the stored value counts from zero, so 0 is sent as 1.
    // Widening to long long before adding keeps the largest int from overflowing.
    if (!send("BoneFalloffType %lld", static_cast<long long>(propertyInt(v[prop::FalloffType])) + 1) ||
        !send("BoneMode %d", propertyInt(v[prop::BoneCalc])) ||
        !send("NumLimitedBones %d", propertyInt(v[prop::LimitBoneNum])) ||
        !send("BoneType %d", on(v[prop::BoneType]) ? 1 : 0) ||
        !toggle(s.boneFlags, LWBONEF_ACTIVE, on(v[prop::BoneActive]), "BoneActive"))
        return false;
    if (!(v[prop::BoneWeightMap].empty() ? send("BoneWeightMapName (none)")
                                         : send("BoneWeightMapName %s", v[prop::BoneWeightMap].c_str())))
        return false;
    // Asked of the host after the command, because send does not tell whether the map was
    // accepted. Without a map, both weight map switches are left as they are.
    const bool weightMap = lw::boneInfo().weightMap(bone) != nullptr;
    if (weightMap &&
        !toggle(s.boneFlags, LWBONEF_WEIGHT_MAP_ONLY, on(v[prop::UseWeightMapOnly]), "BoneWeightMapOnly"))
        return false;
    // Tests the flag as the toggle before it left it, so normalization is considered only while
    // the bone uses the weight map alone.
    if (weightMap && (s.boneFlags & LWBONEF_WEIGHT_MAP_ONLY) &&
        !toggle(s.boneFlags, LWBONEF_WEIGHT_NORM, on(v[prop::WeightNormalization]),
                kWeightNormalizationCommand))
        return false;
    if (!send("BoneStrength %.10f", pct(v[prop::Strength])) ||
        !toggle(s.boneFlags, LWBONEF_SCALE_STRENGTH, on(v[prop::MultiplyByRestLength]),
                "BoneStrengthMultiply") ||
        !toggle(s.boneFlags, LWBONEF_LIMITED_RANGE, on(v[prop::LimitedRange]), "BoneLimitedRange"))
        return false;
    // The range values are sent only while the limited range is on, so the toggle has to come
    // first.
    if ((s.boneFlags & LWBONEF_LIMITED_RANGE) &&
        (!send("BoneMinRange %.10f", pct(v[prop::LimitedRangeMin])) ||
         !send("BoneMaxRange %.10f", pct(v[prop::LimitedRangeMax]))))
        return false;
    if (!toggle(s.boneFlags, LWBONEF_JOINT_COMP, on(v[prop::JointComp]), "BoneJointComp") ||
        !toggle(s.boneFlags, LWBONEF_JOINT_COMP_PAR, on(v[prop::JointCompParent]), "BoneJointCompParent"))
        return false;
    // One command carries both amounts, so either flag is enough to send it, and both texts must
    // then give usable numbers.
    if ((s.boneFlags & (LWBONEF_JOINT_COMP | LWBONEF_JOINT_COMP_PAR)) &&
        !send("BoneJointCompAmounts %.10f %.10f", pct(v[prop::JointCompAmount]),
              pct(v[prop::JointCompParentAmount])))
        return false;
    if (!toggle(s.boneFlags, LWBONEF_MUSCLE_FLEX, on(v[prop::MuscleFlex]), "BoneMuscleFlex") ||
        !toggle(s.boneFlags, LWBONEF_MUSCLE_FLEX_PAR, on(v[prop::MuscleFlexParent]), "BoneMuscleFlexParent"))
        return false;
    if ((s.boneFlags & (LWBONEF_MUSCLE_FLEX | LWBONEF_MUSCLE_FLEX_PAR)) &&
        !send("BoneMuscleFlexAmounts %.10f %.10f", pct(v[prop::MuscleFlexAmount]),
              pct(v[prop::MuscleFlexParentAmount])))
        return false;
    // Bulge has a separate command for the bone and for its parent, so here each amount depends on
    // its own flag.
    if (!toggle(s.boneFlags, LWBONEF_MUSCLE_BULGE, on(v[prop::MuscleBulge]), "BoneBulge") ||
        ((s.boneFlags & LWBONEF_MUSCLE_BULGE) &&
         !send("BoneBulgeAmount %.10f", pct(v[prop::MuscleBulgeAmount]))))
        return false;
    if (!toggle(s.boneFlags, LWBONEF_MUSCLE_BULGE_PAR, on(v[prop::MuscleBulgeParent]), "BoneBulgeParent") ||
        ((s.boneFlags & LWBONEF_MUSCLE_BULGE_PAR) &&
         !send("BoneBulgeParentAmount %.10f", pct(v[prop::MuscleBulgeParentAmount]))))
        return false;
    // Twist is touched only when the stored bone type is on; otherwise its flag and amount stay as
    // the host has them.
    if (on(v[prop::BoneType]) &&
        (!toggle(s.boneFlags, LWBONEF_TWIST, on(v[prop::Twist]), "BoneTwist") ||
         ((s.boneFlags & LWBONEF_TWIST) && !send("BoneTwistAmount %.10f", pct(v[prop::TwistAmount])))))
        return false;
    if (!send("ItemIconScale %.10f", pct(v[prop::BoneIconSize])))
        return false;

    // An empty name keeps the present target. A target that has to be created takes the bone's
    // position but not its rotation or scale.
    if (!v[prop::TargetItem].empty()) {
        const LWItemID target = auxiliary(v[prop::TargetItem], bone, false, false);
        if (!target || !send("TargetItem 0x%x", hexId(target)))
            return false;
    }
    if (!v[prop::PoleItem].empty()) {
        const LWItemID pole = auxiliary(v[prop::PoleItem], bone, false, false);
        if (!pole || !send("PoleItem 0x%x", hexId(pole)))
            return false;
    }
    if (!send("RotationOrder %d", propertyInt(v[prop::RotationOrder])) ||
        !toggle(s.itemFlags, LWITEMF_UNAFFECT_BY_IK, on(v[prop::UnaffectedByIK]), "UnaffectedByIK"))
        return false;
    if (!v[prop::GoalItem].empty()) {
        const LWItemID goal = auxiliary(v[prop::GoalItem], bone, true, false);
        if (!goal || !send("GoalItem 0x%x", hexId(goal)))
            return false;
        // Read back because the host may have refused the goal. The conditions below go by the
        // goal it really has, which can also be one the bone had before.
        s.goal = lw::itemInfo().goal(bone);
    }
    if (s.goal) {
        if (!send("GoalObjective %d", propertyInt(v[prop::GoalObjective])))
            return false;
        s.goalObjective = lw::itemInfo().goalObjective(bone);
    }
    if (!send("IKInitialState %d", propertyInt(v[prop::IKInitialState])))
        return false;
    // Goes by the state the host reports, not the stored value, so the frame is sent only if state
    // 3 was accepted.
    if (lw::itemInfo().ikInitialState(bone) == 3 &&
        !send("IKInitialStateFrame %d", propertyInt(v[prop::IKInitialStateFrame])))
        return false;
    if (on(v[prop::UseIKChain]) != ((s.itemFlags & LWITEMF_USE_IKCHAIN) != 0)) {
        // IK chain values only count under a parent bone that IK moves.
        const LWItemID parent = lw::itemInfo().parent(bone);
        // A parent that does not meet these conditions leaves the switch as it is, and that is not
        // a failure.
        if (parent && lw::itemInfo().type(parent) == LWI_BONE &&
            !(lw::itemInfo().flags(parent) & LWITEMF_UNAFFECT_BY_IK) &&
            !toggle(s.itemFlags, LWITEMF_USE_IKCHAIN, on(v[prop::UseIKChain]), "UseIKChainVals"))
            return false;
    }
    if (!send("IKFKBlending %.10f", pct(v[prop::IKFKBlending])))
        return false;
    if (s.goal && !send("GoalStrength %.10f", number(v[prop::GoalStrength])))
        return false;
    // Uses the objective read back from the host after GoalObjective was sent, so these steps
    // cannot change places.
    if (s.goal && s.goalObjective == 0 && !send("SoftIK %d", propertyInt(v[prop::SoftIK])))
        return false;
    // Asks the host whether soft IK is on now, which also covers a bone that had it before this
    // run.
    if (lw::itemInfo().softIK(bone, 0.0) != 0 &&
        (!send("SoftIKDistanceType %d", propertyInt(v[prop::SoftIKDistanceType])) ||
         !send("SoftIKMin %.10f", pct(v[prop::SoftIKMin])) ||
         !send("SoftIKMax %.10f", pct(v[prop::SoftIKMax]))))
        return false;
    if (s.goal &&
        (!toggle(s.itemFlags, LWITEMF_GOAL_ORIENT, on(v[prop::MatchGoalOrientation]),
                 "MatchGoalOrientation") ||
         !toggle(s.itemFlags, LWITEMF_REACH_GOAL, on(v[prop::KeepGoalInReach]), "KeepGoalWithinReach") ||
         !toggle(s.itemFlags, LWITEMF_FULLTIME_IK, on(v[prop::FullTimeIK]), "FullTimeIK")))
        return false;

    if (!send("PositionItemWorld %d", propertyInt(v[prop::PositionItemWorld])))
        return false;
    if (!v[prop::PositionItem].empty()) {
        const LWItemID position = auxiliary(v[prop::PositionItem], bone, false, false);
        if (!position || !send("PositionItem 0x%x", hexId(position)))
            return false;
        // Read back so that the blend below is sent only when the bone has a position item,
        // whether newly set or there before. The blend method goes out either way.
        s.same[0] = lw::itemInfo().sameItem(bone, LWIP_POSITION);
    }
    if (!send("PositionItemBlendMethod %d", propertyInt(v[prop::PositionItemBlendMethod])) ||
        (s.same[0] && !send("PositionItemBlend %.10f", pct(v[prop::PositionItemBlend]))) ||
        !applyChannels(v, 0, s))
        return false;

    if (!send("RotationItemWorld %d", propertyInt(v[prop::RotationItemWorld])))
        return false;
    if (!v[prop::RotationItem].empty()) {
        const LWItemID rotation = auxiliary(v[prop::RotationItem], bone, true, false);
        if (!rotation || !send("RotationItem 0x%x", hexId(rotation)))
            return false;
        s.same[1] = lw::itemInfo().sameItem(bone, LWIP_ROTATION);
    }
    if (!send("RotationItemBlendMethod %d", propertyInt(v[prop::RotationItemBlendMethod])) ||
        (s.same[1] && !send("RotationItemBlend %.10f", pct(v[prop::RotationItemBlend]))) ||
        !applyChannels(v, 1, s))
        return false;

    if (!v[prop::ScaleItem].empty()) {
        // The scale item is sent with whatever came back, none included.
        const LWItemID scale = auxiliary(v[prop::ScaleItem], bone, true, true);
        // Without an item hexId gives 0 and the command reads "ScaleItem 0x0", whereas a missing
        // target, pole, goal, position or rotation item fails the settings.
        if (!send("ScaleItem 0x%x", hexId(scale)))
            return false;
        s.same[2] = lw::itemInfo().sameItem(bone, LWIP_SCALING);
    }
    if (!send("ScaleItemBlendMethod %d", propertyInt(v[prop::ScaleItemBlendMethod])) ||
        (s.same[2] && !send("ScaleItemBlend %.10f", pct(v[prop::ScaleItemBlend]))) || !applyChannels(v, 2, s))
        return false;

    int controllers[3] = {};
    // Read back after the rotation channels were sent. The three values are ORed, so one channel
    // with bit 0x4 is enough: 1, 6, 1 give 7 and the path values are sent, while 1, 3, 1 give 3
    // and they are not.
    lw::itemInfo().controller(bone, LWIP_ROTATION, controllers);
    if (((controllers[0] | controllers[1] | controllers[2]) & 0x4) &&
        (!send("PathAlignLookAhead %.10f", number(v[prop::PathLookAhead])) ||
         !send("PathAlignMaxLookSteps %.10f", number(v[prop::PathMaxSteps])) ||
         !send("PathAlignReliableDist %.10f", number(v[prop::PathReliableDistance]))))
        return false;
    if (!send("ItemVisibility %d", on(v[prop::BoneVisibility]) ? 1 : 0))
        return false;
    // The Modeler colour stands for no change, so no command is sent for it.
    if (const int colour = propertyColour(v[prop::BoneColor]);
        colour != int(ColourName::Modeler) && !send("ItemColor %d", colour))
        return false;
    // This item is only made to exist: no bone command refers to it, and failing to get one does
    // not fail the settings.
    if (!v[prop::InitialPositionItem].empty())
        auxiliary(v[prop::InitialPositionItem], bone, true, false);
    return true;
}

// A name fits a command made of the prefix and the name.
bool fits(std::size_t prefixLength, const std::string &name) {
    // Control characters are refused. The unsigned type matters: bytes from 0x80 up, as in
    // Japanese names, would be negative in a signed char and fall below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    // With the 8 characters of "AddNull ", a name may have up to 503 bytes, since 8 + 503 = 511.
    return prefixLength + name.size() <= kFormatLimit;
}

// Makes the item the one the next commands are for. When Layout refuses, another item is
// still selected and must not get them; the refusal is on the status line already.
bool selectItem(LWItemID item) {
    // The text needs at most 13 characters, 8 hex digits and the terminator, 22 in all.
    char command[32];
    std::snprintf(command, sizeof command, "SelectItem 0x%x", hexId(item));
    // eval gives true for a refused command, hence the negation. It is called directly because
    // send would drop that answer.
    return !lw::eval(command);
}

} // namespace

BonePropertyValues read_bone_properties(const LwoPolygonTag *polygonTags, std::size_t count,
                                        const std::vector<std::string> &tags, const std::string &objectName) {
    constexpr PropertyIndex kColour = prop::BoneColor;
    // Built on the first call and copied by later ones. The colour starts empty, not with its
    // table default, because its value is settled after the walk.
    static const BonePropertyValues defaults = [] {
        BonePropertyValues d;
        for (PropertyIndex i = 0; i < kPropertyCount; ++i)
            d[static_cast<std::size_t>(i)] = i == kColour ? "" : propertyDefault(i);
        return d;
    }();
    // One walk over the polygon's tags: the first tag of a property's type decides it, its
    // string when its index is valid, else the default. The colour: the first 'COLR' when its
    // string is not empty, else the first valid 's','g','1',129, else empty.
    BonePropertyValues values = defaults;
    std::array<bool, kPropertyCount> decided{};
    const std::string *colour = nullptr, *plainColour = nullptr;
    bool colourSeen = false;
    for (std::size_t t = 0; t < count; ++t) {
        const PropertyTagCode type = polygonTags[t].type;
        // An index past the end of the tag strings gives null. Such a tag still decides its
        // property, which then keeps the default.
        const std::string *text = polygonTags[t].tag < tags.size() ? &tags[polygonTags[t].tag] : nullptr;
        if (type == kColourTag) {
            // The separate flag makes the first colour tag count even when its index is invalid.
            // Testing the pointer for null would let a second one take its place.
            if (!colourSeen)
                colour = text;
            colourSeen = true;
            continue;
        }
        if (type == plainPropertyTagCode(kColour)) {
            // Here the pointer itself is the test, so a tag with an invalid index is passed over
            // and a later valid one can still be used.
            if (!plainColour)
                plainColour = text;
            continue;
        }
        PropertyIndex i = kNoProperty;
        // Two properties are recognised by codes of their own. For the others the low byte of the
        // type is the property index, accepted only if propertyTagCode turns that index back into
        // the same type.
        if (type == propertyTagCode(prop::SkelegonName))
            i = prop::SkelegonName;
        else if (type == propertyTagCode(prop::BoneWeightMap))
            i = prop::BoneWeightMap;
        else if ((type & 0xFFFFFF00u) == kPlainTagBase &&
                 propertyTagCode(static_cast<PropertyIndex>(type & 0xFFu)) == type)
            i = static_cast<PropertyIndex>(type & 0xFFu);
        // Unknown tags are ignored, and a repeated tag does not replace what the first one
        // decided.
        if (i == kNoProperty || decided[static_cast<std::size_t>(i)])
            continue;
        decided[static_cast<std::size_t>(i)] = true;
        if (text)
            values[static_cast<std::size_t>(i)] = *text;
    }
    values[kColour] = colour && !colour->empty() ? *colour : plainColour ? *plainColour : std::string();
    decided[kColour] = true;
    // Stored texts may name items of this object; the defaults name none.
    static const std::string kFileReference = "[file]:";
    // For an object named "arm", the stored text "[file]:Hip" becomes "arm:Hip", the form in which
    // the item is then looked up.
    const std::string objectReference = objectName + ":";
    for (PropertyIndex i = 0; i < kPropertyCount; ++i) {
        std::string &value = values[static_cast<std::size_t>(i)];
        if (decided[static_cast<std::size_t>(i)] && value.find(kFileReference) != std::string::npos)
            value = lw::replace_all(value, kFileReference, objectReference);
    }
    return values;
}

BonePropertyValues read_bone_properties(const LwoBonePolygon &bone, const std::vector<std::string> &tags,
                                        const std::string &objectName) {
    return read_bone_properties(bone.tags.data(), bone.tags.size(), tags, objectName);
}

// Meant to be asked before bone_set_params, so that an unusable name rejects the bone before part
// of its settings has been sent. Empty names pass. The first prefix has 26 characters, which
// leaves 485 bytes for the skelegon's name.
bool bone_names_sendable(const BonePropertyValues &v) {
    // The skelegon's name reaches the status lines of the run, the longest being this one.
    if (!fits(std::strlen("RecordPivotRotation(): !()"), v[prop::SkelegonName]))
        return false;
    if (!fits(std::strlen("BoneWeightMapName "), v[prop::BoneWeightMap]))
        return false;
    // A missing auxiliary item is created with "AddNull <name>".
    for (const AuxiliaryItem &aux : AuxiliaryItems)
        if (!fits(std::strlen("AddNull "), v[static_cast<std::size_t>(aux.name)]))
            return false;
    return true;
}

bool bone_set_params(LWItemID bone, const BonePropertyValues &values) {
    // Nothing may be sent if this fails, since the settings would land on whichever item is still
    // selected.
    if (!selectItem(bone))
        return false;
    // The mark lives for this bone's settings only, however they end (a failing null throws).
    struct BadNumberScope {
        BadNumberScope() { g_badNumber = nullptr; }
        // Clearing at the end matters as well: send is also used for parenting and item shapes,
        // and a leftover mark would make it refuse those commands.
        ~BadNumberScope() { g_badNumber = nullptr; }
    };
    bool applied = false;
    const std::string *bad = nullptr;
    {
        const BadNumberScope scope;
        applied = applySettings(bone, values);
        // Copied out before the scope closes, because its destructor clears the mark.
        bad = g_badNumber;
    }
    if (applied)
        return true;
    // The distance from the start of the table is the property index: a bad text at values[12]
    // gives property 12, whose row supplies the name for the message. A failure without such a
    // mark gets the general report below.
    if (bad && bad >= values.data() && bad < values.data() + values.size()) {
        const PropertyRow *row = propertyRow(static_cast<PropertyIndex>(bad - values.data()));
        lw::report_error(kSource, __LINE__, "number out of range ! (%s: %s %s)",
                         lw::shown(values[prop::SkelegonName], 32).c_str(), row ? row->name : "?",
                         lw::shown(*bad, 32).c_str());
    } else {
        lw::report_error(kSource, __LINE__, "%s", "");
    }
    return false;
}

bool parent_by_names(const std::string &childName, const std::string &parentName, bool childIsBone) {
    // Having nothing to parent, through an empty name or an item that does not exist, counts as
    // success, so the remaining pairs are still handled.
    if (childName.empty() || parentName.empty())
        return true;
    // A bone is looked up among bones only, so another item with the same name cannot be parented
    // in its place.
    const LWItemID child = childIsBone ? item::findBoneByName(childName) : item::findByName(childName);
    const LWItemID parent = child ? item::findByName(parentName) : LWITEM_NULL;
    if (!child || !parent)
        return true;
    // ParentItem moves the selected item and takes the parent as its argument, so it is the child
    // that has to be selected.
    if (!selectItem(child))
        return false;
    lw::interface_info();
    return send("RefreshNow") && send("ParentItem 0x%x", hexId(parent));
}

bool set_item_parent(const BonePropertyValues &v) {
    // Works through the pairs in table order and stops at the first one that fails; pairs already
    // done stay parented.
    for (const auto &pair : kParentPairs)
        // The skelegon's own name is its bone, found among bones as for its settings.
        if (!parent_by_names(v[static_cast<std::size_t>(pair.child)],
                             v[static_cast<std::size_t>(pair.parent)], pair.child == prop::SkelegonName)) {
            lw::report_error(kSource, __LINE__, "%s", "");
            return false;
        }
    return true;
}

bool apply_item_shape(LWItemID item) {
    // Walks the item's handlers from index 1 until the host returns none. An item that already has
    // the shape handler is left alone, so applying the settings again does not add a second one.
    for (int index = 1;; ++index) {
        const char *server = lw::itemInfo().server(item, "CustomObjHandler", index);
        if (!server)
            break;
        if (std::strcmp(server, "LW_ItemShape") == 0)
            return true;
    }
    return selectItem(item) && send("ApplyServer CustomObjHandler LW_ItemShape");
}

bool set_item_look(LWItemID item, bool visible, int colour, bool shape) {
    if (!selectItem(item))
        return false;
    lw::interface_info();
    // Helper items get 7 or 0 here, while applySettings sends 1 or 0 for the bone itself.
    if (!send("ItemVisibility %d", visible ? 7 : 0))
        return false;
    if (colour != int(ColourName::Modeler) && !send("ItemColor %d", colour))
        return false;
    // With shape off nothing is sent, and a shape handler the item already has stays in place.
    return !shape || apply_item_shape(item);
}

bool set_item_shape(const BonePropertyValues &v) {
    for (const AuxiliaryItem &aux : AuxiliaryItems) {
        const std::string &name = v[static_cast<std::size_t>(aux.name)];
        if (name.empty())
            continue;
        const LWItemID id = item::findByName(name);
        // A helper may be missing even after bone_set_params, for instance an initial position
        // item that could not be created. It is skipped and the others still get their look.
        if (!id)
            continue;
        if (!set_item_look(id, on(v[static_cast<std::size_t>(aux.visibility)]),
                           propertyColour(v[static_cast<std::size_t>(aux.colour)]),
                           on(v[static_cast<std::size_t>(aux.shape)]))) {
            lw::report_error(kSource, __LINE__, "%s", "");
            return false;
        }
    }
    return true;
}
