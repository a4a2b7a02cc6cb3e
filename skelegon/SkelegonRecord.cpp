#include "skelegon/SkelegonRecord.h"

#include <algorithm>
#include <utility>

#include "lwtool2/buffers.h"
#include "lwtool2/lwmod.h"
#include "skelegon/prefetch.h"

SkelegonRecordList buildSkelegonRecords(const lw::mod::Edit &edit, const std::vector<LWPolID> &polygons) {
    SkelegonRecordList records;
    if (!edit.open())
        return records; // an ended edit: nothing can be read
    records.reserve(polygons.size());
    for (LWPolID polygon : polygons) {
        // A polygon the host gives no information for keeps its record, without points, so
        // that it is still named and renamed but linked to nothing.
        LWPntID head = nullptr, tail = nullptr;
        if (const EDPolygonInfo *info = edit.info(polygon); info && info->points) {
            if (info->numPnts > 0)
                head = info->points[0];
            if (info->numPnts > 1)
                tail = info->points[1];
        }
        SkelegonRecord *record = &records.append(head, tail);
        record->polygon = polygon;
        // What the point query answers is not a verdict on the position (hosts differ in what
        // they return), so it is not examined.
        record->headPosition = edit.position(head);
        record->tailPosition = edit.position(tail);
        const char *name = edit.tag(polygon, LWPTAG_BONE);
        record->name = name ? name : "";
    }
    linkSkelegonRecords(records);
    return records;
}

namespace {

using skelegon_detail::prefetch;

// A new walk over the table: its number, which no record carries yet.
std::uint8_t newWalk(const SkelegonLinkTable &table) {
    if (table.met.size() != table.parent.size() || ++table.walks == 0) {
        table.met.assign(table.parent.size(), 0);
        table.walks = 1;
    }
    return table.walks;
}

} // namespace

void SkelegonRecordList::reserve(std::size_t n) {
    if (!links_)
        links_ = std::make_unique<SkelegonLinkTable>();
    if (n > records_.capacity())
        unlink(); // the array moves
    links_->ends.reserve(n);
    records_.reserve(n);
    links_->records = records_.data();
}

SkelegonRecord &SkelegonRecordList::append(LWPntID head, LWPntID tail) {
    if (!links_)
        links_ = std::make_unique<SkelegonLinkTable>();
    unlink(); // the array may move
    SkelegonLinkTable &table = *links_;
    table.ends.push_back({head, tail});
    try {
        records_.emplace_back();
    } catch (...) {
        table.ends.pop_back();
        throw;
    }
    table.records = records_.data();
    SkelegonRecord &record = records_.back();
    record.table_ = &table;
    record.index_ = std::uint32_t(records_.size() - 1);
    return record;
}

void SkelegonRecordList::setPoints(std::size_t i, LWPntID head, LWPntID tail) {
    unlink();
    links_->ends.at(i) = {head, tail};
}

void SkelegonRecordList::unlink() {
    if (!links_ || !links_->linked)
        return;
    SkelegonLinkTable &table = *links_;
    table.linked = false;
    table.members.clear();
    table.children.clear();
    table.memberChildren.clear();
    table.parent.clear();
}

std::vector<SkelegonRecord *> collectDescendants(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    const SkelegonChildren below = record.children();
    const SkelegonLinkTable *table = below.table();
    if (!table || below.empty())
        return result;
    // Breadth-first over places among the members, each of which knows its children. A record
    // is reached only through the run of its head point, so a run taken once lists its records
    // where the walk first reaches them: the walk marks runs (by where they start), not
    // records, and never looks at a child twice.
    const std::uint8_t walk = newWalk(*table);
    std::uint8_t *met = table->met.data();
    SkelegonRecord *const *members = table->members.data();
    const SkelegonLinkTable::Run *children = table->memberChildren.data();
    // The record's own place, which the walk skips: in its parent's children, where every
    // walk that meets it meets it.
    std::uint32_t self = SkelegonLinkTable::kNone;
    if (const SkelegonRecord *parent = record.parent()) {
        const SkelegonChildren siblings = parent->children();
        for (std::size_t k = 0; k < siblings.size(); ++k)
            if (siblings[k] == record.table()->records + record.index())
                self = std::uint32_t(siblings.data() - members + k);
    }
    std::vector<std::uint32_t> queue;
    SkelegonLinkTable::Run run{std::uint32_t(below.data() - members), std::uint32_t(below.size())};
    for (std::size_t next = 0;;) {
        if (run.count && met[run.first] != walk) {
            met[run.first] = walk;
            for (std::uint32_t at = run.first; at != run.first + run.count; ++at)
                if (at != self)
                    queue.push_back(at);
        }
        if (next == queue.size())
            break;
        // The queue runs ahead of the walk: ask for the runs a few places on, so that a large
        // rig's scattered reads overlap.
        if (next + 8 < queue.size())
            prefetch(children + queue[next + 8]);
        if (next + 4 < queue.size())
            prefetch(met + children[queue[next + 4]].first);
        run = children[queue[next++]];
    }
    result.resize(queue.size());
    for (std::size_t k = 0; k < queue.size(); ++k)
        result[k] = members[queue[k]];
    return result;
}

std::vector<SkelegonRecord *> collectAncestors(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    if (!record.parent())
        return result;
    const SkelegonLinkTable &table = *record.table();
    const std::uint8_t walk = newWalk(table);
    std::vector<std::uint8_t> &met = table.met;
    met[record.index()] = walk;
    for (std::uint32_t above = table.parent[record.index()];
         above != SkelegonLinkTable::kNone && met[above] != walk; above = table.parent[above]) {
        met[above] = walk;
        result.push_back(table.records + above);
    }
    return result;
}
