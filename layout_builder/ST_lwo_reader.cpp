#include "layout_builder/ST_lwo_reader.h"
#include "layout_builder/ST_lwo_bytes.h"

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
using lwp::st::bytes::File;
using lwp::st::bytes::FileBytes;
using lwp::st::bytes::MemoryBytes;
using lwp::st::bytes::openRegular;
using lwp::st::bytes::readInto;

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
// ---- Chunk data, counted and filled. Each pair walks the same bytes by the same rules. A walk
// over a file counts a chunk from one reading and fills its lists from another, so the filling
// half checks what it reads against the count: a file changed in between is refused, and
// nothing is written outside the lists.

// The whole S0 texts at the start of [p, e), each padded to an even length, counted into texts;
// gives where they end. When the range is the rest of its chunk (`last`), they must fill it
// exactly: nullptr when they do not. Otherwise a text cut at e is left for the next range.
const std::uint8_t *countTexts(const std::uint8_t *p, const std::uint8_t *e, bool last,
                               std::uint32_t &texts) {
    std::uint32_t n = 0;
    while (p < e) {
        const void *nul = std::memchr(p, 0, std::size_t(e - p));
        const std::size_t length = nul ? std::size_t(static_cast<const std::uint8_t *>(nul) - p) : 0;
        const std::size_t width = length + 1 + ((length + 1) & 1);
        if (!nul || width > std::size_t(e - p)) {
            if (last)
                return nullptr; // the text or its pad runs past the chunk
            break;
        }
        p += width;
        ++n;
    }
    texts += n;
    return p;
}

bool countTexts(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &texts) {
    return countTexts(p, e, true, texts) != nullptr;
}

// Writes the texts of [p, e) from out on, up to outEnd; gives the next text to write, or
// nullptr when the bytes are not whole texts or hold more than there is room for.
std::string *fillTexts(const std::uint8_t *p, const std::uint8_t *e, std::string *out,
                       const std::string *outEnd) {
    while (p < e) {
        const void *nul = std::memchr(p, 0, std::size_t(e - p));
        if (!nul || out == outEnd)
            return nullptr;
        const std::size_t length = std::size_t(static_cast<const std::uint8_t *>(nul) - p);
        const std::size_t width = length + 1 + ((length + 1) & 1);
        if (width > std::size_t(e - p))
            return nullptr;
        out++->assign(reinterpret_cast<const char *>(p), length);
        p += width;
    }
    return out;
}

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

// The layout of a polygon of up to four points: where each index lies and how wide it is. Files
// write long runs of polygons of one layout (quads whose indices are all two or all four bytes
// wide), so a reader checks each polygon against the last layout and, while it holds, steps
// over a known width: the next polygon's place then waits on no load, and the processor runs
// ahead on its prediction.
struct Shape {
    std::uint32_t count = 0xFFFFFFFFu; // none yet
    std::uint32_t mask = 0, marks = 0; // the 0xFF marks (see wideMarks) at the indices' slots
    std::uint32_t width = 0;           // in bytes, with the count word
    std::uint32_t offset[4] = {}, shift[4] = {}, keep[4] = {};

    // Whether a polygon of this count whose slots carry these marks has this layout.
    bool fits(std::uint32_t n, std::uint32_t m) const { return n == count && (m & mask) == marks; }
    void take(std::uint32_t n, std::uint32_t m) {
        std::uint32_t slot = 0;
        mask = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const bool wide = (m >> slot & 1) != 0;
            mask |= 1u << slot;
            offset[i] = 2 + 2 * slot;
            shift[i] = wide ? 0 : 16; // an index read as four bytes from its first
            keep[i] = wide ? 0x00FFFFFFu : 0xFFFFu;
            slot += wide ? 2 : 1;
        }
        count = n;
        marks = m & mask;
        width = 2 + 2 * slot;
    }
};

// The whole FACE or BONE polygons at the start of [p, e), counted: a count word (its low 10
// bits), then that many variable-length indices. Gives where they end; with `last` (the range
// is the rest of its chunk) they must fill it exactly, else nullptr. each is the count of points
// the polygons counted so far share: kNoPolygonYet before the first, LwoPolygonList::kMixed
// once two differ.
constexpr std::uint32_t kNoPolygonYet = 0xFFFFFFFEu;

const std::uint8_t *countPolygons(const std::uint8_t *p, const std::uint8_t *e, bool last,
                                  std::uint32_t &polygons, std::uint32_t &indices, std::uint32_t &each) {
    std::uint32_t np = 0, ni = 0, shared = each;
    Shape shape;
    while (p < e) {
        if (e - p < 2)
            break;
        const std::uint32_t count = be16(p) & 0x3FFu; // the high six bits are flags
        const std::uint8_t *next = p + 2;
        if (count <= 4 && e - p >= 18) { // the widest four indices fit: no bound to test
            const std::uint32_t marks = wideMarks(p + 2);
            if (!shape.fits(count, marks))
                shape.take(count, marks);
            next = p + shape.width;
        } else {
            std::uint32_t i = 0;
            for (; i < count; ++i) {
                const std::ptrdiff_t width = e - next >= 1 && next[0] == 0xFF ? 4 : 2;
                if (e - next < width)
                    break;
                next += width;
            }
            if (i < count)
                break;
        }
        if (count != shared)
            shared = shared == kNoPolygonYet ? count : LwoPolygonList::kMixed;
        p = next;
        ++np;
        ni += count;
    }
    if (last && p != e)
        return nullptr;
    polygons += np;
    indices += ni;
    each = shared;
    return p;
}

bool countPolygons(const std::uint8_t *p, const std::uint8_t *e, std::uint32_t &polygons,
                   std::uint32_t &indices, std::uint32_t &each) {
    return countPolygons(p, e, true, polygons, indices, each) != nullptr;
}

// Writes the polygons of [p, e) from the given polygon and point index on: exactly `polygons`
// polygons of `indices` point indices in all. False when the bytes say otherwise, the list has
// no room for them, or it keeps no offsets and one has another count.
bool fillPolygons(LwoPolygonList &list, const std::uint8_t *p, const std::uint8_t *e, std::uint32_t polygon,
                  std::uint32_t index, std::uint32_t polygons, std::uint32_t indexCount) {
    if (p == e)
        return polygons == 0 && indexCount == 0; // the lists may have no storage at all
    LwoVector<std::uint32_t> &indices = Access::indices(list);
    LwoVector<std::uint32_t> &offsets = Access::offsets(list);
    // Without offsets every polygon has the list's one count, and a polygon's place is its
    // first index's.
    const bool kept = !offsets.empty();
    if (std::size_t{index} + indexCount > indices.size() ||
        std::size_t{polygon} + polygons > (kept ? offsets.size() - 1 : list.size()))
        return false;
    std::uint32_t *out = indices.data() + index;
    const std::uint32_t *const outEnd = out + indexCount;
    std::uint32_t *offset = kept ? offsets.data() + polygon + 1 : nullptr;
    std::uint32_t written = 0;
    Shape shape;
    while (p < e) {
        if (e - p < 2 || written == polygons)
            return false;
        const std::uint32_t count = be16(p) & 0x3FFu;
        if ((!kept && count != Access::each(list)) || std::size_t(outEnd - out) < count)
            return false;
        if (count <= 4 && e - p >= 18) {
            const std::uint32_t marks = wideMarks(p + 2);
            if (!shape.fits(count, marks))
                shape.take(count, marks);
            for (std::uint32_t i = 0; i < 4; ++i)
                if (i < count)
                    out[i] = be32(p + shape.offset[i]) >> shape.shift[i] & shape.keep[i];
            out += count;
            p += shape.width;
        } else if (p += 2; e - p >= std::ptrdiff_t{4} * count) {
            for (std::uint32_t i = 0; i < count; ++i) { // every index may be read as four bytes
                const bool wide = p[0] == 0xFF;
                *out++ = wide ? be32(p) & 0x00FFFFFFu : be16(p);
                p += wide ? 4 : 2;
            }
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (e - p >= 2 && p[0] != 0xFF) {
                    *out++ = be16(p);
                    p += 2;
                } else if (e - p >= 4 && p[0] == 0xFF) {
                    *out++ = be32(p) & 0x00FFFFFFu;
                    p += 4;
                } else {
                    return false;
                }
            }
        }
        ++written;
        if (kept)
            *offset++ = std::uint32_t(out - indices.data());
    }
    return written == polygons && out == outEnd;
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

// A PTAG chunk's entries counted per bone, range by range. An index past the layer's bones ends
// the chunk, which is accepted only when that entry is its last.
struct TagCount {
    std::uint32_t bones;    // of the layer when the chunk came
    std::uint32_t *perBone; // the count of every bone's tags
    std::uint32_t last = 0; // the bone of the last entry
    bool inOrder = true;    // the chunk names its bones in order

    // The whole entries at the start of [p, e); gives where they end, or nullptr when the chunk
    // is malformed. With `last` the range is the rest of the chunk and must be used up.
    const std::uint8_t *count(const std::uint8_t *p, const std::uint8_t *e, bool lastRange) {
        while (p < e) {
            std::uint32_t polygon = 0, width = 0;
            if (!tagEntry(p, e, polygon, width))
                return lastRange ? nullptr : p;
            if (polygon >= bones)
                return lastRange && e - p == std::ptrdiff_t(width) ? e : nullptr;
            inOrder &= polygon >= last;
            last = polygon;
            ++perBone[polygon];
            p += width;
        }
        return p;
    }
};

// The bytes a walk reads at once: small enough to stay in the cache, large enough that a read
// costs little beyond its copy.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
// All the windows of one layer's PTAG chunks, filled side by side, and the least of each.
constexpr std::size_t kTagWindowsBytes = std::size_t{2} << 20, kTagWindowLeast = 256;

// A PTAG chunk of BONE polygons accepted by the count, filled once the walk is over: a bone's
// tags come from many chunks, and the flat array is sized from all of them.
struct TagChunk {
    std::uint64_t first, end; // its entries, as offsets
    std::uint32_t type;
    std::uint32_t bones; // of the layer when the chunk came
};

// Writes a chunk's entries from `at` on, each at its bone's cursor, up to the first one at or
// past `limit`, and moves `at` to that entry or the end. bounds are the bones' tag offsets: false
// when an entry finds no room, or the bytes cannot be read or are no longer whole entries.
template <class Window>
bool fillTagsBelow(const TagChunk &chunk, Window &window, std::uint64_t &at, std::uint32_t limit,
                   LwoPolygonTag *tags, std::uint32_t *cursors, const std::uint32_t *bounds) {
    while (at < chunk.end) {
        const std::uint8_t *p = nullptr, *e = nullptr;
        if (!window.view(at, chunk.end, 6, p, e))
            return false;
        const std::uint8_t *q = p;
        std::uint32_t polygon = 0, width = 0;
        while (tagEntry(q, e, polygon, width)) {
            if (polygon >= chunk.bones) { // the entry that ends the chunk
                at = chunk.end;
                return true;
            }
            if (polygon >= limit) {
                at += std::uint64_t(q - p);
                return true;
            }
            if (cursors[polygon] == bounds[polygon + 1])
                return false;
            tags[cursors[polygon]++] = {chunk.type, be16(q + width - 2)};
            q += width;
        }
        if (q == p)
            return false; // not one whole entry left
        at += std::uint64_t(q - p);
    }
    return true;
}

// Fills a layer's tags, each bone's tags in chunk order. Savers write one chunk per tag type,
// so a bone's tags come from many chunks: chunk by chunk, every entry would land in another
// cache line. When every chunk names its bones in order (`sorted`), the chunks are walked side
// by side, a block of bones at a time, whose tags stay in the cache, chunk k through windows[k];
// else one after another through windows[0].
template <class Window>
bool fillTags(const std::vector<TagChunk> &chunks, bool sorted, Window *const *windows, LwoBoneList &list,
              std::uint32_t *cursors) {
    const std::uint32_t bones = std::uint32_t(list.size());
    LwoPolygonTag *tags = Access::tags(list).data();
    const std::size_t total = Access::tags(list).size();
    const std::uint32_t *bounds = Access::tagOffsets(list).data();
    std::vector<std::uint64_t> at(chunks.size());
    for (std::size_t k = 0; k < chunks.size(); ++k)
        at[k] = chunks[k].first;
    if (!sorted) {
        for (std::size_t k = 0; k < chunks.size(); ++k)
            if (!fillTagsBelow(chunks[k], *windows[0], at[k], 0xFFFFFFFFu, tags, cursors, bounds))
                return false;
        return true;
    }
    constexpr std::size_t kBlockBytes = 256 * 1024;
    const std::size_t perBone = bones ? total / bones + 1 : 1;
    std::uint32_t block = std::uint32_t(std::max<std::size_t>(16, kBlockBytes / (perBone * sizeof *tags)));
    // Each round visits every chunk once: only worth it when the rounds cost less than the tags.
    if ((std::size_t{bones} / block + 1) * chunks.size() > total)
        block = std::max<std::uint32_t>(block, 1u << 13);
    for (std::uint32_t limit = 0; limit < bones;) {
        limit = std::uint32_t(std::min<std::uint64_t>(bones, std::uint64_t{limit} + block));
        for (std::size_t k = 0; k < chunks.size(); ++k)
            if (!fillTagsBelow(chunks[k], *windows[k], at[k], limit, tags, cursors, bounds))
                return false;
    }
    return true;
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

// Points are three big-endian floats each: the copy swaps every four bytes, one word after
// another, a loop the compiler turns into vector shuffles.
void fillPoints(const std::uint8_t *p, std::size_t count, std::array<float, 3> *out) {
    static_assert(sizeof *out == 12, "a point is three floats, packed");
    auto *bytes = reinterpret_cast<unsigned char *>(out);
    for (std::size_t i = 0; i < 3 * count; ++i) {
        const std::uint32_t bits = be32(p + 4 * i);
        std::memcpy(bytes + 4 * i, &bits, sizeof bits);
    }
}

// LAYR's fields, exactly the chunk [p, e), into the layer (its lists untouched).
bool layerHeader(const std::uint8_t *p, const std::uint8_t *e, LwoLayer &layer) {
    if (e - p < 16)
        return false;
    layer.number = std::uint16_t(be16(p));
    layer.flags = std::uint16_t(be16(p + 2));
    fillPoints(p + 4, 1, &layer.pivot);
    p += 16;
    const void *nul = std::memchr(p, 0, std::size_t(e - p));
    if (!nul)
        return false;
    const std::size_t length = std::size_t(static_cast<const std::uint8_t *>(nul) - p);
    const std::size_t width = length + 1 + ((length + 1) & 1);
    if (width > std::size_t(e - p))
        return false;
    layer.name.assign(reinterpret_cast<const char *>(p), length);
    p += width;
    layer.parent = 0;
    if (p < e) {
        if (e - p != 2)
            return false;
        layer.parent = std::uint16_t(be16(p));
    }
    if (layer.name.empty())
        layer.name = "Layer" + std::to_string(layer.number + 1);
    return true;
}

// ---- The walk over the chunks. It reads the chunks in file order: each is checked as it
// comes, and its lists are allocated once to its counted sizes and filled; the bones' tags are
// counted as their chunks come and filled when the walk is over.

template <class Bytes>
class ChunkWalk {
public:
    ChunkWalk(Bytes &bytes, LwoObject &object, const Refusal &refuse)
        : bytes_(bytes), window_(bytes.window(kWindowBytes)), object_(object), refuse_(refuse) {
        if (!object.layers.empty())
            openLayer(object.layers.size() - 1);
    }

    // The chunks from `at` up to `end`; true when all of them are sound and the object holds them.
    bool run(std::uint64_t at, std::uint64_t end) {
        if (walk(at, end) && closeLayer(true))
            return true;
        closeLayer(false); // the lists stay sound: the layer's new bones keep no tags
        return false;
    }

private:
    // The bones' tags of the layer the walk is in, counted as their chunks come and filled when
    // the walk leaves the layer: no later chunk can add to them.
    struct LayerTags {
        bool open = false;
        std::size_t layer = 0; // in the object
        std::vector<std::uint32_t> perBone;
        std::vector<TagChunk> chunks;
        bool sorted = true;
    };

    void openLayer(std::size_t layer) {
        layerTags_.open = true;
        layerTags_.layer = layer;
        layerTags_.perBone.assign(object_.layers[layer].bones.size(), 0);
        layerTags_.chunks.clear();
        layerTags_.sorted = true;
    }

    // Gives the layer's bones room for their counted tags and, with `fill`, fills them.
    bool closeLayer(bool fill) {
        LayerTags &t = layerTags_;
        if (!t.open)
            return true;
        t.open = false;
        if (!fill)
            std::fill(t.perBone.begin(), t.perBone.end(), 0u);
        LwoBoneList &bones = object_.layers[t.layer].bones;
        growTags(bones, t.perBone, cursors_);
        if (!fill || cursors_.empty() || t.chunks.empty())
            return true; // no tag was counted
        if (!fillTags(t.chunks, t.sorted, tagWindows(), bones, cursors_.data()))
            return bytes_.failed() ? unread() : changed();
        const LwoVector<std::uint32_t> &bounds = Access::tagOffsets(bones);
        for (std::size_t b = 0; b < cursors_.size(); ++b)
            if (cursors_[b] != bounds[b + 1])
                return changed();
        return true;
    }

    // The windows the layer's tag chunks are read through: the walk's own while it holds them
    // all, as it does for a small layer; else, side by side, one a chunk, kept from layer to
    // layer. More chunks than the windows' room allows are filled one after another.
    typename Bytes::Window *const *tagWindows() {
        LayerTags &t = layerTags_;
        bool held = true;
        for (const TagChunk &chunk : t.chunks)
            held &= window_.holds(chunk.first, chunk.end);
        t.sorted &= held || t.chunks.size() <= kTagWindowsBytes / kTagWindowLeast;
        const std::size_t count = t.sorted ? t.chunks.size() : 1;
        windowList_.assign(count, &window_);
        if (held)
            return windowList_.data();
        const std::size_t each = t.sorted ? kTagWindowsBytes / count : kWindowBytes;
        while (tagWindows_.size() < count)
            tagWindows_.push_back(bytes_.window(each));
        for (std::size_t k = 0; k < count; ++k) {
            tagWindows_[k].limit(each);
            windowList_[k] = &tagWindows_[k];
        }
        return windowList_.data();
    }

    bool unread() const { return refuse_("it could not be read"); }
    bool view(std::uint64_t at, std::uint64_t end, std::size_t need, const std::uint8_t *&p,
              const std::uint8_t *&e) {
        return window_.view(at, end, need, p, e) || unread();
    }

    bool walk(std::uint64_t at, std::uint64_t end) {
        const std::uint64_t size = bytes_.size();
        int kind = 0; // of the layer's last POLS: 1 FACE, 2 BONE, 3 other
        while (at < end) {
            const std::uint64_t start = at;
            const std::uint8_t *p = nullptr, *e = nullptr;
            if (size - at < 8)
                return refuse_("chunk header cut short" + atByte(start));
            if (!view(at, size, 8, p, e))
                return false;
            const std::uint32_t id = be32(p), chunkSize = be32(p + 4);
            at += 8;
            // The pad byte after an odd size is not counted in the size.
            const std::uint64_t next = at + chunkSize + (chunkSize & 1), chunkEnd = at + chunkSize;
            if (next > size)
                return refuse_(codeText(id) + " chunk cut short" + atByte(start) + " (" +
                               std::to_string(chunkSize) + " bytes, " + std::to_string(size - at) + " left)");
            const auto chunk = [&] { return codeText(id) + " chunk" + atByte(start); };
            bool ok = true;
            const char *fault = "is malformed";
            if (id == kTAGS) {
                ok = texts(at, chunkEnd);
                fault = "has a text that runs past its end";
            } else if (id == kLAYR) {
                kind = 0;
                fault = "does not end where its fields do";
                ok = layer(at, chunkEnd);
            } else if (id == kPNTS || id == kPOLS || id == kPTAG) {
                if (object_.layers.empty())
                    return refuse_(chunk() + " comes before any layer");
                if (id == kPNTS) {
                    ok = points(at, chunkSize);
                    fault = "is not a whole number of points";
                } else if (id == kPOLS) {
                    if (chunkSize < 4)
                        return refuse_(chunk() + " has no polygon type");
                    if (!view(at, chunkEnd, 4, p, e))
                        return false;
                    const std::uint32_t type = be32(p);
                    kind = type == kFACE ? 1 : type == kBONE ? 2 : 3;
                    fault = "has a polygon that runs past its end";
                    if (kind == 1)
                        ok = polygons(at + 4, chunkEnd, object_.layers.back().faces);
                    else if (kind == 2)
                        ok = bonePolygons(at + 4, chunkEnd);
                } else if (kind == 2) {
                    ok = boneTags(at, chunkEnd);
                    fault = "has a tag for no skelegon, or one that runs past its end";
                }
            }
            if (!ok)
                return refuse_(chunk() + " " + fault);
            at = next;
        }
        return at == end || refuse_("the chunks run past the FORM" + atByte(end));
    }

    // A range of a chunk whose records were counted whole, and where its first one goes.
    struct Span {
        std::uint64_t at, end;
        std::uint32_t first, index;
    };

    // Counts the records of [at, end) range by range with count(p, e, last, span) (see
    // countTexts), which notes where the span's first record goes; a record cut at the window's
    // end is viewed again, the window widened when one record is more than it holds.
    template <class Count>
    bool countSpans(std::uint64_t at, std::uint64_t end, std::size_t least, Count count) {
        spans_.clear();
        std::size_t need = least;
        while (at < end) {
            const std::uint8_t *p = nullptr, *e = nullptr;
            if (!view(at, end, need, p, e))
                return false;
            Span span{at, at, 0, 0};
            const std::uint8_t *stop = count(p, e, std::uint64_t(e - p) == end - at, span);
            if (!stop)
                return false;
            if (stop == p) {
                need = 2 * std::size_t(e - p) + least;
                continue;
            }
            span.end = at + std::uint64_t(stop - p);
            spans_.push_back(span);
            at = span.end;
            need = least;
        }
        return true;
    }

    bool texts(std::uint64_t at, std::uint64_t end) {
        std::uint32_t n = 0;
        if (!countSpans(at, end, 2, [&](const std::uint8_t *p, const std::uint8_t *e, bool last, Span &span) {
                span.first = n;
                return countTexts(p, e, last, n);
            }))
            return false;
        std::vector<std::string> &tags = object_.tags;
        const std::size_t base = tags.size();
        tags.resize(base + n);
        for (std::size_t k = 0; k < spans_.size(); ++k) {
            const Span span = spans_[k];
            const std::uint32_t to = k + 1 < spans_.size() ? spans_[k + 1].first : n;
            const std::uint8_t *p = nullptr, *e = nullptr;
            if (!view(span.at, span.end, std::size_t(span.end - span.at), p, e))
                return false;
            if (fillTexts(p, e, tags.data() + base + span.first, tags.data() + base + to) !=
                tags.data() + base + to)
                return changed();
        }
        return true;
    }

    bool layer(std::uint64_t at, std::uint64_t end) {
        LwoLayer header;
        const std::uint8_t *p = nullptr, *e = nullptr;
        if (!view(at, end, std::size_t(end - at), p, e))
            return false;
        if (!layerHeader(p, e, header) || !closeLayer(true))
            return false;
        object_.layers.push_back(std::move(header));
        openLayer(object_.layers.size() - 1);
        return true;
    }

    bool points(std::uint64_t at, std::uint32_t size) {
        if (size % 12 != 0)
            return false;
        LwoVector<std::array<float, 3>> &points = object_.layers.back().points;
        const std::size_t before = points.size();
        points.resize(before + size / 12);
        std::array<float, 3> *out = points.data() + before;
        for (const std::uint64_t end = at + size; at < end;) {
            const std::uint8_t *p = nullptr, *e = nullptr;
            if (!view(at, end, 12, p, e))
                return false;
            const std::size_t n = std::size_t(e - p) / 12;
            fillPoints(p, n, out);
            out += n;
            at += 12 * std::uint64_t{n};
        }
        return true;
    }

    bool polygons(std::uint64_t at, std::uint64_t end, LwoPolygonList &list) {
        std::uint32_t n = 0, indices = 0, each = kNoPolygonYet;
        if (!countSpans(at, end, 2, [&](const std::uint8_t *p, const std::uint8_t *e, bool last, Span &span) {
                span.first = n;
                span.index = indices;
                return countPolygons(p, e, last, n, indices, each);
            }))
            return false;
        const std::uint32_t polygon = std::uint32_t(list.size()),
                            index = std::uint32_t(list.indices().size());
        Access::grow(list, n, indices, each);
        for (std::size_t k = 0; k < spans_.size(); ++k) {
            const Span span = spans_[k];
            const bool lastSpan = k + 1 == spans_.size();
            const std::uint32_t polygons = (lastSpan ? n : spans_[k + 1].first) - span.first;
            const std::uint32_t indexCount = (lastSpan ? indices : spans_[k + 1].index) - span.index;
            const std::uint8_t *p = nullptr, *e = nullptr;
            if (!view(span.at, span.end, std::size_t(span.end - span.at), p, e))
                return false;
            if (!fillPolygons(list, p, e, polygon + span.first, index + span.index, polygons, indexCount))
                return changed();
        }
        return true;
    }

    bool bonePolygons(std::uint64_t at, std::uint64_t end) {
        LwoLayer &layer = object_.layers.back();
        if (!polygons(at, end, Access::polygons(layer.bones)))
            return false;
        layerTags_.perBone.resize(layer.bones.size());
        return true;
    }

    bool boneTags(std::uint64_t at, std::uint64_t end) {
        if (end - at < 4)
            return false;
        const std::uint8_t *p = nullptr, *e = nullptr;
        if (!view(at, end, 4, p, e))
            return false;
        LayerTags &layerTags = layerTags_;
        const TagChunk chunk{at + 4, end, be32(p), std::uint32_t(object_.layers.back().bones.size())};
        TagCount count{chunk.bones, layerTags.perBone.data()};
        if (!countSpans(at + 4, end, 6, [&](const std::uint8_t *q, const std::uint8_t *e, bool last, Span &) {
                return count.count(q, e, last);
            }))
            return false;
        layerTags.sorted &= count.inOrder;
        layerTags.chunks.push_back(chunk);
        return true;
    }

    bool changed() const { return refuse_("a polygon or tag does not fit the counted lists"); }

    Bytes &bytes_;
    typename Bytes::Window window_;
    LwoObject &object_;
    const Refusal &refuse_;
    LayerTags layerTags_;
    std::vector<std::uint32_t> cursors_; // where each bone's next tag goes
    std::vector<typename Bytes::Window> tagWindows_;
    std::vector<typename Bytes::Window *> windowList_;
    std::vector<Span> spans_;
};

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
    owned_.reset();
    data_ = nullptr;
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
    if (count > 0) {
        owned_ = std::move(bytes);
        data_ = owned_.get();
    }
    size_ = static_cast<std::uint32_t>(count);
    return true;
}

bool CFileStream::borrow(const void *bytes, std::size_t count) {
    release();
    if (count >= kSizeLimit)
        return false;
    if (count > 0)
        data_ = static_cast<const std::uint8_t *>(bytes);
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
    const std::uint8_t *begin = data_ + position_;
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

bool CLWOFileStream::readChunks(LwoObject &object, std::uint32_t length) {
    const Refusal refuse(refusal_);
    const std::uint64_t end = std::uint64_t{position_} + length;
    if (end > size_)
        return refuse("the FORM runs past the file");
    MemoryBytes bytes(data_, size_);
    if (!ChunkWalk<MemoryBytes>(bytes, object, refuse).run(position_, end))
        return false;
    position_ = static_cast<std::uint32_t>(end);
    return true;
}

bool CLWOFileStream::readTAGS(std::vector<std::string> &tags, std::uint32_t chunkSize) {
    std::uint32_t end = 0, n = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    const std::uint8_t *p = data_ + position_, *e = data_ + end;
    if (!countTexts(p, e, n))
        return false;
    const std::size_t before = tags.size();
    tags.resize(before + n);
    fillTexts(p, e, tags.data() + before, tags.data() + tags.size());
    position_ = end;
    return true;
}

bool CLWOFileStream::readLAYR(std::vector<LwoLayer> &layers, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    LwoLayer layer;
    if (!layerHeader(data_ + position_, data_ + end, layer))
        return false;
    layers.push_back(std::move(layer));
    position_ = end;
    return true;
}

bool CLWOFileStream::readPNTS(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize % 12 != 0)
        return false;
    const std::size_t before = layer.points.size();
    layer.points.resize(before + chunkSize / 12);
    fillPoints(data_ + position_, chunkSize / 12, layer.points.data() + before);
    position_ = end;
    return true;
}

bool CLWOFileStream::readPOLS(LwoLayer &layer, std::uint32_t chunkSize, int &kind) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize < 4)
        return false;
    const std::uint8_t *p = data_ + position_ + 4, *e = data_ + end;
    const std::uint32_t type = ::be32(p - 4);
    kind = type == kFACE ? 1 : type == kBONE ? 2 : 3;
    if (kind != 3) {
        LwoPolygonList &list = kind == 1 ? layer.faces : Access::polygons(layer.bones);
        std::uint32_t n = 0, indices = 0, each = kNoPolygonYet;
        if (!countPolygons(p, e, n, indices, each))
            return false;
        const std::uint32_t polygon = std::uint32_t(list.size()),
                            index = std::uint32_t(list.indices().size());
        Access::grow(list, n, indices, each);
        if (!fillPolygons(list, p, e, polygon, index, n, indices))
            return false;
        std::vector<std::uint32_t> none(layer.bones.size()), cursors;
        growTags(layer.bones, none, cursors); // the new bones hold no tags yet
    }
    position_ = end;
    return true;
}

bool CLWOFileStream::readPTAG(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize < 4)
        return false;
    const std::uint8_t *p = data_ + position_, *e = data_ + end;
    std::vector<std::uint32_t> perBone(layer.bones.size()), cursors;
    const TagChunk chunk{std::uint64_t{position_} + 4, end, ::be32(p), std::uint32_t(layer.bones.size())};
    TagCount count{chunk.bones, perBone.data()};
    if (!count.count(p + 4, e, true))
        return false;
    growTags(layer.bones, perBone, cursors);
    if (!cursors.empty()) {
        MemoryBytes bytes(data_, size_);
        MemoryBytes::Window window = bytes.window(0);
        std::uint64_t at = chunk.first;
        fillTagsBelow(chunk, window, at, 0xFFFFFFFFu, Access::tags(layer.bones).data(), cursors.data(),
                      Access::tagOffsets(layer.bones).data());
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

// Reads the form's chunks into an object emptied but for its path; on a fault empties it.
template <class Bytes>
bool readForm(LwoObject &object, Bytes &bytes, const std::string &path, const Refusal &refuse) {
    object = LwoObject{};
    try {
        object.path = path;
        if (ChunkWalk<Bytes>(bytes, object, refuse).run(12, bytes.size()))
            return true;
    } catch (const std::bad_alloc &) {
        refuse("more than memory holds"); // the load fails like any other
    }
    object = LwoObject{};
    return false;
}

} // namespace

bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path,
                   std::string &why) {
    const Refusal refuse(why);
    if (stream.size() < 4 || std::memcmp(stream.data(), "FORM", 4) != 0)
        return refuse("not an IFF file (no FORM at the start)");
    if (!formFits(stream.data(), stream.size(), refuse)) {
        object = LwoObject{};
        return false;
    }
    MemoryBytes bytes(stream.data(), stream.size());
    return readForm(object, bytes, path, refuse);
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
    FileBytes bytes(file.get(), length, headSize);
    return readForm(object, bytes, path, refuse);
}

bool loadLwoObject(LwoObject &object, const std::string &path) {
    std::string why;
    return loadLwoObject(object, path, why);
}
