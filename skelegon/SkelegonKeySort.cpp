/*
 * Turns a list of 64-bit keys into ranks or sorted indices. Both first pack the keys down to the
 * bits in which they differ, which keeps order and equality, then sort them with their indices.
 * Ranking skips the sort when a table over the packed keys stays small.
 */
#include "skelegon/SkelegonKeySort.h"

using namespace skelegon_detail;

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
    // sortByKey swaps the two vectors after each pass, so the result ends in items whatever the
    // pass count.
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
    // Keys 16, 48, 24 pack to 0, 4, 1: the span is 5, within 4 * 3, and the ranks are 0, 2, 1. A
    // packed top with all 64 bits set wraps the span to 0, so the bits test must hold too.
    const std::size_t span = packing.any ? std::size_t(packing(packing.top)) + 1 : 0;
    if (packing.bits <= 32 && span <= 4 * keys.size()) {
        // Dense: the keys index a table of their numbers.
        std::vector<std::uint32_t> number(span, 0), rank(keys.size());
        for (std::uint64_t key : keys)
            number[packing(key)] = 1;
        std::uint32_t next = 0;
        // Marks become ranks in key order; a slot without a key gets 0 and is never read.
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
    // PackedItem shifts the key up by 32, so a wider key would lose its top bits.
    return packing.bits <= 32 ? orderSorted<PackedItem>(keys, packing) : orderSorted<WideItem>(keys, packing);
}
