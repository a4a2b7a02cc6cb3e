// Judging a path before a file is opened for what it holds.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Why the file cannot be read as a file, or "" when it is a regular file that can be opened
// ("no such file", "it is a directory", "reading it is not permitted", "it is not a regular
// file"); its size goes to `size` when given. Never waits on a pipe.
std::string unreadableFile(const std::string &path, std::uint64_t *size = nullptr);

} // namespace sim
