// Object files shaped to make a careless loader quadratic, at 10,000 and 100,000 (layer
// numbers are 16 bits, so shapes of layers stop at 65,000): ten times the work must take about
// ten times as long. The test host's loader runs in this process; skelhost's subcommands run as
// a user runs them, their output thrown away. Where a shape's objects outgrow the processor's
// caches between 10,000 and 100,000, a third size shows the growth beyond them. Each load also
// reports its peak memory over the file's size (peak_over_file), loading from a file as a user
// does: the goal is at most 2.5 for every shape.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "bench/run_program.h"
#include "sim/lwo_file.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/temp_file.h"

namespace {

using B = support::LwoBuilder;

// n layers, each the parent of the next.
std::string layerChain(std::uint32_t n) {
    B b;
    for (std::uint32_t i = 0; i < n; ++i)
        b.layer(std::uint16_t(i), "L", i ? int(i - 1) : -1);
    return b.bytes();
}

// One layer, n POLS chunks of one polygon each, each followed by a PTAG naming it.
std::string polsChunks(std::uint32_t n) {
    B b;
    b.tags({"Bone"}).layer(0, "Body").points({{0, 0, 0}, {0, 1, 0}});
    for (std::uint32_t i = 0; i < n; ++i)
        b.polygons("BONE", {{0, 1}}).ptag(B::id("BONE"), {{i, 0}});
    return b.bytes();
}

// One layer, n weight maps of one point each.
std::string weightMaps(std::uint32_t n) {
    B b;
    b.layer(0, "Body").points({{0, 0, 0}});
    for (std::uint32_t i = 0; i < n; ++i)
        b.chunk("VMAP",
                B::u4(B::id("WGHT")) + B::u2(1) + B::s0("W" + std::to_string(i)) + B::vx(0) + B::f4(1));
    return b.bytes();
}

// One layer of n points.
std::string points(std::uint32_t n) {
    std::vector<std::array<float, 3>> list;
    for (std::uint32_t i = 0; i < n; ++i)
        list.push_back({float(i), 0, 0});
    return B().layer(0, "Body").points(list).bytes();
}

// One layer of n triangles over three points, the smallest polygons that have an area.
std::string triangles(std::uint32_t n) {
    return B()
        .layer(0, "Body")
        .points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .polygons("FACE", std::vector<std::vector<std::uint32_t>>(n, {0, 1, 2}))
        .bytes();
}

// One weight map with a value for each of n points.
std::string weights(std::uint32_t n) {
    std::string values;
    for (std::uint32_t i = 0; i < n; ++i)
        values += B::vx(i) + B::f4(0.5f);
    return B()
        .layer(0, "Body")
        .points(std::vector<std::array<float, 3>>(n))
        .chunk("VMAP", B::u4(B::id("WGHT")) + B::u2(1) + B::s0("W") + values)
        .bytes();
}

// One chain of n named skelegons, each continuing the one before.
std::string skelegonChain(std::uint32_t n) {
    std::vector<std::array<float, 3>> points;
    std::vector<std::vector<std::uint32_t>> bones;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> names;
    for (std::uint32_t i = 0; i <= n; ++i)
        points.push_back({0, float(i), 0});
    for (std::uint32_t i = 0; i < n; ++i) {
        bones.push_back({i, i + 1});
        names.push_back({i, 0});
    }
    return B()
        .tags({"Bone"})
        .layer(0, "Skeleton")
        .points(points)
        .polygons("BONE", bones)
        .ptag(B::id("BONE"), names)
        .bytes();
}

// n layers of one name: each object item takes the first free " (n)".
std::string layersOfOneName(std::uint32_t n) {
    B b;
    for (std::uint32_t i = 0; i < n; ++i)
        b.layer(std::uint16_t(i), "Part");
    return b.bytes();
}

// The peak memory of loading the file over its size.
double peakOverFile(const std::string &bytes) {
    const support::TempFile file(bytes);
    malloc_trim(0); // memory freed before is not counted as the load's
    const bench::PeakMemory memory;
    sim::Object object;
    std::string error;
    const bool loaded = sim::loadObject(file.path(), object, error);
    const double peak = memory.bytes();
    return loaded ? peak / double(bytes.size()) : -1;
}

void load(benchmark::State &state, std::string (*shape)(std::uint32_t)) {
    const std::string bytes = shape(std::uint32_t(state.range(0)));
    const double peak = peakOverFile(bytes);
    for (auto _ : state) {
        sim::Object object;
        std::string error;
        if (!sim::parseObject(bytes, "shape.lwo", object, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(object.layers.data());
        state.PauseTiming(); // freeing the object is not the load
        object = sim::Object{};
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_over_file"] = peak;
}

// skelhost with the arguments and the file, standard output and error to /dev/null.
void skelhost(benchmark::State &state, std::string (*shape)(std::uint32_t), std::vector<std::string> args) {
    const std::string bytes = shape(std::uint32_t(state.range(0)));
    support::TempFile file(bytes);
    args.insert(args.begin(), SKELHOST_PATH);
    args.insert(args.begin() + 2, file.path());
    for (auto _ : state) {
        if (bench::runProgram(args) != 0) {
            state.SkipWithError("skelhost failed");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void LoadLayerChain(benchmark::State &state) { load(state, layerChain); }
void LoadPolsChunks(benchmark::State &state) { load(state, polsChunks); }
void LoadWeightMaps(benchmark::State &state) { load(state, weightMaps); }
void LoadPoints(benchmark::State &state) { load(state, points); }
void LoadTriangles(benchmark::State &state) { load(state, triangles); }
void LoadWeights(benchmark::State &state) { load(state, weights); }
void LoadSkelegonChain(benchmark::State &state) { load(state, skelegonChain); }
void InspectSkelegonChain(benchmark::State &state) { skelhost(state, skelegonChain, {"inspect"}); }
void LayoutSceneLayersOfOneName(benchmark::State &state) {
    skelhost(state, layersOfOneName, {"layout-scene"});
}
void LayoutSceneLayerChain(benchmark::State &state) { skelhost(state, layerChain, {"layout-scene"}); }

BENCHMARK(LoadLayerChain)->Arg(6500)->Arg(65000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadPolsChunks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadWeightMaps)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadPoints)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadTriangles)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadWeights)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadSkelegonChain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(InspectSkelegonChain)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
BENCHMARK(LayoutSceneLayersOfOneName)
    ->Arg(6500)
    ->Arg(65000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
BENCHMARK(LayoutSceneLayerChain)
    ->Arg(6500)
    ->Arg(65000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

} // namespace
