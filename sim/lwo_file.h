// The test host's own loader and saver of LWO2 object files.
//
// Read: TAGS, LAYR (with the optional parent), PNTS, POLS, PTAG (tag texts through TAGS) and
// VMAP 'WGHT'; every other chunk and vertex map is skipped. Polygons of every type are kept
// with their type. Written: the same chunks, one POLS per polygon type and layer, each
// followed by its PTAGs. Deleted polygons and selection flags are not stored. The file keeps
// points and polygons grouped by layer (and polygons by type within a layer), so indices survive
// a save and load only for an object already so grouped, as every loaded object is.
// A file whose layer parents form a loop is refused.
#pragma once

#include <string>

#include "sim/object.h"

namespace sim {

// Loads an LWO2 file into `out` (replacing it; its file name becomes `path`). On failure
// answers false, leaves `out` empty and sets `error` to one line naming the file (escaped) and
// the fault, e.g. "box.lwo: PNTS chunk size 13 is not a multiple of 12". The header and the
// file's size are judged before the rest is read; the FORM is then read through a window of
// 64 KiB, twice (counting, then loading into lists allocated once at their size), so a load
// never holds the whole file. A pipe, a device or a directory is refused without being read.
bool loadObject(const std::string &path, Object &out, std::string &error);

// The same from bytes in memory; `name` stands for the file in messages.
bool parseObject(const std::string &bytes, const std::string &name, Object &out, std::string &error);

// Saves the object as an LWO2 file, whole or not at all (through a temporary file beside it).
// On failure answers false with a one-line `error`, and the file at `path` is as it was.
bool saveObject(const Object &object, const std::string &path, std::string &error);

// The file's bytes; false with `error` when the object cannot be stored (a polygon using a
// point of another layer, a layer number out of range, ...).
bool writeObject(const Object &object, std::string &bytes, std::string &error);

} // namespace sim
