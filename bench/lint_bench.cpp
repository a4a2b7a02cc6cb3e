// The rig linter over large rigs, at 12,500 to 100,000 skelegons: the time must stay under a
// second at 100,000 and grow about linearly. A rig is chains of ten skelegons with names, weight
// maps, a strength and a parent each, and on every chain's last bone a goal and a stored twist
// that has no effect (two warnings a chain).
//   LintObject: the rules over an object already read (every name its own);
//   LintFile:   the whole file read and linted. A file's polygon tags hold at most 65,536
//               texts, so its rig repeats its names in layers of 25,000 skelegons, and each
//               later layer's skelegons are found to share the first layer's names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "tools/lint/rig_lint.h"

namespace {

constexpr std::size_t kChain = 10, kLayer = 25000;

std::uint32_t tagCode(int property) { return sim::fourcc("sg1\0") + static_cast<std::uint32_t>(property); }

struct Rig {
    LwoObject object;
    std::vector<std::string> weightMaps;
};

const Rig &rigObject(std::size_t n) {
    static std::map<std::size_t, Rig> made;
    if (auto found = made.find(n); found != made.end())
        return found->second;
    Rig &rig = made[n];
    LwoObject &o = rig.object;
    o.path = "/rigs/Rig.lwo";
    o.layers.emplace_back();
    LwoLayer &layer = o.layers.back();
    layer.name = "Skeleton";
    auto text = [&](const std::string &t) {
        o.tags.push_back(t);
        return static_cast<std::uint32_t>(o.tags.size() - 1);
    };
    const std::uint32_t strength = text("50.000000"), twist = text("50.000000");
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = "Bone_" + std::to_string(i);
        const std::uint32_t named = text(name);
        rig.weightMaps.push_back(name);
        const auto head =
            static_cast<std::uint32_t>(i % kChain == 0 ? layer.points.size() : layer.points.size() - 1);
        if (i % kChain == 0)
            layer.points.push_back({float(i), 0, 0});
        layer.points.push_back({float(i), float(i % kChain + 1), 0});
        const auto tail = static_cast<std::uint32_t>(layer.points.size() - 1);
        const LwoPolygonTag bone{sim::fourcc("BONE"), named}, map{sim::fourcc("BNWT"), named},
            strong{tagCode(31), strength};
        if (i % kChain == 0)
            layer.bones.append({head, tail}, {bone, map, strong});
        else if (i % kChain < kChain - 1)
            layer.bones.append({head, tail}, {bone, map, strong, {tagCode(51), named - 1}});
        else
            layer.bones.append({head, tail}, {bone,
                                              map,
                                              strong,
                                              {tagCode(51), named - 1},
                                              {tagCode(55), text(name + "_goal")},
                                              {tagCode(49), twist}});
    }
    return rig;
}

std::string rigFile(std::size_t n) {
    static std::map<std::size_t, std::string> made;
    if (auto found = made.find(n); found != made.end())
        return found->second;
    sim::Object o;
    std::uint32_t head = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int number = static_cast<int>(i / kLayer);
        if (i % kLayer == 0)
            o.addLayer(number, "Skeleton" + std::to_string(number));
        const float x = static_cast<float>(i / kChain), y = static_cast<float>(i % kChain);
        if (i % kChain == 0)
            head = o.addPoint(number, {x, y, 0});
        const std::uint32_t tail = o.addPoint(number, {x, y + 1, 0});
        const std::size_t k = i % kLayer;
        const std::string name = "Bone_" + std::to_string(k);
        const std::size_t polygon = o.addSkelegonBetween(number, head, tail, name);
        o.setTag(polygon, sim::fourcc("BNWT"), name);
        if (number == 0)
            o.weightMap(name).values = {{head, 1.0f}};
        o.setTag(polygon, tagCode(31), "50.000000");
        if (i % kChain)
            o.setTag(polygon, tagCode(51), "Bone_" + std::to_string(k - 1));
        if (i % kChain == kChain - 1) {
            o.setTag(polygon, tagCode(55), name + "_goal");
            o.setTag(polygon, tagCode(49), "50.000000");
        }
        head = tail;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lint_bench_" + std::to_string(n) + ".lwo")).string();
    std::string error;
    if (!sim::saveObject(o, path, error))
        std::fprintf(stderr, "lint bench: %s\n", error.c_str());
    return made[n] = path;
}

void LintObject(benchmark::State &state) {
    const Rig &rig = rigObject(static_cast<std::size_t>(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        const std::vector<lint::Finding> out =
            lint::lintObject(rig.object, rig.object.path, rig.weightMaps, {});
        findings = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.SetComplexityN(state.range(0));
}

void LintFile(benchmark::State &state) {
    const std::string path = rigFile(static_cast<std::size_t>(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        std::vector<lint::Finding> out;
        std::string error;
        if (!lint::lintFile(path, {}, out, error))
            state.SkipWithError(error.c_str());
        findings = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.SetComplexityN(state.range(0));
}

// The rig sizes, each double the one before, and the growth fitted over them.
void rigSizes(benchmark::internal::Benchmark *b) {
    for (int n : {12500, 25000, 50000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK(LintObject)->Apply(rigSizes);
BENCHMARK(LintFile)->Apply(rigSizes);

} // namespace
