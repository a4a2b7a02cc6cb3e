#include "sim/validator.h"

#include <cstdio>
#include <map>

namespace sim::validator {

namespace {
std::optional<std::string> &record() {
    static std::optional<std::string> first;
    return first;
}
std::map<int, ReturnCheck> &checks() {
    static std::map<int, ReturnCheck> registered;
    return registered;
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

int addReturnCheck(ReturnCheck check) {
    static int next = 0;
    checks()[++next] = std::move(check);
    return next;
}

void removeReturnCheck(int id) { checks().erase(id); }

void returned(const std::string &call) {
    for (auto &[id, check] : checks())
        if (auto found = check())
            misuse(*found + " when " + call + " returned");
}

} // namespace sim::validator
