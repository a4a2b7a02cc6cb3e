// Linking: each record's parent and children found from the point ids of its ends, without
// comparing pairs.
#include <memory>

#include "lwtool2/buffers.h"
#include "skelegon/SkelegonKeySort.h"
#include "skelegon/SkelegonRecord.h"
#include "skelegon/prefetch.h"

using namespace skelegon_detail;

namespace {

std::uint64_t keyOf(const void *point) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(point)); }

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

} // namespace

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
