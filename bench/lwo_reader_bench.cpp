// The bone builder's object file reader on production-shaped objects of 200 MB and 1 GB: per
// 173 MB, 4.4 million points, 4.2 million quads and 231,000 skelegons with 32 polygon tags each
// (name, weight map and 30 property tags), most indices in their four-byte form. The files are
// written under the build folder once a size and removed when the program ends. Side by side,
// the argument the file's size in MB:
//   ReadFileIntoOneBuffer  one fread of the file into a fresh buffer
//   LoadLwoObject          the load, as the bone builder loads a file; counters: ratio to an
//                          fread of the same file just before it (ratio_to_fread; the goal is
//                          at most 1.5), the time to free the object as a share of the load,
//                          the peak memory over the file's size (peak_over_file; at most 2)
//   LoadMappedLwoObject    the same walk over the file mapped read-only instead (Linux), the
//                          way the reader was measured against before it read in pieces
//   LoadManyLayers         the load of the whole road's rig of 4,000 layers, each a chain of
//                          skelegons with a setting (about 1 MB of small chunks)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/peak_memory.h"
#include "bench/road.h"
#include "layout_builder/ST_lwo_reader.h"

namespace {

// The shape per 172.7 MB of file; a file of n MB has n / 172.7 times each count.
constexpr double kShapeMB = 172.7;
constexpr std::uint32_t kPoints = 4400000, kQuads = 4200000, kBones = 231000, kPropertyTags = 30,
                        kValues = 1000;

struct Shape {
    std::uint32_t points, quads, bones;
    explicit Shape(double mb)
        : points(std::uint32_t(kPoints * mb / kShapeMB)), quads(std::uint32_t(kQuads * mb / kShapeMB)),
          bones(std::uint32_t(kBones * mb / kShapeMB)) {}
};

// Writes the format's big-endian primitives to a file through a buffer; a chunk's size is
// written back when it closes.
class Writer {
public:
    explicit Writer(const std::string &path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~Writer() {
        if (file_)
            std::fclose(file_);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool ok() const { return file_ != nullptr && ok_; }
    void u2(std::uint32_t v) {
        const char b[2] = {char(v >> 8), char(v)};
        bytes_.append(b, 2);
    }
    void u4(std::uint32_t v) {
        u2(v >> 16);
        u2(v);
    }
    void id(const char *code) { bytes_.append(code, 4); }
    void vx(std::uint32_t index) { index < 0xFF00 ? u2(index) : u4(0xFF000000u | index); }
    void f4(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u4(bits);
    }
    void s0(const std::string &text) {
        bytes_.append(text.c_str(), text.size() + 1);
        if (text.size() % 2 == 0)
            bytes_ += '\0';
    }
    // Opens a chunk; close() writes its size and pad byte.
    void open(const char *code) {
        id(code);
        start_ = offset();
        u4(0);
        flushWhenFull();
    }
    void close() {
        const std::uint64_t size = offset() - start_ - 4;
        patch(start_, std::uint32_t(size));
        if (size % 2)
            bytes_ += '\0';
        flushWhenFull();
    }
    void flushWhenFull() {
        if (bytes_.size() >= (std::size_t{16} << 20))
            flush();
    }
    // Ends the file: the form's size, after its first 8 bytes.
    void finish() {
        patch(4, std::uint32_t(offset() - 8));
        flush();
    }

private:
    std::uint64_t offset() const { return written_ + bytes_.size(); }
    void flush() {
        ok_ &= std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size();
        written_ += bytes_.size();
        bytes_.clear();
    }
    void patch(std::uint64_t at, std::uint32_t value) {
        const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        if (at >= written_) {
            std::memcpy(&bytes_[at - written_], b, 4);
            return;
        }
        flush();
        ok_ &= std::fseek(file_, long(at), SEEK_SET) == 0 && std::fwrite(b, 1, 4, file_) == 4 &&
               std::fseek(file_, 0, SEEK_END) == 0;
    }

    std::FILE *file_;
    bool ok_ = true;
    std::string bytes_;
    std::uint64_t written_ = 0, start_ = 0;
};

bool writeLargeObject(const std::string &path, const Shape &shape) {
    Writer w(path);
    w.id("FORM");
    w.u4(0);
    w.id("LWO2");
    // Tags: a name per bone, then the property values.
    w.open("TAGS");
    for (std::uint32_t i = 0; i < shape.bones; ++i) {
        w.s0("Bone" + std::to_string(i));
        w.flushWhenFull();
    }
    for (std::uint32_t v = 0; v < kValues; ++v)
        w.s0(std::to_string(v) + ".000000");
    w.close();
    w.open("LAYR");
    w.u2(0);
    w.u2(0);
    w.f4(0), w.f4(0), w.f4(0);
    w.s0("Body");
    w.close();
    w.open("PNTS");
    for (std::uint32_t i = 0; i < shape.points; ++i) {
        w.f4(float(i % 2000));
        w.f4(float(i / 2000));
        w.f4(0.5f);
        w.flushWhenFull();
    }
    w.close();
    w.open("POLS");
    w.id("FACE");
    for (std::uint32_t i = 0; i < shape.quads; ++i) {
        const std::uint32_t a = i + i / 1999, n = shape.points;
        w.u2(4);
        w.vx(a % n), w.vx((a + 1) % n), w.vx((a + 2001) % n), w.vx((a + 2000) % n);
        w.flushWhenFull();
    }
    w.close();
    w.open("POLS");
    w.id("BONE");
    for (std::uint32_t i = 0; i < shape.bones; ++i) {
        w.u2(2);
        w.vx(i % shape.points), w.vx((i + 1) % shape.points);
        w.flushWhenFull();
    }
    w.close();
    // One PTAG chunk per tag type, every bone in each: the name, the weight map, the properties.
    auto ptag = [&](std::uint32_t type, auto tagOf) {
        w.open("PTAG");
        w.u4(type);
        for (std::uint32_t i = 0; i < shape.bones; ++i) {
            w.vx(i);
            w.u2(tagOf(i));
            w.flushWhenFull();
        }
        w.close();
    };
    const auto name = [](std::uint32_t i) { return i % 0x10000; };
    ptag(0x424F4E45, name); // BONE
    ptag(0x424E5754, name); // BNWT
    for (std::uint32_t p = 0; p < kPropertyTags; ++p)
        ptag(0x73673100 + p,
             [&shape, p](std::uint32_t i) { return (shape.bones + (i + p) % kValues) % 0x10000; });
    w.finish();
    return w.ok();
}

// The files, one a size, written at their first use and removed when the program ends.
class ObjectFiles {
public:
    ~ObjectFiles() {
        for (const auto &[mb, path] : paths_)
            std::remove(path.c_str());
    }
    // The file of about mb MB; empty when it cannot be written.
    const std::string &file(int mb) {
        auto found = paths_.find(mb);
        if (found != paths_.end())
            return found->second;
        const std::string path = std::string(SKELEGON_BENCH_SCRATCH) + "/lwo_reader_bench_" +
                                 std::to_string(getpid()) + "_" + std::to_string(mb) + ".lwo";
        std::string &kept = paths_[mb];
        if (writeLargeObject(path, Shape(mb)))
            kept = path;
        else
            std::remove(path.c_str());
        return kept;
    }

private:
    std::map<int, std::string> paths_;
};

ObjectFiles &objectFiles() {
    static ObjectFiles files;
    return files;
}

std::uint64_t fileSize(const std::string &path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : std::uint64_t(size);
}

// One fread of the whole file into a fresh buffer; false when it cannot be read.
bool readIntoOneBuffer(const std::string &path, std::uint64_t size) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::unique_ptr<char[]> buffer(new char[size]);
    const bool read = std::fread(buffer.get(), 1, size, file) == size;
    std::fclose(file);
    benchmark::DoNotOptimize(buffer.get());
    return read;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void ReadFileIntoOneBuffer(benchmark::State &state) {
    const std::string &path = objectFiles().file(int(state.range(0)));
    const std::uint64_t size = fileSize(path);
    for (auto _ : state)
        if (path.empty() || !readIntoOneBuffer(path, size)) {
            state.SkipWithError("the object file cannot be written or read");
            return;
        }
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
    state.counters["MB"] = double(size) / 1e6;
}

// The file mapped read-only for as long as it lives.
class Mapping {
public:
    Mapping(const std::string &path, std::size_t size) : size_(size) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        void *bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (bytes != MAP_FAILED)
            bytes_ = bytes;
    }
    ~Mapping() {
        if (bytes_)
            ::munmap(bytes_, size_);
    }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;
    const void *bytes() const { return bytes_; }

private:
    void *bytes_ = nullptr;
    std::size_t size_;
};

// The load timed against an fread of the same file just before it, with its peak; mapped: the
// walk over the file mapped instead of read.
void load(benchmark::State &state, bool mapped) {
    const std::string &path = objectFiles().file(int(state.range(0)));
    const double size = double(fileSize(path));
    const Shape shape(double(state.range(0)));
    double readTime = 0, loadTime = 0, freeTime = 0, peak = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (path.empty() || !readIntoOneBuffer(path, std::uint64_t(size))) {
            state.SkipWithError("the object file cannot be written or read");
            return;
        }
        const bench::PeakMemory memory;
        const Clock::time_point t1 = Clock::now();
        auto object = std::make_unique<LwoObject>();
        bool loaded = false;
        if (mapped) {
            const Mapping mapping(path, std::size_t(size));
            lwp::st::CLWOFileStream stream;
            loaded = mapping.bytes() && stream.borrow(mapping.bytes(), std::size_t(size)) &&
                     loadLwoObject(*object, stream, path);
        } else {
            loaded = loadLwoObject(*object, path);
        }
        if (!loaded || object->layers.size() != 1 || object->layers[0].bones.size() != shape.bones ||
            object->layers[0].bones.tags().size() != std::size_t{shape.bones} * (kPropertyTags + 2)) {
            state.SkipWithError("the object did not load");
            return;
        }
        const Clock::time_point t2 = Clock::now();
        peak = std::max(peak, memory.bytes());
        object.reset();
        const Clock::time_point t3 = Clock::now();
        readTime += seconds(t0, t1);
        loadTime += seconds(t1, t2);
        freeTime += seconds(t2, t3);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.SetBytesProcessed(std::int64_t(double(state.iterations()) * size));
    state.counters["MB"] = size / 1e6;
    state.counters["fread_ms"] = 1e3 * readTime / double(state.iterations());
    state.counters["ratio_to_fread"] = loadTime / readTime;
    state.counters["free_share"] = freeTime / loadTime;
    state.counters["peak_over_file"] = peak / size;
}

void LoadLwoObject(benchmark::State &state) { load(state, false); }
void LoadMappedLwoObject(benchmark::State &state) { load(state, true); }

void LoadManyLayers(benchmark::State &state) {
    const std::string &path = road::rigs().layeredFile(std::size_t(state.range(0)));
    for (auto _ : state) {
        LwoObject object;
        if (!loadLwoObject(object, path) || object.layers.size() != std::size_t(state.range(0))) {
            state.SkipWithError("the object did not load");
            return;
        }
        benchmark::DoNotOptimize(object.layers.data());
    }
    state.counters["MB"] = double(fileSize(path)) / 1e6;
}

BENCHMARK(ReadFileIntoOneBuffer)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLwoObject)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(LoadMappedLwoObject)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(LoadManyLayers)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
