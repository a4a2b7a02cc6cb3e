/*
 * Moves whole files through binary streams, so line ends pass unchanged on every platform; writing
 * replaces what the file held before.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>

namespace support {

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace support
