// Any bytes through the test host's own object file loader and saver.
#include <cstdio>
#include <cstdlib>

#include "tests/support/sim_lwo_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string fault =
        support::simLoaderFault(std::string(reinterpret_cast<const char *>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
