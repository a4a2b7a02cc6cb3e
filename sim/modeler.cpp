/*
 * Holds the scene's objects and answers questions about the current one: which layers are
 * foreground, which polygons are selected, which element an id means. Objects are appended to a
 * deque and the current one is kept as an index, so methods go through current() and must handle
 * null. Construction installs the Modeler and registers a return check that reports an edit left
 * open; destruction undoes both. Undo and redo pass the object list to the history.
 */
#include "sim/modeler.h"
#include "sim/modeler_history.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sim/lwo_file.h"
#include "sim/modeler_edit.h"
#include "sim/process.h"
#include "sim/validator.h"

namespace sim {

// A reference into the process state, so edit numbers run on from one Modeler to the next instead
// of restarting.
std::uintptr_t &editNumbers() { return process().nextEdit; }

Modeler::Modeler(ServiceBoard &services)
    : services_(services), history_(std::make_unique<EditHistory>()), firstEdit_(editNumbers()) {
    install();
    returnCheck_ = validator::addReturnCheck([this]() -> std::optional<std::string> {
        if (editOpen())
            return "a mesh edit was still open";
        return std::nullopt;
    });
}

Modeler::~Modeler() {
    // The check's lambda captures this, so it must not outlive the Modeler.
    validator::removeReturnCheck(returnCheck_);
    uninstall();
}

bool Modeler::undo(EditBefore &changed) { return history_->undo(objects_, changed); }
bool Modeler::redo(EditBefore &changed) { return history_->redo(objects_, changed); }

Object &Modeler::add(Object object) {
    // Appending to a deque moves no existing element, so references handed out earlier stay valid.
    objects_.push_back(std::move(object));
    current_ = objects_.size() - 1;
    return objects_.back();
}

bool Modeler::load(const std::string &path, std::string &error) {
    Object object;
    // Read into a local first: a failed load leaves the scene and the current object as they were.
    if (!loadObject(path, object, error))
        return false;
    add(std::move(object));
    return true;
}

// setCurrent stores its index unchecked; one out of range gives null here.
Object *Modeler::current() { return current_ < objects_.size() ? &objects_[current_] : nullptr; }

std::set<int> Modeler::foreground() {
    // A set given as empty still counts as set and is returned empty.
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
    // The skelegons of each name asked for, in index order, found in one pass over the
    // polygons: only the names asked for are kept, not every name of the object.
    std::unordered_map<std::string_view, std::size_t> asked;
    // A repeated name keeps its first number: a, b, a gives a=0, b=1 and two lists. The keys view
    // the strings in names.
    for (const std::string &name : names)
        asked.emplace(name, asked.size());
    std::vector<std::vector<std::size_t>> byName(asked.size());
    for (std::size_t i = 0; o && i < o->polygons.size(); ++i)
        if (o->polygons[i].type == kBone)
            if (const std::string *tag = o->tag(i, kBone))
                if (const auto found = asked.find(*tag); found != asked.end())
                    byName[found->second].push_back(i);
    std::vector<std::size_t> chosen;
    for (const std::string &name : names) {
        const std::vector<std::size_t> &found = byName[asked.at(name)];
        // Returns before selectPolygons, so an unknown name leaves the old selection intact. With
        // no current object every list is empty and the first name fails here.
        if (found.empty()) {
            error = "no skelegon is named '" + name + "'";
            return false;
        }
        chosen.insert(chosen.end(), found.begin(), found.end());
    }
    selectPolygons(chosen);
    return true;
}

// An id is a base plus the index and names no object, so it is resolved against whichever object
// is current at lookup.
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

std::map<std::uint32_t, std::string> Modeler::EditBefore::tags(const PolygonBefore &polygon,
                                                               const Object &object) const {
    std::map<std::uint32_t, std::string> out;
    for (std::uint32_t k = 0; k < polygon.count; ++k) {
        // With first 10 and count 3 this reads entries 10 to 12.
        const Object::TagEntry &entry = entries[polygon.first + k];
        out.emplace(entry.type, object.tagTexts[entry.text]); // the first of a type holds
    }
    return out;
}

void Modeler::EditBefore::tagRefs(const PolygonBefore &polygon, const Object &object,
                                  Object::TagRefs &out) const {
    out.clear();
    for (std::uint32_t k = 0; k < polygon.count; ++k) {
        const Object::TagEntry &entry = entries[polygon.first + k];
        // Points into the object's texts, so the result must not be used after they are gone.
        addTagRef(out, entry.type, &object.tagTexts[entry.text]);
    }
    sortTagRefs(out);
}

} // namespace sim
