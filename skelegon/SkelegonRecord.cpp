#include "skelegon/SkelegonRecord.h"

#include <utility>

#include "lwtool2/lwmod.h"

namespace {
// The position the point query fills; (0, 0, 0) without a point. What the query answers is not
// a verdict on the position (hosts differ in what they return), so it is not examined.
std::array<double, 3> position(MeshEditOp *op, LWPntID point) {
    double read[3] = {0, 0, 0};
    if (point)
        op->pointPos(op->state, point, read);
    return {read[0], read[1], read[2]};
}
} // namespace

SkelegonRecordList buildSkelegonRecords(const std::vector<LWPolID> &polygons) {
    const lw::mod::CEditHandle &handle = lw::mod::CEditHandle::instance();
    MeshEditOp *op = handle.op();
    SkelegonRecordList records;
    if (!op)
        return records; // no edit open: nothing can be read
    records.reserve(polygons.size());
    for (LWPolID polygon : polygons) {
        SkelegonRecord *record = &records.append();
        record->polygon = polygon;
        // A polygon the host gives no information for keeps its record, without points, so
        // that it is still named and renamed but linked to nothing.
        if (const EDPolygonInfo *info = op->polyInfo(op->state, polygon); info && info->points) {
            if (info->numPnts > 0)
                record->headPoint = info->points[0];
            if (info->numPnts > 1)
                record->tailPoint = info->points[1];
        }
        record->headPosition = position(op, record->headPoint);
        record->tailPosition = position(op, record->tailPoint);
        record->name = handle.tag(polygon, LWPTAG_BONE);
    }
    linkSkelegonRecords(records);
    return records;
}

namespace {

struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

std::uint64_t keyOf(const void *point) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(point)); }

// Sorts by key and keeps list order among equal keys: 11 bits at a time from the lowest, with
// the digits every key shares skipped (point ids differ in few of their bits). Linear, and
// every pass reads in order, however large the rig.
void sortByKey(std::vector<Keyed> &items, std::vector<Keyed> &scratch) {
    constexpr unsigned kBits = 11, kDigits = (64 + kBits - 1) / kBits;
    constexpr std::uint64_t kMask = (1u << kBits) - 1;
    const std::size_t n = items.size();
    if (n < 2)
        return;
    std::uint64_t differ = 0; // the bits in which some key differs from the first
    for (const Keyed &item : items)
        differ |= item.key ^ items[0].key;
    std::vector<std::uint32_t> next(std::size_t{1} << kBits);
    for (unsigned d = 0; d < kDigits; ++d) {
        const unsigned shift = d * kBits;
        if (((differ >> shift) & kMask) == 0)
            continue;
        std::fill(next.begin(), next.end(), 0);
        for (const Keyed &item : items)
            ++next[(item.key >> shift) & kMask];
        std::uint32_t sum = 0;
        for (std::uint32_t &count : next)
            sum += std::exchange(count, sum);
        scratch.resize(n);
        for (const Keyed &item : items)
            scratch[next[(item.key >> shift) & kMask]++] = item;
        items.swap(scratch);
    }
}

// The record's index in the table's list, or kNone when it is not one of its records (a copy).
std::uint32_t indexIn(const SkelegonLinkTable &table, const SkelegonRecord &record) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&record),
                         first = reinterpret_cast<std::uintptr_t>(table.records);
    const std::size_t i = (at - first) / sizeof(SkelegonRecord);
    return at >= first && i < table.parent.size() && table.records + i == &record ? std::uint32_t(i)
                                                                                    : SkelegonLinkTable::kNone;
}

// A new walk over the table: its number, which no record carries yet.
std::uint8_t newWalk(const SkelegonLinkTable &table) {
    if (table.met.size() != table.parent.size() || ++table.walks == 0) {
        table.met.assign(table.parent.size(), 0);
        table.walks = 1;
    }
    return table.walks;
}

} // namespace

SkelegonRecord &SkelegonRecordList::append() {
    if (links_)
        unlink(); // the array may move
    return records_.emplace_back();
}

void SkelegonRecordList::unlink() {
    if (!links_)
        return;
    for (SkelegonRecord &record : records_) {
        record.parent = nullptr;
        record.children = {};
    }
    links_.reset();
}

void linkSkelegonRecords(SkelegonRecordList &list) {
    // The records sorted by head point and by tail point, then the two lists met in one pass:
    // the children of a record are the run of records whose head is its tail, in list order,
    // and records sharing a tail point share the run. No pair of records is compared. Every
    // record's links are written below.
    list.links_.reset();
    std::vector<SkelegonRecord> &records = list.records_;
    const std::size_t n = records.size();
    auto table = std::make_unique<SkelegonLinkTable>();
    table->records = records.data();
    std::vector<Keyed> heads, tails, scratch;
    heads.reserve(n);
    tails.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (records[i].headPoint)
            heads.push_back({keyOf(records[i].headPoint), std::uint32_t(i)});
        if (records[i].tailPoint)
            tails.push_back({keyOf(records[i].tailPoint), std::uint32_t(i)});
    }
    sortByKey(heads, scratch);
    sortByKey(tails, scratch);
    table->members.resize(heads.size());
    table->memberIndex.resize(heads.size());
    for (std::size_t m = 0; m < heads.size(); ++m) {
        table->members[m] = &records[heads[m].index];
        table->memberIndex[m] = heads[m].index;
    }
    table->childStart.assign(n, 0);
    table->childCount.assign(n, 0);
    table->parent.assign(n, SkelegonLinkTable::kNone);
    for (std::size_t h = 0, t = 0; h < heads.size() && t < tails.size();) {
        const std::uint64_t key = heads[h].key;
        if (tails[t].key != key) {
            (tails[t].key < key ? t : h) += 1;
            continue;
        }
        std::size_t hEnd = h, tEnd = t;
        while (hEnd < heads.size() && heads[hEnd].key == key)
            ++hEnd;
        while (tEnd < tails.size() && tails[tEnd].key == key)
            ++tEnd;
        for (std::size_t u = t; u < tEnd; ++u) {
            table->childStart[tails[u].index] = std::uint32_t(h);
            table->childCount[tails[u].index] = std::uint32_t(hEnd - h);
        }
        // Later parents overwrite earlier ones: the last in list order wins.
        for (std::size_t v = h; v < hEnd; ++v)
            table->parent[heads[v].index] = tails[tEnd - 1].index;
        h = hEnd;
        t = tEnd;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t parent = table->parent[i];
        records[i].parent = parent == SkelegonLinkTable::kNone ? nullptr : &records[parent];
        records[i].children = {table.get(), table->childStart[i], table->childCount[i]};
    }
    list.links_ = std::move(table);
}

std::vector<SkelegonRecord *> collectDescendants(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    const SkelegonLinkTable *table = record.children.table();
    if (!table || record.children.empty())
        return result;
    // Breadth-first over the table's indices, marking the records met.
    const std::uint8_t walk = newWalk(*table);
    std::vector<std::uint8_t> &met = table->met;
    if (const std::uint32_t self = indexIn(*table, record); self != SkelegonLinkTable::kNone)
        met[self] = walk;
    std::vector<std::uint32_t> queue;
    auto take = [&](std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t m = first; m < first + count; ++m) {
            const std::uint32_t child = table->memberIndex[m];
            if (met[child] != walk) {
                met[child] = walk;
                queue.push_back(child);
            }
        }
    };
    SkelegonRecord *const *firstChild = record.children.data();
    take(std::uint32_t(firstChild - table->members.data()), std::uint32_t(record.children.size()));
    for (std::size_t i = 0; i < queue.size(); ++i)
        take(table->childStart[queue[i]], table->childCount[queue[i]]);
    result.resize(queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i)
        result[i] = table->records + queue[i];
    return result;
}

std::vector<SkelegonRecord *> collectAncestors(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    if (!record.parent)
        return result;
    const SkelegonLinkTable &table = *record.parent->children.table();
    const std::uint8_t walk = newWalk(table);
    std::vector<std::uint8_t> &met = table.met;
    if (const std::uint32_t self = indexIn(table, record); self != SkelegonLinkTable::kNone)
        met[self] = walk;
    for (std::uint32_t above = indexIn(table, *record.parent);
         above != SkelegonLinkTable::kNone && met[above] != walk; above = table.parent[above]) {
        met[above] = walk;
        result.push_back(table.records + above);
    }
    return result;
}
