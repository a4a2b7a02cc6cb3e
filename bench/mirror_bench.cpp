// The mirror's work on rigs of 1,000 to 8,000 pairs in one layer, every left skelegon selected:
// the pairs found, their settings read in one edit, and the writes made of them (not written).
// Each left skelegon holds a strength, a goal, heading limits and the layer's falloff type, and
// the right ones hold what mirroring gives already, so the writes are empty; the time must grow
// about linearly with the pairs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lwtool2/lwtool2.h"
#include "mirror/MST_CSkgMirror.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "skelegon/catalogue.h"

namespace {

void MirrorPlanAndWrites(benchmark::State &state) {
    const int pairs = static_cast<int>(state.range(0));
    sim::Host host{sim::App::Modeler};
    sim::Object object;
    object.filename = "/objects/rig.lwo";
    object.addLayer(0, "Skeleton");
    std::vector<std::string> left;
    for (int i = 0; i < pairs; ++i) {
        const std::string name = "Bone" + std::to_string(i);
        for (const char *side : {"_L", "_R"}) {
            const float x = static_cast<float>(object.polygons.size());
            const std::size_t polygon = object.addSkelegon(0, {x, 0, 0}, {x, 1, 0}, name + side);
            object.setTag(polygon, sim::fourcc("BNWT"), name + side);
            object.setTag(polygon, plainPropertyTagCode(prop::Strength), "50.000000");
            object.setTag(polygon, plainPropertyTagCode(prop::GoalItem), name + side + "_goal");
            object.setTag(polygon, plainPropertyTagCode(prop::FalloffType), "2");
            object.setTag(polygon, plainPropertyTagCode(prop::HLimitMin),
                          side[1] == 'L' ? "-0.500000" : "-1.200000");
            object.setTag(polygon, plainPropertyTagCode(prop::HLimitMax),
                          side[1] == 'L' ? "1.200000" : "0.500000");
        }
        left.push_back(name + "_L");
    }
    host.modeler().add(std::move(object));
    std::string error;
    if (!host.modeler().selectSkelegons(left, error) ||
        !lw::AcquireHostServices(false, host.global(), host.modCommand())) {
        state.SkipWithError(error.c_str());
        return;
    }
    PropertyStoreState scan;
    rescanSkelegons(scan);
    const MirrorSettings settings;
    std::size_t writes = 0;
    for (auto _ : state) {
        const MirrorPlan plan = planMirror(scan.store, settings);
        writes = mirrorTriples(scan.store, plan, settings).polygons.size();
        benchmark::DoNotOptimize(writes);
    }
    state.counters["writes"] = static_cast<double>(writes);
    state.SetComplexityN(pairs);
}

BENCHMARK(MirrorPlanAndWrites)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
