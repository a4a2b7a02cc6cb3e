// The peak memory of one step of a benchmark (Linux): the process's high-water mark after the
// step over its resident memory before it, the mark reset just before the step.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"), 0 when unknown.
inline std::uint64_t statusField(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::strlen(field))) * 1024;
    return 0;
}

class PeakMemory {
public:
    // Starts a measurement: the resident memory now, and the high-water mark brought down to it.
    PeakMemory()
        : resident_(statusField("VmRSS:")), known_(bool(std::ofstream("/proc/self/clear_refs") << "5")) {}
    // The bytes the process grew by at most since the start; 0 when the mark cannot be reset.
    double bytes() const {
        const std::uint64_t mark = statusField("VmHWM:");
        return known_ && mark > resident_ ? double(mark - resident_) : 0;
    }

private:
    std::uint64_t resident_;
    bool known_;
};

} // namespace bench
