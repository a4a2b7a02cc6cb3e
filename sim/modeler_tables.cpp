// The C tables of the test host's Modeler: the command context's edit begin, the mesh-edit
// operation and the two query tables ("LWM: State Query 5", "Scene Objects 9"). Their entries
// find the edit or object they answer for themselves and check what they are given.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/host.h"
#include "sim/modeler_edit.h"
#include "sim/modeler_history.h"
#include "sim/validator.h"

namespace sim {

namespace {

// A weight map follows the skelegons that name it: when an edit has given every skelegon whose
// 'BNWT' tag named a map one new name, the map takes that name (unless another map has it), so
// that the bones still find their weights. The edit has saved the polygons it changed, as they
// were at its begin.
void followWeightNames(Object &object, const Modeler::Edit &edit) {
    constexpr std::uint32_t kWeightName = LWPTAG_BNWT;
    if (edit.saved.empty())
        return; // nothing changed: a read of a rig with a map a bone must not index the maps
    std::unordered_map<std::string, std::size_t> maps;
    for (std::size_t m = 0; m < object.weightMaps.size(); ++m)
        maps.emplace(object.weightMaps[m].name, m);
    if (maps.empty())
        return; // no map to follow
    // Old map name: the one new name, if one. Only names of maps are kept: an edit of every
    // skelegon has a name a skelegon.
    std::map<std::string, std::optional<std::string>> renamed;
    for (const Modeler::Edit::Saved &s : edit.saved) {
        if (object.polygons[s.polygon].type != kBone)
            continue;
        const auto entries = edit.savedEntries.begin() + s.first;
        const auto had = std::find_if(entries, entries + s.count,
                                      [](const Object::TagEntry &e) { return e.type == kWeightName; });
        const std::string *now = object.tag(s.polygon, kWeightName);
        const std::string old = had == entries + s.count ? "" : object.tagTexts[had->text];
        const std::string name = now ? *now : "";
        if (old.empty() || name == old || !maps.count(old))
            continue;
        const auto entry = renamed.emplace(old, name);
        if (!entry.second && entry.first->second != name)
            entry.first->second.reset();
    }
    if (renamed.empty())
        return;
    for (std::size_t i = 0; i < object.polygons.size(); ++i)
        if (object.polygons[i].type == kBone && !(object.polygons[i].flags & kDeleted))
            if (const std::string *name = object.tag(i, kWeightName))
                renamed.erase(*name); // still named: the map stays as it is
    for (const auto &[old, name] : renamed) {
        const auto from = maps.find(old);
        if (!name || name->empty() || from == maps.end() || maps.count(*name))
            continue;
        const std::size_t m = from->second;
        maps.erase(from);
        object.weightMaps[m].name = *name;
        maps.emplace(*name, m);
    }
}

} // namespace

// The C entries of the command context, the mesh-edit operation and the two query tables.
struct Entries {
    // The edit behind a state handle, when it is one given out and still open.
    static Modeler::Edit *edit(EDStateRef state, const char *entry) {
        Modeler *m = Modeler::active();
        if (m)
            for (auto &e : m->open_)
                if (reinterpret_cast<EDStateRef>(kStateBase + e->number) == state &&
                    e->object < m->objects_.size())
                    return e.get();
        return noEdit(m, state, entry);
    }

    // The misuse of a state that names no open edit of a living object.
    [[gnu::cold, gnu::noinline]] static Modeler::Edit *noEdit(Modeler *m, EDStateRef state,
                                                              const char *entry) {
        if (!m) {
            validator::misuse(std::string("mesh-edit entry ") + entry + " called with no Modeler");
            return nullptr;
        }
        for (auto &e : m->open_)
            if (reinterpret_cast<EDStateRef>(kStateBase + e->number) == state) {
                validator::misuse(std::string("mesh-edit entry ") + entry +
                                  " called on an edit whose object is gone");
                return nullptr;
            }
        const auto value = reinterpret_cast<std::uintptr_t>(state);
        if (value >= kStateBase + m->firstEdit_ && value - kStateBase < editNumbers())
            validator::misuse(std::string("mesh-edit entry ") + entry + " called on an edit that has ended");
        else
            validator::misuse(std::string("mesh-edit entry ") + entry +
                              " called with a state the host never gave out");
        return nullptr;
    }

    // Whether the edit of that number is still open (its memory may be gone when it is not).
    static bool isOpen(Modeler *m, std::uintptr_t number) {
        return std::any_of(m->open_.begin(), m->open_.end(),
                           [&](const auto &e) { return e->number == number; });
    }

    static Object &object(Modeler::Edit *e) { return e->modeler->objects_[e->object]; }

    // Out of the way of the entries' common path, which every polygon of a large rig takes.
    [[gnu::cold, gnu::noinline]] static void unknownPolygon(const char *entry) {
        validator::misuse(std::string(entry) + " called with a polygon id the host never gave out");
    }

    static std::optional<std::size_t> polygon(Modeler::Edit *e, LWPolID id, const char *entry) {
        auto index = handleIndex(id, kPolygonBase, object(e).polygons.size());
        if (!index)
            unknownPolygon(entry);
        return index;
    }

    static MeshEditOp *begin(int a, int b, int c, int mode) {
        Modeler *m = Modeler::active();
        if (!m) {
            validator::misuse("mesh-edit begin called with no Modeler");
            return nullptr;
        }
        if (a != 0 || b != 0 || c != 0)
            validator::misuse("mesh-edit begin called with other than three zero arguments");
        if (m->editOpen())
            validator::misuse("a mesh edit was begun while another was still open");
        if (m->faults.beginNull || !m->current())
            return nullptr;
        auto e = std::make_unique<Modeler::Edit>();
        e->modeler = m;
        e->number = editNumbers()++;
        e->record = m->edits_.size();
        e->object = m->current_;
        MeshEditOp &op = m->ops_.emplace_back();
        op.state = reinterpret_cast<EDStateRef>(kStateBase + e->number);
        op.layerNum = 0;
        op.done = done;
        op.polyInfo = polyInfo;
        op.polTag = polTag;
        op.polyTag = polyTag;
        op.polSelect = polSelect;
        op.pointPos = pointPos;
        op.polyType = polyType;
        op.fastPolyScan = fastPolyScan;
        if (m->ended_) {
            e->answers = std::exchange(m->ended_->answers, {});
            e->isSaved = std::exchange(m->ended_->isSaved, {});
        }
        m->edits_.push_back({mode, true, 0});
        m->open_.push_back(std::move(e));
        return &op;
    }

    static void done(EDStateRef state, EDError result, int) {
        Modeler::Edit *e = edit(state, "done");
        if (!e)
            return;
        e->unmarkSaved();
        Modeler *m = e->modeler;
        if (result != 0) {
            e->restore(object(e));
        } else {
            std::vector<std::string> maps;
            if (m->keepHistory_)
                maps = EditHistory::mapNames(object(e));
            followWeightNames(object(e), *e);
            Modeler::EditBefore before = e->takeBefore();
            if (m->onEditEnded)
                m->onEditEnded(object(e), before);
            if (m->keepHistory_)
                m->history_->ended(e->object, object(e), std::move(before), std::move(maps));
        }
        e->saved.clear();
        e->savedEntries.clear();
        e->answers.forget();
        if (e->record < m->edits_.size()) {
            m->edits_[e->record].open = false;
            m->edits_[e->record].result = result;
        }
        // Kept as the last ended edit until the next ends: a scan of it may still be running.
        for (auto it = m->open_.begin(); it != m->open_.end(); ++it)
            if (it->get() == e) {
                m->ended_ = std::move(*it);
                m->open_.erase(it);
                break;
            }
    }

    static EDPolygonInfo *polyInfo(EDStateRef state, LWPolID id) {
        Modeler::Edit *e = edit(state, "polyInfo");
        if (!e)
            return nullptr;
        auto index = polygon(e, id, "polyInfo");
        const Modeler::Faults &faults = e->modeler->faults;
        if (!index || (faults.polyInfoNull == index && e->record >= faults.polyInfoNullFromEdit))
            return nullptr;
        const Polygon &p = object(e).polygons[*index];
        const PointList corners = object(e).pointsOf(p);
        EDPolygonInfo &info = e->answers.of(*index, object(e).polygons.size(), corners.size());
        LWPntID *points = const_cast<LWPntID *>(info.points); // the answers' own, given out read-only
        for (std::size_t k = 0; k < corners.size(); ++k)
            points[k] = Modeler::pointId(corners[k]);
        info.pol = id;
        info.numPnts = static_cast<int>(corners.size());
        info.type = p.type;
        info.flags = p.flags;
        info.layer = p.layer;
        return &info;
    }

    static EDError polTag(EDStateRef state, LWPolID id, LWID type, const char *text) {
        Modeler::Edit *e = edit(state, "polTag");
        if (!e)
            return EDERR_BADARGS;
        auto index = polygon(e, id, "polTag");
        if (!index)
            return EDERR_BADARGS;
        const Modeler::Faults &f = e->modeler->faults;
        if (f.polTag != 0 && (!f.polTagOn || f.polTagOn == index))
            return f.polTag;
        Object &changed = e->changing(object(e), *index);
        if (text)
            changed.setTag(*index, type, text);
        else
            changed.removeTag(*index, type);
        return EDERR_NONE;
    }

    static const char *polyTag(EDStateRef state, LWPolID id, LWID type) {
        Modeler::Edit *e = edit(state, "polyTag");
        if (!e)
            return nullptr;
        auto index = polygon(e, id, "polyTag");
        if (!index)
            return nullptr;
        const std::string *text = object(e).tag(*index, type);
        return text ? text->c_str() : nullptr;
    }

    static EDError polSelect(EDStateRef state, LWPolID id, int select) {
        Modeler::Edit *e = edit(state, "polSelect");
        if (!e)
            return EDERR_BADARGS;
        auto index = polygon(e, id, "polSelect");
        if (!index)
            return EDERR_BADARGS;
        if (e->modeler->faults.polSelect != 0)
            return e->modeler->faults.polSelect;
        std::uint8_t &flags = e->changing(object(e), *index).polygons[*index].flags;
        flags = static_cast<std::uint8_t>(select ? flags | kSelected : flags & ~kSelected);
        return EDERR_NONE;
    }

    static int pointPos(EDStateRef state, LWPntID id, double position[3]) {
        Modeler::Edit *e = edit(state, "pointPos");
        if (!e)
            return EDERR_BADARGS;
        auto index = handleIndex(id, kPointBase, object(e).points.size());
        if (!index) {
            validator::misuse("pointPos called with a point id the host never gave out");
            return EDERR_BADARGS;
        }
        const Vec3 &p = object(e).points[*index].position;
        for (int i = 0; i < 3; ++i)
            position[i] = p[i];
        return e->modeler->faults.pointPos;
    }

    static LWID polyType(EDStateRef state, LWPolID id) {
        Modeler::Edit *e = edit(state, "polyType");
        if (!e)
            return 0;
        auto index = polygon(e, id, "polyType");
        return index ? object(e).polygons[*index].type : 0;
    }

    // Visits the polygons of the chosen layers, layer by layer in number order, deleted ones
    // included: telling them apart is the caller's business.
    static EDError fastPolyScan(EDStateRef state, EDPolyScanFunc *scan, void *data, int layers,
                                int selectedOnly) {
        Modeler::Edit *e = edit(state, "fastPolyScan");
        if (!e)
            return EDERR_BADARGS;
        if (!scan) {
            validator::misuse("fastPolyScan called without a callback");
            return EDERR_BADARGS;
        }
        if (layers != OPLYR_FG && layers != OPLYR_BG && layers != OPLYR_ALL) {
            validator::misuse("fastPolyScan called with an unknown layer selector");
            return EDERR_BADLAYER;
        }
        if (e->modeler->faults.scan != 0)
            return e->modeler->faults.scan;
        const std::set<int> foreground = e->modeler->foreground();
        std::set<int> numbers;
        for (const Layer &layer : object(e).layers)
            if (layers == OPLYR_ALL || (foreground.count(layer.number) != 0) == (layers == OPLYR_FG))
                numbers.insert(layer.number);
        // The polygons of the chosen layers, layer by layer in number order, each layer's in
        // index order: grouped once, in one pass, so that many layers cost no more than one.
        // Polygons that lie layer by layer already (as a loaded object's do) are that order.
        const std::vector<Polygon> &all = object(e).polygons;
        const bool grouped = std::is_sorted(
            all.begin(), all.end(), [](const Polygon &a, const Polygon &b) { return a.layer < b.layer; });
        std::vector<std::size_t> order;
        if (!grouped) {
            std::map<int, std::vector<std::size_t>> byLayer;
            for (int number : numbers)
                byLayer[number];
            for (std::size_t i = 0; i < all.size(); ++i)
                if (auto found = byLayer.find(all[i].layer); found != byLayer.end())
                    found->second.push_back(i);
            order.reserve(all.size());
            for (const auto &[number, indices] : byLayer)
                order.insert(order.end(), indices.begin(), indices.end());
        }
        const std::size_t count = grouped ? all.size() : order.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = grouped ? k : order[k];
            // The callback may change the mesh through the operation; look afresh each time.
            if (i >= object(e).polygons.size())
                continue;
            const Polygon &p = object(e).polygons[i];
            if (!numbers.count(p.layer) || (selectedOnly && !(p.flags & kSelected)))
                continue;
            Modeler *m = e->modeler;
            const std::uintptr_t number = e->number;
            if (EDError result = scan(data, Modeler::polygonId(i)))
                return result;
            if (!isOpen(m, number)) // ended by the callback: the edit may be gone
                return EDERR_NONE;
        }
        return EDERR_NONE;
    }

    // "LWM: State Query 5"
    static Object *current() {
        Modeler *m = Modeler::active();
        return m ? m->current() : nullptr;
    }
    static int numLayers() {
        Object *o = current();
        return o ? static_cast<int>(o->layers.size()) : 0;
    }
    static unsigned int layerMask(int) {
        unsigned int mask = 0;
        if (Modeler *m = Modeler::active())
            for (int number : m->foreground())
                if (number >= 0 && number < 32)
                    mask |= 1u << number;
        return mask;
    }
    static const char *objectName() {
        Object *o = current();
        return o ? o->filename.c_str() : nullptr;
    }

    // "Scene Objects 9"
    static Object *sceneObject(int index) {
        Modeler *m = Modeler::active();
        if (!m || index < 0 || static_cast<std::size_t>(index) >= m->objects_.size())
            return nullptr;
        return &m->objects_[static_cast<std::size_t>(index)];
    }
    static int numObjects() {
        Modeler *m = Modeler::active();
        return m ? static_cast<int>(m->objects_.size()) : 0;
    }
    static const char *filename(int index) {
        Object *o = sceneObject(index);
        return o ? o->filename.c_str() : nullptr;
    }
    static int maxLayers(int index) {
        Object *o = sceneObject(index);
        int count = 0;
        if (o)
            for (const Layer &layer : o->layers)
                count = std::max(count, layer.number + 1);
        return count;
    }
    static int layerExists(int index, int layer) {
        Object *o = sceneObject(index);
        return o && o->layer(layer) ? 1 : 0;
    }
    static const char *layerName(int index, int layer) {
        Object *o = sceneObject(index);
        const Layer *l = o ? o->layer(layer) : nullptr;
        return l ? l->name.c_str() : nullptr;
    }
    static int numVMaps(LWID type) {
        Object *o = current();
        return o && type == LWVMAP_WGHT ? static_cast<int>(o->weightMaps.size()) : 0;
    }
    static const char *vmapName(LWID type, int index) {
        Object *o = current();
        if (!o || type != LWVMAP_WGHT || index < 0 || static_cast<std::size_t>(index) >= o->weightMaps.size())
            return nullptr;
        return o->weightMaps[static_cast<std::size_t>(index)].name.c_str();
    }
};

namespace {
LWStateQueryFuncs g_stateQuery = {Entries::numLayers, Entries::layerMask, Entries::objectName};
LWSceneObjectFuncs g_sceneObjects = {Entries::numObjects,  Entries::filename,  Entries::maxLayers,
                                     Entries::layerExists, Entries::layerName, Entries::numVMaps,
                                     Entries::vmapName};
} // namespace

// The newest living Modeler is found through the sessions: the tables carry no session.
Modeler *Modeler::active() { return Host::newestModeler(); }

void Modeler::install() {
    if (installed_)
        return;
    services_.provide(LWSTATEQUERYFUNCS_GLOBAL, &g_stateQuery);
    services_.provide(LWSCENEOBJECTS_GLOBAL, &g_sceneObjects);
    previousBegin_ = services_.modCommand()->editBegin;
    services_.modCommand()->editBegin = Entries::begin;
    installed_ = true;
}

void Modeler::uninstall() {
    if (!installed_)
        return;
    services_.withdraw(LWSTATEQUERYFUNCS_GLOBAL);
    services_.withdraw(LWSCENEOBJECTS_GLOBAL);
    services_.modCommand()->editBegin = previousBegin_;
    installed_ = false;
}

} // namespace sim
