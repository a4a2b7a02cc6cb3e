// The loader of object files: the form's chunks read into an Object and its ObjectFile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "sim/escape.h"
#include "sim/lwo_chunks.h"
#include "sim/lwo_file.h"

namespace sim {

using namespace lwo;

namespace {

// The end of the form, from the first bytes of a file of `fileSize` bytes (at least the 12 of
// the header when there are that many): checked before the rest is read, so a file that is no
// object is refused at once, whatever its size.
std::size_t formEnd(Input &in, std::uint64_t fileSize, std::uint32_t &type) {
    if (fileSize < 12)
        fail("too short for an object file (" + std::to_string(fileSize) + " bytes)");
    Reader r(in, 0, 12);
    std::uint32_t form = 0, size = 0;
    r.u4(form), r.u4(size), r.u4(type);
    if (form != fourcc("FORM"))
        fail("not an IFF file (no FORM at the start)");
    if (type == fourcc("LWOB"))
        fail("an LWOB object, the older format, which is not read (save it as LWO2 first)");
    if (type != fourcc("LWO2") && type != fourcc("LWO3"))
        fail("not an LWO2 object (form type " + codeText(type) + ")");
    if (size < 4)
        fail("FORM size " + std::to_string(size) + " is too small");
    if (std::uint64_t{size} + 8 > fileSize)
        fail("file ends inside the FORM (size " + std::to_string(size) + ", " + std::to_string(fileSize - 8) +
             " bytes present)");
    return std::size_t{size} + 8;
}

// How many of each list a form holds, counted before anything is allocated for them, so that
// each list is allocated once at its size. A damaged chunk is counted as far as it goes: the
// load reports it.
struct Counts {
    std::size_t layers = 0, points = 0, polygons = 0, polygonPoints = 0, tags = 0, maps = 0;

    void chunk(std::uint32_t id, Reader r, std::uint32_t length, int) {
        std::uint32_t word = 0, index = 0;
        if (id == fourcc("LAYR"))
            ++layers;
        else if (id == fourcc("PNTS"))
            points += length / 12;
        else if (id == fourcc("POLS") && r.u4(word))
            while (r.u2(word)) {
                ++polygons;
                for (std::uint32_t k = word & 0x3FF; k > 0 && r.vx(index); --k)
                    ++polygonPoints;
            }
        else if (id == fourcc("PTAG") && r.u4(word))
            while (r.vx(index) && r.u2(word))
                ++tags;
        else if (id == fourcc("VMAP"))
            ++maps;
    }
};

// Loads chunk by chunk into the object; raises Failure with the fault.
class Loader {
public:
    Loader(Input &in, std::size_t end, Object &out, ObjectFile &file)
        : in_(in), end_(end), out_(out), file_(file) {}

    void run() {
        Counts counts;
        std::size_t chunks = 0;
        forEachChunk(in_, end_, [&](std::uint32_t id, Reader r, std::uint32_t length, int pad) {
            counts.chunk(id, r, length, pad);
            ++chunks;
        });
        file_.chunks.reserve(chunks);
        out_.layers.reserve(counts.layers);
        out_.points.reserve(counts.points);
        out_.polygons.reserve(counts.polygons);
        out_.polygonPoints.reserve(counts.polygonPoints);
        out_.tagEntries.reserve(counts.tags);
        out_.weightMaps.reserve(counts.maps);
        sizeMapTable(counts.maps);
        forEachChunk(in_, end_, [&](std::uint32_t id, Reader r, std::uint32_t length, int pad) {
            file_.chunks.emplace_back();
            ObjectFile::Chunk &c = file_.chunks.back();
            c.id = id;
            c.length = length;
            c.padded = pad >= 0;
            c.pad = static_cast<char>(pad);
            chunk(id, r, length, c);
        });
        for (WeightMap &map : out_.weightMaps)
            map.values.sortAppended();
        out_.packTags();
        file_.layerFirstPoint.push_back(out_.points.size());
        file_.texts = tagCount_;
        file_.keptTexts = out_.tagTexts.size();
        file_.points = out_.points.size();
        file_.polygons = out_.polygons.size();
        file_.weightMaps = out_.weightMaps.size();
    }

private:
    // Reads a chunk into the object, and notes in `c` what it holds of it; a chunk that is not
    // modelled is kept as bytes.
    void chunk(std::uint32_t id, Reader &r, std::uint32_t length, ObjectFile::Chunk &c) {
        chunkId_ = id;
        const std::size_t texts = out_.tagTexts.size(), points = out_.points.size(),
                          polygons = out_.polygons.size();
        c.layer = static_cast<std::uint32_t>(out_.layers.size() - (layer_ ? 1 : 0));
        if (id == fourcc("TAGS")) {
            readTags(r);
            c.kind = ObjectFile::kTags, c.first = std::uint32_t(texts);
            c.count = std::uint32_t(out_.tagTexts.size() - texts);
        } else if (id == fourcc("LAYR")) {
            readLayer(r);
            c.kind = ObjectFile::kLayer, c.layer = static_cast<std::uint32_t>(out_.layers.size() - 1);
        } else if (id == fourcc("PNTS")) {
            readPoints(r, length);
            c.kind = ObjectFile::kPoints, c.first = std::uint32_t(points);
            c.count = std::uint32_t(out_.points.size() - points);
        } else if (id == fourcc("POLS")) {
            readPolygons(r);
            c.kind = ObjectFile::kPolygons, c.first = std::uint32_t(polygons);
            c.count = std::uint32_t(out_.polygons.size() - polygons);
            c.type = kindType_;
            const auto group = layerGroups_.emplace(kindType_, std::uint32_t(file_.groups.size()));
            if (group.second)
                file_.groups.push_back({c.layer, kindType_, {}});
            c.group = group.first->second;
            file_.groups[c.group].pols.push_back(std::uint32_t(file_.chunks.size() - 1));
        } else if (id == fourcc("PTAG")) {
            readPolygonTags(r, c.type, c.first, c.count);
            // Before any POLS of the layer a PTAG can only be empty: kept as it is.
            if (kind_)
                c.kind = ObjectFile::kPolygonTags, c.group = layerGroups_.at(kindType_);
            else
                c.data =
                    file_.keep({char(c.type >> 24), char(c.type >> 16), char(c.type >> 8), char(c.type)});
        } else if (id == fourcc("VMAP") && readVertexMap(r, c.type)) {
            c.kind = ObjectFile::kWeights;
        } else if (const std::size_t map = id == fourcc("VMAD") ? polygonWeightsMap(r) : kNoMap;
                   map != kNoMap) {
            // Kept as bytes, but under the map's name should it be renamed.
            c.kind = ObjectFile::kPolygonWeights, c.type = static_cast<std::uint32_t>(map);
            c.data = file_.keep(r.rest());
        } else {
            c.data = file_.keep(r.rest());
        }
    }

    [[noreturn]] void bad(const std::string &what) const { fail(codeText(chunkId_) + " chunk: " + what); }

    void needLayer() const {
        if (!layer_)
            bad("comes before any LAYR");
    }

    // A PTAG's tag index has 16 bits: the texts after the first 65536 are counted, not kept.
    void readTags(Reader &r) {
        while (!r.atEnd()) {
            const bool kept = tags_.size() < 0x10000;
            std::string text;
            if (!r.s0(kept ? &text : nullptr))
                bad("tag " + std::to_string(tagCount_) + " is not a terminated text");
            ++tagCount_;
            if (kept) { // as they are: the object indexes its texts when an edit needs it
                tags_.push_back(static_cast<std::uint32_t>(out_.tagTexts.size()));
                out_.tagTexts.push_back(std::move(text));
            }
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
            // The field is signed: 0xFFFF (-1) is the file's own word for no parent.
            layer.parent = parent == 0xFFFF ? -1 : static_cast<int>(parent);
        }
        if (numberUsed_[layer.number])
            bad("layer number " + std::to_string(layer.number) + " appears twice");
        numberUsed_[layer.number] = true;
        out_.layers.push_back(layer);
        layer_ = &out_.layers.back();
        layerFirstPoint_ = out_.points.size();
        file_.layerFirstPoint.push_back(layerFirstPoint_);
        layerKinds_.clear();
        layerGroups_.clear();
        kind_ = nullptr;
    }

    void readPoints(Reader &r, std::uint32_t length) {
        needLayer();
        if (length % 12 != 0)
            bad("size " + std::to_string(length) + " is not a multiple of 12");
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
            bad(where() + " uses point " + std::to_string(index) + " of " + std::to_string(count) +
                " in the layer");
        return static_cast<std::uint32_t>(layerFirstPoint_ + index);
    }

    // The polygons of one type in the layer, which PTAG numbers from 0: runs of object
    // polygons, a run for each POLS chunk that does not continue the one before.
    struct Kind {
        std::size_t count = 0;
        std::vector<std::pair<std::size_t, std::size_t>> runs; // (number in the kind, polygon)
        std::size_t polygon(std::size_t number) const {
            const auto run = std::upper_bound(runs.begin(), runs.end(), number,
                                              [](std::size_t n, const auto &r) { return n < r.first; }) -
                             1;
            return run->second + (number - run->first);
        }
    };

    void readPolygons(Reader &r) {
        needLayer();
        std::uint32_t type = 0;
        if (!r.u4(type))
            bad("too short for its polygon type");
        kindType_ = type;
        Kind &kind = layerKinds_[type];
        kind_ = &kind;
        const std::size_t first = out_.polygons.size();
        if (kind.runs.empty() || kind.runs.back().second + (kind.count - kind.runs.back().first) != first)
            kind.runs.push_back({kind.count, first});
        const auto where = [&] { return "polygon " + std::to_string(kind.count); };
        while (!r.atEnd()) {
            std::uint32_t word = 0;
            if (!r.u2(word))
                bad("ends inside " + where());
            Polygon polygon;
            polygon.type = type;
            polygon.layer = layer_->number;
            polygon.first = static_cast<std::uint32_t>(out_.polygonPoints.size());
            polygon.count = static_cast<std::uint16_t>(word & 0x3FF);
            polygon.fileFlags = static_cast<std::uint8_t>(word >> 10);
            for (std::uint32_t k = 0; k < polygon.count; ++k)
                out_.polygonPoints.push_back(pointIndex(r, where));
            out_.polygons.push_back(polygon);
            ++kind.count;
        }
    }

    // The entries' polygon numbers in [first, first + count).
    void readPolygonTags(Reader &r, std::uint32_t &type, std::uint32_t &first, std::uint32_t &count) {
        needLayer();
        std::size_t low = ~std::size_t{0}, high = 0;
        if (!r.u4(type))
            bad("too short for its tag type");
        static const Kind none;
        const Kind &kind = kind_ ? *kind_ : none;
        while (!r.atEnd()) {
            std::uint32_t polygon = 0, tag = 0;
            if (!r.vx(polygon) || !r.u2(tag))
                bad("ends inside an entry");
            if (polygon >= kind.count)
                bad("polygon " + std::to_string(polygon) + " of " + std::to_string(kind.count) + " " +
                    codeText(kindType_) + " polygons in the layer");
            if (tag >= tagCount_)
                bad("tag " + std::to_string(tag) + " of " + std::to_string(tagCount_) + " in TAGS");
            out_.pushTag(kind.polygon(polygon), type, tags_[tag]);
            low = std::min<std::size_t>(low, polygon), high = std::max<std::size_t>(high, polygon + 1);
        }
        first = std::uint32_t(high ? low : 0), count = std::uint32_t(high ? high - low : 0);
    }

    // The index of the weight map of that name, added when it is new: a map may come back in
    // every layer. The table is sized once from the count of VMAP chunks, at most two thirds
    // full; a slot holds the map's index + 1 (0 free) in its low bits and some of the name's
    // hash in the others, so that a probe reads a map's name only when the hashes agree, and
    // the table is small enough to stay in the cache for a file of many maps.
    void sizeMapTable(std::size_t maps) {
        while (mapIndexBits_ < 32 && (std::uint64_t{1} << mapIndexBits_) <= maps)
            ++mapIndexBits_;
        mapSlots_.assign(std::max<std::size_t>(64, maps + maps / 2), 0);
    }
    static constexpr std::size_t kNoMap = ~std::size_t{0};
    std::size_t weightMapNamed(const std::string &name, bool add = true) {
        std::vector<WeightMap> &maps = out_.weightMaps;
        const std::size_t hash = std::hash<std::string>{}(name);
        const std::uint32_t indexMask =
            mapIndexBits_ < 32 ? (std::uint32_t{1} << mapIndexBits_) - 1 : ~std::uint32_t{0};
        const std::uint32_t tag = static_cast<std::uint32_t>(hash) & ~indexMask;
        std::size_t slot = (hash >> 32) % mapSlots_.size();
        for (; mapSlots_[slot]; slot = slot + 1 == mapSlots_.size() ? 0 : slot + 1) {
            const std::size_t i = (mapSlots_[slot] & indexMask) - 1;
            if ((mapSlots_[slot] & ~indexMask) == tag && maps[i].name == name)
                return i;
        }
        if (!add)
            return kNoMap;
        mapSlots_[slot] = tag | static_cast<std::uint32_t>(maps.size() + 1);
        maps.push_back({name, {}});
        return maps.size() - 1;
    }

    // The weight map a VMAD's values per polygon belong to, when it is one of those read.
    std::size_t polygonWeightsMap(const Reader &chunk) {
        Reader r = chunk;
        std::uint32_t type = 0, dimension = 0;
        std::string name;
        if (!r.u4(type) || type != kWeight || !r.u2(dimension) || !r.s0(name))
            return kNoMap;
        return weightMapNamed(name, false);
    }

    // False for a map that is not a weight map, left unread; a weight map's index in `index`.
    bool readVertexMap(const Reader &chunk, std::uint32_t &index) {
        needLayer();
        std::uint32_t type = 0, dimension = 0;
        std::string name;
        Reader r = chunk; // the chunk itself stays unread for another map, which is kept as bytes
        if (!r.u4(type) || !r.u2(dimension) || !r.s0(type == kWeight ? &name : nullptr))
            bad("too short");
        if (type != kWeight)
            return false;
        if (dimension != 1)
            bad("weight map " + shown(name) + " has dimension " + std::to_string(dimension) + ", not 1");
        index = static_cast<std::uint32_t>(weightMapNamed(name));
        WeightMap &map = out_.weightMaps[index];
        // Room for this chunk's values at once (each takes at least 6 bytes); a map that comes
        // back in many layers grows geometrically.
        const std::size_t room = map.values.size() + r.left() / 6;
        if (room > map.values.capacity())
            map.values.reserve(std::max(room, 2 * map.values.capacity()));
        const auto where = [&] { return "weight map " + shown(name); };
        while (!r.atEnd()) {
            const std::uint32_t point = pointIndex(r, where);
            float value = 0;
            if (!r.f4(value))
                bad("ends inside weight map " + shown(name));
            map.values.append(point, value);
        }
        return true;
    }

    Input &in_;
    std::size_t end_;
    Object &out_;
    ObjectFile &file_;
    std::map<std::uint32_t, std::uint32_t> layerGroups_; // the layer's groups by polygon type
    std::vector<std::uint32_t> tags_;                    // the object's text of each kept TAGS entry
    std::size_t tagCount_ = 0;                           // of TAGS entries, kept or not
    Layer *layer_ = nullptr;
    std::vector<bool> numberUsed_ = std::vector<bool>(kLayerNumbers);
    // A layer's points follow one another in the object: its point i is object point first + i.
    std::size_t layerFirstPoint_ = 0;
    std::map<std::uint32_t, Kind> layerKinds_; // the layer's polygons by type
    std::uint32_t kindType_ = 0;
    const Kind *kind_ = nullptr; // the latest POLS type's
    // Weight maps by name: a flat open-addressing table (see weightMapNamed), so that a file of
    // many maps costs no node per map and no pointer chase per lookup.
    std::vector<std::uint32_t> mapSlots_;
    int mapIndexBits_ = 1;      // the low bits of a slot that hold an index + 1
    std::uint32_t chunkId_ = 0; // the chunk being read, named in messages
};

// A layer on a loop of parents, if any: such a file has no hierarchy, and walking it would
// never end. Each layer has one parent at most, so one walk up from every layer not yet met
// finds every loop, and no layer is walked twice: a walk that meets its own trail has closed
// a loop there.
const Layer *layerInParentLoop(const Object &object) {
    const std::vector<Layer> &layers = object.layers;
    constexpr std::size_t kNone = ~std::size_t{0};
    // The layers by number, to find parents: a table up to the largest number (at most 65536
    // entries), so that a parent is found in one step.
    int largest = -1;
    for (const Layer &layer : layers)
        largest = std::max(largest, layer.number);
    constexpr std::uint32_t kAbsent = ~std::uint32_t{0};
    std::vector<std::uint32_t> byNumber(std::size_t(largest + 1), kAbsent);
    for (std::size_t i = 0; i < layers.size(); ++i)
        byNumber.at(static_cast<std::size_t>(layers[i].number)) = static_cast<std::uint32_t>(i);
    const auto parentOf = [&](const Layer &layer) {
        const int number = layer.parent.value_or(-1);
        const std::uint32_t at = number >= 0 && number <= largest ? byNumber[std::size_t(number)] : kAbsent;
        return at == kAbsent ? kNone : std::size_t{at};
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

// Loads the form from `in`, a source of `size` bytes; `name` stands for it in messages.
bool load(Input &in, std::uint64_t size, const std::string &name, Object &out, std::string &error) {
    out = Object{};
    std::shared_ptr<ObjectFile> file;
    try {
        std::uint32_t type = 0;
        const std::size_t end = formEnd(in, size, type);
        file = std::make_shared<ObjectFile>();
        file->formType = type;
        Loader(in, end, out, *file).run();
        out.file = file;
        // Whatever follows the form is kept too, up to a window: more is no part of an object.
        if (size > end && size - end <= Input::kWindow)
            file->trailing.assign(in.at(end, std::size_t(size) - end), std::size_t(size) - end);
        keepUnusualChunks(in, end, out, *file);
    } catch (const Failure &failure) {
        out = Object{};
        error = escaped(name) + ": " + failure.what;
        return false;
    } catch (const std::bad_alloc &) {
        out = Object{};
        error = escaped(name) + ": too large to load (" + std::to_string(size) + " bytes)";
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

} // namespace

bool parseObject(const std::string &bytes, const std::string &name, Object &out, std::string &error) {
    Input in(bytes);
    return load(in, bytes.size(), name, out, error);
}

bool loadObject(const std::string &path, Object &out, std::string &error) {
    out = Object{};
    const auto refuse = [&](const std::string &what) {
        error = escaped(path) + ": " + what;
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
    // The header is judged first, so a file that is no object, or says it is larger than it
    // is, is refused before anything else is read; the rest is read through a window.
    Input in(file.get(), static_cast<std::size_t>(info.st_size));
    return load(in, static_cast<std::uint64_t>(info.st_size), path, out, error);
}

} // namespace sim
