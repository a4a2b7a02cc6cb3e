#include "sim/layout_object.h"

#include "sim/lwo_file.h"

namespace sim {

std::vector<Layout::FileLayer> skelegonLayers(const Object &object) {
    std::vector<Layout::FileLayer> layers;
    for (const Layer &layer : object.layers) {
        Layout::FileLayer out{layer.number, layer.name, {}, layer.parent.value_or(-1)};
        for (const Polygon &polygon : object.polygons) {
            if (polygon.layer != layer.number || polygon.type != kBone || polygon.points.size() != 2 ||
                (polygon.flags & kDeleted))
                continue;
            auto at = [&](std::uint32_t index) {
                const Vec3 &p = object.points.at(index).position;
                return Vec3d{p[0], p[1], p[2]};
            };
            const auto tag = polygon.tags.find(kBone);
            out.skelegons.push_back({tag != polygon.tags.end() ? tag->second : "", at(polygon.points[0]),
                                     at(polygon.points[1]), polygon.points[0], polygon.points[1]});
        }
        layers.push_back(std::move(out));
    }
    return layers;
}

std::vector<Layout::Item *> loadLayoutObject(Layout &layout, const std::string &path, std::string &error) {
    Object object;
    if (!loadObject(path, object, error))
        return {};
    return layout.loadObject(path, skelegonLayers(object), false);
}

} // namespace sim
