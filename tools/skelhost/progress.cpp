#include "tools/skelhost/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace skelhost {

namespace {

struct State {
    Progress::Mode mode = Progress::Mode::Auto;
    bool drawn = false;
    std::string stage;
    std::chrono::steady_clock::time_point last;
};

State &state() {
    static State s;
    return s;
}

} // namespace

void Progress::setMode(Mode mode) { state().mode = mode; }

bool Progress::quiet() { return state().mode == Mode::Quiet; }

bool Progress::shown() {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    const Mode mode = state().mode;
    return mode == Mode::Always || (mode == Mode::Auto && terminal);
}

std::string Progress::line(const std::string &stage, double fraction) {
    std::string text = "skelhost: " + stage;
    if (fraction >= 0) {
        char percent[16];
        std::snprintf(percent, sizeof percent, " %3d%%", int(std::min(fraction, 1.0) * 100 + 0.5));
        text += percent;
    }
    return text;
}

void Progress::show(const std::string &stage, double fraction) {
    if (!shown())
        return;
    State &s = state();
    const auto now = std::chrono::steady_clock::now();
    // Taken away by results written since, it comes back at the next redraw.
    if (stage == s.stage && now - s.last < std::chrono::milliseconds(100))
        return;
    s.stage = stage;
    s.last = now;
    s.drawn = true;
    // Back to the line's start, the line, and the rest of the old one erased.
    std::fprintf(stderr, "\r%s\x1b[K", line(stage, fraction).c_str());
    std::fflush(stderr);
}

void Progress::clear() {
    State &s = state();
    if (!s.drawn)
        return;
    s.drawn = false;
    s.stage.clear();
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

namespace {

// Standard output to a terminal, through a stream that erases the progress line before each
// write; the stage is kept, so that the line comes back at the next redraw.
ssize_t writeAfterTheLine(void *, const char *data, std::size_t size) {
    State &s = state();
    if (s.drawn) {
        s.drawn = false;
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done ? ssize_t(done) : -1;
        done += std::size_t(n);
    }
    return ssize_t(done);
}

} // namespace

void Progress::guardStandardOutput() {
    if (!shown() || isatty(STDOUT_FILENO) != 1)
        return;
    std::FILE *guarded = fopencookie(nullptr, "w", {nullptr, writeAfterTheLine, nullptr, nullptr});
    if (!guarded)
        return;
    std::setvbuf(guarded, nullptr, _IOLBF, BUFSIZ);
    stdout = guarded;
}

double statusFraction(const std::string &status, std::string *text) {
    if (status.size() < 3 || status[0] != '{')
        return -1;
    const std::size_t close = status.find('}');
    if (close == std::string::npos)
        return -1;
    char *end = nullptr;
    const std::string number = status.substr(1, close - 1);
    const double value = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !(value >= 0 && value <= 1))
        return -1;
    if (text)
        *text = status.substr(close + 1);
    return value;
}

} // namespace skelhost
