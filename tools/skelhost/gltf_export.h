// The simulated Layout's scene written as glTF 2.0, so that a rig can be looked at in any viewer:
// the object's mesh skinned by the bones, the bones as the joints of one skin, the other items
// (auxiliary nulls, the layers' object items) as plain nodes.
#pragma once

#include <string>
#include <vector>

#include "sim/layout.h"
#include "sim/object.h"

namespace skelhost {

// What a written file holds, for a line of output.
struct GltfExport {
    std::size_t nodes = 0, joints = 0, triangles = 0, vertices = 0;
    // Points that no bone's weight map reaches: bound to the file's root node, which then joins
    // the skin's joints, so that they stay where the object is.
    std::size_t unweightedPoints = 0;
    std::vector<std::string> notes; // what was changed on the way (a name that is not UTF-8)
};

// True when the path ends in ".glb" or ".gltf" (in any case): binary or text with its buffer
// inside.
bool gltfPath(const std::string &path);

// Writes the scene as it is now, over the object loaded from `objectPath` (its faces, points and
// weight maps; the items of the scene whose file it is place its layers), to `path`, whole or
// not at all. False with a one-line `error`.
bool exportGltf(sim::Layout &layout, const std::string &objectPath, const std::string &path,
                GltfExport &result, std::string &error);
bool exportGltf(sim::Layout &layout, const sim::Object &object, const std::string &path, GltfExport &result,
                std::string &error);

// The export as skelhost's commands make it: a one-line summary in `message` (or the error),
// each note on standard error.
bool exportGltfReporting(sim::Layout &layout, const std::string &objectPath, const std::string &path,
                         std::string &message);

} // namespace skelhost
