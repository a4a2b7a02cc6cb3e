// The reports of skelhost on a large rig, in text and as JSON: each run's peak memory over the
// same run's in an empty session (a rig of one skelegon), in units of the object's size in
// memory (peak_over_object; the goal is at most 8), with its wall time and peak (peak_MB).
// Output is written as it goes, so that neither a report nor the test host's record of the
// commands sent grows with the rig. SKELHOST and SKELHOST_MODULE name another skelhost and
// module to measure (an earlier build, say).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/road.h"

namespace {

using road::rigs;

const bool g_context =
    (benchmark::AddCustomContext("goal", "each report's peak within 8 times the object in memory over the "
                                         "same report's in an empty session"),
     benchmark::AddCustomContext("rig", road::kRigShape), true);

using Args = std::function<std::vector<std::string>(std::size_t)>;

// Lint exits 1 when it found faults, as it does on the large rigs.
void measure(benchmark::State &state, const Args &args, int worstExit = 0) {
    const auto ran = [worstExit](const road::Outcome &o) {
        return o.exitCode >= 0 && o.exitCode <= worstExit;
    };
    const std::size_t n = std::size_t(state.range(0));
    road::Outcome outcome;
    for (auto _ : state) {
        outcome = road::run(args(n));
        if (!ran(outcome)) {
            state.SkipWithError("skelhost failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    const road::Outcome empty = road::run(args(1));
    if (!ran(empty)) {
        state.SkipWithError("skelhost failed on the rig of one skelegon");
        return;
    }
    state.counters["peak_MB"] = outcome.peakBytes / 1e6;
    state.counters["peak_over_object"] = (outcome.peakBytes - empty.peakBytes) / rigs().objectBytes(n);
}

// The same arguments with --json after them, or without.
std::vector<std::string> with(std::vector<std::string> args, bool json) {
    if (json)
        args.push_back("--json");
    return args;
}

void Layout(benchmark::State &state, bool json) {
    measure(state, [json](std::size_t n) {
        return with({"layout", rigs().file(n), "--item", "Rig" + std::to_string(n) + ":Skeleton"}, json);
    });
}

void Lint(benchmark::State &state, bool json) {
    measure(
        state,
        [json](std::size_t n) {
            return with({"lint", rigs().file(n)}, json);
        },
        1);
}

void Inspect(benchmark::State &state, bool json) {
    measure(state, [json](std::size_t n) { return with({"inspect", rigs().file(n)}, json); });
}

// The bone builder's reader alone: what it kept, whole.
void Read(benchmark::State &state, bool json) {
    measure(state, [json](std::size_t n) { return with({"read", rigs().file(n)}, json); });
}

// Every skelegon's strength set: one edit event per skelegon.
void Modeler(benchmark::State &state, bool json) {
    const std::string script = rigs().script(
        "strength.txt",
        "layers 1\nselect all\nrun VX:SkelegonProperty\ntab \"Bone Property\"\nset Strength 80\n");
    measure(state, [json, script](std::size_t n) {
        return with({"modeler", rigs().file(n), "--script", script}, json);
    });
}

#define REPORT(name)                                                                                         \
    BENCHMARK_CAPTURE(name, text, false)                                                                     \
        ->Arg(10000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->Iterations(1)                                                                                      \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(name, json, true)                                                                      \
        ->Arg(10000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->Iterations(1)                                                                                      \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)
REPORT(Layout);
REPORT(Lint);
REPORT(Inspect);
REPORT(Read);
REPORT(Modeler);

} // namespace

int main(int argc, char **argv) { return road::main(argc, argv); }
