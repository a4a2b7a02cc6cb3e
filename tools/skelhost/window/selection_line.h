// The script lines the window records for what the person does: a word quoted when it must be,
// and a selection in few words, however many skelegons it holds.
#pragma once

#include <string>
#include <vector>

#include "sim/object.h"
#include "tools/skelhost/script_words.h"

namespace skelhost::window {

// Selections of at most this many skelegons are recorded by name.
constexpr std::size_t kNamedSelection = 16;

// The "select" line that selects exactly the chosen skelegons (polygon numbers, ascending):
// "select none", "select all", a few by name (each name one skelegon's and writable in a line,
// else #N), and more as runs of polygon numbers (#N-M: every skelegon from polygon N to M), one
// word a run. Takes time in proportion to the object's polygons, with no table of all names.
std::string selectionLine(const sim::Object &object, const std::vector<std::size_t> &chosen);

} // namespace skelhost::window
