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

void EditHistory::ended(std::size_t objectIndex, const Object &object, const Modeler::EditBefore &before,
                        const std::vector<std::string> &maps) {
    Step step{objectIndex, before, {}, maps, mapNames(object)};
    std::sort(step.before.polygons.begin(), step.before.polygons.end(),
              [](const auto &a, const auto &b) { return a.polygon < b.polygon; });
    step.after = now(object, step.before);
    // Only what changed is kept: an edit that read the mesh and wrote back the same is no step.
    Modeler::EditBefore changedBefore, changedAfter;
    for (std::size_t i = 0; i < step.before.polygons.size(); ++i) {
        const Modeler::PolygonBefore &b = step.before.polygons[i], &a = step.after.polygons[i];
        bool same = b.flags == a.flags && b.count == a.count;
        for (std::uint32_t k = 0; same && k < b.count; ++k) {
            const Object::TagEntry &x = step.before.entries[b.first + k],
                                   &y = step.after.entries[a.first + k];
            same = x.type == y.type && x.text == y.text;
        }
        if (same)
            continue;
        for (auto [from, to] : {std::pair{&b, &changedBefore}, std::pair{&a, &changedAfter}}) {
            const Modeler::EditBefore &source = from == &b ? step.before : step.after;
            to->polygons.push_back(
                {from->polygon, from->flags, std::uint32_t(to->entries.size()), from->count});
            for (std::uint32_t k = 0; k < from->count; ++k)
                to->entries.push_back(source.entries[from->first + k]);
        }
    }
    if (changedBefore.polygons.empty() && step.mapsBefore == step.mapsAfter)
        return;
    step.before = std::move(changedBefore);
    step.after = std::move(changedAfter);
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
}

void EditHistory::apply(Object &object, const Modeler::EditBefore &state, const Modeler::EditBefore &other,
                        const std::vector<std::string> &maps) {
    for (std::size_t i = 0; i < state.polygons.size(); ++i) {
        const Modeler::PolygonBefore &s = state.polygons[i];
        Polygon &p = object.polygons[s.polygon];
        // The flags only where the edit changed them: a selection made since stands.
        if (s.flags != other.polygons[i].flags)
            p.flags = s.flags;
        p.tags = Polygon::kNoTag;
        for (std::uint32_t k = s.count; k-- > 0;) {
            const Object::TagEntry &entry = state.entries[s.first + k];
            object.pushTag(s.polygon, entry.type, entry.text);
        }
    }
    for (std::size_t m = 0; m < maps.size() && m < object.weightMaps.size(); ++m)
        object.weightMaps[m].name = maps[m];
}

bool EditHistory::undo(std::deque<Object> &objects, Modeler::EditBefore &changed) {
    if (!canUndo())
        return false;
    const Step &step = steps_[--done_];
    changed = step.after;
    apply(objects[step.object], step.before, step.after, step.mapsBefore);
    return true;
}

bool EditHistory::redo(std::deque<Object> &objects, Modeler::EditBefore &changed) {
    if (!canRedo())
        return false;
    const Step &step = steps_[done_++];
    changed = step.before;
    apply(objects[step.object], step.after, step.before, step.mapsAfter);
    return true;
}

} // namespace sim
