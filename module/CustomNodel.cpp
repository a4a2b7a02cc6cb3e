#include "module/CustomNodel.h"

#include <cstdint>

#include "lwtool2/boundary.h"
#include "lwtool2/lwtool2.h"
#include "module/ModuleState.h"
#include "skelegon/catalogue.h"

namespace {

constexpr const char *kSource = "CustomNodel";

// When an activation fills the full host context: never, right after the acquisition whatever
// its outcome, or only once the acquisition succeeded.
enum class Context { None, AfterAcquiring, OnceAcquired };

// Everything in which the activations differ.
struct Server {
    lw::App app;
    int version; // the interface version the server expects
    Context context;
    int (*run)();    // the tool; 0 when it could not open or run
    int failureLine; // the line reported when the run answers 0; 0: the result is not examined
};

int runSelector() { return openSelector(moduleState().selector); }

int runRenamer() { return openRenamer(moduleState().renamer); }

const Server kSelector = {lw::App::Modeler, 4, Context::AfterAcquiring, runSelector, 47};
const Server kRenamer = {lw::App::Modeler, 4, Context::OnceAcquired, runRenamer, 0};
const Server kProperty = {lw::App::Modeler, 4, Context::None, openPropertyPanel, 92};
const Server kMirror = {lw::App::Modeler, 4, Context::None, openMirror, 136};
const Server kOptimize = {lw::App::Layout, 7, Context::None, runConversionPanel, 114};

ServerRecord kServers[] = {
    {"CommandSequence", "VX:SkelegonSelector", ActivateSkelegonSelector, nullptr},
    {"CommandSequence", "VX:SkelegonRenamer", ActivateSkelegonRenamer, nullptr},
    {"CommandSequence", "VX:SkelegonProperty", ActivateSkelegonProperty, nullptr},
    {"LayoutGeneric", "VX:SkelegonOptimize", ActivateSkelegonOptimize, nullptr},
    {"CommandSequence", "VX:SkelegonMirror", ActivateSkelegonMirror, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The texts of the tools the activation may open, in the host's language. Every Modeler tool
// can open the property editor's and the renamer's panels (from the selector's menu); the
// mirror's texts follow the same language.
void prepareTexts(lw::App app, GlobalFunc *global) {
    if (app == lw::App::Layout) {
        selectConversionLabels(lw::japanese_locale(global));
        return;
    }
    selectLocale(global);
    buildRenamerTexts(global);
    buildMirrorTexts(global);
}

// The one activation: gate, services, host context, texts, run. A failure raised inside a
// tool never reaches the host: it is reported (a host library failure was shown where it was
// raised) and the activation answers 0, as after any run of the tool.
int activate(const Server &server, int version, GlobalFunc *global, void *local) {
    return lw::guarded(kSource, __LINE__, AFUNC_OK, [&] {
        if (version != server.version || !CheckHostVersion(global))
            return AFUNC_BADVERSION;
        const bool layout = server.app == lw::App::Layout;
        if (layout)
            local = nullptr; // Layout's local data is not a command context
        const bool acquired = lw::AcquireHostServices(layout, global, local);
        if (server.context == Context::AfterAcquiring ||
            (server.context == Context::OnceAcquired && acquired))
            lw::host_context().fill(global, local);
        if (!acquired)
            return AFUNC_BADGLOBAL;
        prepareTexts(server.app, global);
        if (server.run() == 0 && server.failureLine != 0)
            lw::report_error(kSource, server.failureLine, "%s", "");
        return AFUNC_OK;
    });
}

} // namespace

extern "C" {
__attribute__((visibility("default"))) ModuleDescriptor _mod_descrip = {
    0x04121994, 3, 0x300, Startup, Shutdown, kServers,
};
}

void *Startup() { return reinterpret_cast<void *>(std::uintptr_t{4}); }

void Shutdown(void *) {}

HostProductInfo decodeProductInfo(unsigned int raw) {
    return {raw, raw & 0xfu, (raw >> 20) & 0xfu, (raw >> 16) & 0xfu, (raw >> 4) & 0xfffu};
}

bool CheckHostVersion(GlobalFunc *global) {
    if (!global)
        return false;
    const auto raw = static_cast<unsigned int>(
        reinterpret_cast<std::uintptr_t>(global(LWPRODUCTINFO_GLOBAL, GFUSE_TRANSIENT)));
    return decodeProductInfo(raw).major > 14;
}

int ActivateSkelegonSelector(int version, GlobalFunc *global, void *local, void *) {
    return activate(kSelector, version, global, local);
}

int ActivateSkelegonRenamer(int version, GlobalFunc *global, void *local, void *) {
    return activate(kRenamer, version, global, local);
}

int ActivateSkelegonProperty(int version, GlobalFunc *global, void *local, void *) {
    return activate(kProperty, version, global, local);
}

int ActivateSkelegonOptimize(int version, GlobalFunc *global, void *local, void *) {
    return activate(kOptimize, version, global, local);
}

int ActivateSkelegonMirror(int version, GlobalFunc *global, void *local, void *) {
    return activate(kMirror, version, global, local);
}
