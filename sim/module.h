// Loading a plugin module the way the host does, and activating its servers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/lwmodule.h"
#include "sim/host.h"

namespace sim {

class Module {
public:
    // A module already linked into this program.
    explicit Module(ModuleDescriptor *descriptor);
    // Loads a module file: dlopen, look up the descriptor, check it, call its start-up.
    // Null with `error` set when that fails. `path` names a file: without a slash one in the
    // current directory, never a library of the system's search path; an empty name, a
    // directory and anything but a regular file are refused before the dynamic loader runs.
    static std::unique_ptr<Module> load(const std::string &path, std::string &error);
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    const ModuleDescriptor &descriptor() const { return *descriptor_; }
    void *serverData() const { return serverData_; }

    // The servers in table order.
    std::vector<const ServerRecord *> servers() const;
    const ServerRecord *server(const std::string &name) const;

    // The interface version the host offers a server of this class.
    static int interfaceVersion(const std::string &className);

    // Activates a server against the session: Modeler commands get the session's command
    // context as local data. `version` < 0 offers the host's own version.
    int activate(Host &host, const std::string &name, int version = -1);

private:
    Module() = default;
    // The module's start-up, under the validator; its server data.
    static void *startup(const ModuleDescriptor &descriptor);
    void *handle_ = nullptr;
    ModuleDescriptor *descriptor_ = nullptr;
    void *serverData_ = nullptr;
};

} // namespace sim
