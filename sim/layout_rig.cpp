// The test host's Layout: the commands of rigging, as the bone builder sends them. Each changes
// the scene state that the item, bone and object tables report back, so that a run of the
// builder can be checked by what the scene holds afterwards.
//
// A freshly converted bone ("SkelegonsToBones") has the settings that a skelegon without
// stored settings asks for, so that the builder's default commands leave it as it is:
//   bone flags   active, strength multiplied by rest length (0x1 | 0x4)
//   item flags   uses IK chain values (0x20)
//   no weight map, no goal, goal objective 0, IK initial state 0, soft IK 0, no limits,
//   no same-as items, every controller 0 (keyframes), no custom object
//   and the settings of freshBoneSettings() below.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "sim/layout.h"
#include "sim/validator.h"

namespace sim {

namespace {

constexpr unsigned kFreshBoneFlags = LWBONEF_ACTIVE | LWBONEF_SCALE_STRENGTH;
constexpr unsigned kFreshItemFlags = LWITEMF_USE_IKCHAIN;

struct FlagCommand {
    const char *word;
    unsigned bit;
};

const FlagCommand kBoneToggles[] = {
    {"BoneActive", LWBONEF_ACTIVE},
    {"BoneLimitedRange", LWBONEF_LIMITED_RANGE},
    {"BoneStrengthMultiply", LWBONEF_SCALE_STRENGTH},
    {"BoneWeightMapOnly", LWBONEF_WEIGHT_MAP_ONLY},
    {"BoneNormalization", LWBONEF_WEIGHT_NORM},
    {"BoneJointComp", LWBONEF_JOINT_COMP},
    {"BoneJointCompParent", LWBONEF_JOINT_COMP_PAR},
    {"BoneMuscleFlex", LWBONEF_MUSCLE_FLEX},
    {"BoneMuscleFlexParent", LWBONEF_MUSCLE_FLEX_PAR},
    {"BoneTwist", LWBONEF_TWIST},
    {"BoneBulge", LWBONEF_MUSCLE_BULGE},
    {"BoneBulgeParent", LWBONEF_MUSCLE_BULGE_PAR},
};

const FlagCommand kItemToggles[] = {
    {"UnaffectedByIK", LWITEMF_UNAFFECT_BY_IK},    {"FullTimeIK", LWITEMF_FULLTIME_IK},
    {"MatchGoalOrientation", LWITEMF_GOAL_ORIENT}, {"KeepGoalWithinReach", LWITEMF_REACH_GOAL},
    {"UseIKChainVals", LWITEMF_USE_IKCHAIN},
};

// The nine motion channels as the commands name them: group, bit.
const char *const kChannels[9] = {"X", "Y", "Z", "H", "P", "B", "SX", "SY", "SZ"};

// Settings kept as sent, on every selected item.
const std::set<std::string> &settingWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> w = {"BoneFalloffType",
                                   "BoneMode",
                                   "NumLimitedBones",
                                   "BoneType",
                                   "BoneStrength",
                                   "BoneMinRange",
                                   "BoneMaxRange",
                                   "BoneJointCompAmounts",
                                   "BoneMuscleFlexAmounts",
                                   "BoneBulgeAmount",
                                   "BoneBulgeParentAmount",
                                   "BoneTwistAmount",
                                   "ItemIconScale",
                                   "RotationOrder",
                                   "IKInitialStateFrame",
                                   "IKFKBlending",
                                   "GoalStrength",
                                   "SoftIKDistanceType",
                                   "SoftIKMin",
                                   "SoftIKMax",
                                   "PositionItemWorld",
                                   "PositionItemBlendMethod",
                                   "PositionItemBlend",
                                   "RotationItemWorld",
                                   "RotationItemBlendMethod",
                                   "RotationItemBlend",
                                   "ScaleItemBlendMethod",
                                   "ScaleItemBlend",
                                   "PathAlignLookAhead",
                                   "PathAlignMaxLookSteps",
                                   "PathAlignReliableDist",
                                   "ItemVisibility",
                                   "ItemColor"};
        for (const char *c : kChannels)
            for (const char *what : {"Limits", "Follow", "Transform", "Stiffness"})
                w.insert(std::string(c) + what);
        return w;
    }();
    return words;
}

// Item references kept by the name of the item they name.
const std::set<std::string> kReferenceWords = {"BoneSource", "TargetItem", "PoleItem"};

const std::set<std::string> kSwitchWords = {"EnableIK", "EnableMC", "EnableDeformations", "AutoConfirm"};

std::uintptr_t idOf(const std::string &text) {
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0)
        return 0;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str() + 2, &end, 16);
    return *end == '\0' ? static_cast<std::uintptr_t>(value) : 0;
}

int intOf(const std::string &text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

Vec3d plus(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d minus(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3d times(Vec3d v, const std::array<Vec3d, 3> &m) {
    return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
            v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}
// v times the transpose of m: into the coordinates whose axes are the rows of m.
Vec3d into(Vec3d v, const std::array<Vec3d, 3> &m) { return {dot(v, m[0]), dot(v, m[1]), dot(v, m[2])}; }

// Heading, pitch and bank of the rows of a rotation (the convention of sim/layout.h).
Vec3d anglesOf(const std::array<Vec3d, 3> &r) {
    const Vec3d f = r[2];
    const double sinP = std::clamp(-f.y, -1.0, 1.0);
    const double pitch = std::asin(sinP);
    if (std::abs(sinP) > 1.0 - 1e-12) // straight up or down: the heading is taken as 0
        return {0.0, pitch, std::atan2(r[0].z * sinP, r[0].x)};
    return {std::atan2(f.x, f.z), pitch, std::atan2(r[0].y, r[1].y)};
}

} // namespace

const std::map<std::string, std::string> &Layout::freshBoneSettings() {
    static const std::map<std::string, std::string> settings = {
        {"BoneFalloffType", "5"},         {"BoneMode", "2"},
        {"NumLimitedBones", "4"},         {"BoneType", "0"},
        {"BoneStrength", "1.0000000000"}, {"ItemIconScale", "1.0000000000"},
        {"RotationOrder", "3"},           {"IKFKBlending", "0.0000000000"},
        {"PositionItemWorld", "0"},       {"PositionItemBlendMethod", "0"},
        {"RotationItemWorld", "0"},       {"RotationItemBlendMethod", "0"},
        {"ScaleItemBlendMethod", "0"},    {"ItemVisibility", "1"},
    };
    return settings;
}

void Layout::skelegonsToBones(Item &object) {
    std::vector<Item *> existing;
    for (auto &item : items_)
        if (item->type == LWI_BONE && item->object == &object)
            existing.push_back(item.get());

    const std::vector<Skelegon> &skelegons = object.skelegons;
    std::vector<Item *> bones(skelegons.size());
    std::vector<bool> made(skelegons.size(), false);
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        const std::string name = skelegons[i].name.empty() ? "Bone" : skelegons[i].name;
        auto found =
            std::find_if(existing.begin(), existing.end(), [&](Item *b) { return b && b->name == name; });
        if (found != existing.end()) {
            bones[i] = *found;
            *found = nullptr; // a bone stands for one skelegon only
            continue;
        }
        Item &bone = addBone(object, name);
        bone.boneFlags = kFreshBoneFlags;
        bone.itemFlags = kFreshItemFlags;
        bone.settings = freshBoneSettings();
        bones[i] = &bone;
        made[i] = true;
    }

    // A new bone continues the skelegon whose tail is its head (the last one in file order);
    // a chain that closes on itself is cut where it would loop.
    auto ancestorOf = [&](Item *candidate, Item *bone) {
        for (Item *p = candidate; p; p = p->parent)
            if (p == bone)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        if (!made[i])
            continue;
        for (std::size_t j = 0; j < skelegons.size(); ++j)
            if (j != i && skelegons[j].tailPoint == skelegons[i].headPoint && !ancestorOf(bones[j], bones[i]))
                bones[i]->parent = bones[j];
    }

    // Placed at the head, pointing at the tail, in the coordinates of its parent; parents first.
    std::vector<bool> placed(skelegons.size(), false);
    auto objectSpace = [&](Item *item, Vec3d &position, std::array<Vec3d, 3> &axes) {
        position = {};
        axes = rotationAxes(0, 0, 0);
        std::vector<Item *> chain;
        for (Item *p = item; p && p != &object; p = p->parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto r = localAxes(**it, time());
            const Vec3d local{value(**it, "Position.X"), value(**it, "Position.Y"),
                              value(**it, "Position.Z")};
            position = plus(times(local, axes), position);
            std::array<Vec3d, 3> combined;
            for (int k = 0; k < 3; ++k)
                combined[static_cast<std::size_t>(k)] = times(r[static_cast<std::size_t>(k)], axes);
            axes = combined;
        }
    };
    std::function<void(std::size_t)> place = [&](std::size_t i) {
        if (placed[i])
            return;
        placed[i] = true;
        for (std::size_t j = 0; j < skelegons.size(); ++j)
            if (bones[j] == bones[i]->parent)
                place(j);
        if (!made[i])
            return;
        const Skelegon &s = skelegons[i];
        const Vec3d d = minus(s.tail, s.head);
        const auto world = rotationAxes(std::atan2(d.x, d.z), -std::atan2(d.y, std::hypot(d.x, d.z)), 0.0);
        Vec3d parentPosition;
        std::array<Vec3d, 3> parentAxes;
        objectSpace(bones[i]->parent, parentPosition, parentAxes);
        std::array<Vec3d, 3> local;
        for (int k = 0; k < 3; ++k)
            local[static_cast<std::size_t>(k)] = into(world[static_cast<std::size_t>(k)], parentAxes);
        const Vec3d angles = anglesOf(local);
        setPosition(*bones[i], into(minus(s.head, parentPosition), parentAxes));
        setRotation(*bones[i], angles.x, angles.y, angles.z);
        bones[i]->settings["BoneRestLength"] = std::to_string(std::sqrt(dot(d, d)));
    };
    for (std::size_t i = 0; i < skelegons.size(); ++i)
        place(i);
}

void Layout::rigCommand(const std::string &word, const std::string &argument) {
    if (kSwitchWords.count(word)) {
        switches_[word] = argument;
        return;
    }
    std::vector<Item *> selected;
    for (LWItemID id : selection_)
        if (Item *found = item(id))
            selected.push_back(found);
    auto named = [&](const std::string &text) -> Item * {
        const std::uintptr_t id = idOf(text);
        Item *found = id ? item(reinterpret_cast<LWItemID>(id)) : nullptr;
        if (id && !found)
            validator::misuse("\"" + word + " " + text + "\" names an item id the host never gave out");
        return found;
    };

    if (word == "SkelegonsToBones") {
        for (Item *i : selected)
            if (i->type == LWI_OBJECT)
                skelegonsToBones(*i);
        return;
    }
    for (const FlagCommand &t : kBoneToggles)
        if (word == t.word) {
            for (Item *i : selected)
                if (i->type == LWI_BONE)
                    i->boneFlags ^= t.bit;
            return;
        }
    for (const FlagCommand &t : kItemToggles)
        if (word == t.word) {
            for (Item *i : selected)
                i->itemFlags ^= t.bit;
            return;
        }
    for (int c = 0; c < 9; ++c) {
        const std::string channel = kChannels[c];
        if (word == "Limit" + channel) {
            for (Item *i : selected)
                i->limits[c / 3] ^= 1u << (c % 3);
            return;
        }
        if (word == channel + "Controller") {
            for (Item *i : selected)
                i->controllers[c / 3][c % 3] = intOf(argument);
            return;
        }
    }

    if (word == "BoneWeightMapName") {
        for (Item *i : selected)
            if (i->type == LWI_BONE)
                i->weightMap = argument == "(none)" ? "" : argument;
    } else if (word == "GoalItem") {
        Item *goal = named(argument);
        for (Item *i : selected)
            i->goal = goal;
    } else if (word == "PositionItem" || word == "RotationItem" || word == "ScaleItem") {
        Item *same = named(argument);
        const int group = word[0] == 'P' ? 0 : word[0] == 'R' ? 1 : 2;
        for (Item *i : selected)
            i->sameItem[group] = same;
    } else if (word == "GoalObjective" || word == "IKInitialState" || word == "SoftIK") {
        for (Item *i : selected)
            (word == "GoalObjective" ? i->goalObjective
             : word == "SoftIK"      ? i->softIK
                                     : i->ikInitialState) = intOf(argument);
    } else if (word == "ParentItem") {
        Item *parent = named(argument);
        for (Item *i : selected) {
            bool loops = false;
            for (Item *p = parent; p; p = p->parent)
                loops = loops || p == i;
            if (!loops) // Layout does not parent an item under itself
                i->parent = parent;
        }
    } else if (word == "ApplyServer") {
        const auto space = argument.find(' ');
        const std::pair<std::string, std::string> server = {
            argument.substr(0, space), space == std::string::npos ? "" : argument.substr(space + 1)};
        for (Item *i : selected)
            if (std::find(i->servers.begin(), i->servers.end(), server) == i->servers.end())
                i->servers.push_back(server);
    } else if (word == "RecordPivotRotation") {
        for (Item *i : selected)
            i->pivotRotation = {value(*i, "Rotation.H"), value(*i, "Rotation.P"), value(*i, "Rotation.B")};
    } else if (kReferenceWords.count(word)) {
        Item *target = named(argument);
        for (Item *i : selected)
            i->settings[word] = target ? target->name : "";
    } else if (settingWords().count(word)) {
        for (Item *i : selected)
            i->settings[word] = argument;
    }
}

} // namespace sim
