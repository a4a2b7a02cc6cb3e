// skelhost servers: the module's servers, class then name, in table order.
#include <cstdio>

#include "tools/skelhost/subcommand.h"

namespace {

// Loads the module named by --module and prints a line for each server in its table, calling none
// of them itself.
skelhost::Registration registration("servers", "load the module and list its servers",
                                    [](CLI::App &command) -> skelhost::Job {
                                        // Holds the default path until parsing replaces it, and
                                        // outlives this function because the job shares it.
                                        auto path = std::make_shared<std::string>();
                                        skelhost::addModuleOption(command, *path);
                                        return [path] {
                                            auto module = skelhost::loadModule(*path);
                                            // loadModule has already printed the reason, so only
                                            // the exit code is left to give.
                                            if (!module)
                                                return int{skelhost::kFailed};
                                            for (const ServerRecord *server : module->servers())
                                                std::printf("%s %s\n", server->className, server->name);
                                            return int{skelhost::kOk};
                                        };
                                    });

} // namespace
