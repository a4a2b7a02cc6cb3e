// Skelegon records: linking by shared point ids, descendants and ancestors, closed chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "skelegon/SkelegonKeySort.h"
#include "skelegon/SkelegonRecord.h"

namespace {

LWPntID point(std::uintptr_t id) { return reinterpret_cast<LWPntID>(id); }

struct Bone {
    const char *name;
    std::uintptr_t head, tail; // point ids; 0 is none
};

// Unlinked records named and pointed as given, in the given order.
SkelegonRecordList records(const std::vector<Bone> &bones) {
    SkelegonRecordList list;
    for (const Bone &bone : bones) {
        SkelegonRecord &record = list.append(point(bone.head), point(bone.tail));
        record.polygon = reinterpret_cast<LWPolID>(list.size());
        record.name = bone.name;
    }
    return list;
}

std::string nameOf(const SkelegonRecord *record) { return record ? record->name : "-"; }

std::vector<std::string> names(const std::vector<SkelegonRecord *> &list) {
    std::vector<std::string> result;
    for (const SkelegonRecord *record : list)
        result.push_back(nameOf(record));
    return result;
}

const SkelegonRecord &find(const SkelegonRecordList &list, const std::string &name) {
    for (const auto &record : list)
        if (record->name == name)
            return *record;
    throw std::runtime_error("no record " + name);
}

using Names = std::vector<std::string>;

// The links of every record, "name: parent | children", in list order.
// The list answers a record's place and children as the record does.
Names links(const SkelegonRecordList &list) {
    Names result;
    for (const auto &record : list) {
        std::string line = record->name + ": " + nameOf(record->parent()) + " |";
        for (const SkelegonRecord *child : record->children())
            line += " " + child->name;
        result.push_back(line);
        const std::size_t at = list.indexOf(record.get());
        EXPECT_EQ(at, record->index());
        const SkelegonChildren mine = record->children(), listed = list.childrenOf(at);
        EXPECT_TRUE(std::equal(mine.begin(), mine.end(), listed.begin(), listed.end())) << line;
    }
    return result;
}

struct LinkCase {
    const char *what;
    std::vector<Bone> bones;
    Names links;
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.what; }

class Linking : public ::testing::TestWithParam<LinkCase> {};

// The list's compact copy of a record's parent: its index, or -1.
long parentIndex(const SkelegonRecordList &list, std::size_t i) {
    const std::uint32_t *parents = list.parentIndices();
    if (!parents)
        return -2; // not linked
    return parents[i] == SkelegonRecordList::kNoParent ? -1 : long(parents[i]);
}

TEST_P(Linking, ParentsAndChildrenFollowSharedPointIds) {
    SkelegonRecordList list = records(GetParam().bones);
    linkSkelegonRecords(list);
    EXPECT_EQ(links(list), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Linking,
    ::testing::Values(LinkCase{"a chain given out of order",
                               {{"P3", 3, 4}, {"P1", 1, 2}, {"P2", 2, 3}},
                               {"P3: P2 |", "P1: - | P2", "P2: P1 | P3"}},
                      LinkCase{"two tails at one point: the later in the list is the parent",
                               {{"A", 1, 5}, {"B", 2, 5}, {"C", 5, 6}},
                               {"A: - | C", "B: - | C", "C: B |"}},
                      LinkCase{"the same, listed the other way round",
                               {{"B", 2, 5}, {"A", 1, 5}, {"C", 5, 6}},
                               {"B: - | C", "A: - | C", "C: A |"}},
                      LinkCase{"children in list order",
                               {{"c2", 1, 3}, {"root", 0x10, 1}, {"c1", 1, 2}, {"c3", 1, 4}},
                               {"c2: root |", "root: - | c2 c1 c3", "c1: root |", "c3: root |"}},
                      LinkCase{"a closed chain and a skelegon from a point to itself",
                               {{"A", 1, 2}, {"B", 2, 1}, {"S", 7, 7}},
                               {"A: B | B", "B: A | A", "S: S | S"}},
                      LinkCase{"duplicates share both points",
                               {{"R", 1, 2}, {"D1", 2, 3}, {"D2", 2, 3}, {"T", 3, 4}},
                               {"R: - | D1 D2", "D1: R | T", "D2: R | T", "T: D2 |"}},
                      LinkCase{"a missing point links through nothing",
                               {{"A", 0, 1}, {"B", 1, 0}, {"C", 0, 0}},
                               {"A: - | B", "B: A |", "C: - |"}}));

TEST(SkelegonRecords, LinkingAgainReplacesTheLinks) {
    SkelegonRecordList list = records({{"A", 1, 2}, {"B", 2, 3}});
    linkSkelegonRecords(list);
    list.setPoints(1, point(9), point(3));               // B moved away from A
    EXPECT_EQ(links(list), (Names{"A: - |", "B: - |"})); // unlinked until linked again
    EXPECT_EQ(list[1]->headPoint(), point(9));
    linkSkelegonRecords(list);
    linkSkelegonRecords(list);
    EXPECT_EQ(links(list), (Names{"A: - |", "B: - |"}));
}

// The records live in one array: a list that moves keeps its links; a record added after
// linking unlinks them all until the list is linked again.
TEST(SkelegonRecords, AMovedListKeepsItsLinksAndAnAddedRecordUnlinksThem) {
    SkelegonRecordList list = records({{"A", 1, 2}, {"B", 2, 3}, {"C", 3, 4}});
    linkSkelegonRecords(list);
    SkelegonRecordList moved = std::move(list);
    EXPECT_EQ(links(moved), (Names{"A: - | B", "B: A | C", "C: B |"}));
    EXPECT_EQ(names(collectDescendants(*moved[0])), (Names{"B", "C"}));
    EXPECT_EQ(parentIndex(moved, 2), 1);
    SkelegonRecord &d = moved.append(point(4), nullptr);
    d.name = "D";
    EXPECT_EQ(links(moved), (Names{"A: - |", "B: - |", "C: - |", "D: - |"}));
    EXPECT_EQ(moved.parentIndices(), nullptr);
    EXPECT_EQ(names(collectDescendants(*moved[0])), Names{});
    linkSkelegonRecords(moved);
    EXPECT_EQ(links(moved), (Names{"A: - | B", "B: A | C", "C: B | D", "D: C |"}));
    // A copy of a record is not in the list: its walks still follow the list's links.
    const SkelegonRecord copy = *moved[1];
    EXPECT_EQ(names(collectDescendants(copy)), (Names{"C", "D"}));
    EXPECT_EQ(names(collectAncestors(copy)), (Names{"A"}));
}

// Room that fits keeps the links; room that moves the array unlinks, as an added record does.
TEST(SkelegonRecords, ReservingRoomUnlinksOnlyWhenTheRecordsMove) {
    SkelegonRecordList list = records({{"A", 1, 2}, {"B", 2, 3}});
    linkSkelegonRecords(list);
    list.reserve(list.size());
    EXPECT_EQ(links(list), (Names{"A: - | B", "B: A |"}));
    list.reserve(1000);
    EXPECT_EQ(links(list), (Names{"A: - |", "B: - |"}));
    EXPECT_EQ(list[1]->headPoint(), point(2)); // the points stay
    linkSkelegonRecords(list);
    EXPECT_EQ(links(list), (Names{"A: - | B", "B: A |"}));
}

TEST(SkelegonRecords, DescendantsAreBreadthFirst) {
    SkelegonRecordList list = records({{"a2", 4, 6},
                                       {"b1", 3, 5},
                                       {"a1", 2, 4},
                                       {"b", 1, 3},
                                       {"a", 1, 2},
                                       {"root", 0x10, 1},
                                       {"other", 0x20, 0x21}});
    linkSkelegonRecords(list);
    // Children in list order (b before a), then the grandchildren in their parents' order.
    EXPECT_EQ(names(collectDescendants(find(list, "root"))), (Names{"b", "a", "b1", "a1", "a2"}));
    EXPECT_EQ(names(collectDescendants(find(list, "a"))), (Names{"a1", "a2"}));
    EXPECT_EQ(names(collectDescendants(find(list, "a2"))), Names{});
    EXPECT_EQ(names(collectAncestors(find(list, "a2"))), (Names{"a1", "a", "root"}));
    EXPECT_EQ(names(collectAncestors(find(list, "root"))), Names{});
    // Walks number the records they meet; the numbers run out and start again. The whole rig is
    // walked every 256 walks, the a chain met by nothing else in between.
    for (int i = 0; i < 640; ++i) {
        if (i % 128 == 0)
            ASSERT_EQ(names(collectDescendants(find(list, "root"))), (Names{"b", "a", "b1", "a1", "a2"}))
                << i;
        else
            ASSERT_EQ(names(collectDescendants(find(list, "b"))), (Names{"b1"})) << i;
        ASSERT_EQ(names(collectAncestors(find(list, "b1"))), (Names{"b", "root"})) << i;
    }
}

TEST(SkelegonRecords, WalksOverClosedChainsEnd) {
    // x leads into the loop a -> b -> c -> a; d hangs off b; s starts and ends at one point.
    SkelegonRecordList list =
        records({{"x", 0x10, 1}, {"a", 1, 2}, {"b", 2, 3}, {"c", 3, 1}, {"d", 3, 4}, {"s", 7, 7}});
    linkSkelegonRecords(list);
    EXPECT_EQ(names(collectDescendants(find(list, "a"))), (Names{"b", "c", "d"}));
    EXPECT_EQ(names(collectDescendants(find(list, "x"))), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(names(collectDescendants(find(list, "s"))), Names{});
    // c is the parent of a (it comes after x in the list).
    EXPECT_EQ(names(collectAncestors(find(list, "a"))), (Names{"c", "b"}));
    EXPECT_EQ(names(collectAncestors(find(list, "d"))), (Names{"b", "a", "c"}));
    EXPECT_EQ(names(collectAncestors(find(list, "s"))), Names{});
}

TEST(SkelegonRecords, ARecordReachedTwiceIsListedOnce) {
    // Duplicated skelegons make two ways down to t, and to everything below it.
    SkelegonRecordList list = records({{"r", 1, 2}, {"d1", 2, 3}, {"d2", 2, 3}, {"t", 3, 4}, {"u", 4, 5}});
    linkSkelegonRecords(list);
    EXPECT_EQ(names(collectDescendants(find(list, "r"))), (Names{"d1", "d2", "t", "u"}));
}

// ---- The walks, with their answers written out -------------------------------------------

struct WalkCase {
    const char *what;
    std::vector<Bone> bones;
    const char *from;
    Names descendants, ancestors;
};

void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.what; }

class Walks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walks, DescendantsAndAncestors) {
    SkelegonRecordList list = records(GetParam().bones);
    linkSkelegonRecords(list);
    const SkelegonRecord &from = find(list, GetParam().from);
    EXPECT_EQ(names(collectDescendants(from)), GetParam().descendants);
    EXPECT_EQ(names(collectAncestors(from)), GetParam().ancestors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Walks,
    ::testing::Values(
        WalkCase{"breadth first across branches, children in list order",
                 {{"root", 0x10, 1}, {"a", 1, 2}, {"b", 1, 3}, {"a1", 2, 4}, {"b1", 3, 5}, {"a2", 4, 6}},
                 "root",
                 {"a", "b", "a1", "b1", "a2"},
                 {}},
        WalkCase{"from a leaf: up to the root",
                 {{"root", 0x10, 1}, {"a", 1, 2}, {"b", 1, 3}, {"a1", 2, 4}, {"b1", 3, 5}, {"a2", 4, 6}},
                 "a2",
                 {},
                 {"a1", "a", "root"}},
        WalkCase{"two tails at one point: both lead down, the later is the parent",
                 {{"A", 1, 5}, {"B", 2, 5}, {"C", 5, 6}, {"D", 6, 7}},
                 "A",
                 {"C", "D"},
                 {}},
        WalkCase{"two tails at one point, walked up from below",
                 {{"A", 1, 5}, {"B", 2, 5}, {"C", 5, 6}, {"D", 6, 7}},
                 "D",
                 {},
                 {"C", "B"}},
        WalkCase{"a loop entered from outside, walked from inside it",
                 {{"x", 0x10, 1}, {"a", 1, 2}, {"b", 2, 3}, {"c", 3, 1}},
                 "b",
                 {"c", "a"},
                 {"a", "c"}},
        WalkCase{"a skelegon from a point to itself", {{"s", 7, 7}, {"t", 7, 8}}, "s", {"t"}, {}},
        WalkCase{"duplicates: two ways down, each record once",
                 {{"r", 1, 2}, {"d1", 2, 3}, {"d2", 2, 3}, {"t", 3, 4}},
                 "r",
                 {"d1", "d2", "t"},
                 {}},
        WalkCase{"duplicates, walked up: through the later duplicate",
                 {{"r", 1, 2}, {"d1", 2, 3}, {"d2", 2, 3}, {"t", 3, 4}},
                 "t",
                 {},
                 {"d2", "r"}},
        WalkCase{"a missing point ends the walk", {{"A", 0, 1}, {"B", 1, 0}, {"C", 0, 0}}, "B", {}, {"A"}}));

// ---- The fast linking against the plain pairwise description ------------------------------

// The links by the plain rule, by list index: every pair of records compared.
struct PlainLinks {
    std::vector<long> parent;
    std::vector<std::vector<long>> children;
};

PlainLinks pairwiseLink(const SkelegonRecordList &list) {
    PlainLinks links{std::vector<long>(list.size(), -1), std::vector<std::vector<long>>(list.size())};
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (list[p]->tailPoint() && list[p]->tailPoint() == list[q]->headPoint()) {
                links.children[p].push_back(long(q));
                links.parent[q] = long(p);
            }
    return links;
}

// A random rig: chains that branch, share end points, close into loops, repeat a skelegon or
// miss a point, in shuffled order.
std::vector<Bone> randomRig(std::mt19937 &random, std::size_t n) {
    std::vector<Bone> bones;
    std::uintptr_t nextPoint = 1;
    auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
    auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    while (bones.size() < n) {
        if (!bones.empty() && chance(0.05)) {
            bones.push_back(bones[pick(bones.size())]); // a duplicate
            continue;
        }
        Bone bone{"", 0, 0};
        bone.head = !bones.empty() && chance(0.7) ? bones[pick(bones.size())].tail : nextPoint++;
        bone.tail = !bones.empty() && chance(0.1) ? bones[pick(bones.size())].head : nextPoint++;
        if (chance(0.02))
            (chance(0.5) ? bone.head : bone.tail) = 0;
        bones.push_back(bone);
    }
    std::shuffle(bones.begin(), bones.end(), random);
    return bones;
}

// Descendants by the plain rule: breadth-first over the pairwise children, each record once,
// never the record itself.
std::vector<long> pairwiseDescendants(const PlainLinks &links, long from) {
    std::vector<long> queue, met{from};
    for (long child : links.children[std::size_t(from)])
        if (std::find(met.begin(), met.end(), child) == met.end()) {
            met.push_back(child);
            queue.push_back(child);
        }
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (long child : links.children[std::size_t(queue[i])])
            if (std::find(met.begin(), met.end(), child) == met.end()) {
                met.push_back(child);
                queue.push_back(child);
            }
    return queue;
}

// Point ids as hosts give them: small numbers, addresses that share their low bits, and ids
// spread over more than 32 bits.
struct Ids {
    const char *what;
    std::uintptr_t (*id)(std::uintptr_t);
};
const Ids kSpreads[] = {
    {"small", [](std::uintptr_t k) { return k; }},
    {"aligned", [](std::uintptr_t k) { return k ? 0x7f3a00001000u + 48 * k : 0; }},
    {"wide", [](std::uintptr_t k) { return k ? (std::uintptr_t{k % 5} << 40) + (k / 5 << 4) + 8 : 0; }},
};

std::vector<Bone> spread(std::vector<Bone> bones, const Ids &ids) {
    for (Bone &bone : bones)
        bone.head = ids.id(bone.head), bone.tail = ids.id(bone.tail);
    return bones;
}

// The list index of a record of the list; -1 for none.
long indexIn(const SkelegonRecordList &list, const SkelegonRecord *record) {
    if (!record)
        return -1;
    const long at = long(record - list[0].get());
    return at >= 0 && std::size_t(at) < list.size() && list[std::size_t(at)].get() == record ? at : -2;
}

std::vector<long> indices(const SkelegonRecordList &list, const SkelegonChildren &of) {
    std::vector<long> result;
    for (const SkelegonRecord *record : of)
        result.push_back(indexIn(list, record));
    return result;
}

TEST(SkelegonRecords, FastLinkingMatchesThePairwiseDescription) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 300; ++round) {
        const std::size_t n = round < 290 ? 1 + round % 60 : 300;
        const Ids &ids = kSpreads[round % 3];
        SkelegonRecordList fast = records(spread(randomRig(random, n), ids));
        linkSkelegonRecords(fast);
        const PlainLinks plain = pairwiseLink(fast);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + " (" + ids.what + " ids), record " +
                         std::to_string(i));
            ASSERT_EQ(indexIn(fast, fast[i]->parent()), plain.parent[i]);
            ASSERT_EQ(parentIndex(fast, i), plain.parent[i]);
            ASSERT_EQ(indices(fast, fast[i]->children()), plain.children[i]);
            std::vector<long> below;
            for (const SkelegonRecord *record : collectDescendants(*fast[i]))
                below.push_back(indexIn(fast, record));
            ASSERT_EQ(below, pairwiseDescendants(plain, long(i)));
            // The ancestors parent by parent.
            const auto above = collectAncestors(*fast[i]);
            for (std::size_t k = 0; k < above.size(); ++k)
                ASSERT_EQ(above[k], k == 0 ? fast[i]->parent() : above[k - 1]->parent());
        }
    }
}

// A rig large enough to be linked on several threads, against the same rule grouped by point:
// each record's children are the records whose head is its tail, in list order, and a
// record's parent is the last of the records whose tail is its head.
TEST(SkelegonRecords, ALargeRigLinksAsTheRuleSays) {
    std::mt19937 random(7);
    const std::vector<Bone> rig = randomRig(random, 50000);
    for (const Ids &ids : kSpreads) {
        SCOPED_TRACE(ids.what);
        SkelegonRecordList fast = records(spread(rig, ids));
        linkSkelegonRecords(fast);
        std::map<LWPntID, std::vector<long>> byHead, byTail;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            if (fast[i]->headPoint())
                byHead[fast[i]->headPoint()].push_back(long(i));
            if (fast[i]->tailPoint())
                byTail[fast[i]->tailPoint()].push_back(long(i));
        }
        std::size_t linked = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            const SkelegonRecord &record = *fast[i];
            const auto heads = record.tailPoint() ? byHead.find(record.tailPoint()) : byHead.end();
            const auto tails = record.headPoint() ? byTail.find(record.headPoint()) : byTail.end();
            ASSERT_EQ(indices(fast, record.children()),
                      heads == byHead.end() ? std::vector<long>{} : heads->second)
                << "record " << i;
            ASSERT_EQ(indexIn(fast, record.parent()), tails == byTail.end() ? -1 : tails->second.back())
                << "record " << i;
            ASSERT_EQ(parentIndex(fast, i), indexIn(fast, record.parent())) << "record " << i;
            linked += record.parent() != nullptr;
        }
        EXPECT_GT(linked, fast.size() / 2); // the rig is mostly chains
        // Descendants of some records, breadth-first over the same children, each once.
        for (std::size_t from = 0; from < fast.size(); from += 1237) {
            std::vector<long> expected;
            std::vector<bool> met(fast.size());
            met[from] = true;
            auto visit = [&](std::size_t i) {
                const auto heads = fast[i]->tailPoint() ? byHead.find(fast[i]->tailPoint()) : byHead.end();
                if (heads != byHead.end())
                    for (long child : heads->second)
                        if (!met[std::size_t(child)]) {
                            met[std::size_t(child)] = true;
                            expected.push_back(child);
                        }
            };
            visit(from);
            for (std::size_t k = 0; k < expected.size(); ++k)
                visit(std::size_t(expected[k]));
            std::vector<long> below;
            for (const SkelegonRecord *record : collectDescendants(*fast[from]))
                below.push_back(indexIn(fast, record));
            ASSERT_EQ(below, expected) << "descendants of record " << from;
        }
    }
}

// Numbering and ordering keys by value, as linking groups point ids: dense ids, ids that share
// their low bits and ids spread over more than 32 bits, each against a plain numbering of the
// sorted keys and a plain stable sort.
TEST(SkelegonRecords, KeysAreNumberedAndOrderedByValue) {
    std::mt19937 random(99);
    const std::uint64_t scales[] = {1, 48, std::uint64_t{1} << 36};
    for (int round = 0; round < 60; ++round) {
        std::vector<std::uint64_t> keys(std::size_t(random() % 200));
        for (std::uint64_t &key : keys)
            key = 0x1000 + scales[round % 3] * (random() % (round % 2 ? 50 : 5000));
        std::vector<std::uint64_t> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::vector<std::uint32_t> plain;
        for (std::uint64_t key : keys)
            plain.push_back(
                std::uint32_t(std::lower_bound(sorted.begin(), sorted.end(), key) - sorted.begin()));
        ASSERT_EQ(rankKeys(keys), plain) << "round " << round;
        std::vector<std::uint32_t> order(keys.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        ASSERT_EQ(orderKeys(keys), order) << "round " << round;
    }
}

// ---- Built from the mesh, inside the edit handle's open edit --------------------------------

struct BuildTest : ::testing::Test {
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Object &object = modeler.add({});

    void SetUp() override { ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand())); }

    // As the renamer does: open the edit, list every skelegon, build, end the edit.
    SkelegonRecordList build() {
        lw::mod::Edit edit(lw::mod::kModeGlobal);
        SkelegonRecordList records =
            buildSkelegonRecords(edit, lw::mod::skelegon::listed(edit, lw::mod::kAllLayers));
        edit.commit();
        return records;
    }
};

TEST_F(BuildTest, RecordsCarryTheMeshAndLinkByPointNotByPosition) {
    object.addLayer(0);
    object.addLayer(1);
    const std::uint32_t hip = object.addPoint(0, {0, 0, 0}), waist = object.addPoint(0, {0, 1, 0}),
                        neck = object.addPoint(0, {0, 2.5f, 0});
    // A second point where the spine ends: touching, but not the same point.
    const std::uint32_t touching = object.addPoint(0, {0, 2.5f, 0}), hand = object.addPoint(0, {1, 2.5f, 0});
    object.addPolygon(sim::kFace, 0, {hip, waist, neck});
    object.addSkelegonBetween(0, waist, neck, "Spine"); // listed before its parent
    object.addSkelegonBetween(0, hip, waist, "Hip");
    object.addSkelegonBetween(0, touching, hand, "");                  // an empty name tag
    object.addSkelegonBetween(0, neck, object.addPoint(0, {0, 3, 0})); // no name tag
    object.addSkelegon(1, {5, 0, 0}, {5, 1, 0}, "A");

    const SkelegonRecordList records = build();
    // The spine's one child is the record without a name.
    EXPECT_EQ(links(records), (Names{"Spine: Hip | ", "Hip: - | Spine", ": - |", ": Spine |", "A: - |"}));
    ASSERT_EQ(records.size(), 5u);
    const SkelegonRecord &spine = *records[0], &arm = *records[2];
    EXPECT_EQ(spine.polygon, sim::Modeler::polygonId(1));
    EXPECT_EQ(spine.headPoint(), sim::Modeler::pointId(waist));
    EXPECT_EQ(spine.tailPoint(), sim::Modeler::pointId(neck));
    EXPECT_EQ(spine.headPosition, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(spine.tailPosition, (std::array<double, 3>{0, 2.5, 0}));
    EXPECT_EQ(arm.headPosition, spine.tailPosition);
    EXPECT_EQ(arm.parent(), nullptr);
    EXPECT_EQ(records[3]->parent(), &spine); // the unnamed one starts at the spine's own tail
    for (const auto &record : records) {
        EXPECT_EQ(record->column, 0u);
        EXPECT_EQ(record->row, 0u);
    }
    EXPECT_FALSE(modeler.editOpen());
}

TEST_F(BuildTest, APolygonWithoutInformationKeepsItsNameAndLinksToNothing) {
    object.addLayer(0);
    const std::uint32_t a = object.addPoint(0, {0, 0, 0}), b = object.addPoint(0, {0, 1, 0}),
                        c = object.addPoint(0, {0, 2, 0});
    object.addSkelegonBetween(0, a, b, "Upper");
    object.addSkelegonBetween(0, b, c, "Lower");
    lw::mod::Edit edit(lw::mod::kModeGlobal);
    const lw::mod::PolygonList polygons = lw::mod::skelegon::listed(edit, lw::mod::kAllLayers);
    modeler.faults.polyInfoNull = 0;
    const SkelegonRecordList records = buildSkelegonRecords(edit, polygons);
    edit.commit();
    EXPECT_EQ(links(records), (Names{"Upper: - |", "Lower: - |"}));
    EXPECT_EQ(records[0]->headPoint(), nullptr);
    EXPECT_EQ(records[0]->tailPosition, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(records[1]->headPoint(), sim::Modeler::pointId(b));
}

TEST_F(BuildTest, PositionsAreKeptWhateverThePointQueryAnswers) {
    object.addLayer(0);
    object.addSkelegon(0, {1, 2, 3}, {4, 5, 6}, "Arm");
    modeler.faults.pointPos = 1; // a host whose query answers non-zero after filling
    const SkelegonRecordList records = build();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->headPosition, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(records[0]->tailPosition, (std::array<double, 3>{4, 5, 6}));
}

TEST_F(BuildTest, WithoutAnOpenEditNothingIsRead) {
    object.addLayer(0);
    object.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Bone");
    lw::mod::Edit edit(lw::mod::kModeGlobal);
    edit.commit();
    EXPECT_TRUE(buildSkelegonRecords(edit, {sim::Modeler::polygonId(0)}).empty());
    EXPECT_EQ(modeler.edits().size(), 1u);
}

} // namespace
