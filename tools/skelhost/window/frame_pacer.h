// When a window shows the progress of a long run that calls back at every step: a frame at
// most every so often, and never so often that drawing takes more than a share of the run,
// however long a frame of a large scene takes.
#pragma once

#include <algorithm>
#include <chrono>

namespace skelhost::window {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // At most one frame in `least`, and at least `share` of the run's time left to the run.
    explicit FramePacer(Clock::duration least = std::chrono::milliseconds(50), double share = 0.8)
        : least_(least), share_(share) {}

    // Whether a frame is due now.
    bool due(Clock::time_point now) const { return now >= next_; }
    // A frame drawn from `start` to `end`: the next one waits so that drawing keeps its share.
    void drawn(Clock::time_point start, Clock::time_point end) {
        const auto spent = end - start;
        const auto rest = std::chrono::duration_cast<Clock::duration>(spent * (share_ / (1 - share_)));
        next_ = end + std::max(least_, rest);
    }
    void reset() { next_ = {}; }

private:
    Clock::duration least_;
    double share_;
    Clock::time_point next_{};
};

} // namespace skelhost::window
