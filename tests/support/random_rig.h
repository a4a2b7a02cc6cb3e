// Small random rigs in a test host object, for checking the tools against the plain pairwise
// rule: forks, chains that close into loops, skelegons from a point to itself, duplicates,
// shared end points, one-point skelegons, and names repeated, alike or missing, over a few
// layers that share one pool of points, in random order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sim/modeler.h"
#include "sim/object.h"

namespace support {

inline sim::Object randomRig(std::mt19937 &random, std::size_t n) {
    auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
    auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    sim::Object o;
    for (int layer = 0; layer < 3; ++layer)
        o.addLayer(layer, "L" + std::to_string(layer));
    std::vector<std::uint32_t> heads, tails;
    auto fresh = [&] { return o.addPoint(0, {float(pick(9)), float(pick(9)), float(pick(9))}); };
    // Some rigs name every skelegon after the character, so that all names begin alike.
    const std::string stem = chance(0.25) ? "Character_Rig_" : "";
    while (o.polygons.size() < n) {
        const int layer = chance(0.8) ? 0 : int(1 + pick(2));
        // Short names, names alike in their first eight bytes or more, bytes above 0x7F (code
        // page 932) and no name.
        const std::string number = std::to_string(pick(n + 1));
        const std::string label = chance(0.05) && stem.empty() ? std::string()
                                  : chance(0.3)                ? stem + "Skeleton_" + number
                                  : chance(0.2)                ? stem + "\x83\x7B\x81\x5B\x83\x93" + number
                                                               : stem + "s" + number;
        if (!o.polygons.empty() && chance(0.05)) {
            const std::size_t source = pick(o.polygons.size()); // a duplicate
            std::map<std::uint32_t, std::string> tags = o.tags(source);
            tags[sim::kBone] = label;
            o.addPolygon(o.polygons[source].type, o.polygons[source].layer, o.pointsOf(source).vector(),
                         tags);
            continue;
        }
        const std::uint32_t head = !tails.empty() && chance(0.7) ? tails[pick(tails.size())] : fresh();
        std::uint32_t tail = fresh();
        if (!heads.empty() && chance(0.15))
            tail = heads[pick(heads.size())]; // may close a loop
        else if (chance(0.04))
            tail = head;
        if (chance(0.03))
            o.addPolygon(sim::kBone, layer, {head}, {{sim::kBone, label}});
        else
            o.addSkelegonBetween(layer, head, tail, label);
        heads.push_back(head);
        tails.push_back(tail);
    }
    std::shuffle(o.polygons.begin(), o.polygons.end(), random);
    return o;
}

// The index in the object of a polygon id the test host gave out.
inline std::size_t polygonIndex(const void *id) {
    return std::size_t(reinterpret_cast<std::uintptr_t>(id) -
                       reinterpret_cast<std::uintptr_t>(sim::Modeler::polygonId(0)));
}

// The skelegons in the order the test host's scan lists them: layer by layer, each layer's in
// index order.
inline std::vector<std::size_t> scanOrder(const sim::Object &o) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < o.polygons.size(); ++i)
        if (o.polygons[i].type == sim::kBone)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return o.polygons[a].layer < o.polygons[b].layer; });
    return order;
}

} // namespace support
