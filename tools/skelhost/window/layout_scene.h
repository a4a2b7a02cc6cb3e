// The Layout window's 3D view of a scene: its bones in their item colours, its nulls as small
// crosses and, before the conversion, the object's skelegons where its bones will be.
#pragma once

#include "sim/layout.h"
#include "tools/skelhost/window/viewport.h"

namespace skelhost::window {

// Builds the view of the scene at the Layout's time; each item is placed once, from its
// parent's place, so that a rebuild takes time in proportion to the items.
void buildLayoutScene(const sim::Layout &layout, Scene &scene);

} // namespace skelhost::window
