// The bone builder's object file reader on a large object: a million points, half a million
// quads and ten thousand skelegons carrying a name and every property tag. Its load throughput
// is reported beside that of reading the same file into one buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "layout_builder/ST_lwo_reader.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/temp_file.h"

namespace {

using B = support::LwoBuilder;

// Tag indexes are cast to 16 bits, so kBones + kValues (10,100) must not pass 65,536. kBones must
// stay below kPoints, since bone i ends at point i + 1.
constexpr std::uint32_t kPoints = 1000000, kQuads = 500000, kBones = 10000, kProperties = 187, kValues = 100;

std::string largeObject() {
    std::vector<std::string> tags;
    for (std::uint32_t i = 0; i < kBones; ++i)
        tags.push_back("Bone" + std::to_string(i));
    for (std::uint32_t v = 0; v < kValues; ++v)
        tags.push_back(std::to_string(v) + ".000000");
    std::vector<std::array<float, 3>> points(kPoints);
    for (std::uint32_t i = 0; i < kPoints; ++i)
        points[i] = {float(i % 1000), float(i / 1000), 0};
    std::vector<std::vector<std::uint32_t>> quads(kQuads), bones(kBones);
    for (std::uint32_t i = 0; i < kQuads; ++i) {
        const std::uint32_t a = 2 * i;
        // The points form a grid 1,000 wide, so this is one unit square: a is even and a + 1 stays
        // in its row. The modulo wraps the last row to the first: a = 999000 gives 999000, 999001,
        // 1, 0.
        quads[i] = {a, a + 1, (a + 1001) % kPoints, (a + 1000) % kPoints};
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> names;
    for (std::uint32_t i = 0; i < kBones; ++i) {
        bones[i] = {i, i + 1};
        names.push_back({i, std::uint16_t(i)});
    }
    B object;
    object.tags(tags).layer(0, "Body").points(points).polygons("FACE", quads).polygons("BONE", bones);
    object.ptag(B::id("BONE"), names);
    for (std::uint32_t p = 0; p < kProperties; ++p) {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> values;
        // Value texts follow the kBones names in the tag list, hence the offset. Bone 5 with p =
        // 98 gets 103 % 100 = 3, tag 10003, "3.000000".
        for (std::uint32_t i = 0; i < kBones; ++i)
            values.push_back({i, std::uint16_t(kBones + (i + p) % kValues)});
        object.ptag(0x73673100 + p, values);
    }
    return object.bytes();
}

// Written once per run, removed at its end.
const support::TempFile &objectFile() {
    // Built on the first call, which both benchmarks make before their timed loop, so generating
    // the file is not measured.
    static const support::TempFile file(largeObject());
    return file;
}

void setThroughput(benchmark::State &state, std::uint32_t size) {
    // Widened first, because size times iterations can exceed 32 bits.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
    state.counters["MB"] = size / 1e6;
}

void ReadFileIntoOneBuffer(benchmark::State &state) {
    const std::string &path = objectFile().path();
    std::uint32_t size = 0;
    for (auto _ : state) {
        // Declared inside the loop, so opening and destroying the stream are both timed.
        lwp::st::CFileStream stream;
        if (!stream.open(path)) {
            state.SkipWithError("the object file cannot be read");
            return;
        }
        size = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    setThroughput(state, size);
}

void LoadLwoObject(benchmark::State &state) {
    const std::string &path = objectFile().path();
    for (auto _ : state) {
        LwoObject object;
        // Checking the layer and bone counts keeps a partial load from being timed as a success.
        if (!loadLwoObject(object, path) || object.layers.size() != 1 ||
            object.layers[0].bones.size() != kBones) {
            state.SkipWithError("the object did not load");
            return;
        }
        benchmark::DoNotOptimize(object.layers.data());
        state.PauseTiming(); // freeing the object is not the load
        // Emptied while the clock is stopped, because the destructor runs after timing resumes.
        object = LwoObject{};
        state.ResumeTiming();
    }
    // Opened after the loop only for the file's size, so both benchmarks divide the same byte
    // count by their time.
    lwp::st::CFileStream stream;
    setThroughput(state, stream.open(path) ? stream.size() : 0);
}

BENCHMARK(ReadFileIntoOneBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLwoObject)->Unit(benchmark::kMillisecond);

} // namespace
