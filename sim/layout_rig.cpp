// The test host's Layout: skelegons converted to bones ("SkelegonsToBones", whose row is in
// sim/layout_commands.cpp), named, parented along their chains and placed on them.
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

#include "sim/layout.h"
#include "sim/validator.h"

namespace sim {

namespace {

constexpr unsigned kFreshBoneFlags = LWBONEF_ACTIVE | LWBONEF_SCALE_STRENGTH;
constexpr unsigned kFreshItemFlags = LWITEMF_USE_IKCHAIN;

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

} // namespace sim
