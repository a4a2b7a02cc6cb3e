// The test host's Modeler: the scene's objects, the current object, and the mesh edits the
// module opens on it through the command context. Edits are transactions and are recorded;
// any mesh-edit entry can be made to fail on demand.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "sim/object.h"
#include "sim/services.h"

namespace sim {

class EditHistory; // sim/modeler_history.h

class Modeler {
public:
    ~Modeler();
    Modeler(const Modeler &) = delete;
    Modeler &operator=(const Modeler &) = delete;

    // The Modeler of the newest living host that has one, or null.
    static Modeler *active();

    // ---- Scene ----
    // Adds an object (kept at a stable address) and makes it the current one.
    Object &add(Object object);
    // Loads an object file and adds it; false with a one-line error.
    bool load(const std::string &path, std::string &error);
    std::deque<Object> &objects() { return objects_; }
    // The current object, or null when the scene is empty.
    Object *current();
    void setCurrent(std::size_t index) { current_ = index; }

    // ---- Session settings ----
    // The foreground layers by number; every layer of the current object until set.
    void setForeground(std::set<int> layers) { foreground_ = std::move(layers); }
    std::set<int> foreground();
    // Replaces the selection of the current object's polygons.
    void selectPolygons(const std::vector<std::size_t> &polygons);
    // The same by skelegon name ('BONE' tag); false with `error` for a name no skelegon has.
    bool selectSkelegons(const std::vector<std::string> &names, std::string &error);

    // ---- Handles ----
    static LWPolID polygonId(std::size_t index);
    static LWPntID pointId(std::size_t index);
    // The current object's polygon or point behind an id, or nothing for an id never given out.
    std::optional<std::size_t> polygonIndex(LWPolID id);
    std::optional<std::size_t> pointIndex(LWPntID id);

    // ---- Record ----
    struct EditRecord {
        int mode = 0;
        bool open = true;
        EDError result = 0; // as passed to done
    };
    const std::vector<EditRecord> &edits() const { return edits_; }
    // Forgets the record (an edit open now is still ended properly).
    void clearEdits() { edits_.clear(); }
    // True while an edit the module began has not been ended.
    bool editOpen() const;
    // A polygon an edit changed, as it was at the edit's begin: its selection flags and its tag
    // list entry by entry (hidden entries too), in list order, as a run of the edit's entries.
    struct PolygonBefore {
        std::size_t polygon = 0;
        std::uint8_t flags = 0;
        std::uint32_t first = 0, count = 0; // its tag list in EditBefore::entries
    };
    // The polygons an edit changed, each once, as they were at its begin. Their tag lists are
    // kept one after another (an edit of every polygon saves a list each: one block of them
    // takes a fraction of a list each); the texts are the object's.
    struct EditBefore {
        std::vector<PolygonBefore> polygons; // in index order
        std::deque<Object::TagEntry> entries;
        // A polygon's tags by type (the first entry of a type is the tag).
        std::map<std::uint32_t, std::string> tags(const PolygonBefore &polygon, const Object &object) const;
        // The same without copies: the texts are the object's.
        void tagRefs(const PolygonBefore &polygon, const Object &object, Object::TagRefs &out) const;
    };
    // Told of every edit that ended with success: the object as it is now, and what the edit
    // changed as it was at its begin (which the undo history keeps after).
    std::function<void(const Object &after, const EditBefore &changed)> onEditEnded;

    // ---- Undo ----
    // Undoes the last edit that changed an object, or redoes the last undone, as the host's
    // own undo does; `changed` is what it changed as it was before, for telling. False when
    // there is nothing to undo (redo).
    bool undo(EditBefore &changed);
    bool redo(EditBefore &changed);
    // Whether edits go into the history (off until asked: it costs memory on large edits).
    void keepHistory(bool on) { keepHistory_ = on; }
    bool keepsHistory() const { return keepHistory_; }

    // ---- Faults ----
    struct Faults {
        bool beginNull = false;                  // the begin entry answers null
        std::optional<std::size_t> polyInfoNull; // this polygon has no information ...
        std::size_t polyInfoNullFromEdit = 0;    // ... in the edits recorded from this one on
        EDError polTag = 0;                      // polTag answers this ...
        std::optional<std::size_t> polTagOn;     // ... for this polygon only, or for all
        EDError scan = 0;                        // fastPolyScan answers this, visiting nothing
        EDError polSelect = 0;                   // polSelect answers this
        int pointPos = 0;                        // pointPos answers this, having filled the position
    };
    Faults faults;

    struct Edit; // one edit's state, behind the operation's state handle

private:
    friend struct Entries;
    friend class Host; // the one owner of a session's Modeler
    // Answers "LWM: State Query 5" and "Scene Objects 9" for the session and makes its
    // command context begin edits on this Modeler.
    explicit Modeler(ServiceBoard &services);
    void install();
    void uninstall();
    ServiceBoard &services_;
    bool installed_ = false;
    MeshEditBeginFunc *previousBegin_ = nullptr; // the command context's begin before install
    std::deque<Object> objects_;
    std::unique_ptr<EditHistory> history_;
    bool keepHistory_ = false;
    std::size_t current_ = 0;
    std::optional<std::set<int>> foreground_;
    std::vector<EditRecord> edits_;
    // The open edits (one, unless the module misbehaves), and the last that ended, which hands
    // its storage to the next. A state handle is the edit's number, so that a late call on an
    // ended edit is told apart without keeping every edit ever begun.
    std::vector<std::unique_ptr<Edit>> open_;
    std::unique_ptr<Edit> ended_;
    std::deque<MeshEditOp> ops_;   // every operation given out: a late call through one is still told
    std::uintptr_t firstEdit_ = 0; // the number of this Modeler's first edit; numbers are host-wide
    int returnCheck_ = 0;
};

} // namespace sim
