// What any load of any bytes must leave behind, whatever the bytes are. Shared by the tests and
// the fuzz target, so it uses the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "layout_builder/ST_lwo_reader.h"

namespace support {

inline bool lwoEmpty(const LwoObject &o) { return o.path.empty() && o.tags.empty() && o.layers.empty(); }

inline bool lwoSame(const LwoObject &a, const LwoObject &b) {
    if (a.path != b.path || a.tags != b.tags || a.layers.size() != b.layers.size())
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const LwoLayer &x = a.layers[i], &y = b.layers[i];
        if (x.number != y.number || x.flags != y.flags ||
            std::memcmp(&x.pivot, &y.pivot, sizeof x.pivot) != 0 || x.name != y.name ||
            x.parent != y.parent || x.points.size() != y.points.size() ||
            (!x.points.empty() &&
             std::memcmp(x.points.data(), y.points.data(), x.points.size() * sizeof x.points[0]) != 0) ||
            x.faces != y.faces || x.bones.size() != y.bones.size())
            return false;
        for (std::size_t j = 0; j < x.bones.size(); ++j) {
            const LwoBonePolygon &p = x.bones[j], &q = y.bones[j];
            if (p.points != q.points || p.tags.size() != q.tags.size())
                return false;
            for (std::size_t k = 0; k < p.tags.size(); ++k)
                if (p.tags[k].type != q.tags[k].type || p.tags[k].tag != q.tags[k].tag)
                    return false;
        }
    }
    return true;
}

// Checks the object that loadLwoObject(object, bytes, path) left, given the object before the
// load; answers what is wrong, or the empty text.
inline std::string lwoInvariantFault(const LwoObject &before, const LwoObject &after, bool loaded,
                                     const std::uint8_t *bytes, std::size_t size, const std::string &path) {
    const bool form = size >= 4 && std::memcmp(bytes, "FORM", 4) == 0;
    if (!loaded) {
        if (!form)
            return lwoSame(before, after) ? "" : "an unrecognised file changed the object";
        return lwoEmpty(after) ? "" : "a failed load left data in the object";
    }
    if (!form || size < 12)
        return "a file without a form loaded";
    if (after.path != path)
        return "the path is not the one opened";
    // Everything kept was read from its own bytes of the file, so the least number of bytes it
    // takes there cannot exceed the file.
    std::uint64_t used = 12;
    for (const std::string &tag : after.tags)
        used += tag.size() + 1;
    for (const LwoLayer &layer : after.layers) {
        if (layer.name.empty())
            return "a layer without a name";
        used += 8 + 18 + layer.points.size() * 12;
        for (const auto &face : layer.faces) {
            if (face.size() > 0x3FF)
                return "a face with more than 1023 points";
            used += 2 + 2 * face.size();
            for (std::uint32_t index : face)
                if (index > 0xFFFFFF)
                    return "a point index wider than 24 bits";
        }
        for (const LwoBonePolygon &bone : layer.bones) {
            if (bone.points.size() > 0x3FF)
                return "a bone with more than 1023 points";
            used += 2 + 2 * bone.points.size() + 4 * bone.tags.size();
            for (std::uint32_t index : bone.points)
                if (index > 0xFFFFFF)
                    return "a point index wider than 24 bits";
            for (const LwoPolygonTag &tag : bone.tags)
                if (tag.tag > 0xFFFF)
                    return "a tag index wider than 16 bits";
        }
    }
    if (used > size)
        return "more was kept than the file holds";
    return "";
}

} // namespace support
