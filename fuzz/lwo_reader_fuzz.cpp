// Any bytes through the object file reader: no crash, no read outside the buffer, no hang, and
// what it keeps (or the emptied object) passes the invariant check.
#include <cstdio>
#include <cstdlib>

#include "layout_builder/ST_lwo_reader.h"
#include "tests/support/lwo_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    lwp::st::CLWOFileStream stream;
    if (!stream.assign(data, size))
        return 0;
    LwoObject before;
    before.path = "previous.lwo";
    before.tags = {"kept"};
    LwoObject object = before;
    const bool loaded = loadLwoObject(object, stream, "fuzz.lwo");
    const std::string fault = support::lwoInvariantFault(before, object, loaded, data, size, "fuzz.lwo");
    if (!fault.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
