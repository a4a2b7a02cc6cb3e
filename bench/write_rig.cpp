// Writes the whole road's rig of N skelegons to a file, for measurements made by scripts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/lwo_file.h"
#include "tests/support/road_rig.h"

int main(int argc, char **argv) {
    if (argc != 3 || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: write_rig SKELEGONS FILE.lwo\n");
        return 2;
    }
    std::string error;
    if (!sim::saveObject(support::roadRig(std::size_t(std::atol(argv[1]))), argv[2], error)) {
        std::fprintf(stderr, "write_rig: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
