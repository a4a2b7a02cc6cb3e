#include "sim/lwo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

#include "sim/escape.h"
#include "sim/files.h"

namespace sim {

namespace {

constexpr std::size_t kLayerNumbers = 0x10000; // a layer number is 16 bits in the file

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

[[noreturn]] void fail(const std::string &what) { throw Failure{what}; }

// The form's bytes, read forward through a window: all of them for bytes in memory; for a file
// a buffer refilled from it, so that a load never holds the file beside the object it makes.
class Input {
public:
    static constexpr std::size_t kWindow = std::size_t{1} << 16;
    explicit Input(const std::string &bytes) : data_(bytes.data()), length_(bytes.size()) {}
    Input(int fd, std::size_t size) : fd_(fd), size_(size) {}

    // How many bytes from `pos` the window holds now (0 when it does not hold `pos`).
    std::size_t held(std::size_t pos) const {
        return pos >= begin_ && pos - begin_ < length_ ? length_ - (pos - begin_) : 0;
    }
    // The n bytes at `pos` (n at most kWindow), within the form the caller has checked.
    const char *at(std::size_t pos, std::size_t n) {
        if (pos >= begin_ && n <= length_ && pos - begin_ <= length_ - n)
            return data_ + (pos - begin_);
        if (fd_ < 0 || pos > size_ || n > size_ - pos)
            fail("cannot be read (it ends before its FORM does)");
        buffer_.resize(std::min(kWindow, size_ - pos));
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t got = ::pread(fd_, &buffer_[done], buffer_.size() - done, off_t(pos + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        if (done < n)
            fail("cannot be read (it ends before its FORM does)");
        data_ = buffer_.data(), begin_ = pos, length_ = done;
        return data_;
    }

private:
    const char *data_ = nullptr;
    std::size_t begin_ = 0, length_ = 0; // the window holds [begin_, begin_ + length_)
    int fd_ = -1;
    std::size_t size_ = 0; // of the file
    std::string buffer_;
};

// Bounded big-endian reading of one chunk's data.
class Reader {
public:
    Reader(Input &in, std::size_t begin, std::size_t end) : in_(in), pos_(begin), end_(end) {}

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
        if (static_cast<std::uint8_t>(*in_.at(pos_, 1)) != 0xFF)
            return u2(v);
        if (!u4(v))
            return false;
        v &= 0x00FFFFFFu;
        return true;
    }
    // A NUL-terminated text padded to an even length, into `text` when given. Found first and
    // then copied, so that a long text is allocated once.
    bool s0(std::string *text) {
        std::size_t length = 0;
        for (;;) {
            std::size_t n = std::min(Input::kWindow, left() - length);
            if (n == 0)
                return false;
            // What the window holds first: a text is short, and asking for a whole window past
            // it would read the file again at every text.
            if (const std::size_t held = in_.held(pos_ + length))
                n = std::min(n, held);
            const char *p = in_.at(pos_ + length, n);
            if (const void *nul = std::memchr(p, 0, n)) {
                length += std::size_t(static_cast<const char *>(nul) - p);
                break;
            }
            length += n;
        }
        const std::size_t padded = (length + 2) & ~std::size_t{1};
        if (padded > left())
            return false;
        if (text) {
            text->resize(length);
            for (std::size_t done = 0; done < length;) {
                const std::size_t n = std::min(Input::kWindow, length - done);
                std::memcpy(&(*text)[done], in_.at(pos_ + done, n), n);
                done += n;
            }
        }
        pos_ += padded;
        return true;
    }
    bool s0(std::string &text) { return s0(&text); }
    // True when the rest of the data is these bytes.
    bool holds(const std::string &bytes) const {
        if (bytes.size() != left())
            return false;
        for (std::size_t done = 0; done < bytes.size();) {
            const std::size_t n = std::min(Input::kWindow, bytes.size() - done);
            if (std::memcmp(in_.at(pos_ + done, n), bytes.data() + done, n) != 0)
                return false;
            done += n;
        }
        return true;
    }
    // The rest of the data, as it is.
    std::string rest() {
        std::string out(left(), '\0');
        for (std::size_t done = 0; done < out.size();) {
            const std::size_t n = std::min(Input::kWindow, out.size() - done);
            std::memcpy(&out[done], in_.at(pos_ + done, n), n);
            done += n;
        }
        pos_ = end_;
        return out;
    }

private:
    bool uint(int n, std::uint32_t &v) {
        if (left() < static_cast<std::size_t>(n))
            return false;
        const char *p = in_.at(pos_, std::size_t(n));
        pos_ += std::size_t(n);
        v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<std::uint8_t>(p[i]);
        return true;
    }
    Input &in_;
    std::size_t pos_, end_;
};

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

// Calls visit(id, reader, length, pad) for each chunk of the form in order; pad is the byte
// after odd data, or -1 when there is none.
template <typename Visit>
void forEachChunk(Input &in, std::size_t end, Visit &&visit) {
    std::size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8)
            fail("file ends inside a chunk header at byte " + std::to_string(pos));
        Reader header(in, pos, pos + 8);
        std::uint32_t id = 0, length = 0;
        header.u4(id), header.u4(length);
        const std::size_t begin = pos + 8;
        if (length > end - begin)
            fail(codeText(id) + " chunk of " + std::to_string(length) +
                 " bytes runs past the end of the file");
        const std::size_t after = begin + length;
        const int pad = (length & 1) && after < end ? static_cast<std::uint8_t>(*in.at(after, 1)) : -1;
        visit(id, Reader(in, begin, begin + length), length, pad);
        pos = after + (length & 1);
    }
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

// Notes, of each modelled chunk whose bytes differ from what the saver would write for it
// (an unusual but valid encoding), both forms, so that the chunk is written as read while what it
// holds is unchanged. An object that would not save as read keeps no file.
void keepUnusualChunks(Input &in, std::size_t end, Object &object, ObjectFile &file) {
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

} // namespace

namespace {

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
