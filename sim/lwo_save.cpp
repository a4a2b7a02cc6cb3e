// The saver of object files: a loaded object written back chunk by chunk as it was read but for
// what changed, and a new object written whole.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/lwo_chunks.h"
#include "sim/lwo_file.h"

namespace sim {

using namespace lwo;

namespace {

// Big-endian writing.
class Writer {
public:
    std::string bytes;
    void u2(std::uint32_t v) { put(v, 2); }
    void u4(std::uint32_t v) { put(v, 4); }
    void f4(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u4(bits);
    }
    void vec12(const Vec3 &v) { f4(v[0]), f4(v[1]), f4(v[2]); }
    void vx(std::uint32_t v) {
        if (v < 0xFF00)
            u2(v);
        else
            u4(v | 0xFF000000u);
    }
    void s0(const std::string &text) {
        bytes += text;
        bytes.push_back('\0');
        if (bytes.size() % 2)
            bytes.push_back('\0');
    }
    void chunk(std::uint32_t id, const std::string &data) {
        u4(id);
        u4(static_cast<std::uint32_t>(data.size()));
        bytes += data;
        if (data.size() % 2)
            bytes.push_back('\0');
    }

private:
    void put(std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
};

// A layer's LAYR chunk data: number, flags, pivot, name and, when it has one, its parent.
void writeLayer(Writer &w, const Layer &layer) {
    w.u2(static_cast<std::uint32_t>(layer.number));
    w.u2(layer.flags);
    w.vec12(layer.pivot);
    w.s0(layer.name);
    if (layer.parent)
        w.u2(static_cast<std::uint32_t>(*layer.parent) & 0xFFFF); // -1 as 0xFFFF
}

bool storableText(const std::string &text) { return text.find('\0') == std::string::npos; }

// The chunks of a loaded object's file as the saver writes them from the object as it is now:
// each the same bytes when what it holds is unchanged.
class Rewriter {
public:
    Rewriter(const Object &object, const ObjectFile &file) : o_(object), f_(file) {}

    // True when the object's layers, points and polygons still lie as the file has them, so
    // that the file's indices still name them.
    bool matches() const {
        const std::vector<std::size_t> &first = f_.layerFirstPoint;
        if (o_.layers.size() + 1 != first.size() || o_.points.size() != f_.points ||
            o_.polygons.size() != f_.polygons || o_.weightMaps.size() < f_.weightMaps)
            return false;
        for (std::size_t s = 0; s < o_.layers.size(); ++s)
            for (std::size_t i = first[s]; i < first[s + 1]; ++i)
                if (o_.points[i].layer != o_.layers[s].number)
                    return false;
        for (const ObjectFile::Chunk &c : f_.chunks) {
            if (c.kind != ObjectFile::kPolygons)
                continue;
            for (std::size_t i = c.first; i < c.first + c.count; ++i) {
                const Polygon &p = o_.polygons[i];
                if (p.layer != o_.layers[c.layer].number || p.type != c.type || (p.flags & kDeleted) ||
                    p.count > 0x3FF || std::size_t{p.first} + p.count > o_.polygonPoints.size())
                    return false;
                for (std::uint32_t point : o_.pointsOf(p))
                    if (point < first[c.layer] || point >= first[c.layer + 1])
                        return false;
            }
        }
        return true;
    }

    // Gathers what the chunks are written from; false with `error` for what cannot be stored.
    bool prepare(std::string &error) {
        for (const Layer &layer : o_.layers) {
            if (layer.number < 0 || layer.number > 0xFFFF ||
                (layer.parent && (*layer.parent < -1 || *layer.parent > 0xFFFF))) {
                error = "layer number " + std::to_string(layer.number) + " or its parent is out of range";
                return false;
            }
            if (!storableText(layer.name)) {
                error = "a layer name holds a NUL character";
                return false;
            }
        }
        // Tag texts keep their indices; a text new to the file takes the next one, in order of use.
        saved_.assign(o_.tagTexts.size(), kNone32);
        for (std::size_t i = 0; i < f_.keptTexts && i < saved_.size(); ++i)
            saved_[i] = static_cast<std::uint32_t>(i);
        // Each polygon's tag goes to the last PTAG of its group and type whose entries' range
        // holds it (where the file had it, as a later PTAG overrides an earlier), else to the
        // last of them, else to a PTAG of its own.
        tagData_.assign(f_.chunks.size(), {});
        for (std::size_t i = 0; i < f_.chunks.size(); ++i) {
            if (f_.chunks[i].kind == ObjectFile::kPolygonTags)
                tagChunks_[key(f_.chunks[i].group, f_.chunks[i].type)].push_back(i);
            if (f_.chunks[i].kind == ObjectFile::kTags)
                lastTags_ = i;
        }
        for (std::size_t g = 0; g < f_.groups.size(); ++g) {
            std::uint32_t number = 0;
            for (std::uint32_t pols : f_.groups[g].pols) {
                const ObjectFile::Chunk &c = f_.chunks[pols];
                for (std::size_t i = c.first; i < c.first + c.count; ++i, ++number) {
                    seen_.clear();
                    for (std::uint32_t e = o_.polygons[i].tags; e != Polygon::kNoTag;
                         e = o_.tagEntries[e].next) {
                        const Object::TagEntry &entry = o_.tagEntries[e];
                        if (std::find(seen_.begin(), seen_.end(), entry.type) != seen_.end())
                            continue; // hidden by a newer one of its type
                        seen_.push_back(entry.type);
                        std::uint32_t &index = saved_[entry.text];
                        if (index == kNone32) {
                            if (!storableText(o_.tagTexts[entry.text])) {
                                error = "a " + codeText(entry.type) + " tag text holds a NUL character";
                                return false;
                            }
                            index = static_cast<std::uint32_t>(f_.texts + added_.size());
                            if (index > 0xFFFF) {
                                error = "more than 65535 distinct tag texts";
                                return false;
                            }
                            added_.push_back(entry.text);
                        }
                        Writer &w = tagWriter(std::uint32_t(g), entry.type, number);
                        if (w.bytes.empty())
                            w.u4(entry.type);
                        w.vx(number);
                        w.u2(index);
                    }
                }
            }
        }
        for (Writer &w : tagData_)
            w.bytes.shrink_to_fit(); // grown by doubling; kept while the file is written
        // Each weight map's values by layer: runs of its values, which are in point order.
        const std::vector<std::size_t> &first = f_.layerFirstPoint;
        for (std::size_t m = 0; m < o_.weightMaps.size(); ++m) {
            const WeightMap &map = o_.weightMaps[m];
            if (!storableText(map.name)) {
                error = "a weight map name holds a NUL character";
                return false;
            }
            if (!map.values.empty() && map.values.back().first >= o_.points.size()) {
                error = "weight map " + shown(map.name) + " has a value for point " +
                        std::to_string(map.values.back().first) + ", which does not exist";
                return false;
            }
            std::size_t layer = 0, at = 0;
            for (auto v = map.values.begin(); v != map.values.end(); ++v, ++at) {
                while (v->first >= first[layer + 1])
                    ++layer;
                if (weights_.empty() || weights_.back().map != m || weights_.back().layer != layer)
                    weights_.push_back({std::uint32_t(m), std::uint32_t(layer), at, at});
                weights_.back().end = at + 1;
            }
        }
        return true;
    }

    // True for a PTAG that shares its group's tags of its type with another PTAG.
    bool sharesTags(std::size_t chunk) const {
        const ObjectFile::Chunk &c = f_.chunks[chunk];
        if (c.kind != ObjectFile::kPolygonTags)
            return false;
        const auto found = tagChunks_.find(key(c.group, c.type));
        return found != tagChunks_.end() && found->second.size() > 1;
    }

    // The chunk's data as written from the object now.
    std::string data(std::size_t chunk) const {
        const ObjectFile::Chunk &c = f_.chunks[chunk];
        Writer w;
        switch (c.kind) {
        case ObjectFile::kRaw: return f_.bytes(c.data);
        case ObjectFile::kTags:
            for (std::size_t i = c.first; i < c.first + c.count; ++i)
                w.s0(o_.tagTexts[i]);
            if (chunk == lastTags_)
                for (std::uint32_t text : added_)
                    w.s0(o_.tagTexts[text]);
            break;
        case ObjectFile::kLayer: writeLayer(w, o_.layers[c.layer]); break;
        case ObjectFile::kPoints:
            for (std::size_t i = c.first; i < c.first + c.count; ++i)
                w.vec12(o_.points[i].position);
            break;
        case ObjectFile::kPolygons:
            // Its size when every index is short, so that a large chunk is not grown by doubling.
            w.bytes.reserve(4 + 2 * std::size_t{c.count} +
                            2 * (c.count ? std::size_t{o_.polygons[c.first + c.count - 1].first} +
                                               o_.polygons[c.first + c.count - 1].count -
                                               o_.polygons[c.first].first
                                         : 0));
            w.u4(c.type);
            for (std::size_t i = c.first; i < c.first + c.count; ++i) {
                const Polygon &p = o_.polygons[i];
                w.u2(std::uint32_t{p.count} | std::uint32_t{p.fileFlags} << 10);
                for (std::uint32_t point : o_.pointsOf(p))
                    w.vx(static_cast<std::uint32_t>(point - f_.layerFirstPoint[c.layer]));
            }
            break;
        case ObjectFile::kPolygonTags:
            if (!tagData_[chunk].bytes.empty())
                return tagData_[chunk].bytes;
            w.u4(c.type);
            break;
        case ObjectFile::kWeights: weightMap(w, c.type, c.layer); break;
        case ObjectFile::kPolygonWeights: {
            // Its type, dimension and name, then the values as they were.
            const std::string &data = f_.bytes(c.data);
            const std::size_t nameEnd = data.find('\0', 6);
            const std::string &name = o_.weightMaps[c.type].name;
            if (data.compare(6, nameEnd - 6, name) == 0)
                return data;
            w.bytes = data.substr(0, 6);
            w.s0(name);
            w.bytes.append(data, (nameEnd + 2) & ~std::size_t{1}, std::string::npos);
            break;
        }
        }
        return std::move(w.bytes);
    }

    // The file as it is to be saved.
    std::string file() const {
        // Chunks the file has no place for yet: a tag type new to a group of polygons goes after
        // the group's last chunk, a weight map new to a layer after the layer's last points or
        // weights, and TAGS, when the file had none, before the first layer.
        std::vector<std::vector<std::pair<std::uint32_t, std::string>>> after(f_.chunks.size());
        std::set<std::pair<std::uint32_t, std::uint32_t>> tagChunks, mapChunks;
        std::vector<std::size_t> groupEnd(f_.groups.size()), layerEnd(o_.layers.size(), kNone);
        std::size_t firstLayer = kNone;
        for (std::size_t i = 0; i < f_.chunks.size(); ++i) {
            const ObjectFile::Chunk &c = f_.chunks[i];
            if (c.kind == ObjectFile::kPolygons || c.kind == ObjectFile::kPolygonTags)
                groupEnd[c.group] = i;
            if (c.kind == ObjectFile::kPolygonTags)
                tagChunks.insert({c.group, c.type});
            if (c.kind == ObjectFile::kWeights)
                mapChunks.insert({c.type, c.layer});
            if (c.kind == ObjectFile::kLayer && firstLayer == kNone)
                firstLayer = i;
            if (c.kind == ObjectFile::kLayer && layerEnd[c.layer] == kNone)
                layerEnd[c.layer] = i;
            if (c.kind == ObjectFile::kPoints || c.kind == ObjectFile::kWeights)
                layerEnd[c.layer] = i;
        }
        for (const auto &[groupType, w] : newTags_)
            after[groupEnd[groupType.first]].push_back({fourcc("PTAG"), w.bytes});
        std::vector<bool> hasValues(o_.weightMaps.size());
        for (const Run &r : weights_) {
            hasValues[r.map] = true;
            if (!mapChunks.count({r.map, r.layer})) {
                Writer w;
                weightMap(w, r.map, r.layer);
                after[layerEnd[r.layer]].push_back({fourcc("VMAP"), std::move(w.bytes)});
            }
        }
        // A new map without values is named in the first layer, so that it is kept.
        for (std::uint32_t m = std::uint32_t(f_.weightMaps); m < o_.weightMaps.size() && !o_.layers.empty();
             ++m)
            if (!hasValues[m]) {
                Writer w;
                weightMap(w, m, 0);
                after[layerEnd[0]].push_back({fourcc("VMAP"), std::move(w.bytes)});
            }
        Writer newTags;
        if (lastTags_ == kNone)
            for (std::uint32_t text : added_)
                newTags.s0(o_.tagTexts[text]);

        std::set<std::uint64_t> changedTags;
        for (std::size_t i = 0; i < f_.chunks.size(); ++i)
            if (f_.chunks[i].shared && data(i) != f_.bytes(f_.chunks[i].written))
                changedTags.insert(key(f_.chunks[i].group, f_.chunks[i].type));

        // Room for the file as it was and an eighth more, the FORM's header first: a large file
        // is then neither copied as it grows nor once more at the end.
        std::size_t was = 12;
        for (const ObjectFile::Chunk &c : f_.chunks)
            was += 8 + c.length + (c.padded ? 1 : 0);
        Writer out;
        out.bytes.reserve(was + was / 8 + f_.trailing.size());
        out.u4(fourcc("FORM"));
        out.u4(0); // its length, set below
        out.u4(f_.formType);
        for (std::size_t i = 0; i < f_.chunks.size(); ++i) {
            const ObjectFile::Chunk &c = f_.chunks[i];
            if (i == firstLayer && !newTags.bytes.empty())
                out.chunk(fourcc("TAGS"), newTags.bytes);
            if (c.kind == ObjectFile::kRaw) {
                put(out, c.id, f_.bytes(c.data), c);
            } else {
                const std::string now = data(i);
                // PTAGs that share their polygons' tags of a type stand or change together:
                // one holds what another's bytes override.
                if (c.differs &&
                    (c.shared ? !changedTags.count(key(c.group, c.type)) : now == f_.bytes(c.written)))
                    put(out, c.id, f_.bytes(c.data), c);
                else if (!(c.kind == ObjectFile::kPolygonTags && now.size() == 4 && c.length > 4))
                    put(out, c.id, now, c); // a PTAG whose tags are all gone is dropped
            }
            for (const auto &[id, data] : after[i])
                out.chunk(id, data);
        }
        Writer length;
        length.u4(static_cast<std::uint32_t>(out.bytes.size() - 8));
        out.bytes.replace(4, 4, length.bytes);
        out.bytes += f_.trailing;
        return std::move(out.bytes);
    }

private:
    static constexpr std::uint32_t kNone32 = ~std::uint32_t{0};
    static constexpr std::size_t kNone = ~std::size_t{0};

    // A map's values in a layer: a run of its values. Kept by map and layer.
    struct Run {
        std::uint32_t map, layer;
        std::size_t begin, end;
    };

    const Run *run(std::uint32_t map, std::uint32_t layer) const {
        const auto at = std::lower_bound(weights_.begin(), weights_.end(), std::make_pair(map, layer),
                                         [](const Run &r, const std::pair<std::uint32_t, std::uint32_t> &k) {
                                             return std::make_pair(r.map, r.layer) < k;
                                         });
        return at != weights_.end() && at->map == map && at->layer == layer ? &*at : nullptr;
    }

    void weightMap(Writer &w, std::uint32_t m, std::uint32_t layer) const {
        const WeightMap &map = o_.weightMaps[m];
        w.u4(kWeight);
        w.u2(1);
        w.s0(map.name);
        const Run *values = run(m, layer);
        if (!values)
            return;
        for (auto v = map.values.begin() + std::ptrdiff_t(values->begin),
                  end = map.values.begin() + std::ptrdiff_t(values->end);
             v != end; ++v) {
            w.vx(static_cast<std::uint32_t>(v->first - f_.layerFirstPoint[layer]));
            w.f4(v->second);
        }
    }

    // A chunk with its pad byte as the file had it: the last chunk may have none.
    static void put(Writer &out, std::uint32_t id, const std::string &data, const ObjectFile::Chunk &c) {
        out.u4(id);
        out.u4(static_cast<std::uint32_t>(data.size()));
        out.bytes += data;
        if (data.size() % 2 && (c.padded || data.size() != c.length))
            out.bytes.push_back(c.padded && data.size() == c.length ? c.pad : '\0');
    }

    const Object &o_;
    const ObjectFile &f_;
    std::vector<std::uint32_t> saved_; // each tag text's index in the saved TAGS
    std::vector<std::uint32_t> added_; // the texts new to the file, in their order there
    std::vector<std::uint32_t> seen_;  // the tag types of one polygon met so far
    static std::uint64_t key(std::uint32_t group, std::uint32_t type) {
        return std::uint64_t{group} << 32 | type;
    }

    // Where the tag of that type of the group's polygon `number` is written.
    Writer &tagWriter(std::uint32_t group, std::uint32_t type, std::uint32_t number) {
        const auto found = tagChunks_.find(key(group, type));
        if (found == tagChunks_.end())
            return newTags_[{group, type}];
        const std::vector<std::size_t> &chunks = found->second;
        if (chunks.size() == 1)
            return tagData_[chunks[0]];
        // Several: the last holding the number, found through a table of the group's numbers
        // painted once, latest chunk first, each number once.
        std::vector<std::uint32_t> &owner = owners_[key(group, type)];
        if (owner.empty()) {
            std::size_t count = 0;
            for (std::uint32_t pols : f_.groups[group].pols)
                count += f_.chunks[pols].count;
            owner.assign(count, std::uint32_t(chunks.size() - 1));
            std::vector<std::size_t> next(count + 1); // the next number not yet painted
            for (std::size_t n = 0; n <= count; ++n)
                next[n] = n;
            const auto unpainted = [&](std::size_t n) {
                std::size_t root = n;
                while (next[root] != root)
                    root = next[root];
                while (next[n] != root)
                    n = std::exchange(next[n], root);
                return root;
            };
            for (std::size_t k = chunks.size(); k-- > 0;) {
                const ObjectFile::Chunk &c = f_.chunks[chunks[k]];
                const std::size_t end = std::min<std::size_t>(count, std::size_t{c.first} + c.count);
                for (std::size_t n = unpainted(std::min<std::size_t>(c.first, count)); n < end;
                     n = unpainted(n + 1)) {
                    owner[n] = std::uint32_t(k);
                    next[n] = n + 1;
                }
            }
        }
        return tagData_[chunks[owner[number]]];
    }

    std::vector<Writer> tagData_;                                           // by chunk: a PTAG's data
    std::map<std::pair<std::uint32_t, std::uint32_t>, Writer> newTags_;     // (group, type) with no PTAG
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> tagChunks_; // (group, type): its PTAGs
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>
        owners_; // (group, type): number -> one of them
    std::vector<Run> weights_;
    std::size_t lastTags_ = kNone; // the last TAGS chunk
};

} // namespace

void lwo::keepUnusualChunks(Input &in, std::size_t end, Object &object, ObjectFile &file) {
    Rewriter rewriter(object, file);
    std::string error;
    if (!rewriter.matches() || !rewriter.prepare(error)) {
        object.file.reset();
        return;
    }
    std::size_t index = 0;
    forEachChunk(in, end, [&](std::uint32_t, Reader r, std::uint32_t, int) {
        ObjectFile::Chunk &c = file.chunks[index];
        // Points are always written as read.
        if (c.kind != ObjectFile::kRaw && c.kind != ObjectFile::kPoints) {
            std::string written = rewriter.data(index);
            c.shared = rewriter.sharesTags(index);
            c.differs = !r.holds(written);
            if (c.differs)
                c.data = file.keep(r.rest());
            if (c.differs || c.shared)
                c.written = file.keep(std::move(written));
        }
        ++index;
    });
}

namespace {

// A new object's file.
bool writeNew(const Object &object, std::string &bytes, std::string &error) {
    // Tag texts in order of first use.
    std::vector<std::string> tags;
    std::map<std::string, std::uint32_t> tagIndex;
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        if (object.polygons[i].flags & kDeleted)
            continue;
        for (const auto &[type, text] : object.tags(i)) {
            if (!storableText(text)) {
                error = "a " + codeText(type) + " tag text holds a NUL character";
                return false;
            }
            if (tagIndex.emplace(text, static_cast<std::uint32_t>(tags.size())).second)
                tags.push_back(text);
        }
    }
    if (tags.size() > 0xFFFF) {
        error = "more than 65535 distinct tag texts";
        return false;
    }
    // Each layer's points, polygons (by type, in order of first appearance) and weights,
    // gathered in one pass over each list.
    constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<std::size_t> slotOf(kLayerNumbers, kNone); // layer number -> index in layers
    const auto slotOfNumber = [&](int number) {
        return number >= 0 && std::size_t(number) < kLayerNumbers ? slotOf[std::size_t(number)] : kNone;
    };
    for (std::size_t slot = 0; slot < object.layers.size(); ++slot) {
        const Layer &layer = object.layers[slot];
        if (layer.number < 0 || layer.number > 0xFFFF || slotOf[std::size_t(layer.number)] != kNone) {
            error = "layer number " + std::to_string(layer.number) + " is out of range or repeated";
            return false;
        }
        slotOf[std::size_t(layer.number)] = slot;
        if (layer.parent && (*layer.parent < -1 || *layer.parent > 0xFFFF)) {
            error = "layer " + std::to_string(layer.number) + " has a parent out of range";
            return false;
        }
        if (!storableText(layer.name)) {
            error = "a layer name holds a NUL character";
            return false;
        }
    }
    for (const WeightMap &map : object.weightMaps)
        if (!storableText(map.name)) {
            error = "a weight map name holds a NUL character";
            return false;
        }
    const std::size_t layerCount = object.layers.size();
    const std::size_t pointCount = object.points.size();
    std::vector<std::vector<std::uint32_t>> layerPoints(layerCount);
    std::vector<std::uint32_t> local(pointCount); // object point index -> layer index
    std::vector<std::size_t> pointSlot(pointCount);
    for (std::uint32_t i = 0; i < pointCount; ++i) {
        const std::size_t slot = slotOfNumber(object.points[i].layer);
        if (slot == kNone) {
            error =
                "a point lies in layer " + std::to_string(object.points[i].layer) + ", which does not exist";
            return false;
        }
        pointSlot[i] = slot;
        local[i] = static_cast<std::uint32_t>(layerPoints[slot].size());
        layerPoints[slot].push_back(i);
    }
    struct TypeGroup {
        std::uint32_t type;
        std::vector<std::size_t> polygons;
    };
    std::vector<std::vector<TypeGroup>> layerPolygons(layerCount);
    std::vector<std::map<std::uint32_t, std::size_t>> groupOf(layerCount);
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const Polygon &polygon = object.polygons[i];
        const std::size_t slot = slotOfNumber(polygon.layer);
        if (slot == kNone) {
            error = "a polygon lies in layer " + std::to_string(polygon.layer) + ", which does not exist";
            return false;
        }
        for (std::uint32_t point : object.pointsOf(polygon))
            if (point >= pointCount) {
                error = "a polygon uses point " + std::to_string(point) + ", which does not exist";
                return false;
            }
        if (polygon.flags & kDeleted)
            continue;
        std::vector<TypeGroup> &groups = layerPolygons[slot];
        const auto group = groupOf[slot].emplace(polygon.type, groups.size());
        if (group.second)
            groups.push_back({polygon.type, {}});
        groups[group.first->second].polygons.push_back(i);
    }
    struct Weight {
        std::size_t map;
        std::uint32_t point; // in the layer
        float value;
    };
    std::vector<std::vector<Weight>> layerWeights(layerCount); // by map, then point
    for (std::size_t m = 0; m < object.weightMaps.size(); ++m) {
        const WeightMap &map = object.weightMaps[m];
        if (!map.values.empty() && map.values.back().first >= pointCount) {
            error = "weight map " + shown(map.name) + " has a value for point " +
                    std::to_string(map.values.back().first) + ", which does not exist";
            return false;
        }
        for (const auto &[point, value] : map.values)
            layerWeights[pointSlot[point]].push_back({m, local[point], value});
    }

    Writer file;
    Writer tagData;
    for (const std::string &text : tags)
        tagData.s0(text);
    file.chunk(fourcc("TAGS"), tagData.bytes);

    for (std::size_t slot = 0; slot < layerCount; ++slot) {
        const Layer &layer = object.layers[slot];
        Writer l;
        writeLayer(l, layer);
        file.chunk(fourcc("LAYR"), l.bytes);

        if (layerPoints[slot].size() > 0xFFFFFF) {
            error = "layer " + std::to_string(layer.number) + " has too many points";
            return false;
        }
        Writer points;
        for (std::uint32_t i : layerPoints[slot])
            points.vec12(object.points[i].position);
        file.chunk(fourcc("PNTS"), points.bytes);

        // The first layer names every map, so that maps keep their order and empty ones; the
        // others only those with values in them.
        const std::vector<Weight> &weights = layerWeights[slot];
        std::size_t next = 0;
        const auto writeMap = [&](std::size_t m) {
            Writer v;
            v.u4(kWeight);
            v.u2(1);
            v.s0(object.weightMaps[m].name);
            for (; next < weights.size() && weights[next].map == m; ++next) {
                v.vx(weights[next].point);
                v.f4(weights[next].value);
            }
            file.chunk(fourcc("VMAP"), v.bytes);
        };
        if (slot == 0)
            for (std::size_t m = 0; m < object.weightMaps.size(); ++m)
                writeMap(m);
        else
            while (next < weights.size())
                writeMap(weights[next].map);

        // One POLS per polygon type in order of first appearance, each with its PTAGs.
        for (const TypeGroup &group : layerPolygons[slot]) {
            Writer pols;
            pols.u4(group.type);
            std::map<std::uint32_t, Writer> ptags;
            std::uint32_t count = 0;
            for (std::size_t i : group.polygons) {
                const PointList points = object.pointsOf(i);
                if (points.size() > 0x3FF) {
                    error = "a polygon has more than 1023 points";
                    return false;
                }
                pols.u2(static_cast<std::uint32_t>(points.size()));
                for (std::uint32_t point : points) {
                    if (pointSlot[point] != slot) {
                        error = "a polygon of layer " + std::to_string(layer.number) + " uses point " +
                                std::to_string(point) + " of another layer";
                        return false;
                    }
                    pols.vx(local[point]);
                }
                for (const auto &[tagType, text] : object.tags(i)) {
                    Writer &w = ptags[tagType];
                    if (w.bytes.empty())
                        w.u4(tagType);
                    w.vx(count);
                    w.u2(tagIndex.at(text));
                }
                ++count;
            }
            file.chunk(fourcc("POLS"), pols.bytes);
            for (const auto &entry : ptags)
                file.chunk(fourcc("PTAG"), entry.second.bytes);
        }
    }

    Writer form;
    form.u4(fourcc("FORM"));
    form.u4(static_cast<std::uint32_t>(file.bytes.size() + 4));
    form.u4(fourcc("LWO2"));
    bytes = form.bytes + file.bytes;
    return true;
}

} // namespace

bool writeObject(const Object &object, std::string &bytes, std::string &error) {
    if (object.file) {
        Rewriter rewriter(object, *object.file);
        if (rewriter.matches()) {
            if (!rewriter.prepare(error))
                return false;
            bytes = rewriter.file();
            return true;
        }
    }
    return writeNew(object, bytes, error);
}

bool saveObject(const Object &object, const std::string &path, std::string &error) {
    std::string bytes;
    if (!writeObject(object, bytes, error)) {
        error = escaped(path) + ": " + error;
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

} // namespace sim
