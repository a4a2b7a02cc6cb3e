/*
 * Keeps finished edits as a line of steps that undo and redo walk one at a time. An ended edit is
 * cut down to the polygons that really differ and stored with their earlier state. A step holds
 * just one side of its edit: undo and redo trade that side with what the object holds, so the same
 * exchange serves both directions. This works only while steps are taken strictly in order, which
 * the done count sees to.
 */
#include "sim/modeler_history.h"

#include <algorithm>

namespace sim {

std::vector<std::string> EditHistory::mapNames(const Object &object) {
    std::vector<std::string> names;
    names.reserve(object.weightMaps.size());
    for (const WeightMap &map : object.weightMaps)
        names.push_back(map.name);
    return names;
}

namespace {

// Whether the polygon is now as it was saved.
bool unchanged(const Object &object, const Modeler::EditBefore &state, const Modeler::PolygonBefore &s) {
    if (object.polygons[s.polygon].flags != s.flags)
        return false;
    // Lists are compared entry by entry in order, so the same tags in another order count as a
    // change. The final test on k catches a list that has become shorter.
    std::uint32_t k = 0;
    for (std::uint32_t e = object.polygons[s.polygon].tags; e != Polygon::kNoTag;
         e = object.tagEntries[e].next, ++k)
        if (k >= s.count || state.entries[s.first + k].type != object.tagEntries[e].type ||
            state.entries[s.first + k].text != object.tagEntries[e].text)
            return false;
    return k == s.count;
}

} // namespace

// Keeps the order of `like`, so that a step's flags, matched by position, still fit after its
// state is exchanged.
Modeler::EditBefore EditHistory::now(const Object &object, const Modeler::EditBefore &like) {
    Modeler::EditBefore out;
    out.polygons.reserve(like.polygons.size());
    for (const Modeler::PolygonBefore &p : like.polygons) {
        Modeler::PolygonBefore s{p.polygon, object.polygons[p.polygon].flags,
                                 std::uint32_t(out.entries.size()), 0};
        for (std::uint32_t e = object.polygons[p.polygon].tags; e != Polygon::kNoTag;
             e = object.tagEntries[e].next, ++s.count)
            out.entries.push_back(object.tagEntries[e]);
        out.polygons.push_back(s);
    }
    return out;
}

void EditHistory::ended(std::size_t objectIndex, const Object &object, Modeler::EditBefore before,
                        std::vector<std::string> maps) {
    // Only the polygons that changed are kept: an edit that wrote back what it read is no step.
    std::sort(before.polygons.begin(), before.polygons.end(),
              [](const auto &a, const auto &b) { return a.polygon < b.polygon; });
    Modeler::EditBefore changed;
    std::vector<bool> flags;
    for (const Modeler::PolygonBefore &p : before.polygons) {
        if (unchanged(object, before, p))
            continue;
        flags.push_back(object.polygons[p.polygon].flags != p.flags);
        // The start is counted anew because skipped polygons leave no entries: with lists of 3, 2
        // and 4 entries and the second unchanged, the third moves from 5 to 3.
        changed.polygons.push_back({p.polygon, p.flags, std::uint32_t(changed.entries.size()), p.count});
        for (std::uint32_t k = 0; k < p.count; ++k)
            changed.entries.push_back(before.entries[p.first + k]);
    }
    before = {};
    if (changed.polygons.empty() && maps == mapNames(object))
        return;
    // Drops the undone steps: with five steps and three done, two go and the new one becomes the
    // fourth.
    steps_.resize(done_);
    steps_.push_back({objectIndex, std::move(changed), std::move(flags), std::move(maps)});
    done_ = steps_.size();
}

void EditHistory::swap(std::deque<Object> &objects, Step &step, Modeler::EditBefore &changed) {
    // The object holds the other side of the step (the steps after it are undone, those before
    // it done): kept in the step for the way back, then the step's side put in.
    Object &object = objects[step.object];
    // Must be read before the loop below overwrites the polygons.
    Modeler::EditBefore other = now(object, step.state);
    std::vector<std::string> otherMaps = mapNames(object);
    for (std::size_t i = 0; i < step.state.polygons.size(); ++i) {
        const Modeler::PolygonBefore &s = step.state.polygons[i];
        Polygon &p = object.polygons[s.polygon];
        // The flags only where the edit changed them: a selection made since stands.
        if (step.flags[i])
            p.flags = s.flags;
        p.tags = Polygon::kNoTag;
        for (std::uint32_t k = s.count; k-- > 0;) {
            const Object::TagEntry &entry = step.state.entries[s.first + k];
            object.pushTag(s.polygon, entry.type, entry.text);
        }
    }
    for (std::size_t m = 0; m < step.maps.size() && m < object.weightMaps.size(); ++m)
        object.weightMaps[m].name = step.maps[m];
    // Copied before the move on the next line empties `other`.
    changed = other;
    step.state = std::move(other);
    step.maps = std::move(otherMaps);
}

bool EditHistory::undo(std::deque<Object> &objects, Modeler::EditBefore &changed) {
    if (!canUndo())
        return false;
    // With three done, undo takes index 2 and leaves two; redo then takes index 2 again.
    swap(objects, steps_[--done_], changed);
    return true;
}

bool EditHistory::redo(std::deque<Object> &objects, Modeler::EditBefore &changed) {
    if (!canRedo())
        return false;
    swap(objects, steps_[done_++], changed);
    return true;
}

} // namespace sim
