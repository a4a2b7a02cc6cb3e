// What the loader and the saver of object files share: big-endian reading of a form through a
// window, the walk over its chunks, and the faults a load raises. Internal to sim/lwo_*.cpp.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/lwo_file.h"

namespace sim::lwo {

constexpr std::size_t kLayerNumbers = 0x10000; // a layer number is 16 bits in the file

// A code as text for messages: its four characters when printable, else hexadecimal.
inline std::string codeText(std::uint32_t code) {
    const std::string text = fourccText(code);
    for (char c : text)
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
    return "'" + text + "'";
}

// A text from the file, made safe for a one-line message.
inline std::string shown(const std::string &text) {
    std::string out = "'" + text.substr(0, 64) + (text.size() > 64 ? "...'" : "'");
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

struct Failure {
    std::string what;
};

[[noreturn]] inline void fail(const std::string &what) { throw Failure{what}; }

// The form's bytes, read forward through a window: all of them for bytes in memory; for a file
// a buffer refilled from it, so that a load never holds the file beside the object it makes.
class Input {
public:
    static constexpr std::size_t kWindow = std::size_t{1} << 16;
    explicit Input(const std::string &bytes) : data_(bytes.data()), length_(bytes.size()) {}
    Input(int fd, std::size_t size) : fd_(fd), size_(size) {}

    // How many bytes from `pos` the window holds now (0 when it does not hold `pos`).
    std::size_t held(std::size_t pos) const {
        return pos >= begin_ && pos - begin_ < length_ ? length_ - (pos - begin_) : 0;
    }
    // The n bytes at `pos` (n at most kWindow), within the form the caller has checked.
    const char *at(std::size_t pos, std::size_t n) {
        if (pos >= begin_ && n <= length_ && pos - begin_ <= length_ - n)
            return data_ + (pos - begin_);
        if (fd_ < 0 || pos > size_ || n > size_ - pos)
            fail("cannot be read (it ends before its FORM does)");
        buffer_.resize(std::min(kWindow, size_ - pos));
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t got = ::pread(fd_, &buffer_[done], buffer_.size() - done, off_t(pos + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        if (done < n)
            fail("cannot be read (it ends before its FORM does)");
        data_ = buffer_.data(), begin_ = pos, length_ = done;
        return data_;
    }

private:
    const char *data_ = nullptr;
    std::size_t begin_ = 0, length_ = 0; // the window holds [begin_, begin_ + length_)
    int fd_ = -1;
    std::size_t size_ = 0; // of the file
    std::string buffer_;
};

// Bounded big-endian reading of one chunk's data.
class Reader {
public:
    Reader(Input &in, std::size_t begin, std::size_t end) : in_(in), pos_(begin), end_(end) {}

    std::size_t left() const { return end_ - pos_; }
    bool atEnd() const { return pos_ == end_; }

    bool u2(std::uint32_t &v) { return uint(2, v); }
    bool u4(std::uint32_t &v) { return uint(4, v); }
    bool f4(float &v) {
        std::uint32_t bits = 0;
        if (!u4(bits))
            return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool vec12(Vec3 &v) { return f4(v[0]) && f4(v[1]) && f4(v[2]); }
    // The variable-length index: two bytes below 0xFF00, else four with 0xFF first.
    bool vx(std::uint32_t &v) {
        if (left() < 1)
            return false;
        if (static_cast<std::uint8_t>(*in_.at(pos_, 1)) != 0xFF)
            return u2(v);
        if (!u4(v))
            return false;
        v &= 0x00FFFFFFu;
        return true;
    }
    // A NUL-terminated text padded to an even length, into `text` when given. Found first and
    // then copied, so that a long text is allocated once.
    bool s0(std::string *text) {
        std::size_t length = 0;
        for (;;) {
            std::size_t n = std::min(Input::kWindow, left() - length);
            if (n == 0)
                return false;
            // What the window holds first: a text is short, and asking for a whole window past
            // it would read the file again at every text.
            if (const std::size_t held = in_.held(pos_ + length))
                n = std::min(n, held);
            const char *p = in_.at(pos_ + length, n);
            if (const void *nul = std::memchr(p, 0, n)) {
                length += std::size_t(static_cast<const char *>(nul) - p);
                break;
            }
            length += n;
        }
        const std::size_t padded = (length + 2) & ~std::size_t{1};
        if (padded > left())
            return false;
        if (text) {
            text->resize(length);
            for (std::size_t done = 0; done < length;) {
                const std::size_t n = std::min(Input::kWindow, length - done);
                std::memcpy(&(*text)[done], in_.at(pos_ + done, n), n);
                done += n;
            }
        }
        pos_ += padded;
        return true;
    }
    bool s0(std::string &text) { return s0(&text); }
    // True when the rest of the data is these bytes.
    bool holds(const std::string &bytes) const {
        if (bytes.size() != left())
            return false;
        for (std::size_t done = 0; done < bytes.size();) {
            const std::size_t n = std::min(Input::kWindow, bytes.size() - done);
            if (std::memcmp(in_.at(pos_ + done, n), bytes.data() + done, n) != 0)
                return false;
            done += n;
        }
        return true;
    }
    // The rest of the data, as it is.
    std::string rest() {
        std::string out(left(), '\0');
        for (std::size_t done = 0; done < out.size();) {
            const std::size_t n = std::min(Input::kWindow, out.size() - done);
            std::memcpy(&out[done], in_.at(pos_ + done, n), n);
            done += n;
        }
        pos_ = end_;
        return out;
    }

private:
    bool uint(int n, std::uint32_t &v) {
        if (left() < static_cast<std::size_t>(n))
            return false;
        const char *p = in_.at(pos_, std::size_t(n));
        pos_ += std::size_t(n);
        v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<std::uint8_t>(p[i]);
        return true;
    }
    Input &in_;
    std::size_t pos_, end_;
};

// Calls visit(id, reader, length, pad) for each chunk of the form in order; pad is the byte
// after odd data, or -1 when there is none.
template <typename Visit>
void forEachChunk(Input &in, std::size_t end, Visit &&visit) {
    std::size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8)
            fail("file ends inside a chunk header at byte " + std::to_string(pos));
        Reader header(in, pos, pos + 8);
        std::uint32_t id = 0, length = 0;
        header.u4(id), header.u4(length);
        const std::size_t begin = pos + 8;
        if (length > end - begin)
            fail(codeText(id) + " chunk of " + std::to_string(length) +
                 " bytes runs past the end of the file");
        const std::size_t after = begin + length;
        const int pad = (length & 1) && after < end ? static_cast<std::uint8_t>(*in.at(after, 1)) : -1;
        visit(id, Reader(in, begin, begin + length), length, pad);
        pos = after + (length & 1);
    }
}

// Notes, of each modelled chunk whose bytes differ from what the saver would write for it
// (an unusual but valid encoding), both forms, so that the chunk is written as read while what it
// holds is unchanged. An object that would not save as read keeps no file.
void keepUnusualChunks(Input &in, std::size_t end, Object &object, ObjectFile &file);

} // namespace sim::lwo
