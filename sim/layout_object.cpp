#include "sim/layout_object.h"

#include <unordered_map>

#include "sim/lwo_file.h"

namespace sim {

std::vector<Layout::FileLayer> skelegonLayers(const Object &object) {
    // The polygons sorted out by layer once, so that many layers cost no more than one.
    std::unordered_map<int, std::vector<const Polygon *>> byLayer;
    for (const Polygon &polygon : object.polygons)
        if (polygon.type == kBone && polygon.points.size() == 2 && !(polygon.flags & kDeleted))
            byLayer[polygon.layer].push_back(&polygon);
    auto at = [&](std::uint32_t index) {
        const Vec3 &p = object.points.at(index).position;
        return Vec3d{p[0], p[1], p[2]};
    };
    std::vector<Layout::FileLayer> layers;
    for (const Layer &layer : object.layers) {
        Layout::FileLayer out{layer.number, layer.name, {}, layer.parent.value_or(-1)};
        for (const Polygon *polygon : byLayer[layer.number]) {
            const auto tag = polygon->tags.find(kBone);
            out.skelegons.push_back({tag != polygon->tags.end() ? tag->second : "", at(polygon->points[0]),
                                     at(polygon->points[1]), polygon->points[0], polygon->points[1]});
        }
        layers.push_back(std::move(out));
    }
    return layers;
}

std::vector<Layout::Item *> loadLayoutObject(Layout &layout, const Object &object, bool bones) {
    return layout.loadObject(object.filename, skelegonLayers(object), bones);
}

std::vector<Layout::Item *> loadLayoutObject(Layout &layout, const std::string &path, std::string &error) {
    Object object;
    if (!loadObject(path, object, error))
        return {};
    return layout.loadObject(path, skelegonLayers(object), false);
}

} // namespace sim
