// Writes small LWO2 object files for tests, chunk by chunk, including damaged ones. Header only
// and standard library only, so that the benchmarks can use it too.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace support {

class LwoBuilder {
public:
    // Big-endian primitives of the format.
    static std::string u2(std::uint32_t v) { return {char(v >> 8), char(v)}; }
    static std::string u4(std::uint32_t v) { return u2(v >> 16) + u2(v); }
    static std::string f4(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return u4(bits);
    }
    // Variable-length index: two bytes below 0xFF00, else 0xFF and three bytes.
    static std::string vx(std::uint32_t index) {
        return index < 0xFF00 ? u2(index) : u4(0xFF000000u | index);
    }
    // NUL-terminated text padded to an even length.
    static std::string s0(const std::string &text) {
        std::string out = text + '\0';
        if (out.size() % 2)
            out += '\0';
        return out;
    }
    static std::uint32_t id(const char (&code)[5]) {
        return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
               std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint8_t(code[3]);
    }

    // A chunk with its data and the pad byte after an odd size.
    LwoBuilder &chunk(const std::string &code, const std::string &data) {
        return raw(code + u4(std::uint32_t(data.size())) + data +
                   (data.size() % 2 ? std::string(1, '\0') : ""));
    }
    // A chunk header with any stated size, followed by whatever data is given (no pad).
    LwoBuilder &header(const std::string &code, std::uint32_t statedSize, const std::string &data = "") {
        return raw(code + u4(statedSize) + data);
    }
    LwoBuilder &raw(const std::string &bytes) {
        body_ += bytes;
        return *this;
    }

    LwoBuilder &tags(const std::vector<std::string> &texts) {
        std::string data;
        for (const std::string &t : texts)
            data += s0(t);
        return chunk("TAGS", data);
    }
    // A layer; parent < 0 leaves the optional parent field out.
    LwoBuilder &layer(std::uint16_t number, const std::string &name = "", int parent = -1,
                      std::uint16_t flags = 0, std::array<float, 3> pivot = {}) {
        std::string data = u2(number) + u2(flags) + f4(pivot[0]) + f4(pivot[1]) + f4(pivot[2]) + s0(name);
        if (parent >= 0)
            data += u2(std::uint32_t(parent));
        return chunk("LAYR", data);
    }
    LwoBuilder &points(const std::vector<std::array<float, 3>> &list) {
        std::string data;
        data.reserve(list.size() * 12);
        for (const auto &p : list)
            data += f4(p[0]) + f4(p[1]) + f4(p[2]);
        return chunk("PNTS", data);
    }
    // Polygons of a type ("FACE", "BONE", ...); countFlags go into the high six bits of each
    // vertex count word.
    LwoBuilder &polygons(const std::string &type, const std::vector<std::vector<std::uint32_t>> &list,
                         std::uint16_t countFlags = 0) {
        std::string data = type;
        for (const auto &polygon : list) {
            data += u2(std::uint32_t(countFlags) << 10 | std::uint32_t(polygon.size()));
            for (std::uint32_t index : polygon)
                data += vx(index);
        }
        return chunk("POLS", data);
    }
    // Polygon tags of one type: {polygon index, tag index} pairs.
    LwoBuilder &ptag(std::uint32_t type,
                     const std::vector<std::pair<std::uint32_t, std::uint16_t>> &entries) {
        std::string data = u4(type);
        for (const auto &[polygon, tag] : entries)
            data += vx(polygon) + u2(tag);
        return chunk("PTAG", data);
    }

    // The whole file: "FORM", its size (the true one plus sizeDelta), the form type, the chunks.
    std::string bytes(const std::string &formType = "LWO2", std::int64_t sizeDelta = 0) const {
        return "FORM" + u4(std::uint32_t(std::int64_t(4 + body_.size()) + sizeDelta)) + formType + body_;
    }
    bool write(const std::string &path, const std::string &formType = "LWO2") const {
        const std::string data = bytes(formType);
        std::ofstream out(path, std::ios::binary);
        out.write(data.data(), std::streamsize(data.size()));
        return bool(out);
    }

private:
    std::string body_;
};

} // namespace support
