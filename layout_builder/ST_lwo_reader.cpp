#include "layout_builder/ST_lwo_reader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <type_traits>

// The reader's access to the lists' flat arrays.
struct LwoListAccess {
    static std::vector<std::uint32_t> &indices(LwoPolygonList &list) { return list.indices_; }
    static std::vector<std::uint32_t> &offsets(LwoPolygonList &list) { return list.offsets_; }
    static LwoPolygonList &polygons(LwoBoneList &bones) { return bones.polygons_; }
    static std::vector<LwoPolygonTag> &tags(LwoBoneList &bones) { return bones.tags_; }
    static std::vector<std::uint32_t> &tagOffsets(LwoBoneList &bones) { return bones.tagOffsets_; }
};

namespace {

using Access = LwoListAccess;

constexpr std::uint32_t fourcc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint8_t(code[3]);
}

constexpr std::uint32_t kFORM = fourcc("FORM"), kLWO2 = fourcc("LWO2"), kLWO3 = fourcc("LWO3");
constexpr std::uint32_t kTAGS = fourcc("TAGS"), kLAYR = fourcc("LAYR"), kPNTS = fourcc("PNTS");
constexpr std::uint32_t kPOLS = fourcc("POLS"), kPTAG = fourcc("PTAG");
constexpr std::uint32_t kFACE = fourcc("FACE"), kBONE = fourcc("BONE");
constexpr std::uint64_t kSizeLimit = 0xFFFFFFFFu;

std::uint32_t be16(const std::uint8_t *p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t *p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// ---- Chunk data, counted and filled. Each pair walks the same bytes by the same rules; the
// filling half runs only over chunks the counting half accepted.

// S0 texts that fill [p, e) exactly, each padded to an even length.
bool countTexts(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &texts) {
    std::uint32_t n = 0;
    while (p < e) {
        const void *nul = std::memchr(p, 0, std::size_t(e - p));
        if (!nul)
            return false; // no NUL inside the chunk: the text or its pad runs past it
        const std::size_t length = static_cast<const std::uint8_t *>(nul) - p;
        const std::size_t width = length + 1 + ((length + 1) & 1);
        if (width > std::size_t(e - p))
            return false;
        p += width;
        ++n;
    }
    texts += n;
    return true;
}

void fillTexts(const std::uint8_t *p, const std::uint8_t *e, std::string *out) {
    while (p < e) {
        const std::size_t length = std::strlen(reinterpret_cast<const char *>(p));
        out++->assign(reinterpret_cast<const char *>(p), length);
        p += length + 1 + ((length + 1) & 1);
    }
}

// FACE or BONE polygons that fill [p, e) exactly: a count word (its low 10 bits), then that
// many variable-length indices.
bool countPolygons(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygons, std::uint32_t &indices) {
    std::uint32_t np = 0, ni = 0;
    while (p < e) {
        if (e - p < 2)
            return false;
        const std::uint32_t count = be16(p) & 0x3FFu; // the high six bits are flags
        p += 2;
        if (e - p >= std::ptrdiff_t{4} * count) {
            for (std::uint32_t i = 0; i < count; ++i)
                p += p[0] == 0xFF ? 4 : 2;
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::ptrdiff_t width = e - p >= 1 && p[0] == 0xFF ? 4 : 2;
                if (e - p < width)
                    return false;
                p += width;
            }
        }
        ++np;
        ni += count;
    }
    polygons += np;
    indices += ni;
    return true;
}

// Writes the polygons at the cursors; false only when the list has no room for them.
bool fillPolygons(LwoPolygonList &list, const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygon,
                  std::uint32_t &index) {
    if (p == e)
        return true; // no polygon: the lists may have no storage at all
    std::vector<std::uint32_t> &indices = Access::indices(list);
    std::vector<std::uint32_t> &offsets = Access::offsets(list);
    std::uint32_t *out = indices.data() + index;
    const std::uint32_t *const outEnd = indices.data() + indices.size();
    std::uint32_t *offset = offsets.data() + polygon + 1;
    const std::uint32_t *const offsetEnd = offsets.data() + offsets.size();
    while (p < e) {
        const std::uint32_t count = be16(p) & 0x3FFu;
        p += 2;
        if (offset == offsetEnd || std::size_t(outEnd - out) < count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (p[0] != 0xFF) {
                *out++ = be16(p);
                p += 2;
            } else {
                *out++ = be32(p) & 0x00FFFFFFu;
                p += 4;
            }
        }
        *offset++ = std::uint32_t(out - indices.data());
    }
    polygon = std::uint32_t(offset - offsets.data() - 1);
    index = std::uint32_t(out - indices.data());
    return true;
}

// One PTAG entry at p, whole inside [p, e): its polygon index and its width.
bool tagEntry(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygon, std::uint32_t &width) {
    const std::ptrdiff_t left = e - p;
    if (left < 4)
        return false;
    if (p[0] != 0xFF) {
        polygon = be16(p);
        width = 4;
        return true;
    }
    if (left < 6)
        return false;
    polygon = be32(p) & 0x00FFFFFFu;
    width = 6;
    return true;
}

// A PTAG chunk's entries, counted per bone. An index past the layer's bones ends the chunk,
// which is accepted only when that entry is its last. `sorted` is cleared when the chunk names
// its bones out of order.
bool countTags(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t bones, std::uint32_t *perBone,
               bool &sorted) {
    if (e - p < 4)
        return false;
    p += 4;
    std::uint32_t last = 0;
    bool inOrder = true;
    while (p < e) {
        std::uint32_t polygon = 0, width = 0;
        if (!tagEntry(p, e, polygon, width))
            return false;
        p += width;
        if (polygon >= bones)
            break;
        inOrder &= polygon >= last;
        last = polygon;
        ++perBone[polygon];
    }
    sorted &= inOrder;
    return p == e;
}

// A PTAG chunk accepted by countTags, being filled: the entries from p on are still to come.
struct TagChunk {
    const std::uint8_t *p, *e;
    std::uint32_t type;
    std::uint32_t bones; // of the layer when the chunk came

    TagChunk(const std::uint8_t *data, const std::uint8_t *end, std::uint32_t bones)
        : p(data + 4), e(end), type(be32(data)), bones(bones) {}

    // Writes each entry below `limit` at its bone's cursor; stops at the first one at or past it.
    void fillBelow(std::uint32_t limit, LwoPolygonTag *tags, std::uint32_t *cursors) {
        while (p < e) {
            std::uint32_t polygon = 0, width = 0;
            if (!tagEntry(p, e, polygon, width) || polygon >= bones) {
                p = e; // the entry that ends the chunk
                return;
            }
            if (polygon >= limit)
                return;
            tags[cursors[polygon]++] = {type, be16(p + width - 2)};
            p += width;
        }
    }
};

// Fills the tags of a layer's PTAG chunks, each bone's tags in chunk order. Savers write one
// chunk per tag type, so a bone's tags come from many chunks: chunk by chunk, every entry
// would land in another cache line. When every chunk names its bones in order, the chunks are
// walked side by side, a block of bones at a time, whose tags stay in the cache.
void fillTagChunks(std::vector<TagChunk> &chunks, bool sorted, std::uint32_t bones, std::size_t total,
                   LwoPolygonTag *tags, std::uint32_t *cursors) {
    constexpr std::size_t kBlockBytes = 256 * 1024;
    const std::size_t perBone = bones ? total / bones + 1 : 1;
    const std::uint32_t block = std::uint32_t(std::max<std::size_t>(16, kBlockBytes / (perBone * sizeof *tags)));
    // Each round visits every chunk once: only worth it when the rounds cost less than the tags.
    const bool sideBySide = sorted && chunks.size() > 1 && (std::size_t{bones} / block + 1) * chunks.size() <= total;
    if (!sideBySide) {
        for (TagChunk &chunk : chunks)
            chunk.fillBelow(0xFFFFFFFFu, tags, cursors);
        return;
    }
    for (std::uint64_t limit = block; limit < std::uint64_t{bones} + block; limit += block)
        for (TagChunk &chunk : chunks)
            chunk.fillBelow(std::uint32_t(std::min<std::uint64_t>(limit, bones)), tags, cursors);
}

void fillPoints(const std::uint8_t *p, std::size_t count, std::array<float, 3> *out) {
    for (std::size_t i = 0; i < count; ++i, p += 12) {
        const std::uint32_t bits[3] = {be32(p), be32(p + 4), be32(p + 8)};
        std::memcpy(out[i].data(), bits, sizeof bits);
    }
}

// ---- What a walk keeps of one layer.

struct LayerCount {
    std::uint32_t points = 0, faces = 0, faceIndices = 0, bones = 0, boneIndices = 0;
    std::size_t tagChunks = 0;
    bool tagsSorted = true;
    std::uint32_t bonesBefore = 0;        // bones the layer already held
    std::vector<std::uint32_t> tagsPerBone; // new tags of every bone of the layer
};

struct LayerCursor {
    std::uint32_t point = 0, face = 0, faceIndex = 0, bone = 0, boneIndex = 0;
    std::vector<std::uint32_t> tags; // where each bone's next tag goes
    std::vector<TagChunk> tagChunks; // filled once the layer's chunks are all known
};

LayerCount countOf(const LwoLayer &layer) {
    LayerCount count;
    count.bonesBefore = std::uint32_t(layer.bones.size());
    count.tagsPerBone.assign(count.bonesBefore, 0);
    return count;
}

void growPolygons(LwoPolygonList &list, std::uint32_t polygons, std::uint32_t indices, std::uint32_t &polygon,
                  std::uint32_t &index) {
    polygon = std::uint32_t(list.size());
    index = std::uint32_t(list.indices().size());
    if (polygons == 0)
        return;
    Access::indices(list).resize(std::size_t{index} + indices);
    Access::offsets(list).resize(std::size_t{polygon} + polygons + 1); // a first list starts at offset 0
}

// Room for each bone's new tags after the tags it has: one flat array grouped by bone.
void growTags(LwoBoneList &bones, const std::vector<std::uint32_t> &perBone, std::vector<std::uint32_t> &cursors) {
    const std::size_t n = bones.size();
    std::vector<LwoPolygonTag> &tags = Access::tags(bones);
    std::vector<std::uint32_t> &offsets = Access::tagOffsets(bones);
    cursors.clear();
    if (n == 0)
        return;
    const std::size_t before = offsets.empty() ? 0 : offsets.size() - 1;
    std::uint64_t added = 0;
    for (std::uint32_t count : perBone)
        added += count;
    if (added == 0 && before == n)
        return;
    std::vector<std::uint32_t> grown(n + 1);
    cursors.resize(n);
    for (std::size_t b = 0; b < n; ++b) {
        const std::uint32_t had = b < before ? offsets[b + 1] - offsets[b] : 0;
        cursors[b] = grown[b] + had;
        grown[b + 1] = cursors[b] + (b < perBone.size() ? perBone[b] : 0);
    }
    if (tags.empty()) {
        tags.resize(grown[n]);
    } else {
        std::vector<LwoPolygonTag> moved(grown[n]);
        for (std::size_t b = 0; b < before; ++b)
            std::copy(tags.begin() + offsets[b], tags.begin() + offsets[b + 1], moved.begin() + grown[b]);
        tags = std::move(moved);
    }
    offsets = std::move(grown);
}

void grow(LwoLayer &layer, const LayerCount &count, LayerCursor &cursor) {
    cursor.point = std::uint32_t(layer.points.size());
    layer.points.resize(layer.points.size() + count.points);
    growPolygons(layer.faces, count.faces, count.faceIndices, cursor.face, cursor.faceIndex);
    growPolygons(Access::polygons(layer.bones), count.bones, count.boneIndices, cursor.bone, cursor.boneIndex);
    growTags(layer.bones, count.tagsPerBone, cursor.tags);
}

// ---- The two passes over the chunks.

struct CountPass {
    std::uint32_t texts = 0;
    bool onExistingLayer = false; // the first count is the object's last layer, kept before
    std::vector<LayerCount> layers;

    explicit CountPass(const LwoObject &object) {
        if (!object.layers.empty()) {
            layers.push_back(countOf(object.layers.back()));
            onExistingLayer = true;
        }
    }
    bool hasLayer() const { return !layers.empty(); }
    bool tags(const std::uint8_t *p, const std::uint8_t *e) { return countTexts(p, e, texts); }
    void layer(LwoLayer &&) { layers.emplace_back(); }
    bool points(std::uint32_t size) {
        if (size % 12 != 0)
            return false;
        layers.back().points += size / 12;
        return true;
    }
    bool faces(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        return countPolygons(p, e, c.faces, c.faceIndices);
    }
    bool bones(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        if (!countPolygons(p, e, c.bones, c.boneIndices))
            return false;
        c.tagsPerBone.resize(std::size_t{c.bonesBefore} + c.bones);
        return true;
    }
    bool ptag(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        ++c.tagChunks;
        return countTags(p, e, c.bonesBefore + c.bones, c.tagsPerBone.data(), c.tagsSorted);
    }
};

struct FillPass {
    LwoObject &object;
    std::size_t text;
    std::size_t firstLayer; // the object's layer of the first count
    std::size_t current = 0;
    bool started;
    std::vector<LayerCursor> cursors;
    std::vector<bool> sorted; // every PTAG chunk of the layer names its bones in order

    // Allocates every list once, to the counted sizes.
    FillPass(LwoObject &object, const CountPass &count) : object(object), text(object.tags.size()) {
        object.tags.resize(object.tags.size() + count.texts);
        const std::size_t kept = object.layers.size();
        firstLayer = count.onExistingLayer ? kept - 1 : kept;
        started = count.onExistingLayer;
        object.layers.resize(firstLayer + count.layers.size());
        cursors.resize(count.layers.size());
        sorted.resize(count.layers.size());
        for (std::size_t k = 0; k < count.layers.size(); ++k) {
            grow(object.layers[firstLayer + k], count.layers[k], cursors[k]);
            cursors[k].tagChunks.reserve(count.layers[k].tagChunks);
            sorted[k] = count.layers[k].tagsSorted;
        }
    }
    LwoLayer &layerNow() { return object.layers[firstLayer + current]; }
    bool hasLayer() const { return started; }
    bool tags(const std::uint8_t *p, const std::uint8_t *e) {
        std::uint32_t n = 0;
        if (!countTexts(p, e, n) || object.tags.size() - text < n)
            return false;
        fillTexts(p, e, object.tags.data() + text);
        text += n;
        return true;
    }
    void layer(LwoLayer &&header) {
        current += started;
        started = true;
        LwoLayer &layer = layerNow();
        layer.number = header.number;
        layer.flags = header.flags;
        layer.pivot = header.pivot;
        layer.name = std::move(header.name);
        layer.parent = header.parent;
    }
    bool points(std::uint32_t size) { return size % 12 == 0; }
    bool pointData(const std::uint8_t *p, std::uint32_t size) {
        LwoLayer &layer = layerNow();
        LayerCursor &c = cursors[current];
        if (layer.points.size() - c.point < size / 12)
            return false;
        fillPoints(p, size / 12, layer.points.data() + c.point);
        c.point += size / 12;
        return true;
    }
    bool faces(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCursor &c = cursors[current];
        return fillPolygons(layerNow().faces, p, e, c.face, c.faceIndex);
    }
    bool bones(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCursor &c = cursors[current];
        return fillPolygons(Access::polygons(layerNow().bones), p, e, c.bone, c.boneIndex);
    }
    bool ptag(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCursor &c = cursors[current];
        if (!c.tags.empty()) // else no tag was counted in this layer
            c.tagChunks.emplace_back(p, e, c.bone);
        return true;
    }
    void fillTags() {
        for (std::size_t k = 0; k < cursors.size(); ++k) {
            LayerCursor &c = cursors[k];
            LwoBoneList &bones = object.layers[firstLayer + k].bones;
            fillTagChunks(c.tagChunks, sorted[k], std::uint32_t(bones.size()), Access::tags(bones).size(),
                          Access::tags(bones).data(), c.tags.data());
        }
    }
};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for binary reading and gives its length. Anything else (a directory, a
// pipe, a device) is refused before it is opened, so that nothing waits for a writer.
File openRegular(const std::string &path, std::uint64_t &length) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)))
        return nullptr;
    length = std::filesystem::file_size(path, error);
    if (error)
        return nullptr;
    return File(std::fopen(path.c_str(), "rb"));
}

} // namespace

void LwoPolygonList::append(const std::uint32_t *points, std::size_t count) {
    if (offsets_.empty())
        offsets_.push_back(0);
    indices_.insert(indices_.end(), points, points + count);
    offsets_.push_back(std::uint32_t(indices_.size()));
}

void LwoBoneList::append(std::initializer_list<std::uint32_t> points, std::initializer_list<LwoPolygonTag> tags) {
    polygons_.append(points);
    if (tagOffsets_.empty())
        tagOffsets_.push_back(0);
    tags_.insert(tags_.end(), tags.begin(), tags.end());
    tagOffsets_.push_back(std::uint32_t(tags_.size()));
}

namespace lwp::st {

CFileStream::~CFileStream() = default;

void CFileStream::release() {
    data_.reset();
    size_ = 0;
    position_ = 0;
}

bool CFileStream::open(const std::string &path) {
    release();
    std::uint64_t length = 0;
    File file = openRegular(path, length);
    if (!file || length >= kSizeLimit)
        return false;
    if (length == 0)
        return true;
    const auto count = static_cast<std::size_t>(length);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[count]);
    if (!buffer || std::fread(buffer.get(), 1, count, file.get()) != count)
        return false;
    return adopt(std::move(buffer), count);
}

bool CFileStream::assign(const void *bytes, std::size_t count) {
    release();
    if (count >= kSizeLimit)
        return false;
    if (count == 0)
        return true;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[count]);
    if (!buffer)
        return false;
    std::memcpy(buffer.get(), bytes, count);
    return adopt(std::move(buffer), count);
}

bool CFileStream::adopt(std::unique_ptr<std::uint8_t[]> bytes, std::size_t count) {
    release();
    if (count >= kSizeLimit)
        return false;
    if (count > 0)
        data_ = std::move(bytes);
    size_ = static_cast<std::uint32_t>(count);
    return true;
}

bool CFileStream::readVec12(std::array<float, 3> &value) {
    if (left() < 12)
        return false;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t bits = be32(position_ + 4 * k);
        std::memcpy(&value[k], &bits, sizeof bits);
    }
    position_ += 12;
    return true;
}

CLWOFileStream::~CLWOFileStream() = default;

bool CLWOFileStream::readS0(std::string &text) {
    if (left() == 0)
        return false;
    const std::uint8_t *begin = data_.get() + position_;
    const void *nul = std::memchr(begin, 0, left());
    if (!nul)
        return false;
    const std::uint64_t length = static_cast<const std::uint8_t *>(nul) - begin;
    const std::uint64_t width = length + 1 + ((length + 1) & 1);
    if (width > left())
        return false;
    text.assign(reinterpret_cast<const char *>(begin), length);
    position_ += static_cast<std::uint32_t>(width);
    return true;
}

bool CLWOFileStream::chunkEnd(std::uint32_t chunkSize, std::uint32_t &end) const {
    // In 64 bits: a size near 4 GiB must not wrap the end back into the data.
    const std::uint64_t e = std::uint64_t{position_} + chunkSize;
    if (e > size_)
        return false;
    end = static_cast<std::uint32_t>(e);
    return true;
}

bool CLWOFileStream::readLayerHeader(LwoLayer &layer, std::uint32_t end) {
    if (!readU2(layer.number) || !readU2(layer.flags) || !readVec12(layer.pivot) || !readS0(layer.name))
        return false;
    layer.parent = 0;
    if (position_ < end && !readU2(layer.parent))
        return false;
    if (position_ != end)
        return false;
    if (layer.name.empty())
        layer.name = "Layer" + std::to_string(layer.number + 1);
    return true;
}

template <class Pass>
bool CLWOFileStream::walkChunks(std::uint32_t end, Pass &pass) {
    int kind = 0; // of the layer's last POLS: 1 FACE, 2 BONE, 3 other
    while (position_ < end) {
        const std::uint32_t start = position_;
        std::uint32_t id = 0, chunkSize = 0;
        if (!readU4(id) || !readU4(chunkSize))
            return false;
        // The pad byte after an odd size is not counted in the size. In 64 bits, so that a size
        // near 4 GiB cannot wrap the next offset back to this or an earlier chunk.
        const std::uint64_t next = std::uint64_t{start} + 8 + chunkSize + (chunkSize & 1);
        if (next > size_)
            return false;
        const std::uint8_t *p = data_.get() + position_, *e = p + chunkSize;
        bool ok = true;
        if (id == kTAGS) {
            ok = pass.tags(p, e);
        } else if (id == kLAYR) {
            kind = 0;
            LwoLayer header;
            ok = readLayerHeader(header, position_ + chunkSize);
            if (ok)
                pass.layer(std::move(header));
        } else if (id == kPNTS || id == kPOLS || id == kPTAG) {
            if (!pass.hasLayer())
                return false;
            if (id == kPNTS) {
                ok = pass.points(chunkSize);
                if constexpr (std::is_same_v<Pass, FillPass>)
                    ok = ok && pass.pointData(p, chunkSize);
            } else if (id == kPOLS) {
                if (chunkSize < 4)
                    return false;
                const std::uint32_t type = ::be32(p);
                kind = type == kFACE ? 1 : type == kBONE ? 2 : 3;
                if (kind == 1)
                    ok = pass.faces(p + 4, e);
                else if (kind == 2)
                    ok = pass.bones(p + 4, e);
            } else if (kind == 2) {
                ok = pass.ptag(p, e);
            }
        }
        if (!ok)
            return false;
        position_ = static_cast<std::uint32_t>(next);
    }
    return position_ == end;
}

bool CLWOFileStream::readChunks(LwoObject &object, std::uint32_t length) {
    const std::uint32_t start = position_;
    const std::uint64_t end = std::uint64_t{start} + length;
    if (end > size_)
        return false;
    CountPass count(object);
    if (!walkChunks(static_cast<std::uint32_t>(end), count))
        return false;
    FillPass fill(object, count);
    position_ = start;
    if (!walkChunks(static_cast<std::uint32_t>(end), fill))
        return false;
    fill.fillTags();
    return true;
}

bool CLWOFileStream::readTAGS(std::vector<std::string> &tags, std::uint32_t chunkSize) {
    std::uint32_t end = 0, n = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    const std::uint8_t *p = data_.get() + position_, *e = data_.get() + end;
    if (!countTexts(p, e, n))
        return false;
    const std::size_t before = tags.size();
    tags.resize(before + n);
    fillTexts(p, e, tags.data() + before);
    position_ = end;
    return true;
}

bool CLWOFileStream::readLAYR(std::vector<LwoLayer> &layers, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    LwoLayer layer;
    if (!readLayerHeader(layer, end))
        return false;
    layers.push_back(std::move(layer));
    return true;
}

bool CLWOFileStream::readPNTS(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize % 12 != 0)
        return false;
    const std::size_t before = layer.points.size();
    layer.points.resize(before + chunkSize / 12);
    fillPoints(data_.get() + position_, chunkSize / 12, layer.points.data() + before);
    position_ = end;
    return true;
}

bool CLWOFileStream::readPOLS(LwoLayer &layer, std::uint32_t chunkSize, int &kind) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize < 4)
        return false;
    const std::uint8_t *p = data_.get() + position_ + 4, *e = data_.get() + end;
    const std::uint32_t type = ::be32(p - 4);
    kind = type == kFACE ? 1 : type == kBONE ? 2 : 3;
    if (kind != 3) {
        LayerCount count = countOf(layer);
        const bool ok = kind == 1 ? countPolygons(p, e, count.faces, count.faceIndices)
                                  : countPolygons(p, e, count.bones, count.boneIndices);
        if (!ok)
            return false;
        count.tagsPerBone.resize(std::size_t{count.bonesBefore} + count.bones);
        LayerCursor cursor;
        grow(layer, count, cursor);
        if (kind == 1 ? !fillPolygons(layer.faces, p, e, cursor.face, cursor.faceIndex)
                      : !fillPolygons(Access::polygons(layer.bones), p, e, cursor.bone, cursor.boneIndex))
            return false;
    }
    position_ = end;
    return true;
}

bool CLWOFileStream::readPTAG(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    const std::uint8_t *p = data_.get() + position_, *e = data_.get() + end;
    LayerCount count = countOf(layer);
    if (!countTags(p, e, count.bonesBefore, count.tagsPerBone.data(), count.tagsSorted))
        return false;
    LayerCursor cursor;
    growTags(layer.bones, count.tagsPerBone, cursor.tags);
    if (!cursor.tags.empty())
        TagChunk(p, e, count.bonesBefore).fillBelow(0xFFFFFFFFu, Access::tags(layer.bones).data(), cursor.tags.data());
    position_ = end;
    return true;
}

} // namespace lwp::st

namespace {

// The form header: "FORM", a size that with its 8 bytes is the file's size, and the form type.
bool formFits(const std::uint8_t *head, std::uint64_t size) {
    return size >= 12 && be32(head) == kFORM && std::uint64_t{be32(head + 4)} + 8 == size &&
           (be32(head + 8) == kLWO2 || be32(head + 8) == kLWO3);
}

} // namespace

bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path) {
    if (stream.size() < 4 || std::memcmp(stream.data(), "FORM", 4) != 0)
        return false;
    object = LwoObject{};
    try {
        object.path = path;
        if (formFits(stream.data(), stream.size()) && stream.seek(12) &&
            stream.readChunks(object, stream.size() - 12))
            return true;
    } catch (const std::bad_alloc &) {
        // more than memory holds: the load fails like any other
    }
    object = LwoObject{};
    return false;
}

bool loadLwoObject(LwoObject &object, const std::string &path) {
    std::uint64_t length = 0;
    File file = openRegular(path, length);
    if (!file || length >= kSizeLimit)
        return false;
    // The header first: a file that is not an object is refused before the rest is read.
    std::uint8_t head[12] = {};
    const std::size_t headSize = length < sizeof head ? std::size_t(length) : sizeof head;
    if (std::fread(head, 1, headSize, file.get()) != headSize)
        return false;
    if (headSize < 4 || std::memcmp(head, "FORM", 4) != 0)
        return false;
    if (!formFits(head, length)) {
        object = LwoObject{};
        return false;
    }
    const auto count = static_cast<std::size_t>(length);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[count]);
    if (!buffer)
        return false;
    std::memcpy(buffer.get(), head, headSize);
    if (std::fread(buffer.get() + headSize, 1, count - headSize, file.get()) != count - headSize)
        return false;
    file.reset();
    lwp::st::CLWOFileStream stream;
    if (!stream.adopt(std::move(buffer), count))
        return false;
    return loadLwoObject(object, stream, path);
}
