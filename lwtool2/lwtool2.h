// The host library: service slots, command evaluation, messages and text utilities.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "host/lwhost.h"
#include "lwtool2/lwex.h"

#if defined(__GNUC__)
#define LW_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LW_PRINTF(fmt, args)
#endif

namespace lw {

// ---- The host application ----------------------------------------------------------------
// The application the module was last activated in. Operations that differ between Modeler and
// Layout ask this, never which slots happen to be filled.
enum class App { None, Modeler, Layout };
App current_app();
inline bool in_modeler() { return current_app() == App::Modeler; }
inline bool in_layout() { return current_app() == App::Layout; }

// ---- Host service slots -------------------------------------------------------------------
// One slot per service of the acquisition (host/lwservices.h), rewritten by every acquisition;
// a slot keeps its last value until an acquisition overwrites or clears it. Value services keep
// the value in the pointer. Read them through the typed accessors below.

extern GlobalFunc *g_global;

namespace slot {
#define LW_DECLARE_SLOT(slot, name, apps, required) extern void *slot;
LW_ACQUIRED_SERVICES(LW_DECLARE_SLOT)
#undef LW_DECLARE_SLOT
// Modeler command context, set only by a Modeler acquisition.
extern MeshEditBeginFunc *editBegin;
extern int (*evaluate)(void *data, const char *command);
extern void *commandData;
} // namespace slot

// Requests the services of the given host; false when one is missing. Clears first what an
// acquisition for the other application left in its slots, so that nothing of it is used.
bool AcquireHostServices(bool layout, GlobalFunc *global, void *local);

// ---- Typed access to the slots ------------------------------------------------------------
// Each answers the table of its slot; an empty slot (no acquisition for this application) is
// reported and raises ex::CBaseEx, as a failed host call does.
const LWItemInfo &itemInfo();
const LWObjectInfo &objectInfo();
const LWBoneInfo &boneInfo();
const LWTimeInfo &timeInfo();
const LWChannelInfo &channelInfo();
const LWEnvelopeFuncs &envelopeFuncs();
LWPanelFuncs &panelFuncs();
const ContextMenuFuncs &contextMenuFuncs();
const LWStateQueryFuncs &stateQuery();
const LWSceneObjectFuncs &sceneObjects();
const LWMessageFuncs &messageFuncs();
// The same, or null when the slot is empty: for callers that have a course of their own then.
LWPanelFuncs *panelFuncsIfAny();
const LWMessageFuncs *messageFuncsIfAny();

// The Layout command interface, or null (in Modeler, or before a Layout acquisition).
inline LWCommandFunc *command_interface() {
    return reinterpret_cast<LWCommandFunc *>(slot::commandInterface);
}

// True when the host's "Locale Info" asks for Japanese texts (low 16 bits 0x411).
bool japanese_locale(GlobalFunc *global);

// Requests "LW Interface Info 8" afresh (the host's interface information is a snapshot); a
// missing one is reported and raises ex::CBaseEx, so the answer is never null.
const LWInterfaceInfo *interface_info();

// ---- Failures -----------------------------------------------------------------------------

// Shows the message with error_msg, then raises ex::CBaseEx with it: how every failed host
// call in the library ends.
[[noreturn]] void fail(const std::string &message);

// ---- Full host context --------------------------------------------------------------------

class CHostContext {
public:
    static constexpr const char *serviceNames[] = {
#define LW_CONTEXT_NAME(name) name,
        LW_CONTEXT_SERVICES(LW_CONTEXT_NAME)
#undef LW_CONTEXT_NAME
    };
    static constexpr int serviceCount = static_cast<int>(sizeof serviceNames / sizeof *serviceNames);

    // Fills the context once in the module's lifetime; later calls do nothing.
    void fill(GlobalFunc *global, void *local);

    bool initialised = false;
    GlobalFunc *global = nullptr;
    int (*evaluate)(void *data, const char *command) = nullptr;
    void *data = nullptr;
    MeshEditBeginFunc *editBegin = nullptr;
    void (*undoGroupBegin)(void *data) = nullptr;
    void (*undoGroupEnd)(void *data) = nullptr;
    void *stateQuery = nullptr;
    void *dynamicMonitor = nullptr;
    void *commandInterface = nullptr;
    void *services[serviceCount] = {};

    // The slot of a service of the list, or null when the name is not in it.
    void *service(const char *name) const;
};

CHostContext &host_context();

// ---- Commands and messages ----------------------------------------------------------------

// What became of a command: the host took it or refused it. The host library's convention is a
// bool that is true when the command was refused, the opposite of every other bool of the
// module, so the answer is a type of its own.
enum class Evaluated { Taken, Refused };

// Evaluates a command. Answers Refused when Layout refused it (reported, nothing raised); in
// Modeler a refusal raises ex::CEvalEx. An empty command is reported and raises ex::CEvalEx
// in both hosts. A command carrying a control character is never sent: it is reported and
// counts as refused.
Evaluated eval(const std::string &command);

// Formats a command and evaluates it; true whatever eval answered (a refusal is reported
// inside, and the caller goes on).
bool evalf(const char *format, ...) LW_PRINTF(1, 2);

// Layout's status line; Modeler shows none.
void status_msg(const char *format, ...) LW_PRINTF(1, 2);
// "StatusMsg {fraction}text"; not sent again while the same line is the last status line the
// module sent.
void progress_msg(float fraction, const char *format, ...) LW_PRINTF(2, 3);

// "StatusMsg *** ERROR: <text> ***" through the command interface; nothing in Modeler.
void error_msg(const std::string &text);

// Formats a message and shows it with error_msg. The source name and line are never shown;
// they are kept with the message as the last report, for whoever looks into a failure.
void report_error(const char *source, int line, const char *format, ...) LW_PRINTF(3, 4);

struct ErrorReport {
    std::string source;
    int line = 0;
    std::string message;
    std::string reason; // what failed, where the message shown says nothing
};
// The last report's source, line, message and reason (empty before the first).
const ErrorReport &last_error_report();

// Reports a failed operation with the empty message its users know ("*** ERROR:  ***"): the
// reason is kept with the report for whoever looks into the failure, and not shown.
void report_failure(const char *source, int line, const std::string &reason);

// ---- Text utilities -----------------------------------------------------------------------

// printf-style formatting; more than 511 characters, or a failure, gives the empty text.
std::string vformat(const char *format, va_list args);
std::string format(const char *format, ...) LW_PRINTF(1, 2);

// printf-style formatting without a length limit.
std::string sformat(const char *format, ...) LW_PRINTF(1, 2);

// Every occurrence of search, from left to right, replaced; inserted text is not searched.
std::string replace_all(const std::string &text, const std::string &search, const std::string &replacement);

// Whether the text ends with the suffix (".lwo": an object file Layout converts).
bool ends_with(std::string_view text, std::string_view suffix);

// The characters a command or a status line cannot carry: below 0x20, and DEL.
inline bool is_control_character(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
bool has_control_character(const std::string &text);

// Outside text as a message can carry it: control characters as '?', and past `most` bytes cut
// at a character's start, followed by "...".
std::string shown(const std::string &text, std::size_t most);

// The 16 colour names, in colour order ("Modeler", 15, leaves the colour to the host).
constexpr int colourCount = 16;
extern const char *const colourNames[colourCount];

// Position of a colour name; 13 for a null, empty or unknown name.
int colour_index(const char *name);
int colour_index(const std::string &name);

// Text of a classic-panel control (at most 511 bytes).
std::string ctl_get_text(LWControl *control);
// The same through the module-wide 512-byte buffer; valid until its next use.
const char *ctl_get_text_shared(LWControl *control);
void ctl_set_text(LWControl *control, const std::string &text);
// Number and pointer values of a control; a control without its entry reads 0 and takes nothing.
int ctl_get_int(LWControl *control, int code = CTL_VALUE);
void ctl_set_int(LWControl *control, int code, int number);
double ctl_get_float(LWControl *control);
void ctl_set_float(LWControl *control, double number);
void ctl_set_pointer(LWControl *control, int code, void *pointer);

// UTF-8 to the system code page, into a module-wide 4096-byte buffer valid until the next
// call. A null text, or one that does not fit the buffer, gives the empty text.
const char *to_ansi(const char *utf8);

} // namespace lw
