/*
 * Holds the one Process object, built at the first call.
 */
#include "sim/process.h"

#include "sim/panels.h"

namespace sim {

Process &process() {
    static Process state;
    return state;
}

} // namespace sim
