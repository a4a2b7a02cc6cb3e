// The test host's own loader and saver of LWO2 (and LWO3) object files.
//
// Modelled: TAGS, LAYR (with the optional parent), PNTS, POLS, PTAG (tag texts through TAGS)
// and VMAP 'WGHT'. Polygons of every type are kept with their type. Every other chunk
// (surfaces, clips, bounding boxes, UV, morph and colour maps, VMAD, VMPA, chunks never heard
// of) is kept as bytes, in its place, and so are up to 64 KiB that follow the FORM.
//
// A loaded object saves as its file: each chunk whose content the session did not change is
// written back as it was read, byte for byte, and the form type is kept. What changed is
// written in place: a changed PTAG or VMAP is rewritten, tag texts keep their TAGS indices
// (a new text is appended), and a tag type or weight map that is new gets a chunk of its own
// beside the others of its layer. An object whose layers, points or polygons were added,
// removed or moved (nothing a tool does) is written as a new object is, without the rest.
//
// A new object is written as TAGS, then per layer LAYR, PNTS, VMAP 'WGHT', and one POLS per
// polygon type followed by its PTAGs. Deleted polygons and selection flags are not stored.
// A file whose layer parents form a loop is refused, and so is the older LWOB format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/object.h"

namespace sim {

// A loaded file's chunks, in file order, with what each holds of the object.
struct ObjectFile {
    // kPolygonWeights: a VMAD of a weight map that was read, kept as bytes but for the map's name.
    enum Kind : std::uint8_t {
        kRaw,
        kTags,
        kLayer,
        kPoints,
        kPolygons,
        kPolygonTags,
        kWeights,
        kPolygonWeights
    };
    // A record per chunk, small (a file may be all small chunks); bytes kept beside it.
    static constexpr std::uint32_t kNoBytes = ~std::uint32_t{0};
    struct Chunk {
        std::uint32_t id = 0;
        Kind kind = kRaw;
        bool padded = false;      // followed by its pad byte (the last chunk may lack it)
        char pad = 0;             // that byte, as it was
        bool differs = false;     // modelled: its bytes differ from what the saver writes of it
        bool shared = false;      // a PTAG sharing its tags of a type with another PTAG
        std::uint32_t layer = 0;  // the layer's index in Object::layers (per-layer chunks)
        std::uint32_t group = 0;  // POLS, PTAG: the (layer, polygon type) group the polygons number in
        std::uint32_t type = 0;   // PTAG: the tag type; VMAP, VMAD: the weight map's index
        std::uint32_t first = 0;  // TAGS: texts; PNTS: points; POLS: polygons; PTAG: numbers ...
        std::uint32_t count = 0;  // ... [first, first + count)
        std::uint32_t length = 0; // of its data in the file
        // In `kept`: raw, the data; modelled and differing, the data as read; a differing or
        // shared one, what the saver wrote of it at load, so that it is written as read while
        // that does not change.
        std::uint32_t data = kNoBytes, written = kNoBytes;
    };
    std::vector<std::string> kept;
    std::uint32_t keep(std::string bytes) {
        kept.push_back(std::move(bytes));
        return static_cast<std::uint32_t>(kept.size() - 1);
    }
    const std::string &bytes(std::uint32_t index) const {
        static const std::string none;
        return index == kNoBytes ? none : kept[index];
    }
    struct Group {
        std::uint32_t layer = 0, type = 0;
        std::vector<std::uint32_t> pols; // its POLS chunks, in order
    };
    std::uint32_t formType = 0;
    std::vector<Chunk> chunks;
    std::vector<Group> groups;
    std::vector<std::size_t> layerFirstPoint; // by layer index; one more at the end
    std::string trailing;                     // bytes after the FORM, when they fit a window
    std::size_t texts = 0;                    // TAGS entries in the file, kept or not
    std::size_t keptTexts = 0;                // of them at the start of Object::tagTexts
    std::size_t points = 0, polygons = 0, weightMaps = 0;
};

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
