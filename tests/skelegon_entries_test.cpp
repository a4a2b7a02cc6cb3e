// Skelegon entry arrays: growth, the default entry, clear, resize and reordering; reference arrays.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "skelegon/SkelegonEntry.h"

namespace {

LWPolID polygon(std::uintptr_t id) { return reinterpret_cast<LWPolID>(id); }

void expectZeroed(const SkelegonEntry &entry) {
    EXPECT_EQ(entry.flags, 0u);
    EXPECT_EQ(entry.polygon, nullptr);
    EXPECT_EQ(entry.label, "");
    EXPECT_EQ(entry.layer, 0);
    EXPECT_EQ(entry.startPoint, nullptr);
    EXPECT_EQ(entry.endPoint, nullptr);
    EXPECT_FALSE(entry.inSelection);
    EXPECT_EQ(entry.colour, 0u);
}

// Fills n entries whose polygon is their one-based position.
std::vector<SkelegonEntry *> fill(SkelegonEntryArray &array, int n) {
    std::vector<SkelegonEntry *> made;
    for (int i = 0; i < n; ++i) {
        SkelegonEntry &entry = array.append();
        expectZeroed(entry);
        entry.polygon = polygon(i + 1);
        entry.label = "bone" + std::to_string(i);
        made.push_back(&entry);
    }
    return made;
}

TEST(SkelegonEntryArray, GrowsFrom32To64SlotsAndEntriesKeepTheirAddresses) {
    SkelegonEntryArray array;
    EXPECT_EQ(array.capacity(), 0u);
    const auto first32 = fill(array, 32);
    EXPECT_EQ(array.count(), 32u);
    EXPECT_EQ(array.capacity(), 32u);
    fill(array, 1);
    EXPECT_EQ(array.count(), 33u);
    EXPECT_EQ(array.capacity(), 64u);
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(&array.get(i), first32[i]);
        EXPECT_EQ(array.get(i).label, "bone" + std::to_string(i));
    }
    fill(array, 32);
    EXPECT_EQ(array.capacity(), 128u);
}

TEST(SkelegonEntryArray, MissingEntriesAreTheModuleWideDefault) {
    SkelegonEntryArray array, other;
    fill(array, 2);
    SkelegonEntry &atCount = array.get(2);
    expectZeroed(atCount);
    EXPECT_EQ(&array.get(1000), &atCount);
    EXPECT_EQ(&other.get(0), &atCount); // one default for the module
    // A write to the default does not reach the next caller.
    atCount.label = "scribbled";
    atCount.polygon = polygon(9);
    expectZeroed(array.get(5));
}

TEST(SkelegonEntryArray, ClearAndResize) {
    SkelegonEntryArray array;
    fill(array, 40);
    ASSERT_EQ(array.capacity(), 64u);

    array.clear();
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.capacity(), 64u);
    EXPECT_EQ(array.get(0).polygon, nullptr);
    SkelegonEntry *refilled = fill(array, 1)[0];
    EXPECT_EQ(refilled, &array.get(0));

    // Shrinking destroys the entries from n on; growing the count within the capacity adds
    // empty slots, which read as the default.
    fill(array, 9);
    array.resize(4);
    EXPECT_EQ(array.count(), 4u);
    EXPECT_EQ(array.get(3).polygon, polygon(3));
    EXPECT_EQ(array.get(4).polygon, nullptr);
    array.resize(6);
    EXPECT_EQ(array.count(), 6u);
    EXPECT_EQ(array.get(5).polygon, nullptr);
    EXPECT_EQ(array.capacity(), 64u);

    // Above the capacity: a bigger table, the entries moved over, not copied.
    SkelegonEntry *kept = &array.get(2);
    array.resize(100);
    EXPECT_EQ(array.capacity(), 100u);
    EXPECT_EQ(array.count(), 100u);
    EXPECT_EQ(&array.get(2), kept);
    // The next entry goes after the count.
    EXPECT_EQ(array.append().polygon, nullptr);
    EXPECT_EQ(array.count(), 101u);
    EXPECT_EQ(array.capacity(), 200u);

    array.resize(0);
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    fill(array, 1);
    EXPECT_EQ(array.capacity(), 32u);
}

// Entries of a large array, destroyed and made again in the places they left: every new entry
// is zeroed (fill checks) and none shares its place with a living one.
TEST(SkelegonEntryArray, EntriesMadeAgainAreFreshAndApart) {
    SkelegonEntryArray array;
    fill(array, 600);
    for (std::uint32_t i = 0; i < 600; ++i)
        array.get(i).label = std::string(40, char('a' + i % 26)); // on the heap: leaks would show
    array.resize(100);
    const std::vector<SkelegonEntry *> again = fill(array, 700);
    std::set<const SkelegonEntry *> places;
    for (std::uint32_t i = 0; i < array.count(); ++i)
        places.insert(&array.get(i));
    EXPECT_EQ(places.size(), 800u);
    EXPECT_EQ(array.get(99).label, std::string(40, char('a' + 99 % 26)));
    EXPECT_EQ(array.get(100).polygon, polygon(1));
    EXPECT_EQ(&array.get(799), again.back());

    array.clear();
    fill(array, 300);
    for (std::uint32_t i = 0; i < 300; ++i)
        EXPECT_EQ(array.get(i).label, "bone" + std::to_string(i));
}

// The first slots take the order given; the entries keep their places, the later slots stay.
TEST(SkelegonEntryArray, PermuteReordersTheFirstSlotsAndMovesNoEntry) {
    SkelegonEntryArray array;
    const auto made = fill(array, 40);
    array.permute({2, 0, 1});
    EXPECT_EQ(&array.get(0), made[2]);
    EXPECT_EQ(&array.get(1), made[0]);
    EXPECT_EQ(&array.get(2), made[1]);
    EXPECT_EQ(array.get(0).label, "bone2");
    for (std::uint32_t i = 3; i < 40; ++i)
        EXPECT_EQ(&array.get(i), made[i]);

    // An order that is no reordering changes nothing, and each entry is still destroyed once.
    const std::vector<std::vector<std::uint32_t>> wrong = {
        {0, 0, 1}, {0, 3, 1}, std::vector<std::uint32_t>(41)}; // a slot twice, past the order, too long
    for (const auto &order : wrong) {
        EXPECT_THROW(array.permute(order), std::invalid_argument);
        EXPECT_EQ(&array.get(0), made[2]);
        EXPECT_EQ(&array.get(2), made[1]);
    }
    array.get(0).label = std::string(40, 'x'); // on the heap: a double destruction would show
    array.clear();
    EXPECT_EQ(array.count(), 0u);
}

TEST(SkelegonRefArray, BoxesReferToEntriesTheyDoNotOwn) {
    SkelegonEntryArray entries;
    const auto made = fill(entries, 3);
    {
        SkelegonRefArray selected;
        selected.append().entry = made[2];
        selected.append().entry = made[0];
        EXPECT_EQ(selected.get(0).entry->label, "bone2");
        EXPECT_EQ(selected.get(1).entry, &entries.get(0));
        EXPECT_EQ(selected.get(2).entry, nullptr); // the default box
        selected.clear();
    }
    // Clearing and destroying the boxes left the entries alone.
    EXPECT_EQ(entries.count(), 3u);
    EXPECT_EQ(entries.get(2).label, "bone2");
}

} // namespace
