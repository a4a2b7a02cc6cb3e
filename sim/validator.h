// The test host's plugin validator: it records the first misuse of the host interface by the
// module (a handle the host never gave out, an entry called on an edit that has ended, ...).
#pragma once

#include <optional>
#include <string>

namespace sim::validator {

// Records a misuse; only the first one of a process is kept.
void misuse(const std::string &what);

// The first misuse recorded, if any.
const std::optional<std::string> &first();

// Forgets what was recorded (for tests of the validator itself).
void reset();

} // namespace sim::validator
