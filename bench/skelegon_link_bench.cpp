// Linking and descendant collection on large rigs, and the tools that rebuild their models at
// each rescan (the property editor's rescan, the renamer's advanced rename over every skelegon,
// the selector's tree of layers and chains):
// each must grow about linearly with the number of skelegons, 100,000 within 12 times 10,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "host/lwglobals.h"
#include "host/lwpanel.h"
#include "lwtool2/lwtool2.h"
#include "property_editor/MST_CSkgPropStore.h"
#include "renamer/MST_CSkgRename.h"
#include "selector/MST_CSkgSelPanel.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "skelegon/SkelegonRecord.h"

namespace {

// Printed with the machine's description, above the figures.
const bool g_context =
    (benchmark::AddCustomContext("goal", "each step at 100,000 skelegons within 12 times "
                                         "its 10,000 time (ten times the work)"),
     benchmark::AddCustomContext("rig", "chains of up to 12 that branch from earlier tails, "
                                        "in shuffled order"),
     true);

LWPntID point(std::uintptr_t id) { return reinterpret_cast<LWPntID>(id); }

// A rig of n skelegons: chains of up to 12 that branch from earlier tails, a few shared end
// points and duplicates, in shuffled order, with one root skelegon above all chain heads.
SkelegonRecordList rig(std::size_t n) {
    std::mt19937 random(7);
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> bones;
    std::uintptr_t nextPoint = 2;
    bones.push_back({1, nextPoint++}); // the root
    auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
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
        SkelegonRecord &record = list.append(point(head), point(tail));
        record.polygon = reinterpret_cast<LWPolID>(list.size());
    }
    return list;
}

void BM_LinkSkelegonRecords(benchmark::State &state) {
    SkelegonRecordList list = rig(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        linkSkelegonRecords(list);
        benchmark::DoNotOptimize(list.front()->children().data());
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
                if (list[p]->tailPoint() == list[q]->headPoint()) {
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
    std::size_t found = 0;
    for (auto _ : state) {
        auto below = collectDescendants(*list.front());
        benchmark::DoNotOptimize(below.data());
        found = below.size();
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectDescendants)->Arg(1000)->Arg(10000)->Arg(100000);

// ---- The tools over the test host's Modeler ----------------------------------------------

// The same shape of rig as a Modeler object: named skelegons that share their chain points,
// and when asked a weight map for every bone (as skinned rigs often have).
sim::Object meshRig(std::size_t n, bool weightMaps = false) {
    std::mt19937 random(7);
    sim::Object object;
    object.filename = "/objects/rig.lwo";
    object.addLayer(0, "Skeleton");
    std::vector<std::uint32_t> tails;
    auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    auto newPoint = [&] {
        const float x = float(random() % 1000), y = float(random() % 1000), z = float(random() % 1000);
        return object.addPoint(0, {x, y, z});
    };
    std::size_t bones = 0;
    while (bones < n) {
        std::uint32_t head = tails.empty() ? newPoint() : tails[pick(tails.size())];
        for (int i = 0; i < 12 && bones < n; ++i, ++bones) {
            const std::uint32_t tail = newPoint();
            object.addSkelegonBetween(0, head, tail, "Bone" + std::to_string(bones));
            if (weightMaps)
                object.weightMaps.push_back({"Weight" + std::to_string(bones), {}});
            tails.push_back(tail);
            head = tail;
        }
    }
    return object;
}

void showNothing(const char *, const char *) {}
int answerOk(const char *, const char *, const char *) { return 1; }
LWMessageFuncs g_messages = {showNothing, answerOk};

// A Modeler session over a rig of n skelegons, the module's services acquired from it.
struct Session {
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    explicit Session(std::size_t n, bool weightMaps = false) {
        host.provide(LWMESSAGEFUNCS_GLOBAL, &g_messages);
        modeler.add(meshRig(n, weightMaps));
        ok = lw::AcquireHostServices(false, host.global(), host.modCommand());
    }
    bool ok = false;
};

void BM_PropertyEditorRescan(benchmark::State &state) {
    Session session(static_cast<std::size_t>(state.range(0)));
    PropertyStoreState store;
    for (auto _ : state) {
        rescanSkelegons(store);
        benchmark::DoNotOptimize(store.store.all.count());
        state.PauseTiming();
        session.modeler.clearEdits();
        state.ResumeTiming();
    }
    if (!session.ok || store.store.all.count() != std::size_t(state.range(0)))
        state.SkipWithError("the rig was not scanned");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertyEditorRescan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The advanced rename of every skelegon of the rig, numbered by chain; duplicates are not
// checked (the template's 24 column letters repeat on a large rig).
void advancedRename(benchmark::State &state, int target, int order, bool registerAll) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    Session session(n);
    std::vector<LWPolID> registered;
    if (registerAll)
        for (std::size_t i = 0; i < n; ++i)
            registered.push_back(sim::Modeler::polygonId(i));
    CSkgRenameParam settings;
    settings.basedNameOn = settings.columnOn = settings.rowOn = true;
    settings.target = target;
    settings.order = order;
    settings.overlapCheck = false;
    bool renamed = session.ok;
    for (auto _ : state) {
        renamed = renameAdvanced(settings, registered) && renamed;
        state.PauseTiming();
        session.modeler.clearEdits();
        state.ResumeTiming();
    }
    if (!renamed)
        state.SkipWithError("the rig was not renamed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Target "All", ordered by position.
void BM_RenamerAdvancedRename(benchmark::State &state) { advancedRename(state, targetAll, orderX, false); }
BENCHMARK(BM_RenamerAdvancedRename)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every skelegon registered, in list order, with its children: each head taken through an
// earlier one must not be walked again.
void BM_RenamerRegistrationAndChildren(benchmark::State &state) {
    advancedRename(state, targetRegistrationAndChildren, orderRegistration, true);
}
BENCHMARK(BM_RenamerRegistrationAndChildren)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void selectorTreeBuild(benchmark::State &state, bool weightMaps) {
    Session session(static_cast<std::size_t>(state.range(0)), weightMaps);
    auto tool = std::make_unique<CSkgSelPanel>();
    for (auto _ : state) {
        buildTrees(*tool);
        benchmark::DoNotOptimize(tool->root.firstChild);
        state.PauseTiming();
        session.modeler.clearEdits();
        state.ResumeTiming();
    }
    if (!session.ok || tool->polygons.size() != std::size_t(state.range(0)))
        state.SkipWithError("the rig's tree was not built");
    // The rows below "[Top]": the layers and the skelegons they reach, and the weight maps.
    std::size_t rows = 0;
    std::vector<const SkelegonTreeNode *> open{tool->root.firstChild};
    while (!open.empty()) {
        const SkelegonTreeNode *node = open.back();
        open.pop_back();
        if (const SkelegonTreeNode *first = node->firstChild) {
            const SkelegonTreeNode *child = first;
            do {
                rows += child->entry && child->entry->label != "[WMaps]";
                open.push_back(child);
                child = child->nextSibling;
            } while (child != first);
        }
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SelectorTreeBuild(benchmark::State &state) { selectorTreeBuild(state, false); }
BENCHMARK(BM_SelectorTreeBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same rig with a weight map for every bone: as many more rows under "[WMaps]".
void BM_SelectorTreeBuildWithWeightMaps(benchmark::State &state) { selectorTreeBuild(state, true); }
BENCHMARK(BM_SelectorTreeBuildWithWeightMaps)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
