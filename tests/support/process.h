// Running programs from tests, as a user would run them.
#pragma once

#include <string>
#include <vector>

namespace support {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program with arguments (no shell) and collects its output and exit code.
RunResult run(const std::vector<std::string> &argv);

// skelhost with arguments.
RunResult skelhost(const std::vector<std::string> &args);

// The project's version, as skelhost --version prints it.
std::string skelhostVersion();

// Lines of a text, without their line ends.
std::vector<std::string> lines(const std::string &text);

} // namespace support
