/*
 * Builds and queries a model kept in flat lists: a polygon holds a range of polygonPoints and the
 * head of a linked list in tagEntries, whose entries name their texts by index into tagTexts.
 * Setting a tag finds its text through a hash table, which is brought up to date with texts pushed
 * straight into tagTexts before it is searched. Lookups stop at the first entry of a type, so the
 * newest tag counts. Weight values are a vector sorted by point, so values appended out of order
 * need sortAppended before a lookup or comparison.
 */
#include "sim/object.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace sim {

// The shift runs 24, 16, 8, 0, so the top byte comes first: 0x46414345 gives "FACE".
std::string fourccText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

bool Layer::operator==(const Layer &o) const {
    return number == o.number && name == o.name && parent == o.parent && pivot == o.pivot && flags == o.flags;
}

bool Point::operator==(const Point &o) const { return layer == o.layer && position == o.position; }

WeightValues::WeightValues(std::initializer_list<Value> values) {
    for (const Value &v : values)
        (*this)[v.first] = v.second;
}

// The search gives the first pair not below the point, which is also where a new one must go to
// keep the order. The reference points into the vector, so adding another point can leave it
// dangling.
float &WeightValues::operator[](std::uint32_t point) {
    auto at = std::lower_bound(values_.begin(), values_.end(), point,
                               [](const Value &v, std::uint32_t p) { return v.first < p; });
    if (at == values_.end() || at->first != point)
        at = values_.insert(at, {point, 0.0f});
    return at->second;
}

const float *WeightValues::find(std::uint32_t point) const {
    auto at = std::lower_bound(values_.begin(), values_.end(), point,
                               [](const Value &v, std::uint32_t p) { return v.first < p; });
    return at != values_.end() && at->first == point ? &at->second : nullptr;
}

void WeightValues::sortAppended() {
    const auto byPoint = [](const Value &a, const Value &b) { return a.first < b.first; };
    // Both tests are needed: sorted values may still hold a point twice.
    if (std::is_sorted(values_.begin(), values_.end(), byPoint) &&
        std::adjacent_find(values_.begin(), values_.end(), [](const Value &a, const Value &b) {
            return a.first == b.first;
        }) == values_.end())
        return;
    std::stable_sort(values_.begin(), values_.end(), byPoint);
    // Of the values of one point the last appended holds: it is the last of its run.
    std::size_t kept = 0;
    // Appended (5, a), (2, b), (5, c) sort to (2, b), (5, a), (5, c); the middle one is skipped
    // because its successor has the same point, leaving two. `kept` never passes `i`, so no unread
    // value is overwritten.
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (i + 1 == values_.size() || values_[i + 1].first != values_[i].first)
            values_[kept++] = values_[i];
    values_.resize(kept);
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

std::size_t Object::addPolygon(std::uint32_t type, int layer, const std::vector<std::uint32_t> &pts,
                               const std::map<std::uint32_t, std::string> &tags) {
    // The count is stored in 16 bits, so 65536 would wrap to 0. The check comes before any change
    // to the object.
    if (pts.size() > 0xFFFF)
        throw std::length_error("a polygon of more than 65535 points");
    Polygon p;
    p.type = type;
    p.layer = layer;
    // Taken before the insert, while the list's size is still where this polygon's points will
    // start.
    p.first = static_cast<std::uint32_t>(polygonPoints.size());
    p.count = static_cast<std::uint16_t>(pts.size());
    polygonPoints.insert(polygonPoints.end(), pts.begin(), pts.end());
    polygons.push_back(p);
    for (const auto &[tagType, text] : tags)
        setTag(polygons.size() - 1, tagType, text);
    return polygons.size() - 1;
}

std::size_t Object::addSkelegon(int layer, Vec3 head, Vec3 tail, std::optional<std::string> name) {
    // Its own statement, so that the head gets the lower index: the order in which call arguments
    // are evaluated is not fixed.
    const std::uint32_t a = addPoint(layer, head);
    return addSkelegonBetween(layer, a, addPoint(layer, tail), std::move(name));
}

std::size_t Object::addSkelegonBetween(int layer, std::uint32_t head, std::uint32_t tail,
                                       std::optional<std::string> name) {
    std::map<std::uint32_t, std::string> tags;
    if (name)
        tags[kBone] = *name;
    return addPolygon(kBone, layer, {head, tail}, tags);
}

WeightMap &Object::weightMap(const std::string &name) {
    for (WeightMap &m : weightMaps)
        if (m.name == name)
            return m;
    // Growing the vector can move the maps, so a reference from an earlier call may no longer
    // hold.
    weightMaps.push_back({name, {}});
    return weightMaps.back();
}

const std::string *Object::tag(std::size_t polygon, std::uint32_t type) const {
    for (std::uint32_t e = polygons.at(polygon).tags; e != Polygon::kNoTag; e = tagEntries[e].next)
        if (tagEntries[e].type == type)
            return &tagTexts[tagEntries[e].text];
    return nullptr;
}

void Object::setTag(std::size_t polygon, std::uint32_t type, const std::string &text) {
    const std::uint32_t index = tagText(text);
    Polygon &p = polygons.at(polygon);
    for (std::uint32_t e = p.tags; e != Polygon::kNoTag; e = tagEntries[e].next)
        if (tagEntries[e].type == type) {
            // Only this entry changes its index: other polygons may share the old text.
            tagEntries[e].text = index;
            return;
        }
    pushTag(polygon, type, index);
}

void Object::pushTag(std::size_t polygon, std::uint32_t type, std::uint32_t text) {
    Polygon &p = polygons.at(polygon);
    tagEntries.push_back({type, text, p.tags});
    p.tags = static_cast<std::uint32_t>(tagEntries.size() - 1);
}

// `link` is the head or a kept entry's `next`, so taking out the first entry needs no case of its
// own. It stays put after an unlink, since it then names the next entry to test. The entry itself
// remains in tagEntries until packTags.
void Object::removeTag(std::size_t polygon, std::uint32_t type) {
    // Hidden entries of the type too, so that none shows through.
    for (std::uint32_t *link = &polygons.at(polygon).tags; *link != Polygon::kNoTag;)
        if (tagEntries[*link].type == type)
            *link = tagEntries[*link].next;
        else
            link = &tagEntries[*link].next;
}

void Object::packTags() {
    // Each entry's new place (four bytes an entry rather than a second list), the links moved
    // to the new places, then the entries moved along the permutation's cycles.
    constexpr std::uint32_t kNone = Polygon::kNoTag;
    std::vector<std::uint32_t> place(tagEntries.size(), kNone);
    std::uint32_t placed = 0;
    // With polygon 0 listing entries 2, 0 and polygon 1 entry 1, place becomes {1, 2, 0}.
    for (const Polygon &p : polygons)
        for (std::uint32_t e = p.tags; e != kNone; e = tagEntries[e].next)
            place[e] = placed++;
    const std::uint32_t linked = placed;
    // Unlinked entries get places too, because the swapping below ends only on a full permutation.
    for (std::uint32_t &at : place)
        if (at == kNone)
            at = placed++; // unlinked: moved past the end, then dropped
    for (TagEntry &entry : tagEntries)
        if (entry.next != kNone)
            entry.next = place[entry.next];
    for (Polygon &p : polygons)
        if (p.tags != kNone)
            p.tags = place[p.tags];
    // Each swap brings one entry to its final place: {1, 2, 0} becomes {2, 1, 0}, then {0, 1, 2}.
    for (std::uint32_t i = 0; i < place.size(); ++i)
        while (place[i] != i) {
            const std::uint32_t to = place[i];
            std::swap(tagEntries[i], tagEntries[to]);
            std::swap(place[i], place[to]);
        }
    tagEntries.resize(linked);
}

void Object::tagRefs(std::size_t polygon, TagRefs &out) const {
    out.clear();
    for (std::uint32_t e = polygons.at(polygon).tags; e != Polygon::kNoTag; e = tagEntries[e].next)
        addTagRef(out, tagEntries[e].type, &tagTexts[tagEntries[e].text]);
    sortTagRefs(out);
}

std::map<std::uint32_t, std::string> Object::tags(std::size_t polygon) const {
    std::map<std::uint32_t, std::string> out;
    // emplace leaves a type already present alone, so the newest entry wins.
    for (std::uint32_t e = polygons.at(polygon).tags; e != Polygon::kNoTag; e = tagEntries[e].next)
        out.emplace(tagEntries[e].type, tagTexts[tagEntries[e].text]);
    return out;
}

namespace {
std::uint32_t textHash(const std::string &text) {
    const std::size_t h = std::hash<std::string>{}(text);
    return std::uint32_t(h ^ (h >> 32));
}
} // namespace

// The mask needs a power of two as table size, and a search for a new text ends only because some
// slot is empty; the table itself must not have size 0. Comparing the stored hash first spares
// string comparisons.
std::size_t Object::tagTextSlot(const std::string &text, std::uint32_t hash) const {
    const std::size_t mask = tagTextSlots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = tagTextSlots_[at];
        if (slot == 0 || (std::uint32_t(slot >> 32) == hash && tagTexts[std::uint32_t(slot) - 1] == text))
            return at;
    }
}

// Indexes tagTexts[index], whose hash is given, unless an earlier text has its value.
void Object::indexTagText(std::uint32_t index, std::uint32_t hash) {
    // The first text makes 64 slots; once 32 are used, the next call makes 128, as 66 > 64.
    if (2 * (usedTextSlots_ + 1) > tagTextSlots_.size()) {
        std::vector<std::uint64_t> grown(std::max<std::size_t>(64, 2 * tagTextSlots_.size()), 0);
        const std::size_t mask = grown.size() - 1;
        for (std::uint64_t slot : tagTextSlots_)
            if (slot != 0) {
                std::size_t at = (slot >> 32) & mask;
                while (grown[at] != 0)
                    at = (at + 1) & mask;
                grown[at] = slot;
            }
        tagTextSlots_.swap(grown);
    }
    // Looked up after growing, since a slot's place depends on the table's size.
    const std::size_t at = tagTextSlot(tagTexts[index], hash);
    if (tagTextSlots_[at] == 0) {
        // Adding 1 keeps the entry for text 0 with hash 0 apart from an empty slot.
        tagTextSlots_[at] = std::uint64_t(hash) << 32 | (index + 1);
        ++usedTextSlots_;
    }
}

std::uint32_t Object::tagText(const std::string &text) {
    // An edit of many polygons sets one text on each: the last text found is tried first.
    if (lastTagText_ < tagTexts.size() && tagTexts[lastTagText_] == text)
        return lastTagText_;
    // Texts added outside this function (a copy's, a loader's) are indexed on first need.
    for (; indexedTexts_ < tagTexts.size(); ++indexedTexts_)
        indexTagText(std::uint32_t(indexedTexts_), textHash(tagTexts[indexedTexts_]));
    const std::uint32_t hash = textHash(text);
    if (!tagTextSlots_.empty()) {
        const std::uint64_t slot = tagTextSlots_[tagTextSlot(text, hash)];
        if (slot != 0)
            return lastTagText_ = std::uint32_t(slot) - 1;
    }
    // Stored before it is indexed, as indexTagText reads it from tagTexts. The loop above has
    // brought indexedTexts_ to exactly this text's index.
    tagTexts.push_back(text);
    indexTagText(std::uint32_t(indexedTexts_++), hash);
    return lastTagText_ = std::uint32_t(tagTexts.size() - 1);
}

bool Object::sameContent(const Object &o) const {
    if (!(layers == o.layers && points == o.points && weightMaps == o.weightMaps &&
          polygons.size() == o.polygons.size()))
        return false;
    // Points and tags are compared by value, since equal polygons may have different ranges and
    // list orders. Hidden tags do not count.
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const Polygon &p = polygons[i], &q = o.polygons[i];
        const PointList a = pointsOf(p), b = o.pointsOf(q);
        if (p.type != q.type || p.layer != q.layer || p.flags != q.flags || p.fileFlags != q.fileFlags ||
            !std::equal(a.begin(), a.end(), b.begin(), b.end()) || tags(i) != o.tags(i))
            return false;
    }
    return true;
}

} // namespace sim
