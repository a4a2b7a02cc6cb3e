// Where the object reader's walk takes its bytes from: memory it is given, or an open file read
// a piece at a time. Each gives windows, views of the bytes that the walk asks for by offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace lwp::st::bytes {

// ---- Where a walk's bytes come from. A window gives views of the bytes: view(at, end, need)
// sets [p, e) to the bytes from `at` on, up to `end` or fewer, at least `need` of them (fewer
// only where `end` comes first). False when they cannot be read.

// Bytes already in memory: every view is the whole of what was asked for.
class MemoryBytes {
public:
    MemoryBytes(const std::uint8_t *data, std::uint64_t size) : data_(data), size_(size) {}
    std::uint64_t size() const { return size_; }
    bool failed() const { return false; }

    class Window {
    public:
        explicit Window(const std::uint8_t *data) : data_(data) {}
        bool holds(std::uint64_t, std::uint64_t) const { return true; }
        void limit(std::size_t) {}
        bool view(std::uint64_t at, std::uint64_t end, std::size_t, const std::uint8_t *&p,
                  const std::uint8_t *&e) {
            p = data_ + at;
            e = data_ + end;
            return true;
        }

    private:
        const std::uint8_t *data_;
    };
    Window window(std::size_t) const { return Window(data_); }

private:
    const std::uint8_t *data_;
    std::uint64_t size_;
};

// Seeks in 64 bits; long is 32 bits on Windows.
inline bool seekTo(std::FILE *file, std::uint64_t position) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
#endif
}

// An open file read a piece at a time into small buffers that serve the whole load, so that the
// only fresh memory a load touches is the object's. (A whole-file buffer was as large as the
// file, and its first touch cost more than the read; a mapping of the file ends the process on
// Linux when another program cuts the file while it is read.)
class FileBytes {
public:
    FileBytes(std::FILE *file, std::uint64_t size, std::uint64_t position)
        : file_(file), size_(size), position_(position) {}
    std::uint64_t size() const { return size_; }
    // Whether a read failed: the file was cut or could not be read.
    bool failed() const { return failed_; }

    class Window {
    public:
        Window(FileBytes &bytes, std::size_t capacity) : bytes_(&bytes), capacity_(capacity) {}
        // Whether the bytes from `at` up to `end` are all held: a view of them reads nothing.
        bool holds(std::uint64_t at, std::uint64_t end) const {
            return at >= first_ && end <= first_ + held_;
        }
        // The most a refill reads (more only for a record larger than that).
        void limit(std::size_t capacity) { capacity_ = capacity; }
        bool view(std::uint64_t at, std::uint64_t end, std::size_t need, const std::uint8_t *&p,
                  const std::uint8_t *&e) {
            need = std::size_t(std::min<std::uint64_t>(need, end - at));
            if (at < first_ || at + need > first_ + held_) {
                if (!refill(at, end, need))
                    return false;
            }
            p = buffer_.get() + (at - first_);
            e = buffer_.get() + (std::min(end, first_ + held_) - first_);
            return true;
        }

    private:
        // Holds the bytes from `at` on, as many as the window reads at once up to `end` and at
        // least `need`, keeping those already held.
        bool refill(std::uint64_t at, std::uint64_t end, std::size_t need) {
            const std::size_t keep =
                at >= first_ && at < first_ + held_ ? std::size_t(first_ + held_ - at) : 0;
            const std::size_t want =
                std::max(need, std::size_t(std::min<std::uint64_t>(capacity_, end - at)));
            if (want > allocated_) { // as much as the window could want from here on, at once
                const std::size_t room =
                    std::max(want, std::size_t(std::min<std::uint64_t>(capacity_, bytes_->size() - at)));
                std::unique_ptr<std::uint8_t[]> wider(new std::uint8_t[room]);
                if (keep)
                    std::memcpy(wider.get(), buffer_.get() + (at - first_), keep);
                buffer_ = std::move(wider);
                allocated_ = room;
            } else if (keep) {
                std::memmove(buffer_.get(), buffer_.get() + (at - first_), keep);
            }
            first_ = at;
            held_ = keep;
            if (!bytes_->read(at + keep, buffer_.get() + keep, want - keep))
                return false;
            held_ = want;
            return true;
        }

        FileBytes *bytes_;
        std::size_t capacity_;
        std::size_t allocated_ = 0;
        std::unique_ptr<std::uint8_t[]> buffer_;
        std::uint64_t first_ = 0; // the file offset of the buffer's first byte
        std::size_t held_ = 0;
    };
    Window window(std::size_t capacity) { return Window(*this, capacity); }

private:
    // Reads count bytes at the file offset `at`, seeking only when the file is elsewhere.
    bool read(std::uint64_t at, std::uint8_t *into, std::size_t count) {
        if (count == 0)
            return true;
        const bool whole = at + count <= size_ && (at == position_ || seekTo(file_, at)) &&
                           std::fread(into, 1, count, file_) == count;
        position_ = whole ? at + count : kUnknown;
        failed_ |= !whole;
        return whole;
    }

    static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
    std::FILE *file_;
    std::uint64_t size_;
    std::uint64_t position_;
    bool failed_ = false;
};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The open file's length, taken from the file itself; false when it cannot seek (a pipe).
inline bool lengthOf(std::FILE *file, std::uint64_t &length) {
#ifdef _WIN32
    // long is 32 bits there.
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return false;
    const long long end = _ftelli64(file);
#else
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
#endif
    if (end < 0)
        return false;
    length = static_cast<std::uint64_t>(end);
    return std::fseek(file, 0, SEEK_SET) == 0;
}

// Opens a regular file for binary reading and gives its length, both judged by the file that
// was opened: the file system library may decode a name differently from fopen (on Windows, the
// "C" locale against the ANSI code page), so its view of the name decides nothing more than
// this: what it shows to be no regular file (a directory, a pipe, a device) is refused before
// it is opened, so that nothing waits for a writer. The file is read unbuffered: every read
// goes straight into the reader's own buffer.
inline File openRegular(const std::string &path, std::uint64_t &length) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return nullptr;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file || std::setvbuf(file.get(), nullptr, _IONBF, 0) != 0 || !lengthOf(file.get(), length))
        return nullptr;
    return file;
}

// Reads count bytes into fresh memory.
inline bool readInto(std::FILE *file, std::uint8_t *buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

} // namespace lwp::st::bytes
