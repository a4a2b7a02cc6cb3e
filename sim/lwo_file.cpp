#include "sim/lwo_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace sim {

namespace {

// Bounded big-endian reading of one chunk's data.
class Reader {
public:
    Reader(const std::string &bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {}

    std::size_t left() const { return end_ - pos_; }
    bool atEnd() const { return pos_ == end_; }

    bool u2(std::uint32_t &v) { return uint(2, v); }
    bool u4(std::uint32_t &v) { return uint(4, v); }
    bool f4(float &v) {
        std::uint32_t bits = 0;
        if (!u4(bits))
            return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool vec12(Vec3 &v) { return f4(v[0]) && f4(v[1]) && f4(v[2]); }
    // The variable-length index: two bytes below 0xFF00, else four with 0xFF first.
    bool vx(std::uint32_t &v) {
        if (left() < 1)
            return false;
        if (static_cast<std::uint8_t>(bytes_[pos_]) != 0xFF)
            return u2(v);
        if (!u4(v))
            return false;
        v &= 0x00FFFFFFu;
        return true;
    }
    // A NUL-terminated text padded to an even length.
    bool s0(std::string &text) {
        const void *nul = std::memchr(bytes_.data() + pos_, 0, left());
        if (!nul)
            return false;
        const std::size_t length = static_cast<const char *>(nul) - (bytes_.data() + pos_);
        text.assign(bytes_, pos_, length);
        const std::size_t padded = (length + 2) & ~std::size_t{1};
        if (padded > left())
            return false;
        pos_ += padded;
        return true;
    }

private:
    bool uint(int n, std::uint32_t &v) {
        if (left() < static_cast<std::size_t>(n))
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    const std::string &bytes_;
    std::size_t pos_, end_;
};

// A code as text for messages: its four characters when printable, else hexadecimal.
std::string codeText(std::uint32_t code) {
    const std::string text = fourccText(code);
    for (char c : text)
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
    return "'" + text + "'";
}

// A text from the file, made safe for a one-line message.
std::string shown(const std::string &text) {
    std::string out = "'" + text.substr(0, 64) + (text.size() > 64 ? "...'" : "'");
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

struct Failure {
    std::string what;
};

// Loads chunk by chunk into the object; raises Failure with the fault.
class Loader {
public:
    Loader(const std::string &bytes, Object &out) : bytes_(bytes), out_(out) {}

    void run() {
        if (bytes_.size() < 12)
            fail("too short for an object file (" + std::to_string(bytes_.size()) + " bytes)");
        Reader head(bytes_, 0, 12);
        std::uint32_t form = 0, size = 0, type = 0;
        head.u4(form), head.u4(size), head.u4(type);
        if (form != fourcc("FORM"))
            fail("not an IFF file (no FORM at the start)");
        if (type != fourcc("LWO2"))
            fail("not an LWO2 object (form type " + codeText(type) + ")");
        if (size < 4)
            fail("FORM size " + std::to_string(size) + " is too small");
        if (std::size_t{size} + 8 > bytes_.size())
            fail("file ends inside the FORM (size " + std::to_string(size) + ", " +
                 std::to_string(bytes_.size() - 8) + " bytes present)");
        const std::size_t end = std::size_t{size} + 8;
        std::size_t pos = 12;
        while (pos < end) {
            if (end - pos < 8)
                fail("file ends inside a chunk header at byte " + std::to_string(pos));
            Reader header(bytes_, pos, pos + 8);
            std::uint32_t id = 0, length = 0;
            header.u4(id), header.u4(length);
            const std::size_t begin = pos + 8;
            if (length > end - begin)
                fail(codeText(id) + " chunk of " + std::to_string(length) +
                     " bytes runs past the end of the file");
            chunk(id, Reader(bytes_, begin, begin + length), length);
            pos = begin + length + (length & 1);
        }
    }

private:
    [[noreturn]] static void fail(const std::string &what) { throw Failure{what}; }

    void chunk(std::uint32_t id, Reader r, std::uint32_t length) {
        chunkName_ = codeText(id);
        if (id == fourcc("TAGS"))
            readTags(r);
        else if (id == fourcc("LAYR"))
            readLayer(r);
        else if (id == fourcc("PNTS"))
            readPoints(r, length);
        else if (id == fourcc("POLS"))
            readPolygons(r);
        else if (id == fourcc("PTAG"))
            readPolygonTags(r);
        else if (id == fourcc("VMAP"))
            readVertexMap(r);
    }

    [[noreturn]] void bad(const std::string &what) const { fail(chunkName_ + " chunk: " + what); }

    void needLayer() const {
        if (!layer_)
            bad("comes before any LAYR");
    }

    void readTags(Reader &r) {
        while (!r.atEnd()) {
            std::string text;
            if (!r.s0(text))
                bad("tag " + std::to_string(tags_.size()) + " is not a terminated text");
            tags_.push_back(text);
        }
    }

    void readLayer(Reader &r) {
        Layer layer;
        std::uint32_t number = 0, flags = 0;
        if (!r.u2(number) || !r.u2(flags) || !r.vec12(layer.pivot) || !r.s0(layer.name))
            bad("too short");
        layer.number = static_cast<int>(number);
        layer.flags = static_cast<std::uint16_t>(flags);
        if (!r.atEnd()) {
            std::uint32_t parent = 0;
            if (r.left() != 2 || !r.u2(parent))
                bad("has " + std::to_string(r.left()) + " bytes after its name; a parent takes 2");
            layer.parent = static_cast<int>(parent);
        }
        if (out_.layer(layer.number))
            bad("layer number " + std::to_string(layer.number) + " appears twice");
        out_.layers.push_back(layer);
        layer_ = &out_.layers.back();
        layerPoints_.clear();
        kindPolygons_.clear();
    }

    void readPoints(Reader &r, std::uint32_t length) {
        needLayer();
        if (length % 12 != 0)
            bad("size " + std::to_string(length) + " is not a multiple of 12");
        while (!r.atEnd()) {
            Vec3 v{};
            r.vec12(v);
            layerPoints_.push_back(out_.addPoint(layer_->number, v));
        }
    }

    std::uint32_t pointIndex(Reader &r, const std::string &where) const {
        std::uint32_t index = 0;
        if (!r.vx(index))
            bad("ends inside " + where);
        if (index >= layerPoints_.size())
            bad(where + " uses point " + std::to_string(index) + " of " +
                std::to_string(layerPoints_.size()) + " in the layer");
        return layerPoints_[index];
    }

    void readPolygons(Reader &r) {
        needLayer();
        std::uint32_t type = 0;
        if (!r.u4(type))
            bad("too short for its polygon type");
        kindPolygons_.clear();
        kindType_ = type;
        // Earlier polygons of this type in the layer keep their indices for PTAG.
        for (std::size_t i = 0; i < out_.polygons.size(); ++i)
            if (out_.polygons[i].layer == layer_->number && out_.polygons[i].type == type)
                kindPolygons_.push_back(i);
        while (!r.atEnd()) {
            std::uint32_t word = 0;
            const std::string where = "polygon " + std::to_string(kindPolygons_.size());
            if (!r.u2(word))
                bad("ends inside " + where);
            std::vector<std::uint32_t> points(word & 0x3FF);
            for (std::uint32_t &p : points)
                p = pointIndex(r, where);
            kindPolygons_.push_back(out_.addPolygon(type, layer_->number, std::move(points)));
        }
    }

    void readPolygonTags(Reader &r) {
        needLayer();
        std::uint32_t type = 0;
        if (!r.u4(type))
            bad("too short for its tag type");
        while (!r.atEnd()) {
            std::uint32_t polygon = 0, tag = 0;
            if (!r.vx(polygon) || !r.u2(tag))
                bad("ends inside an entry");
            if (polygon >= kindPolygons_.size())
                bad("polygon " + std::to_string(polygon) + " of " +
                    std::to_string(kindPolygons_.size()) + " " + codeText(kindType_) +
                    " polygons in the layer");
            if (tag >= tags_.size())
                bad("tag " + std::to_string(tag) + " of " + std::to_string(tags_.size()) +
                    " in TAGS");
            out_.polygons[kindPolygons_[polygon]].tags[type] = tags_[tag];
        }
    }

    void readVertexMap(Reader &r) {
        needLayer();
        std::uint32_t type = 0, dimension = 0;
        std::string name;
        if (!r.u4(type) || !r.u2(dimension) || !r.s0(name))
            bad("too short");
        if (type != kWeight)
            return; // other vertex maps are not kept
        if (dimension != 1)
            bad("weight map " + shown(name) + " has dimension " + std::to_string(dimension) +
                ", not 1");
        WeightMap &map = out_.weightMap(name);
        while (!r.atEnd()) {
            const std::uint32_t point = pointIndex(r, "weight map " + shown(name));
            float value = 0;
            if (!r.f4(value))
                bad("ends inside weight map " + shown(name));
            map.values[point] = value;
        }
    }

    const std::string &bytes_;
    Object &out_;
    std::vector<std::string> tags_;
    Layer *layer_ = nullptr;
    std::vector<std::uint32_t> layerPoints_; // object point index by layer point index
    std::uint32_t kindType_ = 0;
    std::vector<std::size_t> kindPolygons_; // the latest POLS type's polygons in the layer
    std::string chunkName_;
};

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

bool storableText(const std::string &text) { return text.find('\0') == std::string::npos; }

// The layer whose parent chain comes back to itself, if any: such a file has no hierarchy, and
// walking it would never end.
const Layer *layerInParentLoop(const Object &object) {
    std::map<int, const Layer *> byNumber;
    for (const Layer &layer : object.layers)
        byNumber.emplace(layer.number, &layer);
    for (const Layer &layer : object.layers) {
        const Layer *at = &layer;
        for (std::size_t steps = 0; at && at->parent; ++steps) {
            if (steps >= object.layers.size())
                return &layer;
            const auto up = byNumber.find(*at->parent);
            at = up == byNumber.end() ? nullptr : up->second;
        }
    }
    return nullptr;
}

} // namespace

bool parseObject(const std::string &bytes, const std::string &name, Object &out,
                 std::string &error) {
    out = Object{};
    try {
        Loader(bytes, out).run();
    } catch (const Failure &failure) {
        out = Object{};
        error = name + ": " + failure.what;
        return false;
    }
    if (const Layer *looped = layerInParentLoop(out)) {
        error = name + ": 'LAYR' chunk: the parents of layer " + std::to_string(looped->number) +
                " lead back to it";
        out = Object{};
        return false;
    }
    out.filename = name;
    return true;
}

bool loadObject(const std::string &path, Object &out, std::string &error) {
    out = Object{};
    std::error_code ec;
    // Not a device or a pipe: those can be endless.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory";
        return false;
    }
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + ": is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return parseObject(content.str(), path, out, error);
}

bool writeObject(const Object &object, std::string &bytes, std::string &error) {
    // Tag texts in order of first use.
    std::vector<std::string> tags;
    std::map<std::string, std::uint32_t> tagIndex;
    for (const Polygon &p : object.polygons) {
        if (p.flags & kDeleted)
            continue;
        for (const auto &[type, text] : p.tags) {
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
    std::set<int> numbers;
    for (const Layer &layer : object.layers) {
        if (layer.number < 0 || layer.number > 0xFFFF || !numbers.insert(layer.number).second) {
            error = "layer number " + std::to_string(layer.number) + " is out of range or repeated";
            return false;
        }
        if (layer.parent && (*layer.parent < 0 || *layer.parent > 0xFFFF)) {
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
    for (const Point &point : object.points)
        if (!numbers.count(point.layer)) {
            error = "a point lies in layer " + std::to_string(point.layer) + ", which does not exist";
            return false;
        }
    const std::size_t pointCount = object.points.size();
    for (const Polygon &polygon : object.polygons) {
        if (!numbers.count(polygon.layer)) {
            error = "a polygon lies in layer " + std::to_string(polygon.layer) +
                    ", which does not exist";
            return false;
        }
        for (std::uint32_t point : polygon.points)
            if (point >= pointCount) {
                error = "a polygon uses point " + std::to_string(point) + ", which does not exist";
                return false;
            }
    }
    for (const WeightMap &map : object.weightMaps)
        if (!map.values.empty() && map.values.rbegin()->first >= pointCount) {
            error = "weight map " + shown(map.name) + " has a value for point " +
                    std::to_string(map.values.rbegin()->first) + ", which does not exist";
            return false;
        }

    Writer file;
    Writer tagData;
    for (const std::string &text : tags)
        tagData.s0(text);
    file.chunk(fourcc("TAGS"), tagData.bytes);

    bool first = true;
    for (const Layer &layer : object.layers) {
        Writer l;
        l.u2(static_cast<std::uint32_t>(layer.number));
        l.u2(layer.flags);
        l.vec12(layer.pivot);
        l.s0(layer.name);
        if (layer.parent)
            l.u2(static_cast<std::uint32_t>(*layer.parent));
        file.chunk(fourcc("LAYR"), l.bytes);

        std::map<std::uint32_t, std::uint32_t> local; // object point index -> layer index
        Writer points;
        for (std::uint32_t i = 0; i < object.points.size(); ++i)
            if (object.points[i].layer == layer.number) {
                local[i] = static_cast<std::uint32_t>(local.size());
                points.vec12(object.points[i].position);
            }
        if (local.size() > 0xFFFFFF) {
            error = "layer " + std::to_string(layer.number) + " has too many points";
            return false;
        }
        file.chunk(fourcc("PNTS"), points.bytes);

        // The first layer names every map, so that maps keep their order and empty ones.
        for (const WeightMap &map : object.weightMaps) {
            Writer v;
            v.u4(kWeight);
            v.u2(1);
            v.s0(map.name);
            bool any = false;
            for (const auto &[point, value] : map.values)
                if (auto it = local.find(point); it != local.end()) {
                    v.vx(it->second);
                    v.f4(value);
                    any = true;
                }
            if (any || first)
                file.chunk(fourcc("VMAP"), v.bytes);
        }
        first = false;

        // One POLS per polygon type in order of first appearance, each with its PTAGs.
        std::vector<std::uint32_t> types;
        for (const Polygon &p : object.polygons)
            if (p.layer == layer.number && !(p.flags & kDeleted) &&
                std::find(types.begin(), types.end(), p.type) == types.end())
                types.push_back(p.type);
        for (std::uint32_t type : types) {
            Writer pols;
            pols.u4(type);
            std::map<std::uint32_t, Writer> ptags;
            std::uint32_t count = 0;
            for (const Polygon &p : object.polygons) {
                if (p.layer != layer.number || p.type != type || (p.flags & kDeleted))
                    continue;
                if (p.points.size() > 0x3FF) {
                    error = "a polygon has more than 1023 points";
                    return false;
                }
                pols.u2(static_cast<std::uint32_t>(p.points.size()));
                for (std::uint32_t point : p.points) {
                    auto it = local.find(point);
                    if (it == local.end()) {
                        error = "a polygon of layer " + std::to_string(layer.number) +
                                " uses point " + std::to_string(point) + " of another layer";
                        return false;
                    }
                    pols.vx(it->second);
                }
                for (const auto &[tagType, text] : p.tags) {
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

bool saveObject(const Object &object, const std::string &path, std::string &error) {
    std::string bytes;
    if (!writeObject(object, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace sim
