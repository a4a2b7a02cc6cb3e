// Subcommands of skelhost. Each lives in a file of its own and registers itself.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>

#include "sim/module.h"

namespace skelhost {

// Exit codes: 0 success, 1 the job failed, 2 a usage error.
enum Exit { kOk = 0, kFailed = 1, kUsage = 2 };

// Adds a subcommand to the program; `setup` declares its options and returns the job to
// run after parsing, which answers an exit code.
using Job = std::function<int()>;
using Setup = std::function<Job(CLI::App &command)>;

struct Registration {
    Registration(const char *name, const char *description, Setup setup);
};

// The module path the host loads by default: SKELHOST_MODULE when set, else the module beside
// this program (a build tree), else the one of the tree this program is installed in.
std::string defaultModulePath();

// Adds the --module option to a subcommand.
void addModuleOption(CLI::App &command, std::string &path);

// Loads the module (see sim::Module::load for what the path names), printing the error to
// standard error when it fails.
std::unique_ptr<sim::Module> loadModule(const std::string &path);

} // namespace skelhost
