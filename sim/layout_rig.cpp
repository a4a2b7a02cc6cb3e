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
#include <unordered_map>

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

const Settings &Layout::freshBoneSettings() {
    static const Settings settings = {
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
    // The object's bones by name, in creation order, each taken once.
    std::unordered_map<std::string, std::vector<Item *>> existing;
    for (auto &item : items_)
        if (item->type == LWI_BONE && item->object == &object)
            existing[item->name].push_back(item.get());
    std::unordered_map<std::string, std::size_t> taken;

    const std::vector<Skelegon> &skelegons = object.skelegons();
    std::vector<Item *> bones(skelegons.size());
    std::vector<bool> made(skelegons.size(), false);
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        const std::string name = skelegons[i].name.empty() ? "Bone" : skelegons[i].name;
        if (auto found = existing.find(name); found != existing.end() && taken[name] < found->second.size()) {
            bones[i] = found->second[taken[name]++]; // a bone stands for one skelegon only
            continue;
        }
        Item &bone = addBone(object, name);
        bone.boneFlags = kFreshBoneFlags;
        bone.itemFlags = kFreshItemFlags;
        bone.settings = Settings::over(freshBoneSettings());
        bones[i] = &bone;
        made[i] = true;
    }

    // A new bone continues the skelegon whose tail is its head (the last one in file order
    // that is not below it); a chain that closes on itself is cut where it would loop. A new
    // bone has no parent among the bones until it gets one here, so it is above another bone
    // exactly when that bone's tree of new bones has it on top: the trees are kept as sets.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byTail;
    for (std::size_t j = 0; j < skelegons.size(); ++j)
        byTail[skelegons[j].tailPoint].push_back(j);
    // A tree's root is its top: a bone is hung under another only while it is a root itself.
    std::vector<std::size_t> set(skelegons.size());
    for (std::size_t i = 0; i < skelegons.size(); ++i)
        set[i] = i;
    const auto find = [&](std::size_t i) {
        while (set[i] != i)
            i = set[i] = set[set[i]];
        return i;
    };
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        if (!made[i])
            continue;
        const auto candidates = byTail.find(skelegons[i].headPoint);
        if (candidates == byTail.end())
            continue;
        for (auto j = candidates->second.rbegin(); j != candidates->second.rend(); ++j) {
            if (*j == i || (made[*j] && find(*j) == i))
                continue;
            bones[i]->parent = bones[*j];
            if (made[*j]) {
                const std::size_t below = find(i), above = find(*j);
                set[below] = above; // the tree of i hangs under j's, whose top stays
            }
            break;
        }
    }
    // Placed at the head, pointing at the tail, in the coordinates of its parent; parents first.
    std::vector<bool> placed(skelegons.size(), false);
    std::unordered_map<const Item *, std::size_t> indexOf;
    for (std::size_t i = 0; i < skelegons.size(); ++i)
        indexOf[bones[i]] = i;
    // Each item's position and axes in the object's coordinates, worked out once.
    struct Space {
        Vec3d position;
        std::array<Vec3d, 3> axes;
    };
    std::unordered_map<const Item *, Space> spaces;
    auto objectSpace = [&](Item *item) -> Space {
        std::vector<Item *> chain;
        Space space{{}, rotationAxes(0, 0, 0)};
        for (Item *p = item; p && p != &object; p = p->parent) {
            if (auto known = spaces.find(p); known != spaces.end()) {
                space = known->second;
                break;
            }
            chain.push_back(p);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto r = localAxes(**it, time());
            const Vec3d local{value(**it, "Position.X"), value(**it, "Position.Y"),
                              value(**it, "Position.Z")};
            space.position = plus(times(local, space.axes), space.position);
            std::array<Vec3d, 3> combined;
            for (int k = 0; k < 3; ++k)
                combined[static_cast<std::size_t>(k)] = times(r[static_cast<std::size_t>(k)], space.axes);
            space.axes = combined;
            spaces[*it] = space;
        }
        return space;
    };
    const auto place = [&](std::size_t i) {
        if (!made[i])
            return;
        const Skelegon &s = skelegons[i];
        const Vec3d d = minus(s.tail, s.head);
        const auto world = rotationAxes(std::atan2(d.x, d.z), -std::atan2(d.y, std::hypot(d.x, d.z)), 0.0);
        const Space parent = objectSpace(bones[i]->parent);
        std::array<Vec3d, 3> local;
        for (int k = 0; k < 3; ++k)
            local[static_cast<std::size_t>(k)] = into(world[static_cast<std::size_t>(k)], parent.axes);
        const Vec3d angles = anglesOf(local);
        // The bone is new: its channels hold the one key each it was made with, which no
        // module has seen yet, so the values go into those keys.
        const Vec3d position = into(minus(s.head, parent.position), parent.axes);
        const double values[6] = {position.x, position.y, position.z, angles.x, angles.y, angles.z};
        for (std::size_t c = 0; c < 6; ++c)
            bones[i]->group->motion()[c].first.value = values[c];
        bones[i]->settings.set("BoneRestLength", std::to_string(std::sqrt(dot(d, d))));
    };
    // Parents first: each skelegon after the chain of those above it not yet placed.
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        std::vector<std::size_t> chain;
        for (std::size_t k = i; !placed[k];) {
            placed[k] = true;
            chain.push_back(k);
            const auto above = indexOf.find(bones[k]->parent);
            if (above == indexOf.end())
                break;
            k = above->second;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            place(*it);
    }
}

} // namespace sim
