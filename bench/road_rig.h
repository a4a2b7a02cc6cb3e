// The rig of the whole-road measurements: chains of 10 skelegons from roots R<n>, each name
// shared by 5 chains (a file holds at most 65,535 texts), each skelegon with a strength, a
// colour, a weight map name and a goal object.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "sim/object.h"
#include "skelegon/catalogue.h"

namespace bench {

constexpr std::size_t kChain = 10, kShared = 5;

// The distinct chain names of a rig of n skelegons.
inline std::size_t chainNames(std::size_t n) { return std::max<std::size_t>(1, n / kChain / kShared); }

inline sim::Object roadRig(std::size_t n) {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Skeleton", 0);
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}), c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c});
    std::uint32_t tail = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t chain = i / kChain, link = i % kChain, named = chain % chainNames(n);
        const float x = float(chain % 100), z = float(chain / 100), y = float(link);
        const std::uint32_t head = link ? tail : o.addPoint(1, {x, y, z});
        tail = o.addPoint(1, {x, y + 1, z});
        const std::string name =
            link ? "B" + std::to_string(named) + "_" + std::to_string(link) : "R" + std::to_string(named);
        const std::size_t p = o.addSkelegonBetween(1, head, tail, name);
        o.setTag(p, plainPropertyTagCode(31), "50.000000");    // Strength
        o.setTag(p, plainPropertyTagCode(55), name + "_goal"); // Goal Object
        o.setTag(p, kWeightMapTag, name);
        o.setTag(p, kColourTag, "Red");
    }
    return o;
}

} // namespace bench
