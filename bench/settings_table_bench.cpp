// skelhost settings over large rigs, run as a user runs it: export a rig's table, apply a table
// to another rig and save it, compare two rigs. Each run is the whole program: load, work, write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/run_program.h"
#include "sim/lwo_file.h"
#include "sim/object.h"
#include "tests/support/temp_file.h"

namespace {

constexpr std::uint32_t sg1(int index) { return 0x73673100u + std::uint32_t(index); }
constexpr std::uint32_t kColr = sim::fourcc("COLR"), kBnwt = sim::fourcc("BNWT");

// n skelegons in chains of ten over four layers, one character each (the same names in each, as
// an object holds at most 65536 tag texts), each with the settings a rigger sets: strength,
// colour, parent and target items, a controller, a limit, a weight map, and the layer's falloff.
// `variant` changes a tenth of the strengths and every layer's falloff.
sim::Object rig(std::size_t n, int variant) {
    sim::Object object;
    for (int layer = 0; layer < 4; ++layer)
        object.addLayer(layer, "Part" + std::to_string(layer));
    std::uint32_t tail = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int layer = int(i / (n / 4));
        const float x = float(i % 1000), y = float(i / 1000);
        const std::uint32_t head = i % 10 == 0 ? object.addPoint(layer, {x, y, 0}) : tail;
        tail = object.addPoint(layer, {x, y + 0.1f * float(i % 10 + 1), 0});
        const std::size_t j = i % (n / 4);
        const std::string name = "Bone" + std::to_string(j);
        const std::size_t p = object.addSkelegonBetween(layer, head, tail, name);
        object.setTag(p, sg1(31), std::to_string(50 + (variant && i % 10 == 0 ? 7 : 0) + i % 40) + ".000000");
        object.setTag(p, sg1(129), i % 3 ? "Red" : "Cyan");
        object.setTag(p, kColr, i % 3 ? "Red" : "");
        object.setTag(p, sg1(51), "Bone" + std::to_string(j - j % 10));
        object.setTag(p, sg1(52), name + "_tar");
        object.setTag(p, sg1(95), "1");
        object.setTag(p, sg1(97), "-1.570796");
        object.setTag(p, kBnwt, name);
        object.setTag(p, sg1(13), std::to_string(1 + layer + variant));
    }
    return object;
}

std::string skelhostPath() {
    const char *path = std::getenv("SKELHOST");
    return path && *path ? path : SKELHOST_PATH;
}

// Runs skelhost with its output to a file; false when it fails (`allowed` is the other exit
// code that counts as done, diff's 1 for "they differ").
bool run(std::vector<std::string> args, const std::string &out, int allowed = 0) {
    args.insert(args.begin(), skelhostPath());
    const int code = bench::runProgram(args, out);
    return code == 0 || code == allowed;
}

// The rigs A and B of a size and A's tables, made once in a folder of their own.
class Files {
public:
    std::string path(std::size_t n, const std::string &name) {
        if (!made_[n]) {
            made_[n] = true;
            std::string error;
            if (!sim::saveObject(rig(n, 0), at(n, "a.lwo"), error) ||
                !sim::saveObject(rig(n, 1), at(n, "b.lwo"), error))
                std::fprintf(stderr, "%s\n", error.c_str());
            run({"settings", "export", at(n, "a.lwo")}, at(n, "a.csv"));
            run({"settings", "export", at(n, "a.lwo"), "--all"}, at(n, "a-all.csv"));
            run({"settings", "export", at(n, "a.lwo"), "--format", "json"}, at(n, "a.json"));
        }
        return at(n, name);
    }
    const std::string &dir() const { return folder_.path(); }

private:
    std::string at(std::size_t n, const std::string &name) const {
        return dir() + "/" + std::to_string(n) + name;
    }
    support::TempDir folder_; // removed with what it holds
    std::map<std::size_t, bool> made_;
};

Files &files() {
    static Files instance;
    return instance;
}

void measure(benchmark::State &state, const std::vector<std::string> &args, int allowed = 0) {
    const std::string out = files().dir() + "/out";
    for (auto _ : state)
        if (!run(args, out, allowed)) {
            state.SkipWithError("skelhost failed");
            break;
        }
    state.SetComplexityN(state.range(0));
}

void Export(benchmark::State &state) {
    measure(state, {"settings", "export", files().path(std::size_t(state.range(0)), "a.lwo")});
}
void ExportAll(benchmark::State &state) {
    measure(state, {"settings", "export", files().path(std::size_t(state.range(0)), "a.lwo"), "--all"});
}
void ExportJson(benchmark::State &state) {
    measure(state,
            {"settings", "export", files().path(std::size_t(state.range(0)), "a.lwo"), "--format", "json"});
}
void Apply(benchmark::State &state, const char *table) {
    const auto n = std::size_t(state.range(0));
    measure(state, {"settings", "apply", files().path(n, "b.lwo"), files().path(n, table), "--save",
                    files().dir() + "/saved.lwo"});
}
void Diff(benchmark::State &state) {
    const auto n = std::size_t(state.range(0));
    measure(state, {"settings", "diff", files().path(n, "a.lwo"), files().path(n, "b.lwo")}, 1);
}

#define SIZES                                                                                                \
    ->Arg(25000)                                                                                             \
        ->Arg(50000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(3)                                                                                      \
        ->Complexity(benchmark::oN)
BENCHMARK(Export) SIZES;
BENCHMARK(ExportAll) SIZES;
BENCHMARK(ExportJson) SIZES;
BENCHMARK_CAPTURE(Apply, Csv, "a.csv") SIZES;
BENCHMARK_CAPTURE(Apply, CsvAll, "a-all.csv") SIZES;
BENCHMARK_CAPTURE(Apply, Json, "a.json") SIZES;
BENCHMARK(Diff) SIZES;

} // namespace
