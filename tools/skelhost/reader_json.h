// What the object reader kept, as `skelhost read --json` prints it after the opening keys of
// every document; the Windows smoke host compares its own reader's result in the same form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout_builder/ST_lwo_reader.h"
#include "tools/skelhost/catalogue_text.h"

namespace skelhost {

// Whether each "LAYR" chunk of an object file, in file order, holds the optional parent field.
// The reader keeps 0 for a field that is absent, as it keeps a parent numbered 0: this tells
// the two apart. It stops at the first chunk it cannot follow (the reader refuses such a file).
inline std::vector<bool> layerParentFields(const std::string &path) {
    std::vector<bool> fields;
    lwp::st::CLWOFileStream stream;
    if (!stream.open(path) || !stream.seek(12))
        return fields;
    const std::uint32_t layr = fourCharCode('L', 'A', 'Y', 'R');
    std::uint32_t id = 0, size = 0;
    while (stream.readU4(id) && stream.readU4(size)) {
        const std::uint64_t start = stream.position(), end = start + size;
        if (id == layr) {
            // number, flags and pivot; then the name; then the parent, when the chunk goes on.
            std::string name;
            if (end > stream.size() || !stream.seek(static_cast<std::uint32_t>(start + 16)) ||
                !stream.readS0(name))
                break;
            fields.push_back(stream.position() < end);
        }
        const std::uint64_t next = end + (size & 1);
        if (next > stream.size() || !stream.seek(static_cast<std::uint32_t>(next)))
            break;
    }
    return fields;
}

// `parentFields` from layerParentFields: a layer has a parent when its chunk holds the field
// and the field is not 0xFFFF, the format's word for none.
inline nlohmann::ordered_json readerJson(const LwoObject &object, const std::vector<bool> &parentFields) {
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < object.layers.size(); ++i) {
        const LwoLayer &layer = object.layers[i];
        nlohmann::ordered_json bones = nlohmann::ordered_json::array();
        for (const LwoBonePolygon &bone : layer.bones) {
            nlohmann::ordered_json tags = nlohmann::ordered_json::array();
            for (const LwoPolygonTag &tag : bone.tags) {
                // The type named as inspect names it; the tag's text beside its index, null
                // when the index lies outside the tag strings.
                const nlohmann::json type = tagFields(tag.type);
                nlohmann::ordered_json entry = {{"type", type["type"]}};
                for (const char *key : {"index", "property"})
                    if (type.contains(key))
                        entry[key] = type[key];
                entry["tag"] = tag.tag;
                entry["text"] = tag.tag < object.tags.size() ? nlohmann::ordered_json(object.tags[tag.tag])
                                                             : nlohmann::ordered_json(nullptr);
                tags.push_back(std::move(entry));
            }
            bones.push_back({{"points", bone.points.vector()}, {"tags", std::move(tags)}});
        }
        const bool hasParent = i < parentFields.size() && parentFields[i] && layer.parent != 0xFFFF;
        layers.push_back(
            {{"number", layer.number},
             {"flags", layer.flags},
             {"pivot", layer.pivot},
             {"name", layer.name},
             {"parent", hasParent ? nlohmann::ordered_json(layer.parent) : nlohmann::ordered_json(nullptr)},
             {"points", layer.points.size()},
             {"faces", layer.faces.size()},
             {"bones", std::move(bones)}});
    }
    return {{"file", object.path}, {"tags", object.tags}, {"layers", std::move(layers)}};
}

} // namespace skelhost
