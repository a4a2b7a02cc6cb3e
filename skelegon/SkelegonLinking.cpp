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

using Ends = SkelegonLinkTable::Ends;

// The links of the records, from their head and tail keys: the records sorted by head and by
// tail, then the two lists met in one pass. The children of a record are the run of records
// whose head is its tail, in list order, and records sharing a tail point share the run.
// `memberIndex` gets the list index of each member.
template <class Item>
void meet(std::size_t n, const KeyPacking &packing, SkelegonLinkTable &table,
          lw::UninitVector<std::uint32_t> &memberIndex) {
    std::vector<Item> heads, tails, scratch;
    heads.reserve(n);
    tails.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (const Ends &ends = table.ends[i]; ends.head)
            heads.emplace_back(packing(keyOf(ends.head)), std::uint32_t(i));
        if (const Ends &ends = table.ends[i]; ends.tail)
            tails.emplace_back(packing(keyOf(ends.tail)), std::uint32_t(i));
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

// Dense keys (a few per record, as the ids of points kept in arrays are) index flat tables
// directly, and nothing is sorted: the heads are counted per key, placed in list order, and each
// tail's key gives its record's children and the parent of the records that start there.
void linkRecords(SkelegonLinkTable &table) {
    const std::size_t n = table.ends.size();
    const Ends *ends = table.ends.data();
    KeyPacking packing;
    for (std::size_t i = 0; i < n; ++i)
        for (const void *point : {ends[i].head, ends[i].tail})
            if (point)
                packing.add(keyOf(point));
    packing.finish();
    const std::size_t keys = packing.any ? std::size_t(packing(packing.top)) + 1 : 0;
    lw::UninitVector<std::uint32_t> memberIndex; // the list index of each member of the table
    if (packing.bits <= 32 && keys <= 4 * n) {
        // Per key: its members' start, and its last tail (the last in list order wins).
        struct PerKey {
            std::uint32_t at, lastTail;
        };
        lw::UninitVector<PerKey> perKey;
        perKey.resize(keys);
        std::fill(perKey.begin(), perKey.end(), PerKey{0, SkelegonLinkTable::kNone});
        // The keys are scattered over a table larger than the nearest caches on large rigs:
        // each loop asks for the slots of the records a few places on.
        constexpr std::size_t kAhead = 16;
        const auto slotAhead = [&](std::size_t i, LWPntID Ends::*end) {
            if (i + kAhead < n)
                if (const LWPntID point = ends[i + kAhead].*end)
                    prefetch(&perKey[packing(keyOf(point))], true);
        };
        std::uint32_t members = 0;
        for (std::size_t i = 0; i < n; ++i) {
            slotAhead(i, &Ends::head);
            slotAhead(i, &Ends::tail);
            if (ends[i].head)
                ++perKey[packing(keyOf(ends[i].head))].at, ++members;
            if (ends[i].tail)
                perKey[packing(keyOf(ends[i].tail))].lastTail = std::uint32_t(i);
        }
        std::uint32_t sum = 0;
        for (PerKey &key : perKey)
            key.at = std::exchange(sum, sum + key.at);
        memberIndex.resize(members);
        table.parent.resize(n);
        table.children.resize(n);
        // at moves from the start of key k's members to their end, the start of key k + 1's.
        for (std::size_t i = 0; i < n; ++i) {
            slotAhead(i, &Ends::head);
            table.parent[i] = SkelegonLinkTable::kNone;
            if (ends[i].head) {
                PerKey &key = perKey[packing(keyOf(ends[i].head))];
                memberIndex[key.at++] = std::uint32_t(i);
                table.parent[i] = key.lastTail;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            slotAhead(i, &Ends::tail);
            table.children[i] = {};
            if (ends[i].tail) {
                const std::size_t key = packing(keyOf(ends[i].tail));
                const std::uint32_t start = key ? perKey[key - 1].at : 0, count = perKey[key].at - start;
                table.children[i] = {count ? start : 0, count};
            }
        }
    } else if (packing.bits <= 32) {
        meet<PackedItem>(n, packing, table, memberIndex); // sparse keys are sorted
    } else {
        meet<WideItem>(n, packing, table, memberIndex);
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
        table.members[m] = table.records + index[m];
        table.memberChildren[m] = children[index[m]];
    }
    table.linked = true;
}

} // namespace

void linkSkelegonRecords(SkelegonRecordList &list) {
    // No pair of records is compared, and no record is read or written: the links are the
    // table's, made from the points it keeps.
    list.unlink();
    if (!list.links_)
        return; // no records
    try {
        linkRecords(*list.links_);
    } catch (...) {
        list.unlink(); // what was written so far is not a whole set of links
        throw;
    }
}
