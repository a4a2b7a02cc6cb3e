// What the object reader kept, as `skelhost read --json` prints it after the opening keys of
// every document; the Windows smoke host compares its own reader's result in the same form.
#pragma once

#include <nlohmann/json.hpp>

#include "layout_builder/ST_lwo_reader.h"

namespace skelhost {

inline nlohmann::ordered_json readerJson(const LwoObject &object) {
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (const LwoLayer &layer : object.layers) {
        nlohmann::ordered_json bones = nlohmann::ordered_json::array();
        for (const LwoBonePolygon &bone : layer.bones) {
            nlohmann::ordered_json tags = nlohmann::ordered_json::array();
            for (const LwoPolygonTag &tag : bone.tags)
                tags.push_back({{"type", tag.type}, {"tag", tag.tag}});
            bones.push_back({{"points", bone.points.vector()}, {"tags", std::move(tags)}});
        }
        layers.push_back({{"number", layer.number},
                          {"flags", layer.flags},
                          {"pivot", layer.pivot},
                          {"name", layer.name},
                          {"parent", layer.parent},
                          {"points", layer.points.size()},
                          {"faces", layer.faces.size()},
                          {"bones", std::move(bones)}});
    }
    return {{"file", object.path}, {"tags", object.tags}, {"layers", std::move(layers)}};
}

} // namespace skelhost
