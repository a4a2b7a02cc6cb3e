// Modeler mesh-edit wrappers: the only way the Modeler tools read and change the mesh.
//
// The main family raises ex::CBaseEx on every host failure (after showing the message with
// error_msg) and mostly opens and ends an edit of its own. The handle family (CEditHandle)
// keeps one edit open across several calls and raises nothing.
#pragma once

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

// An edit of one's own: ended with the result in hand also when an exception leaves.
class OwnEdit {
public:
    explicit OwnEdit(int mode) : op(edit::begin(mode)) {}
    ~OwnEdit() {
        if (op)
            op->done(op->state, result, 0);
    }
    OwnEdit(const OwnEdit &) = delete;
    OwnEdit &operator=(const OwnEdit &) = delete;

    void end() {
        op->done(op->state, result, 0);
        op = nullptr;
    }

    MeshEditOp *op;
    int result = 0;
};

namespace poly {
// Within an open edit: the i-th tag of the i-th polygon, "" when absent or deleted.
TextList read_tags(MeshEditOp *op, const PolygonList &polygons, const TagList &tags);
// The same in an edit of its own (mode 0, done with 0; also ended when it raises).
TextList read_tags(const PolygonList &polygons, const TagList &tags);
// One tag of one polygon, in an edit of its own.
std::string read_tag(LWPolID polygon, LWID tag);
// Within an open edit that the caller ends: the i-th value as the i-th tag of the i-th
// polygon, deleted polygons skipped. An empty value sets 'BONE', 'PART', 'BNWT' and 'COLR'
// to the empty text and removes any other tag.
void write_tags(MeshEditOp *op, const PolygonList &polygons, const TagList &tags, const TextList &values);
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

// One edit kept open across several calls; nothing here raises or reports.
class CEditHandle {
public:
    // The module-wide handle shared by the renamer and the skelegon records.
    static CEditHandle &instance();

    // Opens an edit; the operation, or null when the host gave none.
    MeshEditOp *begin(int mode);
    // The selected skelegons of the foreground layers, in an edit of its own (mode 2).
    PolygonList selected_skelegons();
    // Within the open edit: every skelegon of all layers; empty when no edit is open.
    PolygonList all_skelegons();
    // Within the open edit: the tag's text, "" when absent or empty.
    std::string tag(LWPolID polygon, LWID tag) const;
    // Ends the edit with the last scan result and clears the handle.
    void end();

    // The open edit (null when none), for the operation's own entries.
    MeshEditOp *op() const { return op_; }
    int scanResult() const { return result_; }

private:
    MeshEditOp *op_ = nullptr;
    int result_ = 0;
};

} // namespace lw::mod
