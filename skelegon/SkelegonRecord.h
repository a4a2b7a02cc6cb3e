// Skelegon records: one per skelegon polygon, linked into chains by shared points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/lwmeshedit.h"
#include "lwtool2/buffers.h"

namespace lw::mod {
class Edit;
} // namespace lw::mod

struct SkelegonRecord;

// A record list's points and links, by index in flat tables: linking and the walks read these
// instead of the records, so that they stay within the caches on rigs of 100,000 skelegons.
struct SkelegonLinkTable {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Not zeroed when a table is sized (every slot is written once); Run{} is the empty run.
    struct Run {
        std::uint32_t first, count;
    };
    struct Ends {
        LWPntID head, tail; // null for none
    };
    SkelegonRecord *records = nullptr; // the list's first record
    std::vector<Ends> ends;            // per record: its points, kept as records are added
    bool linked = false;               // the tables below answer for every record
    // Written whole once sized, so not zeroed first.
    lw::UninitVector<SkelegonRecord *> members; // the records grouped by head point, each group in list order
    lw::UninitVector<Run> children;             // per record: its children, a run of the members
    lw::UninitVector<Run> memberChildren;       // per member: its children, for walks over the members
    lw::UninitVector<std::uint32_t> parent;     // per record: its parent's index, or kNone
    // Per record: the last walk that met it, of 255 (the descendants' walk marks instead each
    // run it takes, at the run's first member: there are no more members than records). A
    // walk takes a new number instead of clearing a mark per record, so many short walks over
    // a large rig cost only what they meet; one byte a record keeps the marks in the caches.
    mutable std::vector<std::uint8_t> met;
    mutable std::uint8_t walks = 0;
};

// A record's children: a run of the record list's link table, in list order.
class SkelegonChildren {
public:
    using value_type = SkelegonRecord *;
    using const_iterator = SkelegonRecord *const *;
    using iterator = const_iterator;

    SkelegonChildren() = default;
    SkelegonChildren(const SkelegonLinkTable *table, std::uint32_t first, std::uint32_t count)
        : table_(table), first_(first), count_(count) {}
    // The children of the record at a place of the table; none while it is not linked.
    static SkelegonChildren of(const SkelegonLinkTable *table, std::size_t i) {
        if (!table || !table->linked)
            return {};
        const SkelegonLinkTable::Run run = table->children[i];
        return {table, run.first, run.count};
    }

    const_iterator begin() const { return count_ ? table_->members.data() + first_ : nullptr; }
    const_iterator end() const { return begin() + count_; }
    SkelegonRecord *const *data() const { return begin(); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    SkelegonRecord *operator[](std::size_t i) const { return begin()[i]; }
    SkelegonRecord *front() const { return begin()[0]; }
    SkelegonRecord *back() const { return begin()[count_ - 1]; }
    // The table the record was linked in; none before linking.
    const SkelegonLinkTable *table() const { return table_; }

private:
    const SkelegonLinkTable *table_ = nullptr;
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
};

// A skelegon is the child of another when its head point is the other's tail point: the same
// point id, not merely the same position. Its points and links are kept by its list, in the
// list's link table, so that linking reads and writes none of the records.
struct SkelegonRecord {
    LWPolID polygon = nullptr;
    std::string name; // its BONE tag when built; empty when it has none
    std::array<double, 3> headPosition{};
    std::array<double, 3> tailPosition{};
    std::uint32_t column = 0; // set and read by the rename engine
    std::uint32_t row = 0;

    // The polygon's first and second points; null for none.
    LWPntID headPoint() const { return table_ ? table_->ends[index_].head : nullptr; }
    LWPntID tailPoint() const { return table_ ? table_->ends[index_].tail : nullptr; }
    // Null when it has none, or while its list is not linked.
    SkelegonRecord *parent() const {
        const std::uint32_t at = linked() ? table_->parent[index_] : SkelegonLinkTable::kNone;
        return at == SkelegonLinkTable::kNone ? nullptr : table_->records + at;
    }
    // In list order; none while its list is not linked.
    SkelegonChildren children() const { return SkelegonChildren::of(table_, index_); }
    // Its list's link table, and its place in the list; a copy keeps both.
    const SkelegonLinkTable *table() const { return table_; }
    std::uint32_t index() const { return index_; }

private:
    friend class SkelegonRecordList;
    bool linked() const { return table_ && table_->linked; }

    const SkelegonLinkTable *table_ = nullptr; // null outside a list
    std::uint32_t index_ = 0;
};

// What a record list hands out for each record: a pointer that cannot be reseated.
class SkelegonRecordRef {
public:
    explicit SkelegonRecordRef(SkelegonRecord *record) : record_(record) {}
    SkelegonRecord *get() const { return record_; }
    SkelegonRecord *operator->() const { return record_; }
    SkelegonRecord &operator*() const { return *record_; }

private:
    SkelegonRecord *record_;
};

// Owns its records, in the order of the polygon list they were built from, in one array; parents
// and children refer into the same list. Moving the list keeps them; it is not copied.
class SkelegonRecordList {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SkelegonRecordRef;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SkelegonRecordRef;

        explicit const_iterator(SkelegonRecord *at) : at_(at) {}
        SkelegonRecordRef operator*() const { return SkelegonRecordRef(at_); }
        const_iterator &operator++() {
            ++at_;
            return *this;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend bool operator!=(const_iterator a, const_iterator b) { return a.at_ != b.at_; }

    private:
        SkelegonRecord *at_;
    };

    SkelegonRecordList() = default;
    SkelegonRecordList(SkelegonRecordList &&) = default;
    SkelegonRecordList &operator=(SkelegonRecordList &&) = default;
    SkelegonRecordList(const SkelegonRecordList &) = delete;
    SkelegonRecordList &operator=(const SkelegonRecordList &) = delete;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    SkelegonRecordRef operator[](std::size_t i) const { return SkelegonRecordRef(at(i)); }
    SkelegonRecordRef front() const { return (*this)[0]; }
    SkelegonRecordRef back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(at(0)); }
    const_iterator end() const { return const_iterator(at(0) + records_.size()); }

    // Room for n records and their points; unlinks the records when the array must move.
    void reserve(std::size_t n);
    // Per record, in list order, the index of its parent, or kNoParent: a compact copy of the
    // records' parents, for walks up a large rig that would otherwise read record after record.
    // Null while the list is not linked.
    static constexpr std::uint32_t kNoParent = SkelegonLinkTable::kNone;
    const std::uint32_t *parentIndices() const {
        return links_ && links_->linked ? links_->parent.data() : nullptr;
    }
    // The place of one of its records, from its address: on a large rig a read of the record
    // itself is a cache miss, and walks meet records out of order.
    std::size_t indexOf(const SkelegonRecord *record) const { return std::size_t(record - records_.data()); }
    // The children of the record at a place, read from the link table alone; none while the
    // list is not linked.
    SkelegonChildren childrenOf(std::size_t i) const { return SkelegonChildren::of(links_.get(), i); }
    // A new record at the end, with its points (null for none). The first one after linking
    // unlinks every record (the array may move): link the list again when it is complete.
    SkelegonRecord &append(LWPntID head = nullptr, LWPntID tail = nullptr);
    // New points for the record at a place; unlinks every record until the list is linked again.
    void setPoints(std::size_t i, LWPntID head, LWPntID tail);

private:
    friend void linkSkelegonRecords(SkelegonRecordList &records);
    SkelegonRecord *at(std::size_t i) const { return const_cast<SkelegonRecord *>(records_.data()) + i; }
    void unlink();

    std::vector<SkelegonRecord> records_;
    // Made with the first record; where it is stays put when the list moves, so the records'
    // pointers to it hold.
    std::unique_ptr<SkelegonLinkTable> links_;
};

// One record per polygon, in the given order, linked, read in the open edit; the polygons are
// skelegons listed in that edit. Empty when the edit has ended.
SkelegonRecordList buildSkelegonRecords(const lw::mod::Edit &edit, const std::vector<LWPolID> &polygons);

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
