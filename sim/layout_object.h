// Objects loaded into the test host's Layout from object files, as a user loads them: one
// object item per layer, with the file name that object info reports, and the layer's
// skelegons kept for "SkelegonsToBones".
#pragma once

#include <string>
#include <vector>

#include "sim/layout.h"
#include "sim/object.h"

namespace sim {

// The layers of an object with their skelegons (two-point 'BONE' polygons, named by their
// 'BONE' tags).
std::vector<Layout::FileLayer> skelegonLayers(const Object &object);

// The object's layers as object items, with their skelegons made bones when asked (as
// skelhost's layout-scene shows them); a skelegon without a name becomes a bone "Bone".
std::vector<Layout::Item *> loadLayoutObject(Layout &layout, const Object &object, bool bones);

// Loads the file into the scene: the object items made, or none with a one-line `error`.
std::vector<Layout::Item *> loadLayoutObject(Layout &layout, const std::string &path, std::string &error);

} // namespace sim
