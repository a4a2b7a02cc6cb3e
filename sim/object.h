// A Modeler object as the test host keeps it: layers, points, polygons with their tags, weight
// maps and the file it came from. Modeler edits it; the object files load into it and save it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
    int number = 0;            // as in the file, counted from 0
    std::string name;          // may be empty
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

// A polygon's record. Its point indices and its tags live in flat lists of the object, so that
// an object of many small polygons costs no allocation per polygon: read them through
// Object::pointsOf and Object::tag.
struct Polygon {
    std::uint32_t type = kFace;
    int layer = 0;               // layer number
    std::uint32_t first = 0;     // its points: Object::polygonPoints[first, first + count)
    std::uint16_t count = 0;     // a file's polygon has at most 1023
    std::uint8_t flags = 0;      // kSelected, kDeleted; never stored in a file
    std::uint8_t fileFlags = 0;  // the file's six flag bits above the point count, written back
    std::uint32_t tags = kNoTag; // its latest tag in Object::tagEntries, kNoTag when none
    static constexpr std::uint32_t kNoTag = ~std::uint32_t{0};
};

// A run of point indices, in order.
struct PointList {
    const std::uint32_t *data = nullptr;
    std::size_t count = 0;
    const std::uint32_t *begin() const { return data; }
    const std::uint32_t *end() const { return data + count; }
    std::size_t size() const { return count; }
    std::uint32_t operator[](std::size_t i) const { return data[i]; }
    std::vector<std::uint32_t> vector() const { return {begin(), end()}; }
};

// A 'WGHT' vertex map's values by point index: pairs sorted by point, one per point, held flat
// (a tree node per value would cost eight times the file's bytes).
class WeightValues {
public:
    using Value = std::pair<std::uint32_t, float>;
    WeightValues() = default;
    WeightValues(std::initializer_list<Value> values);
    float &operator[](std::uint32_t point); // found or added as 0
    const float *find(std::uint32_t point) const;
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    std::vector<Value>::const_iterator begin() const { return values_.begin(); }
    std::vector<Value>::const_iterator end() const { return values_.end(); }
    const Value &back() const { return values_.back(); }
    bool operator==(const WeightValues &o) const { return values_ == o.values_; }

    // For a loader: values appended in any order, then sorted once; of repeats the last holds.
    void append(std::uint32_t point, float value) { values_.push_back({point, value}); }
    void reserve(std::size_t n) { values_.reserve(n); }
    std::size_t capacity() const { return values_.capacity(); }
    void sortAppended();

private:
    std::vector<Value> values_;
};

struct WeightMap {
    std::string name;
    WeightValues values;
    bool operator==(const WeightMap &) const;
};

// What a loaded file held around the object's model, kept so that a save writes it back: see
// sim/lwo_file.h.
struct ObjectFile;

struct Object {
    std::string filename;      // the file it was loaded from or saved to; empty for a new object
    std::vector<Layer> layers; // in file order
    std::vector<Point> points;
    std::vector<Polygon> polygons;
    std::vector<WeightMap> weightMaps;
    std::vector<std::uint32_t> polygonPoints; // the polygons' point indices, each a range
    struct TagEntry {
        std::uint32_t type, text, next; // text: an index into tagTexts; next: kNoTag ends a list
    };
    // Each polygon's tags as a list, newest first: the first entry of a type is the tag, any
    // later one of that type is hidden. A removed tag is unlinked.
    std::vector<TagEntry> tagEntries;
    // Each text once; never moved, so a text handed to the module stays where it is. A loaded
    // object's begin with the file's TAGS, in its order (repeats included).
    std::deque<std::string> tagTexts;
    // The file it was loaded from, chunk by chunk; null for an object made in memory. Shared, so
    // that a copy of the object (an edit's undo state) copies none of it.
    std::shared_ptr<const ObjectFile> file;

    const Layer *layer(int number) const;
    // Adds a layer, a point or a polygon and returns its index.
    std::size_t addLayer(int number, const std::string &name = "", std::optional<int> parent = std::nullopt);
    std::uint32_t addPoint(int layer, Vec3 position);
    std::size_t addPolygon(std::uint32_t type, int layer, const std::vector<std::uint32_t> &points,
                           const std::map<std::uint32_t, std::string> &tags = {});
    // A skelegon from one new point to another, named by its 'BONE' tag when name is given.
    std::size_t addSkelegon(int layer, Vec3 head, Vec3 tail, std::optional<std::string> name = std::nullopt);
    // A skelegon between two existing points (a chain shares the parent's tail point).
    std::size_t addSkelegonBetween(int layer, std::uint32_t head, std::uint32_t tail,
                                   std::optional<std::string> name = std::nullopt);
    WeightMap &weightMap(const std::string &name); // found or added

    PointList pointsOf(const Polygon &polygon) const {
        return {polygonPoints.data() + polygon.first, polygon.count};
    }
    PointList pointsOf(std::size_t polygon) const { return pointsOf(polygons[polygon]); }
    // The polygon's tag of that type, null when it has none; valid while the object lives.
    const std::string *tag(std::size_t polygon, std::uint32_t type) const;
    // Sets (text) or removes (null) the polygon's tag of that type.
    void setTag(std::size_t polygon, std::uint32_t type, const std::string &text);
    void removeTag(std::size_t polygon, std::uint32_t type);
    // Adds a tag in front of the polygon's others: it hides an older one of its type. For a
    // loader, so that many tag types on one polygon cost no search each.
    void pushTag(std::size_t polygon, std::uint32_t type, std::uint32_t text);
    // Lays each polygon's tags out one after another, in polygon order (a loader's pushes
    // interleave them): a lookup then reads one run of entries, not entries far apart.
    void packTags();
    // A polygon's tags as (type, text) in the order of their types, the texts the object's own
    // (valid while it lives); for reading them without copies.
    using TagRefs = std::vector<std::pair<std::uint32_t, const std::string *>>;
    void tagRefs(std::size_t polygon, TagRefs &out) const;
    // Every tag of the polygon, by type.
    std::map<std::uint32_t, std::string> tags(std::size_t polygon) const;
    // The index of the text in tagTexts, added when new.
    std::uint32_t tagText(const std::string &text);

    // The same content (the file name is not compared, nor how lists are laid out).
    bool sameContent(const Object &other) const;

private:
    // The first text of each value, by hash: open slots of (hash << 32 | index + 1), 0 empty,
    // at most half of them used. A flat list, so that a copy of a large object copies no nodes.
    std::vector<std::uint64_t> tagTextSlots_;
    std::size_t indexedTexts_ = 0; // of tagTexts, in tagTextSlots_
    std::size_t usedTextSlots_ = 0;
    std::uint32_t lastTagText_ = ~std::uint32_t{0}; // the text tagText found or added last
    // The slot of the text: where it is, or the empty slot where it would go.
    std::size_t tagTextSlot(const std::string &text, std::uint32_t hash) const;
    void indexTagText(std::uint32_t index, std::uint32_t hash);
};

// A tag met walking a polygon's entries, newest first, into the list being made: an older one
// of its type stays hidden. Then the list in the order of the types.
inline void addTagRef(Object::TagRefs &refs, std::uint32_t type, const std::string *text) {
    for (const auto &ref : refs)
        if (ref.first == type)
            return;
    refs.emplace_back(type, text);
}
inline void sortTagRefs(Object::TagRefs &refs) {
    std::sort(refs.begin(), refs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

} // namespace sim
