// The test host's plugin validator: it records the first misuse of the host interface by the
// module (a handle the host never gave out, an entry called on an edit that has ended, ...).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sim::validator {

// Checks run each time a call from the host into the module returns (an activation, a panel
// callback); a check answers the misuse it found (e.g. an edit left open), or nothing.
using ReturnCheck = std::function<std::optional<std::string>()>;

// What the validator keeps: the first misuse, and the checks run when a call into the module
// returns.
struct Record {
    std::optional<std::string> firstMisuse;
    std::map<int, ReturnCheck> returnChecks;
    int nextReturnCheck = 0;
};
// The process's record; the process holds it (sim/process.cpp), the validator knows no more.
Record &record();

// Records a misuse; only the first one of a process is kept.
void misuse(const std::string &what);

// The first misuse recorded, if any.
const std::optional<std::string> &first();

// Forgets what was recorded (for tests of the validator itself).
void reset();

int addReturnCheck(ReturnCheck check);
void removeReturnCheck(int id);
// Runs the checks after `call` (e.g. "the activation of VX:SkelegonRenamer") has returned.
void returned(const std::string &call);

// Every call from the test host into the module goes through here (start-up and shut-down,
// activations, panel and control callbacks, draws, mouse, resize, context menus): an exception
// that leaves the call is a misuse, and the return checks run after it for what it left open.
template <class Call>
void callModule(const std::string &what, Call &&call) {
    try {
        call();
    } catch (...) {
        misuse("an exception left " + what);
    }
    returned(what);
}

} // namespace sim::validator
