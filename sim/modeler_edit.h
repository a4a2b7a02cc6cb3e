// Inside the test host's Modeler: the handles it gives out and one mesh edit's state, shared by
// the Modeler (sim/modeler.cpp) and its C tables (sim/modeler_tables.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/modeler.h"

namespace sim {

// Handles are offsets from bases the module can tell from nothing else.
constexpr std::uintptr_t kPolygonBase = 0x10000000u, kPointBase = 0x20000000u, kHandleSpan = 0x10000000u,
                         kStateBase = 0x30000000u;

inline std::optional<std::size_t> handleIndex(const void *id, std::uintptr_t base, std::size_t count) {
    const auto value = reinterpret_cast<std::uintptr_t>(id);
    if (value < base || value >= base + kHandleSpan || value - base >= count)
        return std::nullopt;
    return value - base;
}

// The number the next edit begun on any Modeler gets.
std::uintptr_t &editNumbers();

struct Modeler::Edit {
    Modeler *modeler = nullptr;
    std::uintptr_t number = 0; // its state handle, less kStateBase
    std::size_t record = 0;    // index into the record
    std::size_t object = 0;    // the object edited
    // The polygons the edit changed, as at its begin, so that a failing done puts them back and
    // a successful one tells what changed without looking at the polygons it did not touch.
    using Saved = Modeler::PolygonBefore;
    std::vector<Saved> saved;
    std::deque<Object::TagEntry> savedEntries; // the saved polygons' tag lists, one after another
    // A bit a polygon: saved by this edit. Cleared when the edit ends and handed to the next
    // with the answers, so that neither a map of every polygon nor a fresh table is needed.
    std::vector<bool> isSaved;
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
        if (isSaved.size() < object.polygons.size())
            isSaved.resize(object.polygons.size());
        if (!isSaved[polygon]) {
            isSaved[polygon] = true;
            Saved s{polygon, object.polygons[polygon].flags, std::uint32_t(savedEntries.size()), 0};
            for (std::uint32_t e = object.polygons[polygon].tags; e != Polygon::kNoTag;
                 e = object.tagEntries[e].next, ++s.count)
                savedEntries.push_back(object.tagEntries[e]);
            saved.push_back(s);
        }
        return object;
    }
    // Puts the changed polygons back as they were at begin.
    void restore(Object &object) {
        for (const Saved &s : saved) {
            Polygon &p = object.polygons[s.polygon];
            p.flags = s.flags;
            p.tags = Polygon::kNoTag;
            for (std::uint32_t k = s.count; k-- > 0;) {
                const Object::TagEntry &entry = savedEntries[s.first + k];
                object.pushTag(s.polygon, entry.type, entry.text);
            }
        }
    }
    // At the end: no polygon saved by this edit any more (what was saved is still there).
    void unmarkSaved() {
        for (const Saved &s : saved)
            isSaved[s.polygon] = false;
    }
    // The changed polygons as they were, in index order: what was saved, given up (an edit of
    // every polygon saves as many lists as the object has polygons).
    Modeler::EditBefore takeBefore() {
        Modeler::EditBefore out{std::move(saved), std::move(savedEntries)};
        saved.clear();
        savedEntries.clear();
        std::sort(out.polygons.begin(), out.polygons.end(),
                  [](const auto &a, const auto &b) { return a.polygon < b.polygon; });
        return out;
    }
};

} // namespace sim
