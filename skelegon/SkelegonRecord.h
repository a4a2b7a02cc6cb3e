// Skelegon records: one per skelegon polygon, linked into chains by shared points.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lwmeshedit.h"

// A skelegon is the child of another when its head point is the other's tail point: the same
// point id, not merely the same position.
struct SkelegonRecord {
    LWPolID polygon = nullptr;
    std::string name;              // its BONE tag when built; empty when it has none
    LWPntID headPoint = nullptr;   // the polygon's first point
    LWPntID tailPoint = nullptr;   // the polygon's second point
    std::array<double, 3> headPosition{};
    std::array<double, 3> tailPosition{};
    std::uint32_t column = 0;      // set and read by the rename engine
    std::uint32_t row = 0;
    SkelegonRecord *parent = nullptr;
    std::vector<SkelegonRecord *> children; // in list order
};

// Owns its records, in the order of the polygon list they were built from; parents and
// children refer into the same list.
using SkelegonRecordList = std::vector<std::unique_ptr<SkelegonRecord>>;

// One record per polygon, in the given order, linked. Runs inside the edit open on the
// module-wide lw::mod::CEditHandle; the polygons are skelegons it listed in that edit. Empty
// when the handle has no edit open.
SkelegonRecordList buildSkelegonRecords(const std::vector<LWPolID> &polygons);

// Sets parents and children afresh. Each record whose tail point is Q's head point gets Q as a
// child, in list order; Q's parent is the last such record in list order. A record without a
// point links through nothing.
void linkSkelegonRecords(SkelegonRecordList &records);

// Every record below the given one, breadth-first, without the record itself. Each record is
// listed once, where the walk first reaches it, so closed chains end.
std::vector<SkelegonRecord *> collectDescendants(const SkelegonRecord &record);

// The parents above the record, nearest first, each once: a walk round a closed chain stops
// before it comes back to a record already met (the record itself included).
std::vector<SkelegonRecord *> collectAncestors(const SkelegonRecord &record);
