/*
 * Creates the shared state on first use, the validator's record inside it.
 */
#include "sim/process.h"

#include "sim/panels.h"

namespace sim {

Process &process() {
    static Process state;
    return state;
}

validator::Record &validator::record() { return process().validation; }

} // namespace sim
