// Reading and writing whole files in tests.
#pragma once

#include <string>

namespace support {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string &path);

void writeFile(const std::string &path, const std::string &bytes);

} // namespace support
