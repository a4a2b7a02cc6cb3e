#include "skelegon/SkelegonRecord.h"

#include <algorithm>
#include <utility>

#include "lwtool2/buffers.h"
#include "lwtool2/lwmod.h"

SkelegonRecordList buildSkelegonRecords(const lw::mod::Edit &edit, const std::vector<LWPolID> &polygons) {
    SkelegonRecordList records;
    if (!edit.open())
        return records; // an ended edit: nothing can be read
    records.reserve(polygons.size());
    for (LWPolID polygon : polygons) {
        SkelegonRecord *record = &records.append();
        record->polygon = polygon;
        // A polygon the host gives no information for keeps its record, without points, so
        // that it is still named and renamed but linked to nothing.
        if (const EDPolygonInfo *info = edit.info(polygon); info && info->points) {
            if (info->numPnts > 0)
                record->headPoint = info->points[0];
            if (info->numPnts > 1)
                record->tailPoint = info->points[1];
        }
        // What the point query answers is not a verdict on the position (hosts differ in what
        // they return), so it is not examined.
        record->headPosition = edit.position(record->headPoint);
        record->tailPosition = edit.position(record->tailPoint);
        const char *name = edit.tag(polygon, LWPTAG_BONE);
        record->name = name ? name : "";
    }
    linkSkelegonRecords(records);
    return records;
}

namespace {

// Asks for the memory at the address ahead of its use, where the compiler can.
inline void prefetch(const void *at, bool forWriting = false) {
#if defined(__GNUC__) || defined(__clang__)
    if (forWriting)
        __builtin_prefetch(at, 1);
    else
        __builtin_prefetch(at);
#else
    (void)at, (void)forWriting;
#endif
}

std::uint64_t keyOf(const void *point) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(point)); }

// A point id as a sort key: the bits in which the ids of one list differ, from the lowest.
struct KeyPacking {
    std::uint64_t base = ~std::uint64_t{0}, top = 0, differ = 0, first = 0;
    unsigned shift = 0, bits = 0;
    bool any = false;

    void add(std::uint64_t key) {
        if (!any)
            first = key, any = true;
        base = std::min(base, key);
        top = std::max(top, key);
        differ |= key ^ first;
    }
    void finish() {
        while (shift < 64 && !((differ >> shift) & 1) && differ)
            ++shift;
        const std::uint64_t span = any ? (top - base) >> shift : 0;
        while (bits < 64 && (span >> bits) != 0)
            ++bits;
    }
    std::uint64_t operator()(std::uint64_t key) const { return (key - base) >> shift; }
};

// Sort items: a key and a list index. When the keys fit in 32 bits (point ids of one object
// nearly always do) both go in one word, key above index, so that the sort moves half the
// bytes; otherwise a key word and an index.
struct PackedItem {
    std::uint64_t word;
    PackedItem() = default;
    PackedItem(std::uint64_t key, std::uint32_t index) : word(key << 32 | index) {}
    std::uint64_t key() const { return word >> 32; }
    std::uint32_t index() const { return std::uint32_t(word); }
};
struct WideItem {
    std::uint64_t k;
    std::uint32_t i;
    WideItem() = default;
    WideItem(std::uint64_t key, std::uint32_t index) : k(key), i(index) {}
    std::uint64_t key() const { return k; }
    std::uint32_t index() const { return i; }
};

// Sorts by key and keeps list order among equal keys: the key's bits in at most 11 at a time,
// from the lowest. Linear, and every pass reads in order, however large the rig.
template <class Item>
void sortByKey(std::vector<Item> &items, std::vector<Item> &scratch, unsigned bits) {
    const std::size_t n = items.size();
    if (n < 2 || bits == 0)
        return;
    const unsigned passes = (bits + 10) / 11, digit = (bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t{1} << digit) - 1;
    std::vector<std::uint32_t> next(std::size_t{1} << digit);
    scratch.resize(n);
    for (unsigned pass = 0; pass < passes; ++pass) {
        const unsigned shift = pass * digit;
        std::fill(next.begin(), next.end(), 0);
        for (const Item &item : items)
            ++next[(item.key() >> shift) & mask];
        std::uint32_t sum = 0;
        for (std::uint32_t &count : next)
            sum += std::exchange(count, sum);
        for (const Item &item : items)
            scratch[next[(item.key() >> shift) & mask]++] = item;
        items.swap(scratch);
    }
}

// The links of the records, from their head and tail keys: the records sorted by head and by
// tail, then the two lists met in one pass. The children of a record are the run of records
// whose head is its tail, in list order, and records sharing a tail point share the run.
// `ends` holds each record's head and tail point ids, 0 for none; `memberIndex` gets the list
// index of each member.
template <class Item>
void meet(std::size_t n, const std::uint64_t *ends, const KeyPacking &packing, SkelegonLinkTable &table,
          lw::UninitVector<std::uint32_t> &memberIndex) {
    std::vector<Item> heads, tails, scratch;
    heads.reserve(n);
    tails.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (ends[2 * i])
            heads.emplace_back(packing(ends[2 * i]), std::uint32_t(i));
        if (ends[2 * i + 1])
            tails.emplace_back(packing(ends[2 * i + 1]), std::uint32_t(i));
    }
    sortByKey(heads, scratch, packing.bits);
    sortByKey(tails, scratch, packing.bits);
    memberIndex.resize(heads.size());
    for (std::size_t m = 0; m < heads.size(); ++m)
        memberIndex[m] = heads[m].index();
    table.children.assign(n, {});
    table.parent.assign(n, SkelegonLinkTable::kNone);
    for (std::size_t h = 0, t = 0; h < heads.size() && t < tails.size();) {
        const std::uint64_t key = heads[h].key();
        if (tails[t].key() != key) {
            (tails[t].key() < key ? t : h) += 1;
            continue;
        }
        std::size_t hEnd = h, tEnd = t;
        while (hEnd < heads.size() && heads[hEnd].key() == key)
            ++hEnd;
        while (tEnd < tails.size() && tails[tEnd].key() == key)
            ++tEnd;
        for (std::size_t u = t; u < tEnd; ++u)
            table.children[tails[u].index()] = {std::uint32_t(h), std::uint32_t(hEnd - h)};
        // Later parents overwrite earlier ones: the last in list order wins.
        for (std::size_t v = h; v < hEnd; ++v)
            table.parent[heads[v].index()] = tails[tEnd - 1].index();
        h = hEnd;
        t = tEnd;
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
    clearRecordLinks();
    links_.reset();
}

void SkelegonRecordList::clearRecordLinks() {
    for (SkelegonRecord &record : records_) {
        record.parent = nullptr;
        record.children = {};
    }
}

namespace {

// Dense keys (a few per record, as the ids of points kept in arrays are) index flat tables
// directly, and nothing is sorted: the heads are counted per key, placed in list order, and each
// tail's key gives its record's children and the parent of the records that start there.
std::unique_ptr<SkelegonLinkTable> linkRecords(std::vector<SkelegonRecord> &records) {
    auto owned = std::make_unique<SkelegonLinkTable>();
    SkelegonLinkTable &table = *owned;
    table.records = records.data();
    const std::size_t n = records.size();
    lw::UninitVector<std::uint64_t> ends; // per record its head and tail point ids, 0 for none
    ends.resize(2 * n);
    KeyPacking packing;
    // A record is 136 bytes: the stream crosses a page every 30 records, where the hardware's
    // own prefetch stops, so the records a few places on are asked for.
    constexpr std::size_t kAhead = 32;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            prefetch(&records[i + kAhead]);
        ends[2 * i] = keyOf(records[i].headPoint);
        ends[2 * i + 1] = keyOf(records[i].tailPoint);
        for (std::uint64_t key : {ends[2 * i], ends[2 * i + 1]})
            if (key)
                packing.add(key);
    }
    packing.finish();
    const std::size_t keys = packing.any ? std::size_t(packing(packing.top)) + 1 : 0;
    lw::UninitVector<std::uint32_t> memberIndex; // the list index of each member of the table
    if (packing.bits <= 32 && keys <= 4 * n) {
        lw::UninitVector<std::uint32_t> at, lastTail; // per key: its members' start; its last tail
        at.resize(keys);
        lastTail.resize(keys);
        std::fill(at.begin(), at.end(), 0);
        std::fill(lastTail.begin(), lastTail.end(), SkelegonLinkTable::kNone);
        std::uint32_t members = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (ends[2 * i])
                ++at[packing(ends[2 * i])], ++members;
            if (ends[2 * i + 1])
                lastTail[packing(ends[2 * i + 1])] = std::uint32_t(i); // the last in list order wins
        }
        std::uint32_t sum = 0;
        for (std::uint32_t &start : at)
            start = std::exchange(sum, sum + start);
        memberIndex.resize(members);
        table.parent.resize(n);
        table.children.resize(n);
        // at[k] moves from the start of key k's members to their end, the start of key k + 1's.
        for (std::size_t i = 0; i < n; ++i) {
            table.parent[i] = SkelegonLinkTable::kNone;
            if (const std::uint64_t head = ends[2 * i]) {
                const std::uint32_t key = std::uint32_t(packing(head));
                memberIndex[at[key]++] = std::uint32_t(i);
                table.parent[i] = lastTail[key];
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            table.children[i] = {};
            if (const std::uint64_t tail = ends[2 * i + 1]) {
                const std::uint32_t key = std::uint32_t(packing(tail));
                const std::uint32_t start = key ? at[key - 1] : 0, count = at[key] - start;
                table.children[i] = {count ? start : 0, count};
            }
        }
    } else if (packing.bits <= 32) {
        meet<PackedItem>(n, ends.data(), packing, table, memberIndex); // sparse keys are sorted
    } else {
        meet<WideItem>(n, ends.data(), packing, table, memberIndex);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            prefetch(&records[i + kAhead].children, true);
        const std::uint32_t parent = table.parent[i];
        records[i].parent = parent == SkelegonLinkTable::kNone ? nullptr : &records[parent];
        records[i].children = {&table, table.children[i].first, table.children[i].count};
    }
    const std::size_t members = memberIndex.size();
    table.members.resize(members);
    table.memberChildren.resize(members);
    const std::uint32_t *index = memberIndex.data();
    const SkelegonLinkTable::Run *children = table.children.data();
    constexpr std::size_t kScattered = 16; // the children are scattered: asked for ahead
    for (std::size_t m = 0; m < members; ++m) {
        if (m + kScattered < members)
            prefetch(children + index[m + kScattered]);
        table.members[m] = &records[index[m]];
        table.memberChildren[m] = children[index[m]];
    }
    return owned;
}

} // namespace

void linkSkelegonRecords(SkelegonRecordList &list) {
    // No pair of records is compared. Every record's links are written below.
    list.links_.reset();
    try {
        list.links_ = linkRecords(list.records_);
    } catch (...) {
        list.clearRecordLinks(); // the old table is gone: no record may keep links into it
        throw;
    }
}

namespace {
using Keys = std::vector<std::uint64_t>;

KeyPacking packingOf(const Keys &keys) {
    KeyPacking packing;
    for (std::uint64_t key : keys)
        packing.add(key);
    packing.finish();
    return packing;
}

template <class Item>
std::vector<Item> sortedItems(const Keys &keys, const KeyPacking &packing) {
    std::vector<Item> items, scratch;
    items.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        items.emplace_back(packing(keys[i]), std::uint32_t(i));
    sortByKey(items, scratch, packing.bits);
    return items;
}

template <class Item>
std::vector<std::uint32_t> rankSorted(const Keys &keys, const KeyPacking &packing) {
    const std::vector<Item> items = sortedItems<Item>(keys, packing);
    std::vector<std::uint32_t> rank(keys.size());
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && items[k].key() != items[k - 1].key())
            ++next;
        rank[items[k].index()] = next;
    }
    return rank;
}

template <class Item>
std::vector<std::uint32_t> orderSorted(const Keys &keys, const KeyPacking &packing) {
    const std::vector<Item> items = sortedItems<Item>(keys, packing);
    std::vector<std::uint32_t> order(items.size());
    for (std::size_t k = 0; k < items.size(); ++k)
        order[k] = items[k].index();
    return order;
}
} // namespace

std::vector<std::uint32_t> rankKeys(const std::vector<std::uint64_t> &keys) {
    const KeyPacking packing = packingOf(keys);
    const std::size_t span = packing.any ? std::size_t(packing(packing.top)) + 1 : 0;
    if (packing.bits <= 32 && span <= 4 * keys.size()) {
        // Dense: the keys index a table of their numbers.
        std::vector<std::uint32_t> number(span, 0), rank(keys.size());
        for (std::uint64_t key : keys)
            number[packing(key)] = 1;
        std::uint32_t next = 0;
        for (std::uint32_t &n : number)
            n = n ? next++ : 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            rank[i] = number[packing(keys[i])];
        return rank;
    }
    return packing.bits <= 32 ? rankSorted<PackedItem>(keys, packing) : rankSorted<WideItem>(keys, packing);
}

std::vector<std::uint32_t> orderKeys(const std::vector<std::uint64_t> &keys) {
    const KeyPacking packing = packingOf(keys);
    return packing.bits <= 32 ? orderSorted<PackedItem>(keys, packing) : orderSorted<WideItem>(keys, packing);
}

std::vector<SkelegonRecord *> collectDescendants(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    const SkelegonLinkTable *table = record.children.table();
    if (!table || record.children.empty())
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
    if (const SkelegonRecord *parent = record.parent)
        for (std::size_t k = 0; k < parent->children.size(); ++k)
            if (parent->children[k] == &record)
                self = std::uint32_t(parent->children.data() - members + k);
    std::vector<std::uint32_t> queue;
    SkelegonLinkTable::Run run{std::uint32_t(record.children.data() - members),
                               std::uint32_t(record.children.size())};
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
