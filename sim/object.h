// A Modeler object as the test host keeps it: layers, points, polygons with their tags, weight
// maps and the file it came from. Modeler edits it; the object files load into it and save it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// A four-character code, the first character in the most significant byte.
constexpr std::uint32_t fourcc(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}
// The four characters of a code.
std::string fourccText(std::uint32_t code);

constexpr std::uint32_t kFace = fourcc("FACE");
constexpr std::uint32_t kBone = fourcc("BONE");
constexpr std::uint32_t kWeight = fourcc("WGHT");

using Vec3 = std::array<float, 3>;

struct Layer {
    int number = 0; // as in the file, counted from 0
    std::string name; // may be empty
    std::optional<int> parent; // the parent layer's number
    Vec3 pivot{};
    std::uint16_t flags = 0;
    bool operator==(const Layer &) const;
};

struct Point {
    int layer = 0; // layer number
    Vec3 position{};
    bool operator==(const Point &) const;
};

// Polygon flags.
constexpr int kSelected = 1, kDeleted = 2;

struct Polygon {
    std::uint32_t type = kFace;
    std::vector<std::uint32_t> points; // indices into Object::points, all of the same layer
    int layer = 0;                     // layer number
    int flags = 0;                     // kSelected, kDeleted; never stored in a file
    std::map<std::uint32_t, std::string> tags; // by tag type
    bool operator==(const Polygon &) const;
};

// A 'WGHT' vertex map: a value for some of the points.
struct WeightMap {
    std::string name;
    std::map<std::uint32_t, float> values; // point index -> weight
    bool operator==(const WeightMap &) const;
};

struct Object {
    std::string filename; // the file it was loaded from or saved to; empty for a new object
    std::vector<Layer> layers; // in file order
    std::vector<Point> points;
    std::vector<Polygon> polygons;
    std::vector<WeightMap> weightMaps;

    const Layer *layer(int number) const;
    // Adds a layer, a point or a polygon and returns its index.
    std::size_t addLayer(int number, const std::string &name = "",
                         std::optional<int> parent = std::nullopt);
    std::uint32_t addPoint(int layer, Vec3 position);
    std::size_t addPolygon(std::uint32_t type, int layer, std::vector<std::uint32_t> points,
                           std::map<std::uint32_t, std::string> tags = {});
    // A skelegon from one new point to another, named by its 'BONE' tag when name is given.
    std::size_t addSkelegon(int layer, Vec3 head, Vec3 tail,
                            std::optional<std::string> name = std::nullopt);
    WeightMap &weightMap(const std::string &name); // found or added

    // The same content (the file name is not compared).
    bool sameContent(const Object &other) const;
};

} // namespace sim
