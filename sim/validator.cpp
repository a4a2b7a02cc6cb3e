/*
 * Keeps the first misuse and the return checks in the shared Process state. returned() runs the
 * checks in id order and hands what they find to misuse(), which ignores later findings until
 * reset().
 */
#include "sim/validator.h"

#include <cstdio>
#include <map>

#include "sim/process.h"

namespace sim::validator {

namespace {
std::optional<std::string> &record() { return process().firstMisuse; }
std::map<int, ReturnCheck> &checks() { return process().returnChecks; }
} // namespace

void misuse(const std::string &what) {
    if (!record()) {
        record() = what;
        std::fprintf(stderr, "host validator: %s\n", what.c_str());
    }
}

const std::optional<std::string> &first() { return record(); }

void reset() { record().reset(); }

// Ids count up from 1, and removing a check does not free its id.
int addReturnCheck(ReturnCheck check) {
    const int id = ++process().nextReturnCheck;
    checks()[id] = std::move(check);
    return id;
}

void removeReturnCheck(int id) { checks().erase(id); }

void returned(const std::string &call) {
    for (auto &[id, check] : checks())
        if (auto found = check())
            misuse(*found + " when " + call + " returned");
}

} // namespace sim::validator
