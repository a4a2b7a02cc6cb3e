/*
 * Moves whole files between disk and strings in binary mode, so no line ending is translated, and
 * lists a folder's entries by bare name.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <filesystem>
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

std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting keeps comparisons of the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace support
