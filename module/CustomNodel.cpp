#include "module/CustomNodel.h"

#include <cstdint>

#include "layout_builder/ST_CSkgConvPanel.h"
#include "lwtool2/boundary.h"
#include "lwtool2/lwtool2.h"
#include "property_editor/MST_CSkgPropPanel.h"
#include "renamer/MST_CSkgRenamePanel.h"
#include "selector/MST_CSkgSelPanel.h"
#include "skelegon/catalogue.h"

namespace {

constexpr int kModelerVersion = 4;
constexpr int kLayoutVersion = 7;
constexpr const char *kSource = "CustomNodel";

ServerRecord kServers[] = {
    {"CommandSequence", "VX:SkelegonSelector", ActivateSkelegonSelector, nullptr},
    {"CommandSequence", "VX:SkelegonRenamer", ActivateSkelegonRenamer, nullptr},
    {"CommandSequence", "VX:SkelegonProperty", ActivateSkelegonProperty, nullptr},
    {"LayoutGeneric", "VX:SkelegonOptimize", ActivateSkelegonOptimize, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void rebuildModelerTexts(GlobalFunc *global) {
    selectLocale(global);
    buildRenamerTexts(global);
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

// A failure raised inside a tool never reaches the host: the activation reports it (when it
// was not a host library failure, which is shown where it was raised) and returns 0 as it
// does after any run of the tool.

int ActivateSkelegonSelector(int version, GlobalFunc *global, void *local, void *) {
    if (version != kModelerVersion || !CheckHostVersion(global))
        return AFUNC_BADVERSION;
    return lw::guarded(kSource, __LINE__, AFUNC_OK, [&] {
        const bool acquired = lw::AcquireHostServices(false, global, local);
        lw::host_context().fill(global, local);
        if (!acquired)
            return AFUNC_BADGLOBAL;
        rebuildModelerTexts(global);
        static CSkgSelPanel selector;
        if (openSelector(selector) == 0)
            lw::report_error(kSource, 47, "%s", "");
        return AFUNC_OK;
    });
}

int ActivateSkelegonRenamer(int version, GlobalFunc *global, void *local, void *) {
    if (version != kModelerVersion || !CheckHostVersion(global))
        return AFUNC_BADVERSION;
    return lw::guarded(kSource, __LINE__, AFUNC_OK, [&] {
        if (!lw::AcquireHostServices(false, global, local))
            return AFUNC_BADGLOBAL;
        lw::host_context().fill(global, local);
        rebuildModelerTexts(global);
        static CSkgRenamePanel renamer;
        openRenamer(renamer);
        return AFUNC_OK;
    });
}

int ActivateSkelegonProperty(int version, GlobalFunc *global, void *local, void *) {
    if (version != kModelerVersion || !CheckHostVersion(global))
        return AFUNC_BADVERSION;
    return lw::guarded(kSource, __LINE__, AFUNC_OK, [&] {
        if (!lw::AcquireHostServices(false, global, local))
            return AFUNC_BADGLOBAL;
        rebuildModelerTexts(global);
        if (openPropertyPanel() == 0)
            lw::report_error(kSource, 92, "%s", "");
        return AFUNC_OK;
    });
}

int ActivateSkelegonOptimize(int version, GlobalFunc *global, void *, void *) {
    if (version != kLayoutVersion || !CheckHostVersion(global))
        return AFUNC_BADVERSION;
    return lw::guarded(kSource, __LINE__, AFUNC_OK, [&] {
        if (!lw::AcquireHostServices(true, global, nullptr))
            return AFUNC_BADGLOBAL;
        selectConversionLabels(lw::japanese_locale(global));
        if (runConversionPanel() == 0)
            lw::report_error(kSource, 114, "%s", "");
        return AFUNC_OK;
    });
}
