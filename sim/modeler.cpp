#include "sim/modeler.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sim/lwo_file.h"
#include "sim/validator.h"

namespace sim {

namespace {

// Handles are offsets from bases the module can tell from nothing else.
constexpr std::uintptr_t kPolygonBase = 0x10000000u, kPointBase = 0x20000000u, kHandleSpan = 0x10000000u,
                         kStateBase = 0x30000000u;

std::optional<std::size_t> handleIndex(const void *id, std::uintptr_t base, std::size_t count) {
    const auto value = reinterpret_cast<std::uintptr_t>(id);
    if (value < base || value >= base + kHandleSpan || value - base >= count)
        return std::nullopt;
    return value - base;
}

} // namespace

struct Modeler::Edit {
    Modeler *modeler = nullptr;
    std::uintptr_t number = 0; // its state handle, less kStateBase
    std::size_t record = 0;    // index into the record
    std::size_t object = 0;    // the object edited
    bool open = true;
    // The polygons the edit changed, as at its begin (their tag lists entry by entry, hidden
    // ones too), so that a failing done puts them back and a successful one tells what changed
    // without looking at the polygons it did not touch.
    struct Saved {
        std::size_t polygon;
        std::uint8_t flags;
        std::vector<Object::TagEntry> tags; // in list order
    };
    std::vector<Saved> saved;
    std::unordered_map<std::size_t, std::size_t> savedAt; // polygon -> index in saved
    // Stable storage for the answers of polyInfo: one per polygon asked about, its points beside
    // the others', in blocks that never move. An ended edit hands its storage to the next, so
    // that the many edits of a large mesh neither allocate nor touch fresh memory for them.
    struct Answers {
        static constexpr std::size_t kBlock = 256, kPointBlock = 4096;
        std::vector<std::unique_ptr<EDPolygonInfo[]>> blocks;
        std::size_t count = 0;
        struct PointBlock {
            std::unique_ptr<LWPntID[]> points;
            std::size_t size;
        };
        std::vector<PointBlock> pointBlocks;
        std::size_t pointBlock = 0, pointsTaken = 0; // the block being filled, and how far
        std::vector<std::uint32_t> slot, asked;      // per polygon its answer + 1 or 0; those asked about

        // The answer about the polygon, with room for its points, which the caller writes.
        EDPolygonInfo &of(std::size_t polygon, std::size_t polygons, std::size_t points) {
            if (slot.size() < polygons)
                slot.resize(polygons, 0);
            const bool fresh = !slot[polygon];
            if (fresh) {
                if (count == blocks.size() * kBlock)
                    blocks.push_back(std::make_unique<EDPolygonInfo[]>(kBlock));
                slot[polygon] = std::uint32_t(++count);
                asked.push_back(std::uint32_t(polygon));
            }
            EDPolygonInfo &info = blocks[(slot[polygon] - 1) / kBlock][(slot[polygon] - 1) % kBlock];
            if (fresh || std::size_t(info.numPnts) < points)
                info.points = take(points);
            return info;
        }
        LWPntID *take(std::size_t points) {
            while (pointBlock < pointBlocks.size() && pointsTaken + points > pointBlocks[pointBlock].size)
                ++pointBlock, pointsTaken = 0;
            if (pointBlock == pointBlocks.size()) {
                const std::size_t size = std::max(points, kPointBlock);
                pointBlocks.push_back({std::make_unique<LWPntID[]>(size), size});
            }
            LWPntID *at = pointBlocks[pointBlock].points.get() + pointsTaken;
            pointsTaken += points;
            return at;
        }
        // No answer given out; the storage kept.
        void forget() {
            for (std::uint32_t polygon : asked)
                slot[polygon] = 0;
            asked.clear();
            count = pointBlock = pointsTaken = 0;
        }
    };
    Answers answers;

    // The object, about to change the polygon: saved first when this edit has not yet.
    Object &changing(Object &object, std::size_t polygon) {
        if (savedAt.emplace(polygon, saved.size()).second) {
            Saved s{polygon, object.polygons[polygon].flags, {}};
            for (std::uint32_t e = object.polygons[polygon].tags; e != Polygon::kNoTag;
                 e = object.tagEntries[e].next)
                s.tags.push_back(object.tagEntries[e]);
            saved.push_back(std::move(s));
        }
        return object;
    }
    // Puts the changed polygons back as they were at begin.
    void restore(Object &object) {
        for (const Saved &s : saved) {
            Polygon &p = object.polygons[s.polygon];
            p.flags = s.flags;
            p.tags = Polygon::kNoTag;
            for (auto it = s.tags.rbegin(); it != s.tags.rend(); ++it)
                object.pushTag(s.polygon, it->type, it->text);
        }
    }
    // The changed polygons as they were, in index order.
    std::vector<Modeler::PolygonBefore> before(const Object &object) const {
        std::vector<Modeler::PolygonBefore> out;
        out.reserve(saved.size());
        for (const Saved &s : saved) {
            Modeler::PolygonBefore b{s.polygon, s.flags, {}};
            for (const Object::TagEntry &entry : s.tags)
                b.tags.emplace(entry.type, object.tagTexts[entry.text]); // the first of a type holds
            out.push_back(std::move(b));
        }
        std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.polygon < b.polygon; });
        return out;
    }
};

namespace {
// The number the next edit begun on any Modeler gets.
std::uintptr_t &editNumbers() {
    static std::uintptr_t next = 0;
    return next;
}
} // namespace

// The C entries of the command context, the mesh-edit operation and the two query tables.
struct Entries {
    // The edit behind a state handle, when it is one given out and still open.
    static Modeler::Edit *edit(EDStateRef state, const char *entry) {
        Modeler *m = Modeler::active();
        if (!m) {
            validator::misuse(std::string("mesh-edit entry ") + entry + " called with no Modeler");
            return nullptr;
        }
        for (auto &e : m->open_)
            if (reinterpret_cast<EDStateRef>(kStateBase + e->number) == state) {
                if (e->object >= m->objects_.size()) {
                    validator::misuse(std::string("mesh-edit entry ") + entry +
                                      " called on an edit whose object is gone");
                    return nullptr;
                }
                return e.get();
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

    static std::optional<std::size_t> polygon(Modeler::Edit *e, LWPolID id, const char *entry) {
        auto index = handleIndex(id, kPolygonBase, object(e).polygons.size());
        if (!index)
            validator::misuse(std::string(entry) + " called with a polygon id the host never gave out");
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
        if (m->ended_)
            e->answers = std::exchange(m->ended_->answers, {});
        m->edits_.push_back({mode, true, 0});
        m->open_.push_back(std::move(e));
        return &op;
    }

    static void done(EDStateRef state, EDError result, int) {
        Modeler::Edit *e = edit(state, "done");
        if (!e)
            return;
        e->open = false;
        Modeler *m = e->modeler;
        if (result != 0)
            e->restore(object(e));
        else if (m->onEditEnded)
            m->onEditEnded(object(e), e->before(object(e)));
        e->saved.clear();
        e->savedAt.clear();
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
        std::map<int, std::vector<std::size_t>> byLayer;
        for (int number : numbers)
            byLayer[number];
        for (std::size_t i = 0; i < object(e).polygons.size(); ++i)
            if (auto found = byLayer.find(object(e).polygons[i].layer); found != byLayer.end())
                found->second.push_back(i);
        std::vector<std::size_t> order;
        order.reserve(object(e).polygons.size());
        for (const auto &[number, indices] : byLayer)
            order.insert(order.end(), indices.begin(), indices.end());
        for (std::size_t i : order) {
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

Modeler::Modeler(Host &host) : host_(host), firstEdit_(editNumbers()) {
    if (Modeler *previous = host.attachedModeler())
        previous->uninstall();
    host.modelers_.push_back(this);
    install();
    returnCheck_ = validator::addReturnCheck([this]() -> std::optional<std::string> {
        if (editOpen())
            return "a mesh edit was still open";
        return std::nullopt;
    });
}

Modeler::~Modeler() {
    validator::removeReturnCheck(returnCheck_);
    uninstall();
    auto &attached = host_.modelers_;
    attached.erase(std::find(attached.begin(), attached.end(), this));
    // The host is handed to the newest Modeler left on it, so that it never answers with freed memory.
    if (Modeler *newest = host_.attachedModeler())
        newest->install();
}

void Modeler::install() {
    if (installed_)
        return;
    host_.provide(LWSTATEQUERYFUNCS_GLOBAL, &g_stateQuery);
    host_.provide(LWSCENEOBJECTS_GLOBAL, &g_sceneObjects);
    previousBegin_ = host_.modCommand()->editBegin;
    host_.modCommand()->editBegin = Entries::begin;
    installed_ = true;
}

void Modeler::uninstall() {
    if (!installed_)
        return;
    host_.withdraw(LWSTATEQUERYFUNCS_GLOBAL);
    host_.withdraw(LWSCENEOBJECTS_GLOBAL);
    host_.modCommand()->editBegin = previousBegin_;
    installed_ = false;
}

Modeler *Modeler::active() { return Host::newestModeler(); }

Object &Modeler::add(Object object) {
    objects_.push_back(std::move(object));
    current_ = objects_.size() - 1;
    return objects_.back();
}

bool Modeler::load(const std::string &path, std::string &error) {
    Object object;
    if (!loadObject(path, object, error))
        return false;
    add(std::move(object));
    return true;
}

Object *Modeler::current() { return current_ < objects_.size() ? &objects_[current_] : nullptr; }

std::set<int> Modeler::foreground() {
    if (foreground_)
        return *foreground_;
    std::set<int> all;
    if (Object *o = current())
        for (const Layer &layer : o->layers)
            all.insert(layer.number);
    return all;
}

void Modeler::selectPolygons(const std::vector<std::size_t> &polygons) {
    Object *o = current();
    if (!o)
        return;
    for (Polygon &p : o->polygons)
        p.flags &= ~kSelected;
    for (std::size_t index : polygons)
        if (index < o->polygons.size())
            o->polygons[index].flags |= kSelected;
}

bool Modeler::selectSkelegons(const std::vector<std::string> &names, std::string &error) {
    Object *o = current();
    // The skelegons by name, in index order, made in one pass over the polygons.
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; o && i < o->polygons.size(); ++i)
        if (o->polygons[i].type == kBone)
            if (const std::string *tag = o->tag(i, kBone))
                byName[*tag].push_back(i);
    std::vector<std::size_t> chosen;
    for (const std::string &name : names) {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            error = "no skelegon is named '" + name + "'";
            return false;
        }
        chosen.insert(chosen.end(), found->second.begin(), found->second.end());
    }
    selectPolygons(chosen);
    return true;
}

LWPolID Modeler::polygonId(std::size_t index) { return reinterpret_cast<LWPolID>(kPolygonBase + index); }

LWPntID Modeler::pointId(std::size_t index) { return reinterpret_cast<LWPntID>(kPointBase + index); }

std::optional<std::size_t> Modeler::polygonIndex(LWPolID id) {
    Object *o = current();
    return handleIndex(id, kPolygonBase, o ? o->polygons.size() : 0);
}

std::optional<std::size_t> Modeler::pointIndex(LWPntID id) {
    Object *o = current();
    return handleIndex(id, kPointBase, o ? o->points.size() : 0);
}

bool Modeler::editOpen() const { return !open_.empty(); }

} // namespace sim
