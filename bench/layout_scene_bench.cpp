// Loading an object into the test host's Layout scene: many layers of one name (each item named
// with the first free " (n)") and a long chain of parented layers must grow about linearly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/layout.h"

namespace {

std::vector<sim::Layout::FileLayer> layers(int count, bool chain) {
    std::vector<sim::Layout::FileLayer> out;
    for (int i = 0; i < count; ++i)
        out.push_back({i, chain ? "L" + std::to_string(i) : "Part", {}, chain ? i - 1 : -1});
    return out;
}

void load(benchmark::State &state, bool chain) {
    const auto file = layers(static_cast<int>(state.range(0)), chain);
    for (auto _ : state) {
        sim::Host host(sim::App::Layout);
        benchmark::DoNotOptimize(host.layout().loadObject("/rigs/Rig.lwo", file, false));
    }
    state.SetComplexityN(state.range(0));
}

void LayersOfOneName(benchmark::State &state) { load(state, false); }
void LayerChain(benchmark::State &state) { load(state, true); }

BENCHMARK(LayersOfOneName)->RangeMultiplier(2)->Range(1000, 8000)->Complexity();
BENCHMARK(LayerChain)->RangeMultiplier(2)->Range(1000, 8000)->Complexity();

} // namespace
