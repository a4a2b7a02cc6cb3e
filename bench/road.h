// The rigs of the benchmarks that run skelhost as a user does, and one run of it as a process
// with its wall time and peak memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "skelegon/catalogue.h"
#include "tests/support/road_rig.h"
#include "tests/support/temp_file.h"

extern char **environ;

namespace road {

// The rig, as a benchmark's context says it.
constexpr const char *kRigShape = "chains of 10 skelegons from roots R<n>, each name shared by 5 chains "
                                  "(a file holds at most 65,535 texts), each skelegon with a strength, a "
                                  "colour, a weight map name and a goal object";

constexpr std::size_t kChain = support::kRoadChain; // skelegons a chain

// The distinct chain names of a rig of n skelegons.
inline std::size_t chainNames(std::size_t n) { return support::roadChainNames(n); }
constexpr const char *kMeasure = "--measure-child";

inline std::string skelhostPath() {
    const char *path = std::getenv("SKELHOST");
    return path && *path ? path : SKELHOST_PATH;
}

// The rig's file, made once per size in a folder of its own.
class Rigs {
public:
    const std::string &dir() const { return folder_.path(); }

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
                o.setTag(p, plainPropertyTagCode(prop::Strength), "50.000000");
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
        const std::string path = dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

private:
    std::string save(const sim::Object &object, const std::string &name) const {
        const std::string path = dir() + "/" + name;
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

    support::TempDir folder_; // removed with what it holds
    std::map<std::size_t, std::string> files_;
    std::map<std::size_t, double> objectBytes_;
    std::map<std::size_t, std::string> layered_, large_;
};

inline Rigs &rigs() {
    static Rigs r;
    return r;
}

struct Outcome {
    double seconds = 0, peakBytes = 0;
    bool ok = false;   // it ran and exited 0
    int exitCode = -1; // when it ran to its end
};

// One skelhost process, its output thrown away: its wall time and its peak resident memory.
// It is started by this program run afresh as a helper (see main): a child started straight
// from here would count this process's memory in its peak.
inline Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), skelhostPath());
    // The subcommands that load the module take another.
    const bool loads = args[1] == "layout" || args[1] == "modeler" || args[1] == "activate";
    if (const char *module = std::getenv("SKELHOST_MODULE"); loads && module && *module) {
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
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.ok = out.exitCode == 0;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peakBytes = std::atof(report.c_str()) * 1024;
    posix_spawn_file_actions_destroy(&actions);
    return out;
}

// The helper: runs the command, its output thrown away, and prints its peak resident memory
// in KiB; the exit status is the command's.
inline int measureChild(char **command) {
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

// The benchmark's main: the helper when started as one, else the benchmarks.
inline int main(int argc, char **argv) {
    if (argc > 2 && std::string(argv[1]) == kMeasure)
        return measureChild(argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace road
