/*
 * Keeps the first misuse reported and, after each module call, turns what the registered checks
 * find into misuses.
 */
#include "sim/validator.h"

#include <cstdio>

namespace sim::validator {

namespace {
std::optional<std::string> &misuses() { return record().firstMisuse; }
std::map<int, ReturnCheck> &checks() { return record().returnChecks; }
} // namespace

void misuse(const std::string &what) {
    if (!misuses()) {
        misuses() = what;
        std::fprintf(stderr, "host validator: %s\n", what.c_str());
    }
}

const std::optional<std::string> &first() { return misuses(); }

void reset() { misuses().reset(); }

// Ids count up from 1 and are not reused after a removal.
int addReturnCheck(ReturnCheck check) {
    const int id = ++record().nextReturnCheck;
    checks()[id] = std::move(check);
    return id;
}

void removeReturnCheck(int id) { checks().erase(id); }

void returned(const std::string &call) {
    // Checks run in id order; one must not remove itself here, as that would invalidate the loop's
    // iterator.
    for (auto &[id, check] : checks())
        if (auto found = check())
            misuse(*found + " when " + call + " returned");
}

} // namespace sim::validator
