#include "sim/object.h"

namespace sim {

std::string fourccText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

bool Layer::operator==(const Layer &o) const {
    return number == o.number && name == o.name && parent == o.parent && pivot == o.pivot &&
           flags == o.flags;
}

bool Point::operator==(const Point &o) const { return layer == o.layer && position == o.position; }

bool Polygon::operator==(const Polygon &o) const {
    return type == o.type && points == o.points && layer == o.layer && flags == o.flags &&
           tags == o.tags;
}

bool WeightMap::operator==(const WeightMap &o) const { return name == o.name && values == o.values; }

const Layer *Object::layer(int number) const {
    for (const Layer &l : layers)
        if (l.number == number)
            return &l;
    return nullptr;
}

std::size_t Object::addLayer(int number, const std::string &name, std::optional<int> parent) {
    Layer l;
    l.number = number;
    l.name = name;
    l.parent = parent;
    layers.push_back(l);
    return layers.size() - 1;
}

std::uint32_t Object::addPoint(int layer, Vec3 position) {
    points.push_back({layer, position});
    return static_cast<std::uint32_t>(points.size() - 1);
}

std::size_t Object::addPolygon(std::uint32_t type, int layer, std::vector<std::uint32_t> pts,
                               std::map<std::uint32_t, std::string> tags) {
    Polygon p;
    p.type = type;
    p.layer = layer;
    p.points = std::move(pts);
    p.tags = std::move(tags);
    polygons.push_back(std::move(p));
    return polygons.size() - 1;
}

std::size_t Object::addSkelegon(int layer, Vec3 head, Vec3 tail, std::optional<std::string> name) {
    const std::uint32_t a = addPoint(layer, head), b = addPoint(layer, tail);
    std::map<std::uint32_t, std::string> tags;
    if (name)
        tags[kBone] = *name;
    return addPolygon(kBone, layer, {a, b}, std::move(tags));
}

WeightMap &Object::weightMap(const std::string &name) {
    for (WeightMap &m : weightMaps)
        if (m.name == name)
            return m;
    weightMaps.push_back({name, {}});
    return weightMaps.back();
}

bool Object::sameContent(const Object &o) const {
    return layers == o.layers && points == o.points && polygons == o.polygons &&
           weightMaps == o.weightMaps;
}

} // namespace sim
