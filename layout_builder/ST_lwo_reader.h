// The bone builder's own reader of LWO2/LWO3 object files: tag strings, layers, points, FACE
// and BONE polygons, and the polygon tags of the BONE polygons.
//
// A load reads the file in file order, a piece at a time, into one small buffer it reuses; it
// counts each chunk it will keep, allocates its lists once to the counted sizes and fills them:
// a layer's polygons are one flat array of point indices with an offset per polygon, and its
// bones' tags one flat array with a range per bone, filled once their chunks are all counted.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "lwtool2/buffers.h"

struct LwoListAccess; // the reader's way of filling the lists below

// The lists leave the elements a resize adds uninitialised: the reader writes each one it
// counted, and zeroing hundreds of megabytes first would cost a pass over them.
template <class T>
using LwoVector = lw::UninitVector<T>;

// A polygon tag: its type as four characters, first in the most significant byte, and an
// index into LwoObject::tags (not checked by the reader).
struct LwoPolygonTag {
    std::uint32_t type;
    std::uint32_t tag;

    friend bool operator==(const LwoPolygonTag &a, const LwoPolygonTag &b) {
        return a.type == b.type && a.tag == b.tag;
    }
    friend bool operator!=(const LwoPolygonTag &a, const LwoPolygonTag &b) { return !(a == b); }
};

// A run of values inside one of a layer's flat arrays. It refers into the layer: valid while the
// layer lives and is not changed.
template <class T>
class LwoRange {
public:
    using value_type = T;
    using const_iterator = const T *;
    using iterator = const T *;

    LwoRange() = default;
    LwoRange(const T *first, std::size_t count) : first_(first), count_(count) {}

    const T *begin() const { return first_; }
    const T *end() const { return first_ + count_; }
    const T *data() const { return first_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const T &operator[](std::size_t i) const { return first_[i]; }
    const T &front() const { return first_[0]; }
    const T &back() const { return first_[count_ - 1]; }
    std::vector<T> vector() const { return {begin(), end()}; }

    friend bool operator==(const LwoRange &a, const LwoRange &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(const LwoRange &a, const LwoRange &b) { return !(a == b); }

private:
    const T *first_ = nullptr;
    std::size_t count_ = 0;
};

using LwoPointIndices = LwoRange<std::uint32_t>;
using LwoPolygonTags = LwoRange<LwoPolygonTag>;

// Walks a list whose elements are made on access (ranges into its flat arrays).
template <class List, class Value>
class LwoListIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    LwoListIterator(const List *list, std::size_t index) : list_(list), index_(index) {}
    Value operator*() const { return (*list_)[index_]; }
    LwoListIterator &operator++() {
        ++index_;
        return *this;
    }
    LwoListIterator operator++(int) {
        LwoListIterator before = *this;
        ++index_;
        return before;
    }
    friend bool operator==(const LwoListIterator &a, const LwoListIterator &b) {
        return a.index_ == b.index_;
    }
    friend bool operator!=(const LwoListIterator &a, const LwoListIterator &b) {
        return a.index_ != b.index_;
    }

private:
    const List *list_;
    std::size_t index_;
};

// Polygons as one flat array of point indices. While every polygon has the same count of
// points (quads, skelegons), polygon i is the i-th run of that count and no offsets are kept:
// on a large mesh they would be a tenth of the file. Otherwise polygon i holds
// indices()[offsets_[i]] up to indices()[offsets_[i + 1]].
class LwoPolygonList {
public:
    using value_type = LwoPointIndices;
    using const_iterator = LwoListIterator<LwoPolygonList, LwoPointIndices>;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    LwoPointIndices operator[](std::size_t i) const {
        if (offsets_.empty())
            return {indices_.data() + i * each_, each_};
        return {indices_.data() + offsets_[i], std::size_t{offsets_[i + 1] - offsets_[i]}};
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    const LwoVector<std::uint32_t> &indices() const { return indices_; }

    // One more polygon, for objects made by hand; the reader fills its lists at once.
    void append(std::initializer_list<std::uint32_t> points) { append(points.begin(), points.size()); }
    void append(const std::uint32_t *points, std::size_t count);

    friend bool operator==(const LwoPolygonList &a, const LwoPolygonList &b) {
        if (a.size_ != b.size_ || a.indices_ != b.indices_)
            return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (a[i].size() != b[i].size())
                return false;
        return true;
    }
    friend bool operator!=(const LwoPolygonList &a, const LwoPolygonList &b) { return !(a == b); }

    // A count of points that stands for polygons of different counts.
    static constexpr std::uint32_t kMixed = 0xFFFFFFFFu;

private:
    friend struct LwoListAccess;
    // Room for `polygons` more polygons holding `indices` point indices in all, each of `each`
    // points (kMixed: of different counts); their offsets, when kept, are left to be written.
    void grow(std::uint32_t polygons, std::uint32_t indices, std::uint32_t each);

    LwoVector<std::uint32_t> indices_;
    LwoVector<std::uint32_t> offsets_; // size() + 1, or none while every polygon has each_ points
    std::size_t size_ = 0;
    std::uint32_t each_ = 0;
};

// One skelegon: its point indices (head, then tail) and its polygon tags in file order; both
// refer into the layer's bone list.
struct LwoBonePolygon {
    LwoPointIndices points;
    LwoPolygonTags tags;
};

// The BONE polygons of a layer, in file order. Their tags are one flat array, grouped by bone:
// bone i has tags()[tagOffsets()[i]] up to tags()[tagOffsets()[i + 1]].
class LwoBoneList {
public:
    using value_type = LwoBonePolygon;
    using const_iterator = LwoListIterator<LwoBoneList, LwoBonePolygon>;

    std::size_t size() const { return polygons_.size(); }
    bool empty() const { return polygons_.empty(); }
    LwoBonePolygon operator[](std::size_t i) const { return {polygons_[i], tagsOf(i)}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    LwoPolygonTags tagsOf(std::size_t i) const {
        return {tags_.data() + tagOffsets_[i], std::size_t{tagOffsets_[i + 1] - tagOffsets_[i]}};
    }
    const LwoPolygonList &polygons() const { return polygons_; }
    const LwoVector<LwoPolygonTag> &tags() const { return tags_; }
    // size() + 1 entries, or none without bones.
    const LwoVector<std::uint32_t> &tagOffsets() const { return tagOffsets_; }

    // One more bone, for objects made by hand; the reader fills its lists at once.
    void append(std::initializer_list<std::uint32_t> points, std::initializer_list<LwoPolygonTag> tags = {});

    friend bool operator==(const LwoBoneList &a, const LwoBoneList &b) {
        return a.polygons_ == b.polygons_ && a.tags_ == b.tags_ &&
               (a.empty() || a.tagOffsets_ == b.tagOffsets_);
    }
    friend bool operator!=(const LwoBoneList &a, const LwoBoneList &b) { return !(a == b); }

private:
    friend struct LwoListAccess;
    LwoPolygonList polygons_;
    LwoVector<LwoPolygonTag> tags_;
    LwoVector<std::uint32_t> tagOffsets_;
};

struct LwoLayer {
    std::uint16_t number = 0;
    std::uint16_t flags = 0;
    std::array<float, 3> pivot{};
    std::string name; // never empty
    std::uint16_t parent = 0;
    LwoVector<std::array<float, 3>> points;
    LwoPolygonList faces;
    LwoBoneList bones;
};

struct LwoObject {
    std::string path;
    std::vector<std::string> tags;
    std::vector<LwoLayer> layers;
};

namespace lwp::st {

// A whole file held in memory with a read position. A failed read reports false and leaves
// the position where it was.
class CFileStream {
public:
    CFileStream() = default;
    CFileStream(const CFileStream &) = delete;
    CFileStream &operator=(const CFileStream &) = delete;
    virtual ~CFileStream();

    // Reads the whole file with one read into one buffer; false when it is not a regular file,
    // cannot be opened or read, or is 0xFFFFFFFF bytes or longer.
    bool open(const std::string &path);
    // Holds a copy of bytes already in memory, as open would hold the file's content.
    bool assign(const void *bytes, std::size_t count);
    // Holds the buffer itself, of count bytes (below 0xFFFFFFFF).
    bool adopt(std::unique_ptr<std::uint8_t[]> bytes, std::size_t count);
    // Reads count bytes (below 0xFFFFFFFF) that the caller keeps, unchanged, while it reads them.
    bool borrow(const void *bytes, std::size_t count);

    std::uint32_t size() const { return size_; }
    std::uint32_t position() const { return position_; }
    const std::uint8_t *data() const { return data_; }

    bool seek(std::uint32_t position) {
        if (position > size_)
            return false;
        position_ = position;
        return true;
    }
    bool readU2(std::uint16_t &value) {
        if (left() < 2)
            return false;
        value = static_cast<std::uint16_t>(at(0) << 8 | at(1));
        position_ += 2;
        return true;
    }
    bool readU4(std::uint32_t &value) {
        if (left() < 4)
            return false;
        value = be32(position_);
        position_ += 4;
        return true;
    }
    bool readVec12(std::array<float, 3> &value);

protected:
    std::uint32_t left() const { return size_ - position_; }
    std::uint32_t at(std::uint32_t offset) const { return data_[position_ + offset]; }
    std::uint32_t be32(std::uint32_t offset) const {
        const std::uint8_t *p = data_ + offset;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    void release();

    std::unique_ptr<std::uint8_t[]> owned_; // the bytes, unless borrowed
    const std::uint8_t *data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
};

// The LWO primitives and chunk readers. Each chunk reader starts at the chunk's first data
// byte and succeeds only when it consumes the chunk exactly; one that fails keeps nothing of
// its chunk.
class CLWOFileStream : public CFileStream {
public:
    ~CLWOFileStream() override;

    // Variable-length index: two bytes below 0xFF00, else 0xFF and a 24-bit index.
    bool readVX(std::uint32_t &value) {
        if (left() < 2)
            return false;
        if (at(0) != 0xFF) {
            value = at(0) << 8 | at(1);
            position_ += 2;
            return true;
        }
        if (left() < 4)
            return false;
        value = be32(position_) & 0x00FFFFFFu;
        position_ += 4;
        return true;
    }
    // NUL-terminated text padded to an even length.
    bool readS0(std::string &text);

    // Walks the chunks in order, checking each and filling lists allocated once to its counted
    // sizes; the bones' tags are filled when all of them are counted. A walk that fails may leave
    // part of its chunks in the object (loadLwoObject then empties it), its lists sound.
    bool readChunks(LwoObject &object, std::uint32_t length);
    bool readTAGS(std::vector<std::string> &tags, std::uint32_t chunkSize);
    bool readLAYR(std::vector<LwoLayer> &layers, std::uint32_t chunkSize);
    bool readPNTS(LwoLayer &layer, std::uint32_t chunkSize);
    // kind: 1 FACE, 2 BONE, 3 any other polygon type.
    bool readPOLS(LwoLayer &layer, std::uint32_t chunkSize, int &kind);
    bool readPTAG(LwoLayer &layer, std::uint32_t chunkSize);

    // Why the last walk refused the data, in a few words; empty when it did not.
    const std::string &refusal() const { return refusal_; }

private:
    // The end of a chunk that starts at position; false when it lies beyond the data.
    bool chunkEnd(std::uint32_t chunkSize, std::uint32_t &end) const;

    std::string refusal_;
};

} // namespace lwp::st

// Loads one object file. Before the form is recognised (a file that cannot be read, or does not
// begin with "FORM") the object is left as it was; any later fault empties it, path included.
// The header and the file's size are checked before the rest of the file is read.
// When it refuses, `why` says why in a few words ("PNTS chunk cut short at byte 1234 (...)");
// it is empty after a load that succeeded.
bool loadLwoObject(LwoObject &object, const std::string &path, std::string &why);
bool loadLwoObject(LwoObject &object, const std::string &path);
// The same over a stream that already holds the file's content.
bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path,
                   std::string &why);
bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path);
