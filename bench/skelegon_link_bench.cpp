// Linking and descendant collection on large rigs: both must grow about linearly with the
// number of skelegons.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "skelegon/SkelegonRecord.h"

namespace {

LWPntID point(std::uintptr_t id) { return reinterpret_cast<LWPntID>(id); }

// A rig of n skelegons: chains of up to 12 that branch from earlier tails, a few shared end
// points and duplicates, in shuffled order, with one root skelegon above all chain heads.
SkelegonRecordList rig(std::size_t n) {
    std::mt19937 random(7);
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> bones;
    std::uintptr_t nextPoint = 2;
    bones.push_back({1, nextPoint++}); // the root
    auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    while (bones.size() < n) {
        std::uintptr_t head = bones[pick(bones.size())].second;
        for (int i = 0; i < 12 && bones.size() < n; ++i) {
            const unsigned roll = random() % 100;
            std::uintptr_t tail = roll < 2 ? bones[pick(bones.size())].second : nextPoint++;
            bones.push_back({head, tail});
            if (roll == 2 && bones.size() < n)
                bones.push_back({head, tail}); // a duplicate
            head = tail;
        }
    }
    std::shuffle(bones.begin() + 1, bones.end(), random);
    SkelegonRecordList list;
    list.reserve(bones.size());
    for (const auto &[head, tail] : bones) {
        SkelegonRecord &record = list.append();
        record.polygon = reinterpret_cast<LWPolID>(list.size());
        record.headPoint = point(head);
        record.tailPoint = point(tail);
    }
    return list;
}

void BM_LinkSkelegonRecords(benchmark::State &state) {
    SkelegonRecordList list = rig(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        linkSkelegonRecords(list);
        benchmark::DoNotOptimize(list.front()->children.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkSkelegonRecords)->Arg(1000)->Arg(10000)->Arg(100000);

// The plain pairwise rule, for comparison: one comparison per pair of skelegons.
void BM_PairwiseLinkForComparison(benchmark::State &state) {
    SkelegonRecordList list = rig(static_cast<std::size_t>(state.range(0)));
    std::vector<std::vector<SkelegonRecord *>> children(list.size());
    std::vector<SkelegonRecord *> parent(list.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            parent[i] = nullptr;
            children[i].clear();
        }
        for (std::size_t p = 0; p < list.size(); ++p)
            for (std::size_t q = 0; q < list.size(); ++q)
                if (list[p]->tailPoint == list[q]->headPoint) {
                    children[p].push_back(list[q].get());
                    parent[q] = list[p].get();
                }
        benchmark::DoNotOptimize(children.front().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PairwiseLinkForComparison)->Arg(1000)->Arg(10000);

// The root's descendants are the whole rig.
void BM_CollectDescendants(benchmark::State &state) {
    SkelegonRecordList list = rig(static_cast<std::size_t>(state.range(0)));
    linkSkelegonRecords(list);
    for (auto _ : state) {
        auto below = collectDescendants(*list.front());
        benchmark::DoNotOptimize(below.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectDescendants)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace
