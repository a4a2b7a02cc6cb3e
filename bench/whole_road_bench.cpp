// The whole road as a user runs it: skelhost as a process on rigs of 1,000, 10,000 and 100,000
// skelegons with settings on every skelegon. Each run reports its time over the same run at a
// tenth of the size (over_tenth; the goal is at most 12) and its peak memory (peak_MB), and a
// Modeler run its time over a session that only loads the same rig (over_load; the goal is at
// most 2) and, in units of the object's size in memory: peak_over_object, its peak over the same
// run's in an empty session (a rig of one skelegon; the goal is at most 4); peak_over_idle, its
// peak over an empty session that only loads, which counts what a run takes at any size, such as
// the selector's renderer; and growth_over_object, its peak over the same run's at 1,000
// skelegons, in units of what the object grew by. SKELHOST and SKELHOST_MODULE name another
// skelhost and module to measure (an earlier build, say). The Layout run also reports, from the
// same run in this process, the module's own time (module_s: the run less the time the host took
// over its commands), skelhost's time over it (over_module; the goal is at most 3) and what the
// test host's Layout holds a bone, its log of commands left out (layout_bytes_a_bone; at most 2 KB).
#include <malloc.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/road.h"
#include "layout_builder/ST_CSkgConvPanel.h"
#include "lwtool2/lwtool2.h"
#include "sim/host.h"
#include "sim/layout.h"
#include "sim/layout_object.h"

namespace {

using road::chainNames;
using road::Outcome;
using road::rigs;
using road::run;

const bool g_context =
    (benchmark::AddCustomContext("goal", "each run within 12 times its time at a tenth of the size; "
                                         "a Modeler session's peak within 4 times the object in memory"),
     benchmark::AddCustomContext("rig", road::kRigShape), true);

// The times and peaks of the runs so far, by run and size, for the ratios.
std::map<std::pair<std::string, std::size_t>, double> &times() {
    static std::map<std::pair<std::string, std::size_t>, double> t;
    return t;
}
std::map<std::pair<std::string, std::size_t>, double> &peaks() {
    static std::map<std::pair<std::string, std::size_t>, double> p;
    return p;
}
constexpr std::size_t kSmall = 1000; // the size whose peak growth_over_object starts from

// A run's arguments for a rig of a given size.
using Args = std::function<std::vector<std::string>(std::size_t)>;

// The peak of a session that loads a rig of one skelegon and does nothing else.
double idleSessionPeak() {
    static const double peak = [] {
        const std::string idle = rigs().script("idle.txt", "layers 1\n");
        return run({"modeler", rigs().file(1), "--script", idle}).peakBytes;
    }();
    return peak;
}

// The time of a session that loads the rig of n skelegons and does nothing else, once a size.
double loadOnlySeconds(std::size_t n) {
    static std::map<std::size_t, double> seconds;
    if (auto found = seconds.find(n); found != seconds.end())
        return found->second;
    const std::string idle = rigs().script("idle.txt", "layers 1\n");
    const Outcome outcome = run({"modeler", rigs().file(n), "--script", idle});
    return seconds[n] = outcome.ok ? outcome.seconds : 0;
}

// The peak of a run in an empty session: the same run on a rig of one skelegon, once a run;
// none when that run fails.
std::optional<double> emptySessionPeak(const std::string &name, const Args &args) {
    static std::map<std::string, std::optional<double>> peaks;
    if (auto found = peaks.find(name); found != peaks.end())
        return found->second;
    const Outcome empty = run(args(1));
    return peaks[name] = empty.ok ? std::optional<double>(empty.peakBytes) : std::nullopt;
}

void measure(benchmark::State &state, const std::string &name, bool modeler, const Args &args) {
    const std::size_t n = std::size_t(state.range(0));
    Outcome outcome;
    for (auto _ : state) {
        outcome = run(args(n));
        if (!outcome.ok) {
            state.SkipWithError("skelhost failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    times()[{name, n}] = outcome.seconds;
    peaks()[{name, n}] = outcome.peakBytes;
    if (auto tenth = times().find({name, n / 10}); tenth != times().end())
        state.counters["over_tenth"] = outcome.seconds / tenth->second;
    state.counters["peak_MB"] = outcome.peakBytes / 1e6;
    if (modeler) {
        if (const double load = loadOnlySeconds(n); load > 0)
            state.counters["over_load"] = outcome.seconds / load;
        const double object = rigs().objectBytes(n);
        const std::optional<double> empty = emptySessionPeak(name, args);
        if (!empty) {
            state.SkipWithError("skelhost failed on the rig of one skelegon");
            return;
        }
        state.counters["peak_over_object"] = (outcome.peakBytes - *empty) / object;
        state.counters["peak_over_idle"] = (outcome.peakBytes - idleSessionPeak()) / object;
        if (auto small = peaks().find({name, kSmall}); n > kSmall && small != peaks().end())
            state.counters["growth_over_object"] =
                (outcome.peakBytes - small->second) / (object - rigs().objectBytes(kSmall));
    }
}

std::string fileStem(const std::string &path) { return std::filesystem::path(path).stem().string(); }

std::string rootsScript(std::size_t n) {
    std::string line = "select";
    for (std::size_t chain = 0; chain < chainNames(n); ++chain)
        line += " R" + std::to_string(chain);
    return "layers 1\nrun VX:SkelegonRenamer\nset Mode \"Advanced Setting\"\n" + line +
           "\npress Add\nset Target#1 \"Registration + Children\"\nset \"Based Name\" on\n"
           "set @150,150 \"Limb_[col]_[row]\"\nset \"Column Character\" on\nset \"Row Digit\" on\n"
           // The column letters repeat after 24 chains: the names may repeat.
           "set \"Overlap Check\" off\npress Run\nsave\n";
}

// The command interface the module is given in the run below: the host's, timed.
double g_commandSeconds = 0;
int timedCommand(const char *command) {
    const auto start = std::chrono::steady_clock::now();
    const int result = sim::Host::current(sim::App::Layout).evaluateLayout(command);
    g_commandSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

struct BuilderShare {
    double moduleSeconds = 0, bytesPerBone = 0;
};

// The bone builder's run in this process on the rig's Skeleton layer, every option on: the
// module's own time (the run less the time the host took over its commands) and what the test
// host's Layout holds a bone afterwards, its log of commands left out.
// The heap in use, the blocks the allocator maps on their own (large lists, the command log's
// room) with it.
std::size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

BuilderShare builderShare(std::size_t n) {
    BuilderShare share;
    const std::size_t before = heapInUse();
    {
        sim::Host host(sim::App::Layout);
        host.provide(LWCOMMANDINTERFACE_GLOBAL, reinterpret_cast<void *>(&timedCommand));
        sim::Layout &layout = host.layout();
        std::string error;
        const auto items = sim::loadLayoutObject(layout, rigs().file(n), error);
        if (items.size() != 2 || !lw::AcquireHostServices(true, host.global(), nullptr))
            return share;
        layout.setSelection({items[1]->id});
        ConversionPanelState state;
        g_commandSeconds = 0;
        const auto start = std::chrono::steady_clock::now();
        runConversion(nullptr, &state);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        host.clearCommands(); // its texts freed; the list's room is left out below
        const std::size_t logRoom = host.commands().capacity() * sizeof(std::string);
        std::size_t bones = 0;
        for (const auto &item : layout.items())
            bones += item->type == LWI_BONE;
        share.moduleSeconds = seconds - g_commandSeconds;
        share.bytesPerBone = bones ? (double(heapInUse() - before) - double(logRoom)) / double(bones) : 0;
    }
    return share;
}

void Layout(benchmark::State &state) {
    const std::size_t n = std::size_t(state.range(0));
    measure(state, "layout", false, [](std::size_t n) -> std::vector<std::string> {
        return {"layout", rigs().file(n), "--item", "Rig" + std::to_string(n) + ":Skeleton"};
    });
    const BuilderShare share = builderShare(n);
    if (share.moduleSeconds > 0) {
        state.counters["module_s"] = share.moduleSeconds;
        state.counters["over_module"] = times()[{"layout", n}] / share.moduleSeconds;
        state.counters["layout_bytes_a_bone"] = share.bytesPerBone;
    }
}

// One wall time of a run, counted in times() for the ratios below.
double timeRun(benchmark::State &state, const std::string &name, const std::vector<std::string> &args) {
    Outcome outcome;
    for (auto _ : state) {
        outcome = run(args);
        if (!outcome.ok) {
            state.SkipWithError("skelhost failed");
            return 0;
        }
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["peak_MB"] = outcome.peakBytes / 1e6;
    return times()[{name, std::size_t(state.range(0))}] = outcome.seconds;
}

// Every layer of a file of many layers, each item selected: the goal is 4,000 layers within 5
// times 1,000 (over_1000).
void LayoutLayers(benchmark::State &state) {
    const std::size_t n = std::size_t(state.range(0));
    const double seconds = timeRun(state, "layers", {"layout", rigs().layeredFile(n)});
    if (auto first = times().find({"layers", 1000}); seconds > 0 && n > 1000 && first != times().end())
        state.counters["over_1000"] = seconds / first->second;
}

// Three layers of a large object against one: the goal is within 1.1 times (over_one).
void LayoutLargeObject(benchmark::State &state) {
    const std::size_t layers = std::size_t(state.range(0));
    const std::string &file = rigs().largeFile(3000000);
    std::vector<std::string> args = {"layout", file};
    for (std::size_t l = 1; l <= layers; ++l)
        args.insert(args.end(), {"--item", fileStem(file) + ":S" + std::to_string(l)});
    const double seconds = timeRun(state, "large", args);
    if (auto one = times().find({"large", 1}); seconds > 0 && layers > 1 && one != times().end())
        state.counters["over_one"] = seconds / one->second;
}

void PropertyEditorOnAll(benchmark::State &state) {
    const std::string script =
        rigs().script("strength.txt", "layers 1\nselect all\nrun VX:SkelegonProperty\ntab \"Bone Property\"\n"
                                      "set Strength 80\nsave\n");
    measure(state, "strength", true, [script](std::size_t n) -> std::vector<std::string> {
        return {"modeler", rigs().file(n), "--script", script, "--save", rigs().dir() + "/out.lwo"};
    });
}

void RenameAll(benchmark::State &state) {
    const std::string script =
        rigs().script("rename.txt", "layers 1\nselect all\nrun VX:SkelegonRenamer\nset Mode Prefix\n"
                                    "set @150,30 New_\npress Run\nsave\n");
    measure(state, "rename", true, [script](std::size_t n) -> std::vector<std::string> {
        return {"modeler", rigs().file(n), "--script", script, "--save", rigs().dir() + "/out.lwo"};
    });
}

void ChainRootsByName(benchmark::State &state) {
    measure(state, "roots", true, [](std::size_t n) -> std::vector<std::string> {
        const std::string script = rigs().script("roots" + std::to_string(n) + ".txt", rootsScript(n));
        return {"modeler", rigs().file(n), "--script", script, "--save", rigs().dir() + "/out.lwo"};
    });
}

void SelectorSnapshot(benchmark::State &state) {
    const std::string script = rigs().script("selector.txt", "layers 1\nrun VX:SkelegonSelector\nsnapshot " +
                                                                 rigs().dir() + "/selector.png\n");
    measure(state, "selector", true, [script](std::size_t n) -> std::vector<std::string> {
        return {"modeler", rigs().file(n), "--script", script};
    });
}

#define ROAD(name)                                                                                           \
    BENCHMARK(name)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(               \
        benchmark::kMillisecond)
ROAD(Layout);
ROAD(PropertyEditorOnAll);
ROAD(RenameAll);
ROAD(ChainRootsByName);
ROAD(SelectorSnapshot);
BENCHMARK(LayoutLayers)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutLargeObject)->Arg(1)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return road::main(argc, argv); }
