#include "layout_builder/ST_bone_set_params.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "layout_builder/ST_aux_null.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"

namespace {

constexpr const char *kSource = "ST_bone_set_params";

unsigned hexId(LWItemID id) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)); }

// Why a step failed, carried to the one place that reports it.
struct Failure {
    enum class Kind {
        Refused,          // Layout refused, or an item was not there: the host said so, or nothing can
        CommandTooLong,   // detail: the command's format
        NumberOutOfRange, // detail: the setting's text; setting: which
    } kind = Kind::Refused;
    int line = 0; // where it arose
    PropertyIndex setting = kNoProperty;
    std::string detail;
};
// Nothing when the step went through.
using StepFailure = std::optional<Failure>;

Failure refused(int line) { return {Failure::Kind::Refused, line, kNoProperty, {}}; }

// Evaluates one command. A command the formatter cannot hold (a number printed longer than a
// command may be) is not sent.
StepFailure send(const std::string &command, const char *format, int line) {
    if (command.empty())
        return Failure{Failure::Kind::CommandTooLong, line, kNoProperty, format};
    // A refusal is on the status line already, and the settings go on: Layout keeps what it took.
    lw::eval(command);
    return std::nullopt;
}

StepFailure send(const std::string &command) { return send(command, command.c_str(), __LINE__); }

// Reports a failed operation. Layout's convention for a failed operation is the error line
// with an empty message ("*** ERROR:  ***"); a command too long is named before it, and a
// number out of range says which setting in its place.
void report(const Failure &failure, const BonePropertyValues &values) {
    switch (failure.kind) {
    case Failure::Kind::NumberOutOfRange: {
        const PropertyRow *row = propertyRow(failure.setting);
        lw::report_error(kSource, failure.line, "number out of range ! (%s: %s %s)",
                         lw::shown(values[toInt(prop::SkelegonName)], 32).c_str(), row ? row->name : "?",
                         lw::shown(failure.detail, 32).c_str());
        return;
    }
    case Failure::Kind::CommandTooLong:
        lw::report_error(kSource, failure.line, "command too long ! (%s)", failure.detail.c_str());
        break;
    case Failure::Kind::Refused: break;
    }
    lw::report_error(kSource, failure.line, "%s", "");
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

// The bone's own settings: the steps of boneSteps() run over one skelegon's settings.
class SettingsRun {
public:
    SettingsRun(LWItemID bone, const BoneSettings &settings) : bone_(bone), settings_(settings) {}

    StepFailure run() {
        lw::interface_info();
        state_ = readState(bone_);
        for (const BoneStep &step : boneSteps())
            if (StepFailure failure = apply(step))
                return failure;
        return std::nullopt;
    }

private:
    unsigned &flags(const BoneStep &step) {
        switch (step.flags) {
        case StepFlags::Item: return state_.itemFlags;
        case StepFlags::Limits: return state_.limits[step.group];
        default: return state_.boneFlags;
        }
    }

    int controller(int channel) const {
        return settings_[ChannelBlocks[static_cast<std::size_t>(channel)].controller].integer;
    }

    bool holds(const BoneStep &step) {
        const unsigned bits = step.toggle ? 0 : flags(step) & step.bits;
        switch (step.when) {
        case StepCondition::Always: return true;
        case StepCondition::Named: return !settings_[step.first].empty();
        case StepCondition::HasWeightMap: return lw::boneInfo().weightMap(bone_) != nullptr;
        case StepCondition::WeightMapOnly:
            return lw::boneInfo().weightMap(bone_) != nullptr && (state_.boneFlags & LWBONEF_WEIGHT_MAP_ONLY);
        case StepCondition::BoneFlags:
        case StepCondition::Limited: return bits != 0;
        case StepCondition::JointType: return settings_[prop::BoneType].on();
        case StepCondition::JointTypeFlags: return settings_[prop::BoneType].on() && bits != 0;
        case StepCondition::HasGoal: return state_.goal != LWITEM_NULL;
        case StepCondition::GoalToGoal: return state_.goal != LWITEM_NULL && state_.goalObjective == 0;
        case StepCondition::SoftIK: return lw::itemInfo().softIK(bone_, 0.0) != 0;
        case StepCondition::FromFrame: return lw::itemInfo().ikInitialState(bone_) == 3;
        case StepCondition::ParentMovedByIK: {
            // IK chain values only count under a parent bone that IK moves.
            const LWItemID parent = lw::itemInfo().parent(bone_);
            return parent && lw::itemInfo().type(parent) == LWI_BONE &&
                   !(lw::itemInfo().flags(parent) & LWITEMF_UNAFFECT_BY_IK);
        }
        case StepCondition::SameItem: return state_.same[step.group] != LWITEM_NULL;
        case StepCondition::PathAlign: {
            int controllers[3] = {};
            lw::itemInfo().controller(bone_, LWIP_ROTATION, controllers);
            return ((controllers[0] | controllers[1] | controllers[2]) & 0x4) != 0;
        }
        case StepCondition::Follows: return controller(step.channel) == 6;
        case StepCondition::Stiffness: return controller(step.channel) == 3 || controller(step.channel) == 6;
        case StepCondition::ColourSet: return settings_[step.first].colour != int(ColourName::Modeler);
        }
        return false;
    }

    // A number argument; a text that gives no finite number (nan, inf, or beyond a double once
    // scaled) fails the step, as Layout cannot take it.
    StepFailure number(const BoneStep &step, PropertyIndex p, double &out) const {
        out = stepNumber(step, settings_[p]);
        if (std::isfinite(out))
            return std::nullopt;
        return Failure{Failure::Kind::NumberOutOfRange, __LINE__, p, settings_.text(p)};
    }

    StepFailure apply(const BoneStep &step) {
        if (!holds(step))
            return std::nullopt;
        const BoneSetting &setting = settings_[step.first];
        if (step.toggle) {
            // Flipped when the wanted state differs from the local copy, which then follows.
            unsigned &f = flags(step);
            if (((f & step.bits) != 0) == setting.on())
                return std::nullopt;
            if (StepFailure failure = send(stepCommand(step, StepArguments{}), step.format, __LINE__))
                return failure;
            f = setting.on() ? f | step.bits : f & ~step.bits;
            return std::nullopt;
        }
        StepArguments a;
        switch (step.conversion) {
        case StepConversion::Int: a.integer = setting.integer; break;
        case StepConversion::IntPlusOne: a.integer = static_cast<long long>(setting.integer) + 1; break;
        case StepConversion::OnOff: a.integer = setting.on() ? 1 : 0; break;
        case StepConversion::Colour: a.integer = setting.colour; break;
        case StepConversion::Float:
        case StepConversion::Percent:
        case StepConversion::Degrees:
            if (StepFailure failure = number(step, step.first, a.first))
                return failure;
            if (step.second != kNoProperty)
                if (StepFailure failure = number(step, step.second, a.second))
                    return failure;
            break;
        case StepConversion::ItemName: {
            const LWItemID source = item::findByName(*setting.text);
            if (!source)
                return refused(__LINE__);
            a.id = hexId(source);
            break;
        }
        case StepConversion::Null: {
            const LWItemID made =
                get_or_create_null(*setting.text, bone_, step.matchRotation, step.matchScale);
            if (!made && step.noneFails)
                return refused(__LINE__);
            if (!step.format)
                return std::nullopt;
            a.id = hexId(made);
            break;
        }
        case StepConversion::WeightMapName:
            a.text = setting.empty() ? "(none)" : setting.text->c_str();
            break;
        }
        if (StepFailure failure = send(stepCommand(step, a), step.format, __LINE__))
            return failure;
        switch (step.refresh) {
        case StepRefresh::Goal: state_.goal = lw::itemInfo().goal(bone_); break;
        case StepRefresh::GoalObjective: state_.goalObjective = lw::itemInfo().goalObjective(bone_); break;
        case StepRefresh::SameItem:
            state_.same[step.group] = lw::itemInfo().sameItem(bone_, kGroupParams[step.group]);
            break;
        case StepRefresh::None: break;
        }
        return std::nullopt;
    }

    LWItemID bone_;
    const BoneSettings &settings_;
    BoneState state_;
};

// A name fits a command made of the prefix and the name.
bool fits(std::size_t prefixLength, const std::string &name) {
    return !lw::has_control_character(name) && prefixLength + name.size() <= kCommandLimit;
}

// Makes the item the one the next commands are for; false when Layout refuses, as another
// item is still selected and must not get them (the refusal is on the status line already).
bool selectItem(LWItemID item) {
    char command[32];
    std::snprintf(command, sizeof command, "SelectItem 0x%x", hexId(item));
    return lw::eval(command) == lw::Evaluated::Taken;
}

// True when the command went out (commands of a fixed length always fit).
bool sent(const std::string &command) { return !send(command); }

} // namespace

BonePropertyValues read_bone_properties(const LwoPolygonTag *polygonTags, std::size_t count,
                                        const std::vector<std::string> &tags, const std::string &objectName) {
    constexpr PropertyIndex kColour = prop::BoneColor;
    static const BonePropertyValues defaults = [] {
        BonePropertyValues d;
        for (PropertyIndex i : propertyIndices())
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
        const std::string *text = polygonTags[t].tag < tags.size() ? &tags[polygonTags[t].tag] : nullptr;
        if (type == kColourTag) {
            if (!colourSeen)
                colour = text;
            colourSeen = true;
            continue;
        }
        if (type == plainPropertyTagCode(kColour)) {
            if (!plainColour)
                plainColour = text;
            continue;
        }
        PropertyIndex i = kNoProperty;
        if (type == propertyTagCode(prop::SkelegonName))
            i = prop::SkelegonName;
        else if (type == propertyTagCode(prop::BoneWeightMap))
            i = prop::BoneWeightMap;
        else if ((type & 0xFFFFFF00u) == kPlainTagBase &&
                 propertyTagCode(static_cast<PropertyIndex>(type & 0xFFu)) == type)
            i = static_cast<PropertyIndex>(type & 0xFFu);
        if (i == kNoProperty || decided[static_cast<std::size_t>(i)])
            continue;
        decided[static_cast<std::size_t>(i)] = true;
        if (text)
            values[static_cast<std::size_t>(i)] = *text;
    }
    values[toInt(kColour)] = colour && !colour->empty() ? *colour
                             : plainColour              ? *plainColour
                                                        : std::string();
    decided[toInt(kColour)] = true;
    // Stored texts may name items of this object; the defaults name none.
    static const std::string kFileReference = "[file]:";
    const std::string objectReference = objectName + ":";
    for (PropertyIndex i : propertyIndices()) {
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

bool bone_names_sendable(const BonePropertyValues &v) {
    // The skelegon's name reaches the status lines of the run, the longest being this one.
    if (!fits(std::strlen("RecordPivotRotation(): !()"), v[toInt(prop::SkelegonName)]))
        return false;
    if (!fits(std::strlen("BoneWeightMapName "), v[toInt(prop::BoneWeightMap)]))
        return false;
    // A missing auxiliary item is created with "AddNull <name>".
    for (const AuxiliaryItem &aux : AuxiliaryItems)
        if (!fits(std::strlen("AddNull "), v[static_cast<std::size_t>(aux.name)]))
            return false;
    return true;
}

bool bone_set_params(LWItemID bone, const BoneSettings &settings) {
    if (!selectItem(bone))
        return false;
    if (const StepFailure failure = SettingsRun(bone, settings).run()) {
        report(*failure, settings.values());
        return false;
    }
    return true;
}

bool bone_set_params(LWItemID bone, const BonePropertyValues &values) {
    return bone_set_params(bone, BoneSettings(values));
}

bool parent_by_names(const std::string &childName, const std::string &parentName, bool childIsBone) {
    if (childName.empty() || parentName.empty())
        return true;
    const LWItemID child = childIsBone ? item::findBoneByName(childName) : item::findByName(childName);
    const LWItemID parent = child ? item::findByName(parentName) : LWITEM_NULL;
    if (!child || !parent)
        return true;
    if (!selectItem(child))
        return false;
    lw::interface_info();
    return sent("RefreshNow") && sent(lw::format("ParentItem 0x%x", hexId(parent)));
}

bool set_item_parent(const BoneSettings &settings) {
    for (const auto &pair : kParentPairs)
        // The skelegon's own name is its bone, found among bones as for its settings.
        if (!parent_by_names(settings.text(pair.child), settings.text(pair.parent),
                             pair.child == prop::SkelegonName)) {
            report(refused(__LINE__), settings.values());
            return false;
        }
    return true;
}

bool set_item_parent(const BonePropertyValues &values) { return set_item_parent(BoneSettings(values)); }

bool apply_item_shape(LWItemID item) {
    for (int index = 1;; ++index) {
        const char *server = lw::itemInfo().server(item, "CustomObjHandler", index);
        if (!server)
            break;
        if (std::strcmp(server, "LW_ItemShape") == 0)
            return true;
    }
    return selectItem(item) && sent("ApplyServer CustomObjHandler LW_ItemShape");
}

bool set_item_look(LWItemID item, bool visible, int colour, bool shape) {
    if (!selectItem(item))
        return false;
    lw::interface_info();
    if (!sent(lw::format("ItemVisibility %d", visible ? 7 : 0)))
        return false;
    if (colour != int(ColourName::Modeler) && !sent(lw::format("ItemColor %d", colour)))
        return false;
    return !shape || apply_item_shape(item);
}

bool set_item_shape(const BoneSettings &settings) {
    for (const AuxiliaryItem &aux : AuxiliaryItems) {
        const std::string &name = settings.text(aux.name);
        if (name.empty())
            continue;
        const LWItemID id = item::findByName(name);
        if (!id)
            continue;
        if (!set_item_look(id, settings[aux.visibility].on(), settings[aux.colour].colour,
                           settings[aux.shape].on())) {
            report(refused(__LINE__), settings.values());
            return false;
        }
    }
    return true;
}

bool set_item_shape(const BonePropertyValues &values) { return set_item_shape(BoneSettings(values)); }
