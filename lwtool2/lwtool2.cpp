#include "lwtool2/lwtool2.h"

#include <cstdint>
#include <cstring>

namespace lw {

GlobalFunc *g_global = nullptr;
void *g_envf = nullptr;

namespace slot {
void *dynamicMonitor, *stateQuery;
void *boneInfo, *fogInfo, *cameraInfo, *interfaceInfo, *itemInfo, *objectInfo, *sceneInfo,
    *timeInfo, *commandInterface;
void *channelInfo, *colorPicker, *contextMenu, *directoryInfo, *fileRequest, *fileRequest3,
    *imageUtility, *imageList, *messages, *instanceUpdate, *locale, *panels, *rasterServices,
    *sceneObjects, *shelf, *surfaceFuncs, *xpanel, *universalRequester, *commRing, *nodeInput,
    *nodeOutput, *nodeFuncs, *instanceUpdate2, *lightInfo;
MeshEditBeginFunc *editBegin;
int (*evaluate)(void *data, const char *command);
void *commandData;
} // namespace slot

namespace {

// One row of the acquisition: the service, the hosts that request it, and its slot.
struct ServiceRequest {
    const char *name;
    bool modeler;
    bool layout;
    void **slot;
};

constexpr bool M = true, L = true, N = false;

const ServiceRequest kRequests[] = {
    {LWDYNAMICMONITOR_GLOBAL, M, N, &slot::dynamicMonitor},
    {LWSTATEQUERYFUNCS_GLOBAL, M, N, &slot::stateQuery},
    {LWBONEINFO_GLOBAL, N, L, &slot::boneInfo},
    {LWFOGINFO_GLOBAL, N, L, &slot::fogInfo},
    {LWCAMERAINFO_GLOBAL, N, L, &slot::cameraInfo},
    {LWINTERFACEINFO_GLOBAL, N, L, &slot::interfaceInfo},
    {LWITEMINFO_GLOBAL, N, L, &slot::itemInfo},
    {LWOBJECTINFO_GLOBAL, N, L, &slot::objectInfo},
    {LWSCENEINFO_GLOBAL, N, L, &slot::sceneInfo},
    {LWTIMEINFO_GLOBAL, N, L, &slot::timeInfo},
    {LWCOMMANDINTERFACE_GLOBAL, N, L, &slot::commandInterface},
    {LWENVELOPEFUNCS_GLOBAL, M, L, &g_envf},
    {LWCHANNELINFO_GLOBAL, M, L, &slot::channelInfo},
    {LWCOLORACTIVATEFUNC_GLOBAL, M, L, &slot::colorPicker},
    {LWCONTEXTMENU_GLOBAL, M, L, &slot::contextMenu},
    {LWDIRINFOFUNC_GLOBAL, M, L, &slot::directoryInfo},
    {LWFILEREQFUNC_GLOBAL, M, L, &slot::fileRequest},
    {LWFILEACTIVATEFUNC_GLOBAL, M, L, &slot::fileRequest3},
    {LWIMAGEUTIL_GLOBAL, M, L, &slot::imageUtility},
    {LWIMAGELIST_GLOBAL, M, L, &slot::imageList},
    {LWMESSAGEFUNCS_GLOBAL, M, L, &slot::messages},
    {LWINSTUPDATE_GLOBAL, M, L, &slot::instanceUpdate},
    {LWLOCALEINFO_GLOBAL, M, L, &slot::locale},
    {LWPANELFUNCS_GLOBAL, M, L, &slot::panels},
    {LWRASTERFUNCS_GLOBAL, M, L, &slot::rasterServices},
    {LWSCENEOBJECTS_GLOBAL, M, L, &slot::sceneObjects},
    {LWSHELFFUNCS_GLOBAL, M, L, &slot::shelf},
    {LWSURFACEFUNCS_GLOBAL, M, L, &slot::surfaceFuncs},
    {LWXPANELFUNCS_GLOBAL, M, L, &slot::xpanel},
    {LWUNIVERSALREQUESTER_GLOBAL, M, L, &slot::universalRequester},
    {LWCOMMRING_GLOBAL, M, L, &slot::commRing},
    {LWNODEINPUTFUNCS_GLOBAL, M, L, &slot::nodeInput},
    {LWNODEOUTPUTFUNCS_GLOBAL, M, L, &slot::nodeOutput},
    {LWNODEFUNCS_GLOBAL, M, L, &slot::nodeFuncs},
    {LWINSTUPDATE_GLOBAL, M, L, &slot::instanceUpdate2},
    {LWLIGHTINFO_GLOBAL, M, L, &slot::lightInfo},
};

} // namespace

bool AcquireHostServices(bool layout, GlobalFunc *global, void *local) {
    g_global = global;
    if (!global)
        return false;
    for (const ServiceRequest &row : kRequests) {
        if (!(layout ? row.layout : row.modeler))
            continue;
        *row.slot = global(row.name, GFUSE_TRANSIENT);
        if (!*row.slot)
            return false;
        if (row.slot == &slot::panels)
            static_cast<LWPanelFuncs *>(slot::panels)->globalFun = global;
    }
    if (layout)
        return true;

    auto *command = static_cast<LWModCommand *>(local);
    if (!command || !(slot::editBegin = command->editBegin))
        return false;
    if (!(slot::evaluate = command->evaluate))
        return false;
    return (slot::commandData = command->data) != nullptr;
}

bool japanese_locale(GlobalFunc *global) {
    if (!global)
        return false;
    const auto value = reinterpret_cast<std::uintptr_t>(global(LWLOCALEINFO_GLOBAL, GFUSE_TRANSIENT));
    return (value & 0xffffu) == 0x411u;
}

void *interface_info() {
    slot::interfaceInfo = g_global ? g_global(LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT) : nullptr;
    if (!slot::interfaceInfo) {
        const std::string message = "g_global( LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT )";
        error_msg(message);
        throw ex::CBaseEx(message);
    }
    return slot::interfaceInfo;
}

// ---- Full host context ----------------------------------------------------------------------

const char *const CHostContext::serviceNames[CHostContext::serviceCount] = {
    LWSURFACEFUNCS_GLOBAL,     LWTEXTUREFUNCS_GLOBAL,      LWVPARMFUNCS_GLOBAL,
    LWENVELOPEFUNCS_GLOBAL,    LWITEMINFO_GLOBAL,          LWOBJECTINFO_GLOBAL,
    LWSCENEOBJECTS_GLOBAL,     LWSCENEINFO_GLOBAL,         LWNODEINPUTFUNCS_GLOBAL,
    LWNODEOUTPUTFUNCS_GLOBAL,  LWNODEFUNCS_GLOBAL,         LWNODEEDITORFUNCS_GLOBAL,
    LWINSTUPDATE_GLOBAL,       LWLIGHTINFO_GLOBAL,         LWFILETYPEFUNC_GLOBAL,
    LWDIRINFOFUNC_GLOBAL,      LWXPANELFUNCS_GLOBAL,       LWPANELFUNCS_GLOBAL,
    LWIMAGEUTIL_GLOBAL,        LWIMAGELIST_GLOBAL,         LWCOMMRING_GLOBAL,
    LWFILEACTIVATEFUNC_GLOBAL, LWINTERFACEINFO_GLOBAL,     LWCAMERAINFO_GLOBAL,
    LWVIEWPORTINFO_GLOBAL,     LWCHANNELINFO_GLOBAL,       LWTIMEINFO_GLOBAL,
    LWMESSAGEFUNCS_GLOBAL,     LWRASTERFUNCS_GLOBAL,       LWCONTEXTMENU_GLOBAL,
    LWCOLORSPACEFUNCS_GLOBAL,  LWAOVFUNCS_GLOBAL,          LWBACKDROPINFO_GLOBAL,
    LWBONEINFO_GLOBAL,         LWBUFFERLIST_GLOBAL,        LWBSDFFUNCS_GLOBAL,
    LWCAMERAEVALUATIONFUNCS_GLOBAL, LWCOMPINFO_GLOBAL,     LWDOPETRACKPROXY_GLOBAL,
    LWFIBERINFO_GLOBAL,        LWFOGINFO_GLOBAL,           LWITEMINSTANCERFUNCS_GLOBAL,
    LWITEMINSTANCEINFO_GLOBAL, LWDYNAMICMONITOR1_GLOBAL,   LWLISTINFO_GLOBAL,
    LWPSYSFUNCS_GLOBAL,        LWTIMER_GLOBAL,             LWBASEFUNCS_GLOBAL,
    LWCOLORACTIVATEFUNC_GLOBAL, LWFILEIOFUNCS_GLOBAL,      LWMESHFUNCS_GLOBAL,
    LWSHELFFUNCS_GLOBAL,       LWSURFEDFUNCS_GLOBAL,       LWTXTREDFUNCS_GLOBAL,
};

void CHostContext::fill(GlobalFunc *accessor, void *local) {
    if (initialised)
        return;
    initialised = true;
    global = accessor;
    evaluate = nullptr;
    data = nullptr;
    editBegin = nullptr;
    undoGroupBegin = nullptr;
    undoGroupEnd = nullptr;
    stateQuery = dynamicMonitor = commandInterface = nullptr;
    if (!accessor)
        return;
    if (local) {
        const auto *command = static_cast<const LWModCommand *>(local);
        evaluate = command->evaluate;
        data = command->data;
        editBegin = command->editBegin;
        undoGroupBegin = command->undoGroupBegin;
        undoGroupEnd = command->undoGroupEnd;
        stateQuery = accessor(LWSTATEQUERYFUNCS_GLOBAL, GFUSE_TRANSIENT);
        dynamicMonitor = accessor(LWDYNAMICMONITOR_GLOBAL, GFUSE_TRANSIENT);
    } else {
        commandInterface = accessor(LWCOMMANDINTERFACE_GLOBAL, GFUSE_TRANSIENT);
    }
    for (int i = 0; i < serviceCount; ++i)
        services[i] = accessor(serviceNames[i], GFUSE_TRANSIENT);
}

void *CHostContext::service(const char *name) const {
    for (int i = 0; i < serviceCount; ++i)
        if (std::strcmp(serviceNames[i], name) == 0)
            return services[i];
    return nullptr;
}

CHostContext &host_context() {
    static CHostContext context;
    return context;
}

// ---- Commands and messages ------------------------------------------------------------------

namespace {

bool has_control_character(const std::string &text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Control characters of outside text shown as '?', so an error can still be shown.
std::string printable(const std::string &text) {
    std::string out = text;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

} // namespace

bool eval(const std::string &command) {
    if (command.empty()) {
        const std::string message = "eval( \"\" )";
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        throw ex::CEvalEx(message);
    }
    const bool modeler = slot::evaluate != nullptr;
    if (has_control_character(command)) {
        const std::string message =
            sformat("eval( \"%s\" ) ! (control character)", printable(command).c_str());
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        if (modeler)
            throw ex::CEvalEx(message);
        return true;
    }
    if (modeler) {
        const int result = slot::evaluate(slot::commandData, command.c_str());
        if (result == 0)
            return false;
        const std::string message = sformat("eval( \"%s\" ) !(%d)", command.c_str(), result);
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        throw ex::CEvalEx(message);
    }
    LWCommandFunc *layout = command_interface();
    if (layout && layout(command.c_str()) != 0)
        return false;
    report_error("lwtool2", __LINE__, "eval( \"%s\" ) !(%d)", command.c_str(), 0);
    return true;
}

bool evalf(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string command = vformat(fmt, args);
    va_end(args);
    eval(command);
    return true;
}

void status_msg(const char *fmt, ...) {
    if (slot::editBegin)
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    eval("StatusMsg " + text);
}

void progress_msg(float fraction, const char *fmt, ...) {
    if (slot::editBegin)
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    evalf("StatusMsg {%.2f}%s", static_cast<double>(fraction), text.c_str());
}

void error_msg(const std::string &text) {
    if (LWCommandFunc *layout = command_interface())
        layout(("StatusMsg *** ERROR: " + printable(text) + " ***").c_str());
}

void report_error(const char * /*source*/, int /*line*/, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    error_msg(text);
}

} // namespace lw
