#include "layout_builder/ST_lwo_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace lwp::st {

namespace {

constexpr std::uint32_t fourcc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint8_t(code[3]);
}

constexpr std::uint32_t kLWO2 = fourcc("LWO2"), kLWO3 = fourcc("LWO3");
constexpr std::uint32_t kTAGS = fourcc("TAGS"), kLAYR = fourcc("LAYR"), kPNTS = fourcc("PNTS");
constexpr std::uint32_t kPOLS = fourcc("POLS"), kPTAG = fourcc("PTAG");
constexpr std::uint32_t kFACE = fourcc("FACE"), kBONE = fourcc("BONE");
constexpr std::uint64_t kSizeLimit = 0xFFFFFFFFu;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::vector<std::uint32_t> &pointsOf(std::vector<std::uint32_t> &face) { return face; }
std::vector<std::uint32_t> &pointsOf(LwoBonePolygon &bone) { return bone.points; }

// Room for `extra` more elements, growing geometrically so that many small chunks adding to
// one list stay linear.
template <class T>
void reserveMore(std::vector<T> &list, std::size_t extra) {
    const std::size_t wanted = list.size() + extra;
    if (wanted > list.capacity())
        list.reserve(std::max(wanted, 2 * list.capacity()));
}

} // namespace

CFileStream::~CFileStream() = default;

void CFileStream::release() {
    data_.reset();
    size_ = 0;
    position_ = 0;
}

bool CFileStream::open(const std::string &path) {
    release();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(file.get());
    if (length < 0 || static_cast<std::uint64_t>(length) >= kSizeLimit || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    if (length == 0)
        return true;
    const auto count = static_cast<std::size_t>(length);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[count]);
    if (!buffer || std::fread(buffer.get(), 1, count, file.get()) != count)
        return false;
    data_ = std::move(buffer);
    size_ = static_cast<std::uint32_t>(count);
    return true;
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
    data_ = std::move(buffer);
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

bool CLWOFileStream::readChunks(LwoObject &object, std::uint32_t length) {
    const std::uint64_t end = std::uint64_t{position_} + length;
    if (end > size_)
        return false;
    int kind = 0;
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
        bool ok = true;
        if (id == kTAGS) {
            ok = readTAGS(object.tags, chunkSize);
        } else if (id == kLAYR) {
            kind = 0;
            ok = readLAYR(object.layers, chunkSize);
        } else if (id == kPNTS || id == kPOLS || id == kPTAG) {
            if (object.layers.empty())
                return false;
            LwoLayer &layer = object.layers.back();
            if (id == kPNTS)
                ok = readPNTS(layer, chunkSize);
            else if (id == kPOLS)
                ok = readPOLS(layer, chunkSize, kind);
            else if (kind == 2)
                ok = readPTAG(layer, chunkSize);
        }
        if (!ok)
            return false;
        position_ = static_cast<std::uint32_t>(next);
    }
    return position_ == end;
}

bool CLWOFileStream::readTAGS(std::vector<std::string> &tags, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    const std::size_t before = tags.size();
    std::string text;
    while (position_ < end && readS0(text))
        tags.push_back(std::move(text));
    if (position_ == end)
        return true;
    tags.resize(before);
    return false;
}

bool CLWOFileStream::readLAYR(std::vector<LwoLayer> &layers, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end))
        return false;
    LwoLayer layer;
    if (!readU2(layer.number) || !readU2(layer.flags) || !readVec12(layer.pivot) || !readS0(layer.name))
        return false;
    if (position_ < end && !readU2(layer.parent))
        return false;
    if (position_ != end)
        return false;
    if (layer.name.empty())
        layer.name = "Layer" + std::to_string(layer.number + 1);
    layers.push_back(std::move(layer));
    return true;
}

bool CLWOFileStream::readPNTS(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize % 12 != 0)
        return false;
    // The chunk lies inside the data, so every point read succeeds.
    const std::size_t before = layer.points.size();
    layer.points.resize(before + chunkSize / 12);
    for (std::size_t i = before; i < layer.points.size(); ++i)
        readVec12(layer.points[i]);
    return position_ == end;
}

template <class Polygon>
bool CLWOFileStream::readPolygons(std::vector<Polygon> &polygons, std::uint32_t end) {
    // The smallest usual polygon: a two-point bone (6 bytes), a triangle (8 bytes).
    reserveMore(polygons, (end - position_) / (std::is_same_v<Polygon, LwoBonePolygon> ? 6 : 8));
    while (position_ < end) {
        std::uint16_t word = 0;
        if (!readU2(word) || position_ > end)
            return false;
        const std::uint32_t count = word & 0x3FFu; // the high six bits are flags
        polygons.emplace_back();
        std::vector<std::uint32_t> &points = pointsOf(polygons.back());
        points.reserve(std::min(count, (end - position_) / 2));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t index = 0;
            if (!readVX(index) || position_ > end)
                return false;
            points.push_back(index);
        }
    }
    return position_ == end;
}

bool CLWOFileStream::readPOLS(LwoLayer &layer, std::uint32_t chunkSize, int &kind) {
    std::uint32_t end = 0;
    std::uint32_t type = 0;
    if (!chunkEnd(chunkSize, end) || chunkSize < 4 || !readU4(type))
        return false;
    if (type == kFACE) {
        kind = 1;
        return readPolygons(layer.faces, end);
    }
    if (type == kBONE) {
        kind = 2;
        return readPolygons(layer.bones, end);
    }
    kind = 3;
    position_ = end;
    return true;
}

bool CLWOFileStream::readPTAG(LwoLayer &layer, std::uint32_t chunkSize) {
    std::uint32_t end = 0;
    std::uint32_t type = 0;
    if (!chunkEnd(chunkSize, end) || !readU4(type))
        return false;
    while (position_ < end) {
        std::uint32_t polygon = 0;
        std::uint16_t tag = 0;
        if (!readVX(polygon) || !readU2(tag))
            return false;
        // An index past the bones ends the chunk: accepted only on its last entry.
        if (polygon >= layer.bones.size())
            break;
        layer.bones[polygon].tags.push_back({type, tag});
    }
    return position_ == end;
}

} // namespace lwp::st

namespace {

bool readForm(LwoObject &object, lwp::st::CLWOFileStream &stream) {
    std::uint32_t form = 0, formSize = 0, type = 0;
    if (!stream.seek(0) || !stream.readU4(form) || !stream.readU4(formSize) || !stream.readU4(type))
        return false;
    if (std::uint64_t{formSize} + 8 != stream.size())
        return false;
    if (type != lwp::st::kLWO2 && type != lwp::st::kLWO3)
        return false;
    return stream.readChunks(object, formSize - 4);
}

} // namespace

bool loadLwoObject(LwoObject &object, lwp::st::CLWOFileStream &stream, const std::string &path) {
    if (stream.size() < 4 || std::memcmp(stream.data(), "FORM", 4) != 0)
        return false;
    object = LwoObject{};
    object.path = path;
    if (readForm(object, stream))
        return true;
    object = LwoObject{};
    return false;
}

bool loadLwoObject(LwoObject &object, const std::string &path) {
    lwp::st::CLWOFileStream stream;
    if (!stream.open(path))
        return false;
    return loadLwoObject(object, stream, path);
}
