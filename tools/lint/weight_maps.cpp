// The weight map names an object file holds, read from its VMAP and VMAD chunks.
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/lint/rig_lint.h"

namespace lint {

namespace {

// Walks the chunks of an object file held in memory and gathers each weight map name once, in
// order of first appearance. The walk stops at the first chunk that claims more bytes than remain,
// keeping the names found so far.
bool isWeightType(const unsigned char *p) { return std::memcmp(p, "WGHT", 4) == 0; }

std::uint32_t u4(const unsigned char *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

std::vector<std::string> weightMapNames(const unsigned char *data, std::size_t size) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    if (size < 12 || std::memcmp(data, "FORM", 4) != 0)
        return names;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t length = u4(data + at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= size, so this subtraction cannot wrap.
        if (length > size - body)
            break;
        const bool map = std::memcmp(data + at, "VMAP", 4) == 0 || std::memcmp(data + at, "VMAD", 4) == 0;
        if (map && length >= 8 && isWeightType(data + body)) {
            // The name follows a four-byte type and a two-byte dimension.
            const char *name = reinterpret_cast<const char *>(data + body + 6);
            const std::size_t room = length - 6;
            const std::size_t n = strnlen(name, room);
            // With n equal to room, no terminating zero was found inside the chunk, and the name
            // is dropped.
            if (n < room && seen.emplace(name, n).second)
                names.emplace_back(name, n);
        }
        // Chunks are padded to even length: a length of 7 advances 8 bytes past the body's start.
        at = body + length + (length & 1);
    }
    return names;
}

} // namespace lint
