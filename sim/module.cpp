/*
 * Loads a plugin module as a shared library, runs its start-up and activates its servers by name.
 * The pointer that start-up returns is kept and handed to each activation and finally to
 * shut-down, which ties these calls together. Every call into the module's own code goes through
 * validator::callModule. A Module made from a linked-in descriptor has no library handle, while
 * one from load owns its handle and closes it last.
 */
#include "sim/module.h"

#include <dlfcn.h>

#include <cstring>

#include "sim/files.h"
#include "sim/validator.h"

namespace sim {

namespace {
constexpr unsigned int kSysSync = 0x04121994;
} // namespace

void *Module::startup(const ModuleDescriptor &descriptor) {
    void *data = nullptr;
    // Without a start-up function the data stays null. load takes null for a failed start, the
    // constructor for linked-in modules accepts it.
    if (descriptor.startup)
        validator::callModule("the module's start-up", [&] { data = descriptor.startup(); });
    return data;
}

Module::Module(ModuleDescriptor *descriptor) : descriptor_(descriptor) {
    serverData_ = startup(*descriptor_);
}

std::unique_ptr<Module> Module::load(const std::string &name, std::string &error) {
    // A file, never a library found along the system's search path.
    if (name.empty()) {
        error = "cannot load module: an empty name names no file";
        return nullptr;
    }
    // dlopen searches the library path for a name without a slash, so "a.p" becomes "./a.p", while
    // "dir/a.p" stays as it is.
    const std::string path = name.find('/') == std::string::npos ? "./" + name : name;
    // Only a regular file reaches the dynamic loader: a pipe would keep it waiting.
    if (const std::string why = unreadableFile(path); !why.empty()) {
        error = path + ": cannot load module: " + why;
        return nullptr;
    }
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        error = path + ": cannot load module: " + (why ? why : "unknown error");
        return nullptr;
    }
    auto *descriptor = static_cast<ModuleDescriptor *>(dlsym(handle, MODULE_DESCRIPTOR_SYMBOL));
    if (!descriptor) {
        error = path + ": not a plugin module: no " MODULE_DESCRIPTOR_SYMBOL;
        dlclose(handle);
        return nullptr;
    }
    if (descriptor->sysSync != kSysSync || !descriptor->serverDefs) {
        error = path + ": module descriptor is damaged";
        dlclose(handle);
        return nullptr;
    }
    // From here the Module owns the handle: an early return closes the library through the
    // destructor, so no dlclose is needed below.
    std::unique_ptr<Module> module(new Module);
    module->handle_ = handle;
    module->descriptor_ = descriptor;
    module->serverData_ = startup(*descriptor);
    if (!module->serverData_) {
        error = path + ": module start-up failed";
        module->descriptor_ = nullptr; // nothing started, so nothing to shut down
        return nullptr;
    }
    return module;
}

Module::~Module() {
    if (descriptor_ && descriptor_->shutdown)
        validator::callModule("the module's shut-down", [&] { descriptor_->shutdown(serverData_); });
    // Closed only after shut-down, whose code and descriptor live in the library.
    if (handle_)
        dlclose(handle_);
}

std::vector<const ServerRecord *> Module::servers() const {
    std::vector<const ServerRecord *> list;
    // A record with a null className ends the table. The pointers lead into the module's own table
    // and hold only while it is loaded.
    for (const ServerRecord *r = descriptor_->serverDefs; r && r->className; ++r)
        list.push_back(r);
    return list;
}

const ServerRecord *Module::server(const std::string &name) const {
    for (const ServerRecord *r : servers())
        if (r->name && name == r->name)
            return r;
    return nullptr;
}

int Module::interfaceVersion(const std::string &className) {
    return className == "LayoutGeneric" ? 7 : className == "CommandSequence" ? 4 : 0;
}

int Module::activate(Host &host, const std::string &name, int version) {
    const ServerRecord *record = server(name);
    if (!record || !record->activate) {
        validator::misuse("activation of a server the module does not have: " + name);
        return AFUNC_BADVERSION;
    }
    const bool modeler = std::strcmp(record->className, "CommandSequence") == 0;
    if (version < 0)
        version = interfaceVersion(record->className);
    int result = -1; // none, when the activation raised

    validator::callModule("the activation of " + name, [&] {
        result = record->activate(version, host.global(), modeler ? host.modCommand() : nullptr, serverData_);
    });
    return result;
}

} // namespace sim
