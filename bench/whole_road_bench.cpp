// The whole road as a user runs it: skelhost as a process on rigs of 1,000, 10,000 and 100,000
// skelegons with settings on every skelegon. Each run reports its time over the same run at a
// tenth of the size (over_tenth; the goal is at most 12) and its peak memory (peak_MB), and a
// Modeler run, in units of the object's size in memory: peak_over_object, its peak over the same
// run's in an empty session (a rig of one skelegon; the goal is at most 4); peak_over_idle, its
// peak over an empty session that only loads, which counts what a run takes at any size, such as
// the selector's renderer; and growth_over_object, its peak over the same run's at 1,000
// skelegons, in units of what the object grew by. SKELHOST and SKELHOST_MODULE name another
// skelhost and module to measure (an earlier build, say).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "skelegon/catalogue.h"
#include "tests/support/road_rig.h"

extern char **environ;

namespace {

const bool g_context =
    (benchmark::AddCustomContext("goal", "each run within 12 times its time at a tenth of the size; "
                                         "a Modeler session's peak within 4 times the object in memory"),
     benchmark::AddCustomContext("rig",
                                 "chains of 10 skelegons from roots R<n>, each name shared by 5 chains "
                                 "(a file holds at most 65,535 texts), each skelegon with a strength, a "
                                 "colour, a weight map name and a goal object"),
     true);

constexpr std::size_t kChain = support::kRoadChain; // skelegons a chain
constexpr const char *kMeasure = "--measure-child";

std::string skelhostPath() {
    const char *path = std::getenv("SKELHOST");
    return path && *path ? path : SKELHOST_PATH;
}

// The rig's file, made once per size in a folder of its own.
class Rigs {
public:
    Rigs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skelegon_road_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~Rigs() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string &dir() const { return dir_; }

    // The file of a rig of n skelegons, and the object's size in memory.
    const std::string &file(std::size_t n) {
        auto found = files_.find(n);
        if (found != files_.end())
            return found->second;
        sim::Object object = support::roadRig(n);
        objectBytes_[n] = bytesOf(object);
        return files_[n] = save(object, "Rig" + std::to_string(n) + ".lwo");
    }
    // A rig of n layers, each a chain of kChain skelegons of its own names: skelhost layout
    // selects every layer's item, so each run reads the file once for each of them, or once.
    const std::string &layeredFile(std::size_t n) {
        std::string &path = layered_[n];
        if (!path.empty())
            return path;
        sim::Object o;
        for (std::size_t l = 0; l < n; ++l) {
            const int layer = int(o.addLayer(int(l), "L" + std::to_string(l)));
            std::uint32_t tail = o.addPoint(layer, {float(l), 0, 0});
            for (std::size_t link = 0; link < kChain; ++link) {
                const std::uint32_t head = tail;
                tail = o.addPoint(layer, {float(l), float(link + 1), 0});
                const std::string name = "L" + std::to_string(l) + "_" + std::to_string(link);
                const std::size_t p = o.addSkelegonBetween(layer, head, tail, name);
                o.setTag(p, plainPropertyTagCode(31), "50.000000"); // Strength
            }
        }
        path = save(o, "Layers" + std::to_string(n) + ".lwo");
        return path;
    }
    // A large object: a mesh of `quads` quads in layer "Mesh" and three layers "S1" to "S3" of a
    // chain of kChain skelegons each.
    const std::string &largeFile(std::size_t quads) {
        std::string &path = large_[quads];
        if (!path.empty())
            return path;
        sim::Object o;
        o.addLayer(0, "Mesh");
        const std::size_t side = std::size_t(std::sqrt(double(quads))) + 1;
        for (std::size_t i = 0; i <= side; ++i)
            for (std::size_t j = 0; j <= side; ++j)
                o.addPoint(0, {float(i), float(j), 0});
        for (std::size_t q = 0; q < quads; ++q) {
            const auto i = std::uint32_t(q / side), j = std::uint32_t(q % side),
                       row = std::uint32_t(side + 1);
            o.addPolygon(sim::kFace, 0,
                         {i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j});
        }
        for (int l = 1; l <= 3; ++l) {
            o.addLayer(l, "S" + std::to_string(l));
            std::uint32_t tail = o.addPoint(l, {0, 0, float(l)});
            for (std::size_t link = 0; link < kChain; ++link) {
                const std::uint32_t head = tail;
                tail = o.addPoint(l, {0, float(link + 1), float(l)});
                o.addSkelegonBetween(l, head, tail, "S" + std::to_string(l) + "_" + std::to_string(link));
            }
        }
        path = save(o, "Large" + std::to_string(quads) + ".lwo");
        return path;
    }
    double objectBytes(std::size_t n) {
        file(n);
        return objectBytes_[n];
    }
    std::string script(const std::string &name, const std::string &text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

private:
    std::string save(const sim::Object &object, const std::string &name) const {
        const std::string path = dir_ + "/" + name;
        std::string error;
        if (!sim::saveObject(object, path, error))
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return path;
    }
    static double bytesOf(const sim::Object &o) {
        double bytes =
            double(o.points.size() * sizeof(sim::Point) + o.polygons.size() * sizeof(sim::Polygon) +
                   o.polygonPoints.size() * 4 + o.tagEntries.size() * sizeof(sim::Object::TagEntry));
        for (const std::string &text : o.tagTexts)
            bytes += double(sizeof(std::string) + (text.size() > 15 ? text.size() + 1 : 0));
        return bytes;
    }

    std::string dir_;
    std::map<std::size_t, std::string> files_;
    std::map<std::size_t, double> objectBytes_;
    std::map<std::size_t, std::string> layered_, large_;
};

Rigs &rigs() {
    static Rigs r;
    return r;
}

struct Outcome {
    double seconds = 0, peakBytes = 0;
    bool ok = false;
};

// One skelhost process, its output thrown away: its wall time and its peak resident memory.
// It is started by this program run afresh as a helper (see main): a child started straight
// from here would count this process's memory in its peak.
Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), skelhostPath());
    if (const char *module = std::getenv("SKELHOST_MODULE"); module && *module) {
        args.push_back("--module");
        args.push_back(module);
    }
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    args.insert(args.begin(), {self, kMeasure});
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    Outcome out;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    close(pipeEnds[1]);
    std::string report;
    char buffer[64];
    for (ssize_t got; spawned && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    if (spawned && waitpid(pid, &status, 0) == pid)
        out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peakBytes = std::atof(report.c_str()) * 1024;
    posix_spawn_file_actions_destroy(&actions);
    return out;
}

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
    for (std::size_t chain = 0; chain < support::roadChainNames(n); ++chain)
        line += " R" + std::to_string(chain);
    return "layers 1\nrun VX:SkelegonRenamer\nset Mode \"Advanced Setting\"\n" + line +
           "\npress Add\nset Target#1 \"Registration + Children\"\nset \"Based Name\" on\n"
           "set @150,150 \"Limb_[col]_[row]\"\nset \"Column Character\" on\nset \"Row Digit\" on\n"
           // The column letters repeat after 24 chains: the names may repeat.
           "set \"Overlap Check\" off\npress Run\nsave\n";
}

void Layout(benchmark::State &state) {
    measure(state, "layout", false, [](std::size_t n) -> std::vector<std::string> {
        return {"layout", rigs().file(n), "--item", "Rig" + std::to_string(n) + ":Skeleton"};
    });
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

// The helper: runs the command, its output thrown away, and prints its peak resident memory
// in KiB; the exit status is the command's.
int measureChild(char **command) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(command[0], command);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return 1;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%ld\n", long(usage.ru_maxrss));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && std::string(argv[1]) == kMeasure)
        return measureChild(argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
