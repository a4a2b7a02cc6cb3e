#include "sim/lwo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "sim/escape.h"

namespace sim {

namespace {

constexpr std::size_t kLayerNumbers = 0x10000; // a layer number is 16 bits in the file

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

    // The end of the form, from the first bytes of a file of `fileSize` bytes (at least the
    // 12 of the header when there are that many): checked before the rest is read, so a file
    // that is no object is refused at once, whatever its size.
    static std::size_t formEnd(const std::string &head, std::uint64_t fileSize) {
        if (fileSize < 12)
            fail("too short for an object file (" + std::to_string(fileSize) + " bytes)");
        Reader r(head, 0, 12);
        std::uint32_t form = 0, size = 0, type = 0;
        r.u4(form), r.u4(size), r.u4(type);
        if (form != fourcc("FORM"))
            fail("not an IFF file (no FORM at the start)");
        if (type != fourcc("LWO2"))
            fail("not an LWO2 object (form type " + codeText(type) + ")");
        if (size < 4)
            fail("FORM size " + std::to_string(size) + " is too small");
        if (std::uint64_t{size} + 8 > fileSize)
            fail("file ends inside the FORM (size " + std::to_string(size) + ", " +
                 std::to_string(fileSize - 8) + " bytes present)");
        return std::size_t{size} + 8;
    }

    void run() {
        const std::size_t end = formEnd(bytes_, bytes_.size());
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
        chunkId_ = id;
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

    [[noreturn]] void bad(const std::string &what) const { fail(codeText(chunkId_) + " chunk: " + what); }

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
        if (numberUsed_[layer.number])
            bad("layer number " + std::to_string(layer.number) + " appears twice");
        numberUsed_[layer.number] = true;
        out_.layers.push_back(layer);
        layer_ = &out_.layers.back();
        layerFirstPoint_ = out_.points.size();
        layerPolygons_.clear();
        kindPolygons_ = nullptr;
    }

    void readPoints(Reader &r, std::uint32_t length) {
        needLayer();
        if (length % 12 != 0)
            bad("size " + std::to_string(length) + " is not a multiple of 12");
        // Room for the chunk's points at once: growing by doubling would hold two copies of a
        // large list for a moment. Several chunks still grow geometrically.
        std::vector<Point> &points = out_.points;
        if (points.size() + length / 12 > points.capacity())
            points.reserve(std::max(points.size() + length / 12, 2 * points.capacity()));
        while (!r.atEnd()) {
            Vec3 v{};
            r.vec12(v);
            out_.addPoint(layer_->number, v);
        }
    }

    // `where` names the polygon or map for a message; it is called only on a fault.
    template <typename Where>
    std::uint32_t pointIndex(Reader &r, const Where &where) const {
        std::uint32_t index = 0;
        if (!r.vx(index))
            bad("ends inside " + where());
        const std::size_t count = out_.points.size() - layerFirstPoint_;
        if (index >= count)
            bad(where() + " uses point " + std::to_string(index) + " of " +
                std::to_string(count) + " in the layer");
        return static_cast<std::uint32_t>(layerFirstPoint_ + index);
    }

    void readPolygons(Reader &r) {
        needLayer();
        std::uint32_t type = 0;
        if (!r.u4(type))
            bad("too short for its polygon type");
        kindType_ = type;
        // Earlier polygons of this type in the layer keep their indices for PTAG.
        std::vector<std::size_t> &polygons = layerPolygons_[type];
        kindPolygons_ = &polygons;
        const auto where = [&] { return "polygon " + std::to_string(polygons.size()); };
        while (!r.atEnd()) {
            std::uint32_t word = 0;
            if (!r.u2(word))
                bad("ends inside " + where());
            std::vector<std::uint32_t> points(word & 0x3FF);
            for (std::uint32_t &p : points)
                p = pointIndex(r, where);
            polygons.push_back(out_.addPolygon(type, layer_->number, std::move(points)));
        }
    }

    void readPolygonTags(Reader &r) {
        needLayer();
        std::uint32_t type = 0;
        if (!r.u4(type))
            bad("too short for its tag type");
        static const std::vector<std::size_t> none;
        const std::vector<std::size_t> &polygons = kindPolygons_ ? *kindPolygons_ : none;
        while (!r.atEnd()) {
            std::uint32_t polygon = 0, tag = 0;
            if (!r.vx(polygon) || !r.u2(tag))
                bad("ends inside an entry");
            if (polygon >= polygons.size())
                bad("polygon " + std::to_string(polygon) + " of " +
                    std::to_string(polygons.size()) + " " + codeText(kindType_) +
                    " polygons in the layer");
            if (tag >= tags_.size())
                bad("tag " + std::to_string(tag) + " of " + std::to_string(tags_.size()) +
                    " in TAGS");
            out_.polygons[polygons[polygon]].tags[type] = tags_[tag];
        }
    }

    // The index of the weight map of that name, added when it is new: a map may come back in
    // every layer.
    std::size_t weightMapNamed(const std::string &name) {
        std::vector<WeightMap> &maps = out_.weightMaps;
        if (2 * (maps.size() + 1) > mapSlots_.size()) { // at most half full
            mapSlots_.assign(std::max<std::size_t>(64, 2 * mapSlots_.size()), 0);
            for (std::size_t i = 0; i < maps.size(); ++i)
                mapSlots_[freeSlot(mapHashes_[i])] = static_cast<std::uint32_t>(i + 1);
        }
        const std::size_t hash = std::hash<std::string>{}(name), mask = mapSlots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; mapSlots_[slot]; slot = (slot + 1) & mask) {
            const std::size_t i = mapSlots_[slot] - 1;
            if (mapHashes_[i] == hash && maps[i].name == name)
                return i;
        }
        mapSlots_[slot] = static_cast<std::uint32_t>(maps.size() + 1);
        mapHashes_.push_back(hash);
        maps.push_back({name, {}});
        return maps.size() - 1;
    }
    std::size_t freeSlot(std::size_t hash) const {
        const std::size_t mask = mapSlots_.size() - 1;
        std::size_t slot = hash & mask;
        while (mapSlots_[slot])
            slot = (slot + 1) & mask;
        return slot;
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
        WeightMap &map = out_.weightMaps[weightMapNamed(name)];
        const auto where = [&] { return "weight map " + shown(name); };
        while (!r.atEnd()) {
            const std::uint32_t point = pointIndex(r, where);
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
    std::vector<bool> numberUsed_ = std::vector<bool>(kLayerNumbers);
    // A layer's points follow one another in the object: its point i is object point first + i.
    std::size_t layerFirstPoint_ = 0;
    std::map<std::uint32_t, std::vector<std::size_t>> layerPolygons_; // the layer's by type
    std::uint32_t kindType_ = 0;
    const std::vector<std::size_t> *kindPolygons_ = nullptr; // the latest POLS type's
    // Weight maps by name: an open-addressing table of map index + 1 (0 free) by the name's
    // hash, with each map's hash beside it; flat, so that a file of many maps costs no node
    // per map and no pointer chase per lookup.
    std::vector<std::uint32_t> mapSlots_;
    std::vector<std::size_t> mapHashes_;
    std::uint32_t chunkId_ = 0; // the chunk being read, named in messages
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

// A layer on a loop of parents, if any: such a file has no hierarchy, and walking it would
// never end. Each layer has one parent at most, so one walk up from every layer not yet met
// finds every loop, and no layer is walked twice: a walk that meets its own trail has closed
// a loop there.
const Layer *layerInParentLoop(const Object &object) {
    const std::vector<Layer> &layers = object.layers;
    constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<std::size_t> byNumber(kLayerNumbers, kNone); // the loader's numbers are 16 bits
    for (std::size_t i = 0; i < layers.size(); ++i)
        byNumber.at(static_cast<std::size_t>(layers[i].number)) = i;
    const auto parentOf = [&](const Layer &layer) {
        const int number = layer.parent.value_or(-1);
        return number >= 0 && std::size_t(number) < kLayerNumbers ? byNumber[std::size_t(number)] : kNone;
    };
    enum : char { kUnmet, kOnWalk, kDone };
    std::vector<char> state(layers.size(), kUnmet);
    std::vector<std::size_t> walk;
    for (std::size_t start = 0; start < layers.size(); ++start) {
        std::size_t at = start;
        bool more = true;
        walk.clear();
        while (more && state[at] == kUnmet) {
            state[at] = kOnWalk;
            walk.push_back(at);
            const std::size_t up = parentOf(layers[at]);
            more = up != kNone;
            if (more)
                at = up;
        }
        if (more && state[at] == kOnWalk)
            return &layers[at];
        for (std::size_t i : walk)
            state[i] = kDone;
    }
    return nullptr;
}

// Reads up to `size` bytes at `data`; answers how many were read.
std::size_t readAll(int fd, char *data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool parseObject(const std::string &bytes, const std::string &name, Object &out,
                 std::string &error) {
    out = Object{};
    try {
        Loader(bytes, out).run();
    } catch (const Failure &failure) {
        out = Object{};
        error = escaped(name) + ": " + failure.what;
        return false;
    }
    if (const Layer *looped = layerInParentLoop(out)) {
        error = escaped(name) + ": 'LAYR' chunk: the parents of layer " + std::to_string(looped->number) +
                " lead back to it";
        out = Object{};
        return false;
    }
    out.filename = name;
    return true;
}

bool loadObject(const std::string &path, Object &out, std::string &error) {
    out = Object{};
    const std::string name = escaped(path);
    const auto refuse = [&](const std::string &what) {
        error = name + ": " + what;
        return false;
    };
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0)
        return refuse("cannot be opened");
    if (::fstat(file.get(), &info) != 0)
        return refuse("cannot be read");
    // Nor a device or a pipe: those can be endless.
    if (S_ISDIR(info.st_mode))
        return refuse("is a directory");
    if (!S_ISREG(info.st_mode))
        return refuse("is not a regular file");
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // The header first: a file that is no object, or says it is larger than it is, is refused
    // before anything else is read. Then the form alone, once, into one buffer.
    std::string bytes(12, '\0');
    bytes.resize(readAll(file.get(), bytes.data(), bytes.size()));
    std::size_t end = 0;
    try {
        end = Loader::formEnd(bytes, bytes.size() < 12 ? bytes.size() : fileSize);
        bytes.resize(end);
    } catch (const Failure &failure) {
        return refuse(failure.what);
    } catch (const std::bad_alloc &) {
        return refuse("too large to load (" + std::to_string(end) + " bytes)");
    }
    if (readAll(file.get(), bytes.data() + 12, end - 12) != end - 12)
        return refuse("cannot be read (it ends before its FORM does)");
    return parseObject(bytes, path, out, error);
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
    const std::size_t layerCount = object.layers.size();
    const std::size_t pointCount = object.points.size();
    std::vector<std::vector<std::uint32_t>> layerPoints(layerCount);
    std::vector<std::uint32_t> local(pointCount); // object point index -> layer index
    std::vector<std::size_t> pointSlot(pointCount);
    for (std::uint32_t i = 0; i < pointCount; ++i) {
        const std::size_t slot = slotOfNumber(object.points[i].layer);
        if (slot == kNone) {
            error = "a point lies in layer " + std::to_string(object.points[i].layer) +
                    ", which does not exist";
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
            error = "a polygon lies in layer " + std::to_string(polygon.layer) +
                    ", which does not exist";
            return false;
        }
        for (std::uint32_t point : polygon.points)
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
        if (!map.values.empty() && map.values.rbegin()->first >= pointCount) {
            error = "weight map " + shown(map.name) + " has a value for point " +
                    std::to_string(map.values.rbegin()->first) + ", which does not exist";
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
        l.u2(static_cast<std::uint32_t>(layer.number));
        l.u2(layer.flags);
        l.vec12(layer.pivot);
        l.s0(layer.name);
        if (layer.parent)
            l.u2(static_cast<std::uint32_t>(*layer.parent));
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
                const Polygon &p = object.polygons[i];
                if (p.points.size() > 0x3FF) {
                    error = "a polygon has more than 1023 points";
                    return false;
                }
                pols.u2(static_cast<std::uint32_t>(p.points.size()));
                for (std::uint32_t point : p.points) {
                    if (pointSlot[point] != slot) {
                        error = "a polygon of layer " + std::to_string(layer.number) +
                                " uses point " + std::to_string(point) + " of another layer";
                        return false;
                    }
                    pols.vx(local[point]);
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
        error = escaped(path) + ": " + error;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = escaped(path) + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace sim
