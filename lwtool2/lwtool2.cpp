/*
 * Connects the library to its host: it collects service tables into global slots, sends commands
 * and shows status and error lines. AcquireHostServices must come first; it sets the application,
 * the slots and, for Modeler, the command context. The accessors then hand out the tables and
 * raise when one is missing. eval sends a command by the current application's route, and its
 * failures pass through report_error, which records the last error, and error_msg, which shows it.
 * CHostContext is a separate set of services, filled once and kept, while the slots are renewed at
 * each acquisition.
 */
#include "lwtool2/lwtool2.h"

#include <cstdint>
#include <cstring>

namespace lw {

// The accessor of the last acquisition, null before it; interface_info asks through it.
GlobalFunc *g_global = nullptr;

namespace slot {
#define LW_DEFINE_SLOT(slot, name, apps, required) void *slot = nullptr;
// The same list makes the slots here and the rows of kRequests below, so a service added to it
// gets both.
LW_ACQUIRED_SERVICES(LW_DEFINE_SLOT)
#undef LW_DEFINE_SLOT
MeshEditBeginFunc *editBegin;
// Modeler's command entry, to be called with commandData as its first argument. An acquisition for
// Layout sets both to null.
int (*evaluate)(void *data, const char *command);
void *commandData;
} // namespace slot

namespace {

// What the host library keeps between the host's calls besides its service slots, the full host
// context and the text buffers, in one place.
struct LibraryState {
    // Set at the start of an acquisition, so it names the application even when that acquisition
    // fails.
    App app = App::None; // the application of the last acquisition
    // The progress line the module sent last, while no other status line followed it: the same
    // line again would change nothing the user sees, and costs the host a command.
    std::string lastProgress;
    ErrorReport lastError;
};

LibraryState &library() {
    static LibraryState state;
    return state;
}

// One row of the acquisition: the service, the applications that request it, whether a
// missing one fails it, and its slot.
struct ServiceRequest {
    const char *name;
    // A bit mask: a row is requested when it shares a bit with the running application's
    // LWSERVICE_ value.
    int apps;
    bool required;
    void **slot;
};

const ServiceRequest kRequests[] = {
#define LW_REQUEST_ROW(id, name, apps, required) {name, apps, required != 0, &slot::id},
    LW_ACQUIRED_SERVICES(LW_REQUEST_ROW)
#undef LW_REQUEST_ROW
};

template <class Table>
Table &table(void *slot, const char *name) {
    // A service that is optional at acquisition may still be null here; the error then comes at
    // its first use and names the service.
    if (!slot)
        fail(sformat("g_global( \"%s\" ) !", name));
    return *static_cast<Table *>(slot);
}

} // namespace

App current_app() { return library().app; }

bool AcquireHostServices(bool layout, GlobalFunc *global, void *local) {
    // Recorded before anything can fail. A false answer can come after some slots are filled, so
    // it does not mean that nothing changed.
    library().app = layout ? App::Layout : App::Modeler;
    const int app = layout ? LWSERVICE_LAYOUT : LWSERVICE_MODELER;
    // What the other application left is never this one's.
    for (const ServiceRequest &row : kRequests)
        if (!(row.apps & app))
            *row.slot = nullptr;
    if (layout) {
        slot::editBegin = nullptr;
        slot::evaluate = nullptr;
        slot::commandData = nullptr;
    }
    g_global = global;
    if (!global)
        return false;
    for (const ServiceRequest &row : kRequests) {
        if (!(row.apps & app))
            continue;
        *row.slot = global(row.name, GFUSE_TRANSIENT);
        // A missing optional service leaves its slot null and the loop goes on; a missing required
        // one ends the acquisition at once.
        if (!*row.slot && row.required)
            return false;
        // The host's panel macros look up further services through this field, which the plug-in
        // has to fill in itself.
        if (row.slot == &slot::panels && slot::panels)
            static_cast<LWPanelFuncs *>(slot::panels)->globalFun = global;
    }
    if (layout)
        return true;

    // For Modeler `local` is the command context, and its edit entry, evaluate entry and data must
    // all be present. A null context gives false at the first test.
    auto *command = static_cast<LWModCommand *>(local);
    slot::editBegin = command ? command->editBegin : nullptr;
    if (!slot::editBegin)
        return false;
    if (!(slot::evaluate = command->evaluate))
        return false;
    return (slot::commandData = command->data) != nullptr;
}

const LWItemInfo &itemInfo() { return table<const LWItemInfo>(slot::itemInfo, LWITEMINFO_GLOBAL); }
const LWObjectInfo &objectInfo() { return table<const LWObjectInfo>(slot::objectInfo, LWOBJECTINFO_GLOBAL); }
const LWBoneInfo &boneInfo() { return table<const LWBoneInfo>(slot::boneInfo, LWBONEINFO_GLOBAL); }
const LWTimeInfo &timeInfo() { return table<const LWTimeInfo>(slot::timeInfo, LWTIMEINFO_GLOBAL); }
const LWChannelInfo &channelInfo() {
    return table<const LWChannelInfo>(slot::channelInfo, LWCHANNELINFO_GLOBAL);
}
const LWEnvelopeFuncs &envelopeFuncs() {
    return table<const LWEnvelopeFuncs>(slot::envelopes, LWENVELOPEFUNCS_GLOBAL);
}
LWPanelFuncs &panelFuncs() { return table<LWPanelFuncs>(slot::panels, LWPANELFUNCS_GLOBAL); }
const ContextMenuFuncs &contextMenuFuncs() {
    return table<const ContextMenuFuncs>(slot::contextMenu, LWCONTEXTMENU_GLOBAL);
}
const LWStateQueryFuncs &stateQuery() {
    return table<const LWStateQueryFuncs>(slot::stateQuery, LWSTATEQUERYFUNCS_GLOBAL);
}
const LWSceneObjectFuncs &sceneObjects() {
    return table<const LWSceneObjectFuncs>(slot::sceneObjects, LWSCENEOBJECTS_GLOBAL);
}

const LWMessageFuncs &messageFuncs() {
    return table<const LWMessageFuncs>(slot::messages, LWMESSAGEFUNCS_GLOBAL);
}
// For callers that can do without the service: null instead of the exception that panelFuncs
// raises.
LWPanelFuncs *panelFuncsIfAny() { return static_cast<LWPanelFuncs *>(slot::panels); }
const LWMessageFuncs *messageFuncsIfAny() { return static_cast<const LWMessageFuncs *>(slot::messages); }

bool japanese_locale(GlobalFunc *global) {
    if (!global)
        return false;
    // This service answers a number in place of a pointer, so it is never dereferenced. Only the
    // low 16 bits count: 0x00010411 passes just as 0x411 does.
    const auto value = reinterpret_cast<std::uintptr_t>(global(LWLOCALEINFO_GLOBAL, GFUSE_TRANSIENT));
    return (value & 0xffffu) == 0x411u;
}

const LWInterfaceInfo *interface_info() {
    // Asked afresh at each call rather than kept from the acquisition, so the caller gets the
    // host's present answer.
    slot::interfaceInfo = g_global ? g_global(LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT) : nullptr;
    if (!slot::interfaceInfo)
        fail("g_global( LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT )");
    return static_cast<const LWInterfaceInfo *>(slot::interfaceInfo);
}

void fail(const std::string &message) {
    // Shown before the throw, so a handler need not show it again. The record behind
    // last_error_report is not changed here.
    error_msg(message);
    throw ex::CBaseEx(message);
}

// ---- Full host context ----------------------------------------------------------------------

void CHostContext::fill(GlobalFunc *accessor, void *local) {
    if (initialised)
        return;
    // Set before the accessor is tested, so a first call with a null accessor also counts as the
    // filling and later calls change nothing.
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
    // A command context means Modeler and none means Layout. Only the Layout branch sets
    // commandInterface, and the quiet begin entry of the mesh edits tells the two apart by it.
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
    // services[i] belongs to serviceNames[i], the pairing that service() relies on. A service the
    // host lacks stays null and fails nothing here.
    for (int i = 0; i < serviceCount; ++i)
        services[i] = accessor(serviceNames[i], GFUSE_TRANSIENT);
}

void *CHostContext::service(const char *name) const {
    for (int i = 0; i < serviceCount; ++i)
        if (std::strcmp(serviceNames[i], name) == 0)
            return services[i];
    // Null stands both for a name that is not in the list and for a listed service the host did
    // not give.
    return nullptr;
}

CHostContext &host_context() {
    static CHostContext context;
    return context;
}

// ---- Commands and messages ------------------------------------------------------------------

namespace {

// Control characters of outside text shown as '?', so an error can still be shown.
std::string printable(const std::string &text) { return shown(text, std::string::npos); }

} // namespace

Evaluated eval(const std::string &command) {
    // An empty command raises in both applications, unlike the later failures, which raise in
    // Modeler and answer Refused in Layout.
    if (command.empty()) {
        const std::string message = "eval( \"\" )";
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        throw ex::CEvalEx(message);
    }
    const bool modeler = in_modeler();
    if (has_control_character(command)) {
        const std::string message =
            sformat("eval( \"%s\" ) ! (control character)", printable(command).c_str());
        // Passed through "%s" because the message holds the command's own text, where a percent
        // sign would otherwise be read as a format.
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        if (modeler)
            throw ex::CEvalEx(message);
        return Evaluated::Refused;
    }
    if (modeler) {
        if (!slot::evaluate) {
            const std::string message = sformat("eval( \"%s\" ) ! (no command context)", command.c_str());
            report_error("lwtool2", __LINE__, "%s", message.c_str());
            throw ex::CEvalEx(message);
        }
        // The two hosts answer in opposite senses: Modeler's entry gives 0 for success, Layout's
        // below gives 0 for failure.
        const int result = slot::evaluate(slot::commandData, command.c_str());
        if (result == 0)
            return Evaluated::Taken;
        const std::string message = sformat("eval( \"%s\" ) !(%d)", command.c_str(), result);
        report_error("lwtool2", __LINE__, "%s", message.c_str());
        throw ex::CEvalEx(message);
    }
    LWCommandFunc *layout = command_interface();
    if (layout && layout(command.c_str()) != 0)
        return Evaluated::Taken;
    // Reached when Layout refuses the command and also when there is no command interface; the
    // code shown is 0 in both cases.
    report_error("lwtool2", __LINE__, "eval( \"%s\" ) !(%d)", command.c_str(), 0);
    return Evaluated::Refused;
}

bool evalf(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string command = vformat(fmt, args);
    va_end(args);
    // The answer is dropped, so true means only that nothing was raised: a command refused by
    // Layout gives true as well.
    eval(command);
    return true;
}

void status_msg(const char *fmt, ...) {
    if (in_modeler())
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    // Another line now takes the place of the progress line, so the next progress_msg must be sent
    // even if its text is the same.
    library().lastProgress.clear();
    eval("StatusMsg " + text);
}

void progress_msg(float fraction, const char *fmt, ...) {
    if (in_modeler())
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    // The fraction is cut to two decimals, which also limits how often the host is called: 0.501
    // and 0.504 with the text "Bones" both make "StatusMsg {0.50}Bones", and the second is not
    // sent.
    std::string line = format("StatusMsg {%.2f}%s", static_cast<double>(fraction), text.c_str());
    if (!line.empty() && line == library().lastProgress)
        return;
    // Forgotten until the host takes the new line, so a refused line is tried again at the next
    // call.
    library().lastProgress.clear();
    if (eval(line) == Evaluated::Taken) // shown
        library().lastProgress = std::move(line);
}

void error_msg(const std::string &text) {
    library().lastProgress.clear();
    // Calls the host directly and not through eval, whose failures are reported through this
    // function and would lead back here. Without a command interface nothing is shown.
    if (LWCommandFunc *layout = command_interface())
        layout(("StatusMsg *** ERROR: " + printable(text) + " ***").c_str());
}

void report_error(const char *source, int line, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Formatted before the record is changed, so arguments may point into the previous report.
    const std::string text = vformat(fmt, args);
    va_end(args);
    ErrorReport &report = library().lastError;
    report.source = source ? source : "";
    report.line = line;
    report.message = text;
    // Cleared so that an earlier failure's reason does not stay with this error.
    report.reason.clear();
    error_msg(text);
}

void report_failure(const char *source, int line, const std::string &reason) {
    // The message is empty, so the status line shows no cause; the reason is found only in the
    // record. It is stored afterwards because report_error clears it.
    report_error(source, line, "%s", "");
    library().lastError.reason = reason;
}

// Refers to the one shared record, which the next reported error overwrites; copy it to keep it.
const ErrorReport &last_error_report() { return library().lastError; }

} // namespace lw
