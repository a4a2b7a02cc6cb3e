#include "sim/validator.h"

#include <cstdio>

namespace sim::validator {

namespace {
std::optional<std::string> &record() {
    static std::optional<std::string> first;
    return first;
}
} // namespace

void misuse(const std::string &what) {
    if (!record()) {
        record() = what;
        std::fprintf(stderr, "host validator: %s\n", what.c_str());
    }
}

const std::optional<std::string> &first() { return record(); }

void reset() { record().reset(); }

} // namespace sim::validator
