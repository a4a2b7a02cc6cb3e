// The rig of the whole road's benchmark, for the benchmarks and the tests that need a large
// rig of a real shape: chains of ten skelegons going up from roots on a grid, in layer 1
// "Skeleton" below layer 0 "Body". A file holds at most 65,535 distinct tag texts, so each
// chain's names are shared by five chains: roots R<k>, the others B<k>_<link>.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "sim/object.h"
#include "skelegon/catalogue.h"

namespace support {

constexpr std::size_t kRoadChain = 10, kRoadShared = 5;

// The distinct chain names of a rig of n skelegons.
inline std::size_t roadChainNames(std::size_t n) {
    return std::max<std::size_t>(1, n / kRoadChain / kRoadShared);
}

// Its two layers, for a body to go in before the skeleton.
inline sim::Object roadLayers() {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Skeleton", 0);
    return o;
}

// Adds the n skelegons; `each` (object, polygon, name, head) gives each skelegon what it needs
// (tags, a body around it) as it is made.
template <class Each>
void addRoadChains(sim::Object &o, std::size_t n, Each each) {
    std::uint32_t tail = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t chain = i / kRoadChain, link = i % kRoadChain, named = chain % roadChainNames(n);
        const float x = float(chain % 100), z = float(chain / 100), y = float(link);
        const std::uint32_t head = link ? tail : o.addPoint(1, {x, y, z});
        tail = o.addPoint(1, {x, y + 1, z});
        const std::string name =
            link ? "B" + std::to_string(named) + "_" + std::to_string(link) : "R" + std::to_string(named);
        each(o, o.addSkelegonBetween(1, head, tail, name), name, sim::Vec3{x, y, z});
    }
}

// The whole road's rig of n skelegons: below a body of one triangle, each skelegon with a
// strength, a goal object, a weight map name (its own name) and a colour.
inline sim::Object roadRig(std::size_t n) {
    sim::Object o = roadLayers();
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}), c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c});
    addRoadChains(o, n, [](sim::Object &o, std::size_t p, const std::string &name, sim::Vec3) {
        o.setTag(p, plainPropertyTagCode(prop::Strength), "50.000000");
        o.setTag(p, plainPropertyTagCode(prop::GoalItem), name + "_goal");
        o.setTag(p, kWeightMapTag, name);
        o.setTag(p, kColourTag, "Red");
    });
    return o;
}

} // namespace support
