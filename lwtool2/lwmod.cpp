/*
 * Reads and changes the Modeler mesh through the host's mesh-edit table, and reads layer and
 * weight map names from its scene-object service. A polygon function opens an Edit or is handed
 * one, scans polygons into a list, filters them by type and flags, then reads or writes tags or
 * selection. The raising path runs through edit::begin and info(), which call fail(); the quiet
 * path runs through Edit::try_begin and keepSkelegons, which pass over what the host does not
 * give. Edit owns the host operation and ends it once, so an exception on the way still closes it.
 */
#include "lwtool2/lwmod.h"

#include <unordered_set>

#include "lwtool2/lwtool2.h"

namespace lw::mod {

namespace {

constexpr LWID kBone = LWPTAG_BONE;

// Edits exist only in Modeler: in Layout no begin entry is ever called.
MeshEditOp *beginEntry(int mode) {
    // The slot is tested as well as the application, since it is null until an acquisition fills
    // it. edit::begin turns a null answer into an exception.
    return in_modeler() && slot::editBegin ? slot::editBegin(0, 0, 0, mode) : nullptr;
}

// The host calls this for each polygon of a scan. `data` is the PolygonList handed over by scan(),
// and EDERR_NONE lets the scan go on.
EDError collect(void *data, LWPolID polygon) {
    static_cast<PolygonList *>(data)->push_back(polygon);
    return EDERR_NONE;
}

int scan(MeshEditOp *op, int layers, PolygonList &out) {
    return op->fastPolyScan(op->state, collect, &out, layers, 0);
}

// Does not answer null: missing information raises, so callers read the flags straight from the
// result.
EDPolygonInfo *info(MeshEditOp *op, LWPolID polygon) {
    EDPolygonInfo *found = op->polyInfo(op->state, polygon);
    if (!found)
        fail("polyInfo() !");
    return found;
}

bool isBone(MeshEditOp *op, LWPolID polygon) { return op->polyType(op->state, polygon) == LWPOLTYPE_BONE; }

// Both bits are tested together. With 1 for selected and 2 for deleted, flags 1 pass, while 3
// (selected but deleted) and 0 do not.
bool selectedFlags(int flags) { return (flags & (PPDF_SELECT | PPDF_DELETE)) == PPDF_SELECT; }

// The skelegons of a scan: type 'BONE', not deleted, and selected when asked.
PolygonList skelegons(int mode, int layers, bool selectedOnly) {
    Edit edit(mode);
    const PolygonList scanned = edit.scan(layers);
    // Raising leaves the edit to its destructor, which commits because nothing was written, so
    // done() receives the failed scan's code.
    if (edit.result != 0)
        fail("fastPolyScan() !");
    PolygonList kept;
    for (LWPolID polygon : scanned) {
        if (!isBone(edit.op(), polygon))
            continue;
        const int flags = info(edit.op(), polygon)->flags;
        if (selectedOnly ? selectedFlags(flags) : !(flags & PPDF_DELETE))
            kept.push_back(polygon);
    }
    edit.commit();
    return kept;
}

// What a value is written as: an empty one sets a standard tag to the empty text and removes
// any other tag.
const char *tagText(LWID tag, const std::string &value) {
    // The pointer leads into `value`, which must therefore outlive the host call that takes the
    // text.
    return !value.empty() || !poly::empty_removes(tag) ? value.c_str() : nullptr;
}

// The scene's index of the current object, or -1 (also outside Modeler).
int currentObject() {
    if (!in_modeler() || !slot::stateQuery || !slot::sceneObjects)
        return -1;
    const LWSceneObjectFuncs *objects = &sceneObjects();
    const char *name = stateQuery().object();
    if (!name || !*name)
        return -1;
    // Copied, so that the comparison does not rest on the host's buffer during the calls below.
    const std::string wanted = name;
    const int count = objects->numObjects();
    for (int i = 0; i < count; ++i) {
        const char *file = objects->filename(i);
        // Objects without a file name are passed over, and the first exact match wins.
        if (file && *file && wanted == file)
            return i;
    }
    return -1;
}

std::string layerName(const LWSceneObjectFuncs *objects, int object, int layer) {
    if (objects->layerExists(object, layer)) {
        const char *name = objects->layerName(object, layer);
        if (name && *name)
            return name;
    }
    // Layers count from 0 but are shown from 1: an unnamed layer 0 becomes "Layer1".
    return format("Layer%d", layer + 1);
}

} // namespace

MeshEditOp *edit::begin(int mode) {
    MeshEditOp *op = beginEntry(mode);
    if (!op)
        fail(format("lw::mod::edit::begin( 0, 0, 0, %d ) !", mode));
    return op;
}

TextList poly::read_tags(MeshEditOp *op, const PolygonList &polygons, const TagList &tags) {
    // Sized up front, so skipped polygons keep "" and values[i] stays in step with polygons[i].
    TextList values(polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (info(op, polygons[i])->flags & PPDF_DELETE)
            continue;
        // at() raises std::out_of_range when there are fewer tags than polygons. The host's text
        // is copied at once.
        if (const char *text = op->polyTag(op->state, polygons[i], tags.at(i)))
            values[i] = text;
    }
    return values;
}

TextList poly::read_tags(const PolygonList &polygons, const TagList &tags) {
    Edit edit(kModeGlobal);
    TextList values = read_tags(edit.op(), polygons, tags);
    edit.commit();
    return values;
}

std::string poly::read_tag(LWPolID polygon, LWID tag) { return read_tags({polygon}, {tag}).front(); }

void poly::write_tags(Edit &edit, const PolygonList &polygons, const TagList &tags, const TextList &values) {
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        // A missing polygon raises in info(). If earlier tags were already written, the caller's
        // Edit then aborts as it unwinds, unless the caller catches the exception and commits.
        if (info(edit.op(), polygons[i])->flags & PPDF_DELETE)
            continue;
        edit.set_tag(polygons[i], tags.at(i), tagText(tags.at(i), values.at(i)));
    }
}

void poly::write_tags(Edit &edit, const PolygonList &polygons, LWID tag, const std::string &value) {
    // Worked out once for the whole list; `value` is not changed in the loop, so the pointer stays
    // good.
    const char *text = tagText(tag, value);
    for (LWPolID polygon : polygons)
        if (!(info(edit.op(), polygon)->flags & PPDF_DELETE))
            edit.set_tag(polygon, tag, text);
}

PolygonList skelegon::all() { return skelegons(kModeGlobal, kAllLayers, false); }

PolygonList skelegon::selected() { return skelegons(kModeUser, kForegroundLayers, true); }

std::vector<bool> skelegon::chosen_flags(const PolygonList &all, const PolygonList &chosen) {
    std::vector<bool> flags(all.size());
    std::size_t found = 0;
    // Walks both lists together, moving on in `chosen` only at a match. With all = A B C D and
    // chosen = B D, B matches at k = 1 and D at k = 3, so found is 2 and the flags are complete.
    // An empty `chosen` leaves every flag false.
    for (std::size_t k = 0; k < all.size() && found < chosen.size(); ++k)
        if (all[k] == chosen[found]) {
            flags[k] = true;
            ++found;
        }
    if (found == chosen.size())
        return flags;
    // Reached when `chosen` is in another order, repeats a polygon or holds one that is not in
    // `all`. For D B the walk finds D and never meets B, so every flag is set again from the set;
    // polygons not in `all` have no effect.
    const std::unordered_set<LWPolID> set(chosen.begin(), chosen.end());
    for (std::size_t k = 0; k < all.size(); ++k)
        flags[k] = set.count(all[k]) != 0;
    return flags;
}

void skelegon::select(const PolygonList &polygons) {
    Edit edit(kModeSelect);
    MeshEditOp *op = edit.op();
    const PolygonList scanned = edit.scan(kForegroundLayers);
    if (edit.result != 0)
        fail("fastPolyScan() !");
    // The old selection is cleared before the new one is made, so a polygon in both ends up
    // selected. The type is tested first, so polygons of other types are neither asked for
    // information nor touched.
    for (LWPolID polygon : scanned)
        if (isBone(op, polygon) && selectedFlags(info(op, polygon)->flags))
            edit.select(polygon, false);
    for (LWPolID polygon : polygons)
        if (isBone(op, polygon) && !(info(op, polygon)->flags & PPDF_DELETE))
            edit.select(polygon, true);
    edit.commit();
}

TextList skelegon::names(const PolygonList &polygons) {
    Edit edit(kModeGlobal);
    MeshEditOp *op = edit.op();
    TextList result(polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        // The answer is not used; the call is made because it raises for a polygon without
        // information.
        info(op, polygons[i]);
        if (!isBone(op, polygons[i]))
            continue;
        const char *text = op->polyTag(op->state, polygons[i], kBone);
        result[i] = text ? text : "Bone";
    }
    edit.commit();
    return result;
}

std::string skelegon::name(LWPolID polygon) { return names({polygon}).front(); }

std::string layer::name(int layer) {
    const int object = currentObject();
    if (object < 0)
        return format("Layer%d", layer + 1);
    return layerName(&sceneObjects(), object, layer);
}

TextList layer::names() {
    TextList result;
    const int object = currentObject();
    if (object < 0)
        return result;
    const LWSceneObjectFuncs *objects = &sceneObjects();
    const int count = objects->maxLayers(object);
    for (int i = 0; i < count; ++i)
        result.push_back(layerName(objects, object, i));
    return result;
}

TextList wmap::names() {
    TextList result;
    if (!slot::sceneObjects)
        return result;
    const LWSceneObjectFuncs *objects = &sceneObjects();
    const int count = objects->numVMaps(LWVMAP_WGHT);
    for (int i = 0; i < count; ++i) {
        const char *name = objects->vmapName(LWVMAP_WGHT, i);
        // The number counts from 1: an unnamed map at index 0 is "WMap1".
        result.push_back(name && *name ? std::string(name) : format("WMap%d", i + 1));
    }
    return result;
}

// ---- The edit -------------------------------------------------------------------------------

namespace {
// The quiet begin entry: the full host context's, once a Modeler activation filled it with its
// command context, else the acquisition's; none outside Modeler.
MeshEditBeginFunc *quietBeginEntry() {
    if (!in_modeler())
        return nullptr;
    const CHostContext &context = host_context();
    if (context.initialised && context.commandInterface)
        return nullptr; // filled in Layout: it has no edits to give
    return context.initialised && context.editBegin ? context.editBegin : slot::editBegin;
}

// The skelegons among a scan, skipping polygons the host gives no information for.
PolygonList keepSkelegons(MeshEditOp *op, const PolygonList &scanned, bool selectedOnly) {
    PolygonList kept;
    for (LWPolID polygon : scanned) {
        if (!isBone(op, polygon))
            continue;
        // Asks the host directly instead of through info(), which would raise on null.
        const EDPolygonInfo *found = op->polyInfo(op->state, polygon);
        if (found && (selectedOnly ? selectedFlags(found->flags) : !(found->flags & PPDF_DELETE)))
            kept.push_back(polygon);
    }
    return kept;
}
} // namespace

// When begin raises, the object was never made and its destructor does not run, so there is no
// operation to end.
Edit::Edit(int mode) : op_(edit::begin(mode)) {}

std::optional<Edit> Edit::try_begin(int mode) {
    MeshEditBeginFunc *entry = quietBeginEntry();
    MeshEditOp *op = entry ? entry(0, 0, 0, mode) : nullptr;
    if (!op)
        return std::nullopt;
    // The move into the optional empties this temporary, so its destructor does not end the edit
    // that the caller receives.
    return Edit(op);
}

Edit::Edit(Edit &&other) noexcept : result(other.result), op_(other.op_), written_(other.written_) {
    // Only one of the two may end the operation. With a null pointer the other's destructor calls
    // end(), which then does nothing.
    other.op_ = nullptr;
}

Edit::~Edit() {
    // After an explicit commit() or abort() the operation is already null, so neither branch
    // reaches the host again.
    if (written_)
        abort();
    else
        commit();
}

void Edit::end(int code) {
    MeshEditOp *op = op_;
    // Cleared before done() is called, so a second end() finds nothing to end.
    op_ = nullptr;
    if (op)
        op->done(op->state, code, 0);
}

void Edit::commit() { end(result); }

void Edit::abort() { end(EDERR_USERABORT); }

PolygonList Edit::scan(int layers) {
    PolygonList out;
    // An ended edit gives an empty list and leaves `result` as it was, so an empty list alone does
    // not show whether a scan ran.
    if (op_)
        result = lw::mod::scan(op_, layers, out);
    return out;
}

// The 0 of an ended edit matches no skelegon type, so skelegon::scan passes over every polygon
// then.
LWID Edit::type(LWPolID polygon) const { return op_ ? op_->polyType(op_->state, polygon) : 0; }

const EDPolygonInfo *Edit::info(LWPolID polygon) const {
    return op_ ? op_->polyInfo(op_->state, polygon) : nullptr;
}

const char *Edit::tag(LWPolID polygon, LWID tag) const {
    return op_ ? op_->polyTag(op_->state, polygon, tag) : nullptr;
}

void Edit::set_tag(LWPolID polygon, LWID tag, const char *text) {
    if (!op_)
        return;
    // Set before the call, so that a refused write also counts and the destructor aborts the edit.
    written_ = true;
    if (op_->polTag(op_->state, polygon, tag, text) != 0)
        fail("polTag() !");
}

void Edit::select(LWPolID polygon, bool on) {
    if (!op_)
        return;
    // The code stays in `result`, so a refusal that unwinds the edit hands it to done() through
    // commit(). A selection does not set written_.
    result = op_->polSelect(op_->state, polygon, on ? 1 : 0);
    if (result != 0)
        fail("polSelect() !");
}

std::array<double, 3> Edit::position(LWPntID point) const {
    double read[3] = {0, 0, 0};
    if (op_ && point)
        op_->pointPos(op_->state, point, read);
    return {read[0], read[1], read[2]};
}

PolygonList skelegon::selected_quietly() {
    std::optional<Edit> edit = Edit::try_begin(kModeUser);
    if (!edit)
        return {};
    PolygonList scanned = edit->scan(kForegroundLayers);
    PolygonList kept = keepSkelegons(edit->op(), scanned, true);
    // The scan's code is not examined here; commit() passes it on to the host.
    edit->commit();
    return kept;
}

PolygonList skelegon::listed(Edit &edit, int layers) {
    if (!edit.open())
        return {};
    return keepSkelegons(edit.op(), edit.scan(layers), false);
}

void detail::report_missing_info(const char *source) {
    // The template skelegon::scan reaches report_error through this function, since the header
    // does not include lwtool2.h. The source name is the caller's, while the line number is the
    // one here.
    report_error(source, __LINE__, "%s", "polyInfo() returned NULL !");
}

} // namespace lw::mod
