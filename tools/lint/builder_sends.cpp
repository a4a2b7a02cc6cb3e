// What the bone builder sends of a skelegon's settings, and when, read from its own step table
// (boneSteps()) and its auxiliary items, for the lint's foresight of a run.
#include "tools/lint/builder_sends.h"

#include <algorithm>
#include <iterator>

namespace lint {

// Flattens the builder's step table and the auxiliary items into one list of Send records, and
// tells for a record whether given settings cause it to be sent, as a test in holds() and in words
// in condition(). A record with a step takes its condition from that step; one without depends on
// the property in namedBy. The tables are built on first use and kept for the whole run, because
// records point into boneSteps() and sendsOf() points into sends(). limitPairs() is a separate
// list that sendsOf() does not index.
const char *settingName(PropertyIndex p) {
    const PropertyRow *row = propertyRow(p);
    return row ? row->name : "?";
}

namespace {

// The toggles whose flags a condition reads: on a new bone, a flag is what its toggle sets.
const std::vector<PropertyIndex> &togglesOf(const BoneStep &step) {
    // One list per step, at the same index as in boneSteps(). A toggle step belongs to a list when
    // it writes to the same flags and channel and shares at least one bit, so a toggle with any
    // bits set finds itself too.
    static const std::vector<std::vector<PropertyIndex>> toggles = [] {
        const std::vector<BoneStep> &steps = boneSteps();
        std::vector<std::vector<PropertyIndex>> out(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const BoneStep &t : steps)
                if (t.toggle && t.flags == steps[i].flags && (t.bits & steps[i].bits) &&
                    t.channel == steps[i].channel)
                    out[i].push_back(t.first);
        return out;
    }();
    // The index comes from the step's address, so step must be a reference into boneSteps()
    // itself; a copy would give a meaningless index.
    return toggles[static_cast<std::size_t>(&step - boneSteps().data())];
}

// One toggle that is on is enough, and a step without toggles gives false.
bool flagsSet(const BoneStep &step, const BoneSettings &v) {
    for (PropertyIndex p : togglesOf(step))
        if (v[p].on())
            return true;
    return false;
}

} // namespace

// Evaluates the send against the settings v and, for what the settings alone cannot tell, the
// facts f. Its cases match those of condition() one by one, so a change to either needs the same
// change in the other.
bool holds(const Send &s, const BoneSettings &v, const Facts &f) {
    // A send without a step belongs to an auxiliary item and happens only when the property naming
    // that item is filled in. With kNoProperty there it never holds.
    if (!s.step)
        return s.namedBy != kNoProperty && !v[s.namedBy].empty();
    const BoneStep &step = *s.step;
    const auto goal = [&] { return !v[prop::GoalItem].empty(); };
    const auto controller = [&](int channel) {
        return v[ChannelBlocks[static_cast<std::size_t>(channel)].controller].integer;
    };
    switch (step.when) {
    case StepCondition::Always:
    case StepCondition::ColourSet: return true;
    case StepCondition::Named: return !v[step.first].empty();
    case StepCondition::HasWeightMap: return !v[prop::BoneWeightMap].empty();
    case StepCondition::WeightMapOnly:
        return !v[prop::BoneWeightMap].empty() && v[prop::UseWeightMapOnly].on();
    case StepCondition::BoneFlags:
    case StepCondition::Limited: return flagsSet(step, v);
    case StepCondition::JointType: return v[prop::BoneType].on();
    case StepCondition::JointTypeFlags: return v[prop::BoneType].on() && flagsSet(step, v);
    case StepCondition::HasGoal: return goal();
    // Objective 0 is the choice condition() calls Go to Goal.
    case StepCondition::GoalToGoal: return goal() && v[prop::GoalObjective].integer == 0;
    case StepCondition::SoftIK:
        return goal() && v[prop::GoalObjective].integer == 0 && v[prop::SoftIK].integer != 0;
    case StepCondition::FromFrame: return v[prop::IKInitialState].integer == 3;
    // The one case answered from the facts and not from the bone's settings.
    case StepCondition::ParentMovedByIK: return f.parentBone;
    case StepCondition::SameItem:
        return !v[ChannelGroupBlocks[static_cast<std::size_t>(step.group)].item].empty();
    // Channels 3 to 5 are the rotations. Or-ing their controllers tests bit 0x4 in all three at
    // once: 3, 0, 0 gives 3 and fails, while 3, 5, 0 gives 7 and passes. Same as Item, 6, has the
    // bit; Inverse Kinematics, 3, does not.
    case StepCondition::PathAlign: return ((controller(3) | controller(4) | controller(5)) & 0x4) != 0;
    case StepCondition::Follows: return controller(step.channel) == 6;
    // 3 is Inverse Kinematics and 6 is Same as Item, as condition() words them.
    case StepCondition::Stiffness: return controller(step.channel) == 3 || controller(step.channel) == 6;
    }
    // The switch has no default, so a condition without a case ends here and counts as not sent.
    return false;
}

std::string condition(const Send &s) {
    if (!s.step)
        return s.namedBy == kNoProperty ? "never" : std::string(settingName(s.namedBy)) + " is set";
    const BoneStep &step = *s.step;
    // Joins the names of the step's toggles, so two of them read "A or B is on", in line with
    // flagsSet(), where either is enough.
    const auto flags = [&] {
        std::string words;
        for (PropertyIndex p : togglesOf(step))
            words += (words.empty() ? "" : " or ") + std::string(settingName(p));
        return words + " is on";
    };
    const auto controller = [&] {
        return std::string(settingName(ChannelBlocks[static_cast<std::size_t>(step.channel)].controller));
    };
    switch (step.when) {
    case StepCondition::Always:
    case StepCondition::ColourSet: return "always";
    case StepCondition::Named: return std::string(settingName(step.first)) + " is set";
    case StepCondition::HasWeightMap: return "BoneWeightMap is set";
    case StepCondition::WeightMapOnly: return "BoneWeightMap is set and UseWeightMapOnly is on";
    case StepCondition::BoneFlags:
    case StepCondition::Limited: return flags();
    case StepCondition::JointType: return "BoneType is Joint";
    case StepCondition::JointTypeFlags: return "BoneType is Joint and " + flags();
    case StepCondition::HasGoal: return "GoalItem is set";
    case StepCondition::GoalToGoal: return "GoalItem is set and GoalObjective is Go to Goal";
    case StepCondition::SoftIK:
        return "GoalItem is set, GoalObjective is Go to Goal and SoftIK is not No Soft IK";
    case StepCondition::FromFrame: return "IKInitialState is Base on Frame";
    case StepCondition::ParentMovedByIK:
        return "the bone has a parent bone (its head is another skelegon's tail)";
    case StepCondition::SameItem:
        return std::string(settingName(ChannelGroupBlocks[static_cast<std::size_t>(step.group)].item)) +
               " is set";
    case StepCondition::PathAlign:
        return "a rotation controller is Align to Path, Align to Pole or Same as Item";
    case StepCondition::Follows: return controller() + " is Same as Item";
    case StepCondition::Stiffness: return controller() + " is Inverse Kinematics or Same as Item";
    }
    return "";
}

// Lists the bone's steps first, in table order, then each auxiliary item's own settings, then the
// parent settings nothing sends. The step pointers are taken from boneSteps() by reference, as
// togglesOf() needs.
const std::vector<Send> &sends() {
    static const std::vector<Send> table = [] {
        std::vector<Send> t;
        for (const BoneStep &step : boneSteps())
            t.push_back({&step, step.first, step.second, step.conversion, step.toggle});
        for (const AuxiliaryItem &aux : AuxiliaryItems) {
            // An item's parent setting is listed as sent only if kParentPairs holds this very pair
            // of child and parent.
            const bool parented =
                std::any_of(std::begin(kParentPairs), std::end(kParentPairs), [&](const ParentPair &p) {
                    return p.child == aux.name && p.parent == aux.parent;
                });
            if (parented)
                t.push_back({nullptr, aux.parent, kNoProperty, StepConversion::Int, false, aux.name});
            t.push_back({nullptr, aux.shape, kNoProperty, StepConversion::OnOff, false, aux.name});
            t.push_back({nullptr, aux.visibility, kNoProperty, StepConversion::OnOff, false, aux.name});
            t.push_back({nullptr, aux.colour, kNoProperty, StepConversion::Colour, false, aux.name});
        }
        // Runs after the loop above because it looks for parent settings that no record has as its
        // first property. These get neither step nor name, so holds() is false and condition()
        // says "never". Searching t as it grows also keeps a parent shared by two items from being
        // added twice.
        for (const AuxiliaryItem &aux : AuxiliaryItems)
            if (std::none_of(t.begin(), t.end(), [&](const Send &s) { return s.first == aux.parent; }))
                t.push_back({nullptr, aux.parent, kNoProperty, StepConversion::Int, false, kNoProperty});
        return t;
    }();
    return table;
}

// Pairs each lower limit with its upper one: the two fixed ranges first, then one pair per channel
// block.
const std::vector<Send> &limitPairs() {
    static const std::vector<Send> table = [] {
        std::vector<std::pair<PropertyIndex, PropertyIndex>> pairs = {
            {prop::LimitedRangeMin, prop::LimitedRangeMax}, {prop::SoftIKMin, prop::SoftIKMax}};
        for (const ChannelBlock &c : ChannelBlocks)
            pairs.push_back({c.limitMin, c.limitMax});
        std::vector<Send> t;
        // The first step that sends the lower limit lends the pair its conversion and, through its
        // pointer, its condition. A pair whose lower limit leads no step is left out.
        for (const auto &[low, high] : pairs)
            for (const BoneStep &step : boneSteps())
                if (step.first == low) {
                    t.push_back({&step, low, high, step.conversion, false, kNoProperty, true});
                    break;
                }
        return t;
    }();
    return table;
}

// Indexes sends() by property number. A property that is never sent keeps an empty list, and a
// record carrying two properties is found under both. The pointers stay valid because the table in
// sends() is static and const.
const std::vector<std::vector<const Send *>> &sendsOf() {
    static const std::vector<std::vector<const Send *>> index = [] {
        std::vector<std::vector<const Send *>> out(kPropertyCount);
        for (const Send &s : sends()) {
            out[static_cast<std::size_t>(s.first)].push_back(&s);
            // kNoProperty marks an unused second place and must not be used as an index.
            if (s.second != kNoProperty)
                out[static_cast<std::size_t>(s.second)].push_back(&s);
        }
        return out;
    }();
    return index;
}

} // namespace lint
