// The general key sort that linking is made of: keys numbered or ordered in time linear in
// their count. The internals are shared with linking only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Numbers the keys by value, 0 up to the count of distinct keys (equal keys, equal numbers), in
// time linear in their count: how linking groups point ids, for tools that group them their own
// way.
std::vector<std::uint32_t> rankKeys(const std::vector<std::uint64_t> &keys);

// The keys' indices in key order, equal keys in index order, in time linear in their count:
// linking's sort, for tools that order their own keys.
std::vector<std::uint32_t> orderKeys(const std::vector<std::uint64_t> &keys);

namespace skelegon_detail {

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

} // namespace skelegon_detail
