#include "layout_builder/ST_lwo_reader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

// The reader's access to the lists' flat arrays.
struct LwoListAccess {
    static LwoVector<std::uint32_t> &indices(LwoPolygonList &list) { return list.indices_; }
    static LwoVector<std::uint32_t> &offsets(LwoPolygonList &list) { return list.offsets_; }
    static std::uint32_t each(const LwoPolygonList &list) { return list.each_; }
    static void grow(LwoPolygonList &list, std::uint32_t polygons, std::uint32_t indices,
                     std::uint32_t each) {
        list.grow(polygons, indices, each);
    }
    static LwoPolygonList &polygons(LwoBoneList &bones) { return bones.polygons_; }
    static LwoVector<LwoPolygonTag> &tags(LwoBoneList &bones) { return bones.tags_; }
    static LwoVector<std::uint32_t> &tagOffsets(LwoBoneList &bones) { return bones.tagOffsets_; }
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

// ---- Refusals -------------------------------------------------------------------------------
// A load keeps the first reason given, the most precise: callers that fail because a step
// below them failed give theirs too, and it is dropped.
class Refusal {
public:
    explicit Refusal(std::string &why) : why_(why) { why_.clear(); }
    // False, for the caller to return.
    bool operator()(const std::string &reason) const {
        if (why_.empty())
            why_ = reason;
        return false;
    }

private:
    std::string &why_;
};

std::string codeText(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text;
}

std::string atByte(std::uint64_t position) { return " at byte " + std::to_string(position); }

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

// Index widths, in two-byte slots, of a polygon's first n (up to 4) indices: entry
// [n][m], where bit k of m says whether the slot k holds 0xFF, the mark of a four-byte index.
// Counting a polygon is then one lookup instead of a chain of byte tests.
struct SlotTable {
    std::uint8_t slots[5][256];
    constexpr SlotTable() : slots{} {
        for (int n = 0; n <= 4; ++n)
            for (int m = 0; m < 256; ++m) {
                int slot = 0;
                for (int i = 0; i < n; ++i)
                    slot += (m >> slot & 1) ? 2 : 1;
                slots[n][m] = std::uint8_t(slot);
            }
    }
};
constexpr SlotTable kSlotTable;

// Eight bytes as one word, the first in the lowest bits.
std::uint64_t littleEndian64(const std::uint8_t *p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// Bit k set when byte 2k of the 16 bytes at p is 0xFF.
inline std::uint32_t wideMarks(const std::uint8_t *p) {
    const auto marks = [](std::uint64_t word) {
        // Each even byte plus one carries into the odd byte above it only when it is 0xFF.
        const std::uint64_t carry =
            ((word & 0x00FF00FF00FF00FFull) + 0x0001000100010001ull) & 0x0100010001000100ull;
        // Gathers the four carry bits (8, 24, 40, 56) into bits 56 to 59.
        return std::uint32_t((carry * ((1ull << 48) | (1ull << 33) | (1ull << 18) | (1ull << 3))) >> 56) &
               0xFu;
    };
    return marks(littleEndian64(p)) | marks(littleEndian64(p + 8)) << 4;
}

// FACE or BONE polygons that fill [p, e) exactly: a count word (its low 10 bits), then that
// many variable-length indices. mark(p, polygon, index) is called at the start of every
// kPiecePolygons-th polygon, counted from the chunk's first, so that the chunk can be filled in
// pieces. each is the count of points the polygons counted so far share: kNoPolygonYet before
// the first, LwoPolygonList::kMixed once two differ.
constexpr std::uint32_t kPiecePolygons = 1u << 15;
constexpr std::uint32_t kNoPolygonYet = 0xFFFFFFFEu;

template <class Mark>
bool countPolygons(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygons,
                   std::uint32_t &indices, std::uint32_t &each, Mark mark) {
    std::uint32_t np = 0, ni = 0;
    while (p < e) {
        if (e - p < 2)
            return false;
        if (np % kPiecePolygons == 0)
            mark(p, np, ni);
        const std::uint32_t count = be16(p) & 0x3FFu; // the high six bits are flags
        if (count != each)
            each = each == kNoPolygonYet ? count : LwoPolygonList::kMixed;
        if (count <= 4 && e - p >= 18) {
            p += 2 + 2 * kSlotTable.slots[count][wideMarks(p + 2)];
        } else {
            p += 2;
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

bool countPolygons(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygons,
                   std::uint32_t &indices, std::uint32_t &each) {
    return countPolygons(p, e, polygons, indices, each,
                         [](const std::uint8_t *, std::uint32_t, std::uint32_t) {});
}

// Writes the polygons of [p, e), as counted, from the given polygon and point index on; false
// only when the list has no room for them, or keeps no offsets and one has another count.
bool fillPolygons(LwoPolygonList &list, const std::uint8_t *p, const std::uint8_t *e, std::uint32_t polygon,
                  std::uint32_t index) {
    if (p == e)
        return true; // no polygon: the lists may have no storage at all
    LwoVector<std::uint32_t> &indices = Access::indices(list);
    LwoVector<std::uint32_t> &offsets = Access::offsets(list);
    // Without offsets every polygon has the list's one count, and a polygon's place is its
    // first index's.
    const bool kept = !offsets.empty();
    if (index > indices.size() || std::size_t{polygon} + 1 > (kept ? offsets.size() : list.size() + 1))
        return false;
    std::uint32_t *out = indices.data() + index;
    const std::uint32_t *const outEnd = indices.data() + indices.size();
    std::uint32_t *offset = kept ? offsets.data() + polygon + 1 : nullptr;
    const std::uint32_t *const offsetEnd = kept ? offsets.data() + offsets.size() : nullptr;
    while (p < e) {
        const std::uint32_t count = be16(p) & 0x3FFu;
        p += 2;
        if ((kept ? offset == offsetEnd : count != Access::each(list)) || std::size_t(outEnd - out) < count)
            return false;
        if (e - p >= std::ptrdiff_t{4} * count) {
            for (std::uint32_t i = 0; i < count; ++i) { // every index may be read as four bytes
                const bool wide = p[0] == 0xFF;
                *out++ = wide ? be32(p) & 0x00FFFFFFu : be16(p);
                p += wide ? 4 : 2;
            }
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (p[0] != 0xFF) {
                    *out++ = be16(p);
                    p += 2;
                } else {
                    *out++ = be32(p) & 0x00FFFFFFu;
                    p += 4;
                }
            }
        }
        if (kept)
            *offset++ = std::uint32_t(out - indices.data());
    }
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

// Bones whose tags one job fills, when the chunks name their bones in order.
constexpr std::uint32_t kTagJobBones = 1u << 13;

// A PTAG chunk's entries, counted per bone. An index past the layer's bones ends the chunk,
// which is accepted only when that entry is its last. `sorted` is cleared when the chunk names
// its bones out of order; while it is in order, starts[k] is the first entry of a bone from
// k * kTagJobBones on.
bool countTags(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t bones, std::uint32_t *perBone,
               bool &sorted, std::vector<const std::uint8_t *> &starts) {
    if (e - p < 4)
        return false;
    p += 4;
    std::uint32_t last = 0;
    std::uint64_t nextStart = 0;
    bool inOrder = true;
    while (p < e) {
        std::uint32_t polygon = 0, width = 0;
        if (!tagEntry(p, e, polygon, width))
            return false;
        if (polygon >= bones) {
            p += width;
            break;
        }
        inOrder &= polygon >= last;
        last = polygon;
        for (; inOrder && polygon >= nextStart; nextStart += kTagJobBones)
            starts.push_back(p);
        ++perBone[polygon];
        p += width;
    }
    sorted &= inOrder;
    return p == e;
}

// A PTAG chunk accepted by countTags.
struct TagChunk {
    const std::uint8_t *first, *e; // its entries
    std::uint32_t type;
    std::uint32_t bones; // of the layer when the chunk came
    std::vector<const std::uint8_t *> starts;

    TagChunk(const std::uint8_t *data, const std::uint8_t *end, std::uint32_t bones,
             std::vector<const std::uint8_t *> &&starts)
        : first(data + 4), e(end), type(be32(data)), bones(bones), starts(std::move(starts)) {}

    // Where the tags of bone job * kTagJobBones and later begin, when in order.
    const std::uint8_t *start(std::uint32_t job) const { return job < starts.size() ? starts[job] : e; }

    // Writes each entry from p on at its bone's cursor, up to the first one at or past `limit`;
    // gives that entry, or the end.
    const std::uint8_t *fillBelow(const std::uint8_t *p, std::uint32_t limit, LwoPolygonTag *tags,
                                  std::uint32_t *cursors) const {
        while (p < e) {
            std::uint32_t polygon = 0, width = 0;
            if (!tagEntry(p, e, polygon, width) || polygon >= bones)
                return e; // the entry that ends the chunk
            if (polygon >= limit)
                return p;
            tags[cursors[polygon]++] = {type, be16(p + width - 2)};
            p += width;
        }
        return p;
    }
};

// The jobs that fill a layer's tags: one per kTagJobBones bones when every chunk names its
// bones in order, else one.
std::uint32_t tagJobs(std::uint32_t bones, bool sorted) {
    return sorted ? (bones + kTagJobBones - 1) / kTagJobBones : 1;
}

// Fills one job's tags, each bone's tags in chunk order. Savers write one chunk per tag type,
// so a bone's tags come from many chunks: chunk by chunk, every entry would land in another
// cache line. When every chunk names its bones in order, the chunks are walked side by side,
// a block of bones at a time, whose tags stay in the cache.
void fillTags(const std::vector<TagChunk> &chunks, bool sorted, std::uint32_t job, std::uint32_t bones,
              std::size_t total, LwoPolygonTag *tags, std::uint32_t *cursors) {
    if (!sorted) {
        for (const TagChunk &chunk : chunks)
            chunk.fillBelow(chunk.first, 0xFFFFFFFFu, tags, cursors);
        return;
    }
    const std::uint32_t from = job * kTagJobBones, to = std::min(bones, from + kTagJobBones);
    constexpr std::size_t kBlockBytes = 256 * 1024;
    const std::size_t perBone = bones ? total / bones + 1 : 1;
    std::uint32_t block = std::uint32_t(std::max<std::size_t>(16, kBlockBytes / (perBone * sizeof *tags)));
    // Each round visits every chunk once: only worth it when the rounds cost less than the tags.
    if ((std::size_t{bones} / block + 1) * chunks.size() > total)
        block = kTagJobBones;
    std::vector<const std::uint8_t *> at(chunks.size());
    for (std::size_t k = 0; k < chunks.size(); ++k)
        at[k] = chunks[k].start(job);
    for (std::uint32_t limit = from; limit < to;) {
        limit = std::min(to, limit + block);
        for (std::size_t k = 0; k < chunks.size(); ++k)
            at[k] = chunks[k].fillBelow(at[k], limit, tags, cursors);
    }
}

void fillPoints(const std::uint8_t *p, std::size_t count, std::array<float, 3> *out) {
    for (std::size_t i = 0; i < count; ++i, p += 12) {
        const std::uint32_t bits[3] = {be32(p), be32(p + 4), be32(p + 8)};
        std::memcpy(out[i].data(), bits, sizeof bits);
    }
}

// ---- What a walk keeps of one layer.

struct LayerCount {
    LwoLayer header; // of a new layer: its fields without lists
    std::uint32_t points = 0, faces = 0, faceIndices = 0, bones = 0, boneIndices = 0;
    std::uint32_t faceEach = kNoPolygonYet, boneEach = kNoPolygonYet; // see countPolygons
    bool tagsSorted = true;
    std::uint32_t bonesBefore = 0;          // bones the layer already held
    std::vector<std::uint32_t> tagsPerBone; // new tags of every bone of the layer
    std::vector<TagChunk> tagChunks;
};

// Where the layer's new elements go: after those it already held.
struct LayerCursor {
    std::uint32_t point = 0, face = 0, faceIndex = 0, bone = 0, boneIndex = 0;
    std::vector<std::uint32_t> tags; // where each bone's next tag goes
};

LayerCount countOf(const LwoLayer &layer) {
    LayerCount count;
    count.bonesBefore = std::uint32_t(layer.bones.size());
    count.tagsPerBone.assign(count.bonesBefore, 0);
    return count;
}

void growPolygons(LwoPolygonList &list, std::uint32_t polygons, std::uint32_t indices, std::uint32_t each,
                  std::uint32_t &polygon, std::uint32_t &index) {
    polygon = std::uint32_t(list.size());
    index = std::uint32_t(list.indices().size());
    Access::grow(list, polygons, indices, each);
}

// Room for each bone's new tags after the tags it has: one flat array grouped by bone.
void growTags(LwoBoneList &bones, const std::vector<std::uint32_t> &perBone,
              std::vector<std::uint32_t> &cursors) {
    const std::size_t n = bones.size();
    LwoVector<LwoPolygonTag> &tags = Access::tags(bones);
    LwoVector<std::uint32_t> &offsets = Access::tagOffsets(bones);
    cursors.clear();
    if (n == 0)
        return;
    const std::size_t before = offsets.empty() ? 0 : offsets.size() - 1;
    std::uint64_t added = 0;
    for (std::uint32_t count : perBone)
        added += count;
    if (added == 0 && before == n)
        return;
    LwoVector<std::uint32_t> grown(n + 1);
    grown[0] = 0;
    cursors.resize(n);
    for (std::size_t b = 0; b < n; ++b) {
        const std::uint32_t had = b < before ? offsets[b + 1] - offsets[b] : 0;
        cursors[b] = grown[b] + had;
        grown[b + 1] = cursors[b] + (b < perBone.size() ? perBone[b] : 0);
    }
    if (tags.empty()) {
        tags.resize(grown[n]);
    } else {
        LwoVector<LwoPolygonTag> moved(grown[n]);
        for (std::size_t b = 0; b < before; ++b)
            std::copy(tags.begin() + offsets[b], tags.begin() + offsets[b + 1], moved.begin() + grown[b]);
        tags = std::move(moved);
    }
    offsets = std::move(grown);
}

void grow(LwoLayer &layer, const LayerCount &count, LayerCursor &cursor) {
    cursor.point = std::uint32_t(layer.points.size());
    layer.points.resize(layer.points.size() + count.points);
    growPolygons(layer.faces, count.faces, count.faceIndices, count.faceEach, cursor.face, cursor.faceIndex);
    growPolygons(Access::polygons(layer.bones), count.bones, count.boneIndices, count.boneEach, cursor.bone,
                 cursor.boneIndex);
    growTags(layer.bones, count.tagsPerBone, cursor.tags);
}

// ---- The walk over the chunks counts and checks them all and notes what each will fill. The
// lists are then allocated once, and filled in pieces that each write their own elements.

constexpr std::uint32_t kPiecePoints = 1u << 16;

// A run of one chunk's elements: its bytes, and the first element it fills, counted from the
// layer's first new one (texts: from the object's first new text).
struct Piece {
    enum Kind : std::uint8_t { kTexts, kPoints, kFaces, kBones };
    Kind kind;
    std::uint32_t layer; // in the walk's count of layers
    const std::uint8_t *p, *e;
    std::uint32_t first, index; // polygons: the first polygon and its first point index
};

struct CountPass {
    std::uint32_t texts = 0;
    bool onExistingLayer = false; // the first count is the object's last layer, kept before
    std::vector<LayerCount> layers;
    std::vector<Piece> pieces;

    explicit CountPass(const LwoObject &object) {
        if (!object.layers.empty()) {
            layers.push_back(countOf(object.layers.back()));
            onExistingLayer = true;
        }
    }
    bool hasLayer() const { return !layers.empty(); }
    std::uint32_t layerNow() const { return std::uint32_t(layers.size() - 1); }
    bool tags(const std::uint8_t *p, const std::uint8_t *e) {
        const std::uint32_t first = texts;
        if (!countTexts(p, e, texts))
            return false;
        add({Piece::kTexts, 0, p, e, first, 0});
        return true;
    }
    void layer(LwoLayer &&header) {
        layers.emplace_back();
        layers.back().header = std::move(header);
    }
    bool points(const std::uint8_t *p, std::uint32_t size) {
        if (size % 12 != 0)
            return false;
        LayerCount &c = layers.back();
        for (std::uint32_t done = 0; done < size / 12; done += kPiecePoints) {
            const std::uint32_t n = std::min(size / 12 - done, kPiecePoints);
            add({Piece::kPoints, layerNow(), p + std::size_t{12} * done, p + std::size_t{12} * (done + n),
                 c.points + done, 0});
        }
        c.points += size / 12;
        return true;
    }
    bool polygons(Piece::Kind kind, const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &count,
                  std::uint32_t &indices, std::uint32_t &each) {
        const std::size_t firstPiece = pieces.size();
        const std::uint32_t layer = layerNow(), before = count, indicesBefore = indices;
        const auto mark = [&](const std::uint8_t *at, std::uint32_t polygon, std::uint32_t index) {
            pieces.push_back({kind, layer, at, e, before + polygon, indicesBefore + index});
        };
        if (!countPolygons(p, e, count, indices, each, mark))
            return false;
        for (std::size_t k = firstPiece; k + 1 < pieces.size(); ++k)
            pieces[k].e = pieces[k + 1].p;
        return true;
    }
    bool faces(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        return polygons(Piece::kFaces, p, e, c.faces, c.faceIndices, c.faceEach);
    }
    bool bones(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        if (!polygons(Piece::kBones, p, e, c.bones, c.boneIndices, c.boneEach))
            return false;
        c.tagsPerBone.resize(std::size_t{c.bonesBefore} + c.bones);
        return true;
    }
    bool ptag(const std::uint8_t *p, const std::uint8_t *e) {
        LayerCount &c = layers.back();
        const std::uint32_t bones = c.bonesBefore + c.bones;
        std::vector<const std::uint8_t *> starts;
        if (!countTags(p, e, bones, c.tagsPerBone.data(), c.tagsSorted, starts))
            return false;
        c.tagChunks.emplace_back(p, e, bones, std::move(starts));
        return true;
    }

private:
    void add(const Piece &piece) { pieces.push_back(piece); }
};

// Allocates every list once, to the counted sizes, and fills them.
bool fill(LwoObject &object, CountPass &count) {
    const std::size_t textBase = object.tags.size();
    object.tags.resize(textBase + count.texts);
    const std::size_t kept = object.layers.size();
    const std::size_t firstLayer = count.onExistingLayer ? kept - 1 : kept;
    object.layers.resize(firstLayer + count.layers.size());
    for (std::size_t k = count.onExistingLayer; k < count.layers.size(); ++k)
        object.layers[firstLayer + k] = std::move(count.layers[k].header);
    std::vector<LayerCursor> cursors(count.layers.size());
    for (std::size_t k = 0; k < count.layers.size(); ++k)
        grow(object.layers[firstLayer + k], count.layers[k], cursors[k]);

    // The layers' tags first: their jobs are the longest.
    struct TagJob {
        std::size_t layer;
        std::uint32_t job;
    };
    std::vector<TagJob> tagJobList;
    for (std::size_t k = 0; k < count.layers.size(); ++k)
        if (!cursors[k].tags.empty() && !count.layers[k].tagChunks.empty()) // else no tag was counted
            for (std::uint32_t j = 0,
                               n = tagJobs(std::uint32_t(cursors[k].tags.size()), count.layers[k].tagsSorted);
                 j < n; ++j)
                tagJobList.push_back({k, j});
    const auto job = [&](std::size_t i) {
        if (i < tagJobList.size()) {
            const LayerCount &layerCount = count.layers[tagJobList[i].layer];
            LwoBoneList &bones = object.layers[firstLayer + tagJobList[i].layer].bones;
            fillTags(layerCount.tagChunks, layerCount.tagsSorted, tagJobList[i].job,
                     std::uint32_t(bones.size()), Access::tags(bones).size(), Access::tags(bones).data(),
                     cursors[tagJobList[i].layer].tags.data());
            return true;
        }
        const Piece &piece = count.pieces[i - tagJobList.size()];
        if (piece.kind == Piece::kTexts) { // texts may come before any layer
            fillTexts(piece.p, piece.e, object.tags.data() + textBase + piece.first);
            return true;
        }
        LwoLayer &layer = object.layers[firstLayer + piece.layer];
        const LayerCursor &at = cursors[piece.layer];
        if (piece.kind == Piece::kPoints) {
            fillPoints(piece.p, std::size_t(piece.e - piece.p) / 12,
                       layer.points.data() + at.point + piece.first);
            return true;
        }
        if (piece.kind == Piece::kFaces)
            return fillPolygons(layer.faces, piece.p, piece.e, at.face + piece.first,
                                at.faceIndex + piece.index);
        return fillPolygons(Access::polygons(layer.bones), piece.p, piece.e, at.bone + piece.first,
                            at.boneIndex + piece.index);
    };
    for (std::size_t i = 0, n = tagJobList.size() + count.pieces.size(); i < n; ++i)
        if (!job(i))
            return false;
    return true;
}

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The open file's length, taken from the file itself; false when it cannot seek (a pipe).
bool lengthOf(std::FILE *file, std::uint64_t &length) {
#ifdef _WIN32
    // long is 32 bits there.
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return false;
    const long long end = _ftelli64(file);
#else
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
#endif
    if (end < 0)
        return false;
    length = static_cast<std::uint64_t>(end);
    return std::fseek(file, 0, SEEK_SET) == 0;
}

// Opens a regular file for binary reading and gives its length, both judged by the file that
// was opened: the file system library may decode a name differently from fopen (on Windows, the
// "C" locale against the ANSI code page), so its view of the name decides nothing more than
// this: what it shows to be no regular file (a directory, a pipe, a device) is refused before
// it is opened, so that nothing waits for a writer.
File openRegular(const std::string &path, std::uint64_t &length) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return nullptr;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file || !lengthOf(file.get(), length))
        return nullptr;
    return file;
}

// Reads count bytes into fresh memory.
bool readInto(std::FILE *file, std::uint8_t *buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

} // namespace

void LwoPolygonList::grow(std::uint32_t polygons, std::uint32_t indices, std::uint32_t each) {
    if (polygons == 0)
        return;
    indices_.resize(indices_.size() + indices);
    if (offsets_.empty() && each != kMixed && (size_ == 0 || each == each_)) {
        each_ = each;
    } else {
        if (offsets_.empty()) { // the polygons so far no longer share a count with all
            offsets_.resize(size_ + 1);
            for (std::size_t i = 0; i <= size_; ++i)
                offsets_[i] = std::uint32_t(i * each_);
        }
        offsets_.resize(size_ + polygons + 1);
    }
    size_ += polygons;
}

void LwoPolygonList::append(const std::uint32_t *points, std::size_t count) {
    const std::size_t at = indices_.size();
    grow(1, std::uint32_t(count), std::uint32_t(count));
    std::copy(points, points + count, indices_.begin() + std::ptrdiff_t(at));
    if (!offsets_.empty())
        offsets_[size_] = std::uint32_t(indices_.size());
}

void LwoBoneList::append(std::initializer_list<std::uint32_t> points,
                         std::initializer_list<LwoPolygonTag> tags) {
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
    if (!buffer || !readInto(file.get(), buffer.get(), count))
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
            return refuse("chunk header cut short" + atByte(start));
        const std::string chunk = codeText(id) + " chunk" + atByte(start);
        // The pad byte after an odd size is not counted in the size. In 64 bits, so that a size
        // near 4 GiB cannot wrap the next offset back to this or an earlier chunk.
        const std::uint64_t next = std::uint64_t{start} + 8 + chunkSize + (chunkSize & 1);
        if (next > size_)
            return refuse(codeText(id) + " chunk cut short" + atByte(start) + " (" +
                          std::to_string(chunkSize) + " bytes, " + std::to_string(size_ - position_) +
                          " left)");
        const std::uint8_t *p = data_.get() + position_, *e = p + chunkSize;
        bool ok = true;
        const char *fault = "is malformed";
        if (id == kTAGS) {
            ok = pass.tags(p, e);
            fault = "has a text that runs past its end";
        } else if (id == kLAYR) {
            kind = 0;
            LwoLayer header;
            ok = readLayerHeader(header, position_ + chunkSize);
            fault = "does not end where its fields do";
            if (ok)
                pass.layer(std::move(header));
        } else if (id == kPNTS || id == kPOLS || id == kPTAG) {
            if (!pass.hasLayer())
                return refuse(chunk + " comes before any layer");
            if (id == kPNTS) {
                ok = pass.points(p, chunkSize);
                fault = "is not a whole number of points";
            } else if (id == kPOLS) {
                if (chunkSize < 4)
                    return refuse(chunk + " has no polygon type");
                const std::uint32_t type = ::be32(p);
                kind = type == kFACE ? 1 : type == kBONE ? 2 : 3;
                fault = "has a polygon that runs past its end";
                if (kind == 1)
                    ok = pass.faces(p + 4, e);
                else if (kind == 2)
                    ok = pass.bones(p + 4, e);
            } else if (kind == 2) {
                ok = pass.ptag(p, e);
                fault = "has a tag for no skelegon, or one that runs past its end";
            }
        }
        if (!ok)
            return refuse(chunk + " " + fault);
        position_ = static_cast<std::uint32_t>(next);
    }
    return position_ == end || refuse("the chunks run past the FORM" + atByte(end));
}

bool CLWOFileStream::readChunks(LwoObject &object, std::uint32_t length) {
    refusal_.clear();
    const std::uint64_t end = std::uint64_t{position_} + length;
    if (end > size_)
        return refuse("the FORM runs past the file");
    CountPass count(object);
    return walkChunks(static_cast<std::uint32_t>(end), count) &&
           (fill(object, count) || refuse("a polygon or tag does not fit the counted lists"));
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
        const bool ok = kind == 1 ? countPolygons(p, e, count.faces, count.faceIndices, count.faceEach)
                                  : countPolygons(p, e, count.bones, count.boneIndices, count.boneEach);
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
    std::vector<const std::uint8_t *> starts;
    if (!countTags(p, e, count.bonesBefore, count.tagsPerBone.data(), count.tagsSorted, starts))
        return false;
    LayerCursor cursor;
    growTags(layer.bones, count.tagsPerBone, cursor.tags);
    if (!cursor.tags.empty()) {
        const TagChunk chunk(p, e, count.bonesBefore, std::move(starts));
        chunk.fillBelow(chunk.first, 0xFFFFFFFFu, Access::tags(layer.bones).data(), cursor.tags.data());
    }
    position_ = end;
    return true;
}

} // namespace lwp::st

namespace {

// The form header: "FORM", a size that with its 8 bytes is the file's size, and the form type.
bool formFits(const std::uint8_t *head, std::uint64_t size, const Refusal &refuse) {
    if (size < 12 || be32(head) != kFORM)
        return refuse("too short for an object file (" + std::to_string(size) + " bytes)");
    if (std::uint64_t{be32(head + 4)} + 8 != size)
        return refuse("FORM size " + std::to_string(be32(head + 4)) + " does not match the file's " +
                      std::to_string(size) + " bytes");
    if (be32(head + 8) != kLWO2 && be32(head + 8) != kLWO3)
        return refuse("not an LWO2 object (form type " + codeText(be32(head + 8)) + ")");
    return true;
}

} // namespace

bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path,
                   std::string &why) {
    const Refusal refuse(why);
    if (stream.size() < 4 || std::memcmp(stream.data(), "FORM", 4) != 0)
        return refuse("not an IFF file (no FORM at the start)");
    object = LwoObject{};
    try {
        object.path = path;
        if (formFits(stream.data(), stream.size(), refuse) && stream.seek(12) &&
            stream.readChunks(object, stream.size() - 12))
            return true;
        refuse(stream.refusal());
    } catch (const std::bad_alloc &) {
        refuse(stream.refusal());
        refuse("more than memory holds"); // the load fails like any other
    }
    object = LwoObject{};
    return false;
}

bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path) {
    std::string why;
    return loadLwoObject(object, stream, path, why);
}

bool loadLwoObject(LwoObject &object, const std::string &path, std::string &why) {
    const Refusal refuse(why);
    std::uint64_t length = 0;
    File file = openRegular(path, length);
    if (!file)
        return refuse("it cannot be opened as a regular file");
    if (length >= kSizeLimit)
        return refuse("it is too large (" + std::to_string(length) + " bytes)");
    // The header first: a file that is not an object is refused before the rest is read.
    std::uint8_t head[12] = {};
    const std::size_t headSize = length < sizeof head ? std::size_t(length) : sizeof head;
    if (std::fread(head, 1, headSize, file.get()) != headSize)
        return refuse("it could not be read");
    if (headSize < 4 || std::memcmp(head, "FORM", 4) != 0)
        return refuse("not an IFF file (no FORM at the start)");
    if (!formFits(head, length, refuse)) {
        object = LwoObject{};
        return false;
    }
    const auto count = static_cast<std::size_t>(length);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[count]);
    if (!buffer)
        return refuse("more than memory holds");
    std::memcpy(buffer.get(), head, headSize);
    if (!readInto(file.get(), buffer.get() + headSize, count - headSize))
        return refuse("it could not be read");
    file.reset();
    lwp::st::CLWOFileStream stream;
    if (!stream.adopt(std::move(buffer), count))
        return refuse("it is too large");
    return loadLwoObject(object, stream, path, why);
}

bool loadLwoObject(LwoObject &object, const std::string &path) {
    std::string why;
    return loadLwoObject(object, path, why);
}
