// Skelegon entries (the rows of a panel's skelegon list) and the arrays that own them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/lwmeshedit.h"

// One row of a panel's skelegon list; a new entry has every field 0 or empty.
struct SkelegonEntry {
    std::uint32_t flags = 0;      // the selector's view bits; the property editor leaves it 0
    LWPolID polygon = nullptr;    // none for the selector's non-skelegon rows
    std::string label;            // a skelegon's BONE tag, empty when it has none
    std::int32_t layer = 0;       // the layer number polyInfo reports
    LWPntID startPoint = nullptr; // first point of the polygon (selector only)
    LWPntID endPoint = nullptr;   // second point of the polygon (selector only)
    bool inSelection = false;     // selected in the mesh when the entry was built
    std::uint32_t colour = 0;     // colour value 0 to 15 (selector only)
};

// A box holding a reference to an entry that lives in a SkelegonEntryArray; destroying the box
// never destroys the entry.
struct SkelegonRef {
    SkelegonEntry *entry = nullptr;
};

// An owning array: a count, a capacity and a table of capacity slots, each empty or holding one
// element that the array owns. Elements live on their own, so they keep their addresses while
// the table grows.
template <class T>
class SkelegonSlotArray {
public:
    SkelegonSlotArray() = default;
    SkelegonSlotArray(const SkelegonSlotArray &) = delete;
    SkelegonSlotArray &operator=(const SkelegonSlotArray &) = delete;
    SkelegonSlotArray(SkelegonSlotArray &&other) noexcept { swap(other); }
    SkelegonSlotArray &operator=(SkelegonSlotArray &&other) noexcept {
        SkelegonSlotArray(std::move(other)).swap(*this);
        return *this;
    }
    ~SkelegonSlotArray() { destroyFrom(0, false); }

    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }

    // Creates a zeroed element in the slot after the last one and returns it. A missing table
    // gets 32 slots; a full one grows to max(2 x capacity, 32).
    T &append() {
        if (count_ == capacity_) {
            const std::uint64_t grown = std::max<std::uint64_t>(2 * std::uint64_t(capacity_), 32);
            if (grown > UINT32_MAX)
                throw std::length_error("skelegon array too large");
            const std::uint32_t keep = count_;
            resize(static_cast<std::uint32_t>(grown));
            count_ = keep;
        }
        T *element = create();
        table_[count_++] = element;
        return *element;
    }

    // The element in the slot; the module-wide default element when the index is not below the
    // count or the slot is empty.
    T &get(std::uint32_t index) {
        if (index < count_ && table_[index])
            return *table_[index];
        return defaultElement();
    }

    const T &get(std::uint32_t index) const { return const_cast<SkelegonSlotArray *>(this)->get(index); }

    // Puts the first order.size() elements in the order given: slot k then holds the element
    // slot order[k] held. The order must name each of those slots once; elements never move.
    void permute(const std::vector<std::uint32_t> &order) {
        if (order.size() > count_)
            throw std::invalid_argument("skelegon array order longer than the array");
        std::vector<bool> named(order.size());
        std::vector<T *> moved(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (order[k] >= order.size() || named[order[k]])
                throw std::invalid_argument("skelegon array order is not a reordering of its slots");
            named[order[k]] = true;
            moved[k] = table_[order[k]];
        }
        std::copy(moved.begin(), moved.end(), table_.get());
    }

    // Destroys every element; the capacity stays.
    void clear() {
        destroyFrom(0, false);
        count_ = 0;
        // Nothing lives in the blocks now: they are filled again from the start.
        free_.clear();
        used_ = 0;
    }

    // Sets the count to n: 0 frees the table; above the capacity the table grows to n slots
    // (new slots empty); below the count the elements from n on are destroyed.
    void resize(std::uint32_t n) {
        if (n == 0) {
            clear();
            table_.reset();
            blocks_.clear();
            capacity_ = 0;
            return;
        }
        if (n > capacity_) {
            auto table = std::make_unique<T *[]>(n);
            std::copy(table_.get(), table_.get() + count_, table.get());
            table_ = std::move(table);
            capacity_ = n;
        } else {
            destroyFrom(n, true);
        }
        count_ = n;
    }

private:
    // Handed out by get for a missing element. Zeroed at every hand-out, so that a caller that
    // wrote to it cannot pass the change on to the next one.
    static T &defaultElement() {
        static T element;
        element = T();
        return element;
    }

    // The elements live in blocks the array keeps, carved in order, and a destroyed element's
    // place is taken again first: filling a large array costs an allocation per block, not one
    // per element, and its elements sit together.
    static constexpr std::size_t kBlock = 256;
    struct Place {
        alignas(T) unsigned char bytes[sizeof(T)];
    };

    T *create() {
        void *at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            if (used_ == blocks_.size() * kBlock) {
                std::unique_ptr<Place[]> block(new Place[kBlock]);
                blocks_.push_back(std::move(block));
            }
            at = &blocks_[used_ / kBlock][used_ % kBlock];
            ++used_;
        }
        try {
            return ::new (at) T();
        } catch (...) {
            free_.push_back(at);
            throw;
        }
    }

    // Destroys the elements in the slots from `first` to the count and empties their slots;
    // their places are taken again when `reuse` (a clear starts the blocks afresh instead).
    void destroyFrom(std::uint32_t first, bool reuse) {
        for (std::uint32_t i = first; i < count_; ++i)
            if (T *element = std::exchange(table_[i], nullptr)) {
                element->~T();
                if (reuse)
                    free_.push_back(element);
            }
    }

    void swap(SkelegonSlotArray &other) noexcept {
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
        std::swap(table_, other.table_);
        std::swap(blocks_, other.blocks_);
        std::swap(used_, other.used_);
        std::swap(free_, other.free_);
    }

    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::unique_ptr<T *[]> table_;
    std::vector<std::unique_ptr<Place[]>> blocks_;
    std::size_t used_ = 0;     // places carved from the blocks
    std::vector<void *> free_; // places of destroyed elements
};

using SkelegonEntryArray = SkelegonSlotArray<SkelegonEntry>;
using SkelegonRefArray = SkelegonSlotArray<SkelegonRef>;
