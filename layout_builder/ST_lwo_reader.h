// The bone builder's own reader of LWO2/LWO3 object files: tag strings, layers, points, FACE
// and BONE polygons, and the polygon tags of the BONE polygons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A polygon tag: its type as four characters, first in the most significant byte, and an
// index into LwoObject::tags (not checked by the reader).
struct LwoPolygonTag {
    std::uint32_t type = 0;
    std::uint32_t tag = 0;
};

struct LwoBonePolygon {
    std::vector<std::uint32_t> points;
    std::vector<LwoPolygonTag> tags; // in file order
};

struct LwoLayer {
    std::uint16_t number = 0;
    std::uint16_t flags = 0;
    std::array<float, 3> pivot{};
    std::string name; // never empty
    std::uint16_t parent = 0;
    std::vector<std::array<float, 3>> points;
    std::vector<std::vector<std::uint32_t>> faces;
    std::vector<LwoBonePolygon> bones;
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

    // Reads the whole file with one read into one buffer; false when it cannot be opened or
    // read, or is 0xFFFFFFFF bytes or longer.
    bool open(const std::string &path);
    // Holds a copy of bytes already in memory, as open would hold the file's content.
    bool assign(const void *bytes, std::size_t count);

    std::uint32_t size() const { return size_; }
    std::uint32_t position() const { return position_; }
    const std::uint8_t *data() const { return data_.get(); }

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
        const std::uint8_t *p = data_.get() + offset;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    void release();

    std::unique_ptr<std::uint8_t[]> data_;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
};

// The LWO primitives and chunk readers. Each chunk reader starts at the chunk's first data
// byte and succeeds only when it consumes the chunk exactly.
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

    bool readChunks(LwoObject &object, std::uint32_t length);
    bool readTAGS(std::vector<std::string> &tags, std::uint32_t chunkSize);
    bool readLAYR(std::vector<LwoLayer> &layers, std::uint32_t chunkSize);
    bool readPNTS(LwoLayer &layer, std::uint32_t chunkSize);
    // kind: 1 FACE, 2 BONE, 3 any other polygon type.
    bool readPOLS(LwoLayer &layer, std::uint32_t chunkSize, int &kind);
    bool readPTAG(LwoLayer &layer, std::uint32_t chunkSize);

private:
    // The end of a chunk that starts at position; false when it lies beyond the data.
    bool chunkEnd(std::uint32_t chunkSize, std::uint32_t &end) const;
    template <class Polygon>
    bool readPolygons(std::vector<Polygon> &polygons, std::uint32_t end);
};

} // namespace lwp::st

// Loads one object file. Before the form is recognised (a file that cannot be read, or does not
// begin with "FORM") the object is left as it was; any later fault empties it, path included.
bool loadLwoObject(LwoObject &object, const std::string &path);
// The same over a stream that already holds the file's content.
bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path);
