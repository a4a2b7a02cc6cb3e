// Modeler mesh-edit wrappers: the only way the Modeler tools read and change the mesh.
//
// The functions raise ex::CBaseEx on every host failure (after showing the message with
// error_msg) unless they say otherwise, and mostly open and end an edit of their own; a tool
// that needs several steps in one edit holds an lw::mod::Edit and works through it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "lwtool2/lwex.h"

namespace lw::mod {

using PolygonList = std::vector<LWPolID>;
using TagList = std::vector<LWID>;
using TextList = std::vector<std::string>;

// Element selection modes of an edit, and layer selectors of a scan.
constexpr int kModeGlobal = 0, kModeUser = 2, kModeSelect = 0x8002;
constexpr int kForegroundLayers = 1, kAllLayers = 4;

namespace edit {
// Begins an edit with (0, 0, 0, mode); a null operation raises
// "lw::mod::edit::begin( 0, 0, 0, <mode> ) !".
MeshEditOp *begin(int mode);
} // namespace edit

// One mesh edit: begun when made, ended once. commit() ends it with `result` (0, or the code of
// a failed scan), keeping what was written; abort() ends it with an error, so that the host
// discards what was written. An edit left open when its scope ends (an exception, a return) is
// committed when nothing was written through it and aborted when something was: a write that
// fails part-way leaves the mesh as it was. The operations below are the only calls of the
// host's mesh-edit table outside this library.
class Edit {
public:
    // Begins through edit::begin: a refused edit raises.
    explicit Edit(int mode);
    // Begins through the full host context's entry once a Modeler activation filled it (else
    // the acquisition's); nothing raised or reported: empty when the host gives no edit.
    static std::optional<Edit> try_begin(int mode);

    Edit(Edit &&other) noexcept;
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;
    Edit &operator=(Edit &&) = delete;
    ~Edit();

    void commit();
    void abort();
    bool open() const { return op_ != nullptr; }

    int result = 0;

    // Within the open edit; an ended edit reads nothing and takes nothing.
    // Every polygon of the layers (kForegroundLayers, kAllLayers); the scan's code in `result`.
    PolygonList scan(int layers);
    LWID type(LWPolID polygon) const;
    // The polygon's information; null when the host has none.
    const EDPolygonInfo *info(LWPolID polygon) const;
    // The tag's text; null when the polygon has no such tag.
    const char *tag(LWPolID polygon, LWID tag) const;
    // Sets the tag (null removes it); a refusal raises "polTag() !".
    void set_tag(LWPolID polygon, LWID tag, const char *text);
    // Selects or deselects the polygon; a refusal, its code in `result`, raises "polSelect() !".
    void select(LWPolID polygon, bool on);
    // The point's position; (0, 0, 0) for no point. What the query answers is not examined.
    std::array<double, 3> position(LWPntID point) const;

    // The operation itself, for the library's functions that take one.
    MeshEditOp *op() const { return op_; }

private:
    explicit Edit(MeshEditOp *op) : op_(op) {}
    void end(int code);
    MeshEditOp *op_ = nullptr;
    bool written_ = false;
};

namespace poly {
// Whether writing the empty text removes a tag of this type; the host's own types 'BONE',
// 'PART', 'BNWT' and 'COLR' are set to the empty text instead.
constexpr bool empty_removes(LWID tag) {
    return tag != LWPTAG_BONE && tag != LWPTAG_PART && tag != LWPTAG_BNWT && tag != LWPTAG_COLR;
}

// Within an open edit: the i-th tag of the i-th polygon, "" when absent or deleted.
TextList read_tags(MeshEditOp *op, const PolygonList &polygons, const TagList &tags);
// The same in an edit of its own (mode 0, done with 0; also ended when it raises).
TextList read_tags(const PolygonList &polygons, const TagList &tags);
// One tag of one polygon, in an edit of its own.
std::string read_tag(LWPolID polygon, LWID tag);
// Within an open edit that the caller ends: the i-th value as the i-th tag of the i-th
// polygon, deleted polygons skipped. An empty value sets 'BONE', 'PART', 'BNWT' and 'COLR'
// to the empty text and removes any other tag.
void write_tags(Edit &edit, const PolygonList &polygons, const TagList &tags, const TextList &values);
// The same with one tag and value for every polygon (no list of copies for an edit of many).
void write_tags(Edit &edit, const PolygonList &polygons, LWID tag, const std::string &value);
} // namespace poly

namespace skelegon {
// Every skelegon ('BONE', not deleted) of all layers, in scan order.
PolygonList all();
// The selected skelegons (flags & 3 == 1) of the foreground layers.
PolygonList selected();
// Makes the given skelegons the selected ones of the foreground layers; polygons of other
// types keep their selection.
void select(const PolygonList &polygons);
// Each polygon's skelegon name: its 'BONE' tag, "Bone" without one, "" for other types.
TextList names(const PolygonList &polygons);
std::string name(LWPolID polygon);

// The selected skelegons of the foreground layers in an edit of its own (Edit::try_begin,
// mode 2), polygons without information skipped; nothing raised: empty without an edit.
PolygonList selected_quietly();
// Within the edit: the skelegons of the layers, polygons without information skipped; the
// scan's code in edit.result, nothing raised.
PolygonList listed(Edit &edit, int layers);

// One flag a polygon of `all`: whether `chosen` holds it. `chosen` in the order of `all` (the
// selected skelegons of a scan among every one, each polygon once) is found walking both lists
// side by side; any other, through a set.
std::vector<bool> chosen_flags(const PolygonList &all, const PolygonList &chosen);

// What the skelegon scan gives for each skelegon.
struct Scanned {
    LWPolID polygon;
    const EDPolygonInfo &info;
    const char *name;  // its 'BONE' tag; null without one
    std::size_t place; // in the list scanned
};
// Within the edit, in list order: each polygon of type 'BONE' given to `each`, others skipped.
// A polygon without information is reported under the caller's source name ("polyInfo()
// returned NULL !") and ends the scan.
template <class Each>
void scan(const Edit &edit, const PolygonList &polygons, const char *source, Each &&each);
} // namespace skelegon

namespace layer {
// The display name of a layer (counted from 0) of the current object, else "Layer<n>".
std::string name(int layer);
// One display name per layer up to the object's highest; empty without a current object.
TextList names();
} // namespace layer

namespace wmap {
// The names of the weight maps, "WMap<n>" for an unnamed one.
TextList names();
} // namespace wmap

namespace detail {
void report_missing_info(const char *source);
} // namespace detail

template <class Each>
void skelegon::scan(const Edit &edit, const PolygonList &polygons, const char *source, Each &&each) {
    for (std::size_t place = 0; place < polygons.size(); ++place) {
        const LWPolID polygon = polygons[place];
        if (edit.type(polygon) != LWPOLTYPE_BONE)
            continue;
        const EDPolygonInfo *info = edit.info(polygon);
        if (!info) {
            detail::report_missing_info(source);
            return;
        }
        each(Scanned{polygon, *info, edit.tag(polygon, LWPTAG_BONE), place});
    }
}

} // namespace lw::mod
