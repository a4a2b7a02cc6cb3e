/*
 * Turns an object's layers into the records Layout::loadObject takes and hands them over. Both
 * loaders go through skelegonLayers; the one given a path reads the file first and leaves the
 * skelegons unconverted.
 */
#include "sim/layout_object.h"

#include <unordered_map>

#include "sim/lwo_file.h"

namespace sim {

std::vector<Layout::FileLayer> skelegonLayers(const Object &object) {
    // The polygons sorted out by layer once, so that many layers cost no more than one.
    std::unordered_map<int, std::vector<std::size_t>> byLayer;
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const Polygon &polygon = object.polygons[i];
        // The count check is what lets ends[0] and ends[1] be read below. Indexes are pushed in
        // ascending order, so each layer keeps file order, which skelegonsToBones uses to choose
        // between parents.
        if (polygon.type == kBone && polygon.count == 2 && !(polygon.flags & kDeleted))
            byLayer[polygon.layer].push_back(i);
    }
    auto at = [&](std::uint32_t index) {
        const Vec3 &p = object.points.at(index).position;
        return Layout::FilePoint{p[0], p[1], p[2]};
    };
    std::vector<Layout::FileLayer> layers;
    for (const Layer &layer : object.layers) {
        Layout::FileLayer out{layer.number, layer.name, {}, layer.parent.value_or(-1)};
        // A layer without skelegons gets an empty list, as operator[] adds the missing entry.
        const std::vector<std::size_t> &polygons = byLayer[layer.number];
        out.skelegons.reserve(polygons.size()); // kept with the item: no room to spare
        for (std::size_t polygon : polygons) {
            const std::string *tag = object.tag(polygon, kBone);
            const PointList ends = object.pointsOf(polygon);
            // Point indexes go along with the positions because skelegonsToBones chains bones by
            // equal index, not by equal place.
            out.skelegons.push_back({tag ? *tag : "", at(ends[0]), at(ends[1]), ends[0], ends[1]});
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
    // A failed read returns before the scene is touched.
    if (!loadObject(path, object, error))
        return {};
    return layout.loadObject(path, skelegonLayers(object), false);
}

} // namespace sim
