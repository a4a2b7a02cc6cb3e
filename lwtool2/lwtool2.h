// The host library: service slots, command evaluation, messages and text utilities.
#pragma once

#include <cstdarg>
#include <string>

#include "host/lwhost.h"
#include "lwtool2/lwex.h"

#if defined(__GNUC__)
#define LW_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LW_PRINTF(fmt, args)
#endif

namespace lw {

// ---- Host service slots -------------------------------------------------------------------
// One slot per service, rewritten by every acquisition; a slot keeps its last value until the
// next acquisition overwrites it. Value services keep the value in the pointer.

extern GlobalFunc *g_global;
extern void *g_envf; // "Animation Envelopes 4"

namespace slot {
extern void *dynamicMonitor, *stateQuery;                                        // Modeler
extern void *boneInfo, *fogInfo, *cameraInfo, *interfaceInfo, *itemInfo, *objectInfo,
    *sceneInfo, *timeInfo, *commandInterface;                                     // Layout
extern void *channelInfo, *colorPicker, *contextMenu, *directoryInfo, *fileRequest,
    *fileRequest3, *imageUtility, *imageList, *messages, *instanceUpdate, *locale, *panels,
    *rasterServices, *sceneObjects, *shelf, *surfaceFuncs, *xpanel, *universalRequester,
    *commRing, *nodeInput, *nodeOutput, *nodeFuncs, *instanceUpdate2, *lightInfo;   // both
// Modeler command context, set only by a Modeler acquisition.
extern MeshEditBeginFunc *editBegin;
extern int (*evaluate)(void *data, const char *command);
extern void *commandData;
} // namespace slot

// Requests the services of the given host; false when one is missing.
bool AcquireHostServices(bool layout, GlobalFunc *global, void *local);

// The Layout command interface, or null in Modeler.
inline LWCommandFunc *command_interface() {
    return reinterpret_cast<LWCommandFunc *>(slot::commandInterface);
}

// True when the host's "Locale Info" asks for Japanese texts (low 16 bits 0x411).
bool japanese_locale(GlobalFunc *global);

// Requests "LW Interface Info 8" afresh (the host's interface information is a snapshot).
void *interface_info();

// ---- Full host context --------------------------------------------------------------------

class CHostContext {
public:
    static constexpr int serviceCount = 54;
    static const char *const serviceNames[serviceCount];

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

// Evaluates a command. Returns true when Layout refused it (reported, nothing raised); in
// Modeler a refusal raises ex::CEvalEx. An empty command is reported and raises ex::CEvalEx
// in both hosts. A command carrying a control character is never sent: it is reported and
// treated as refused.
bool eval(const std::string &command);

// Formats a command and evaluates it; true whatever eval answered.
bool evalf(const char *format, ...) LW_PRINTF(1, 2);

// Layout's status line; Modeler shows none.
void status_msg(const char *format, ...) LW_PRINTF(1, 2);
void progress_msg(float fraction, const char *format, ...) LW_PRINTF(2, 3);

// "StatusMsg *** ERROR: <text> ***" through the command interface; nothing in Modeler.
void error_msg(const std::string &text);

// Formats a message and shows it with error_msg. The source name and line are for readers
// of the code only and are never shown.
void report_error(const char *source, int line, const char *format, ...) LW_PRINTF(3, 4);

// ---- Text utilities -----------------------------------------------------------------------

// printf-style formatting; more than 511 characters, or a failure, gives the empty text.
std::string vformat(const char *format, va_list args);
std::string format(const char *format, ...) LW_PRINTF(1, 2);

// printf-style formatting without a length limit.
std::string sformat(const char *format, ...) LW_PRINTF(1, 2);

// Every occurrence of search, from left to right, replaced; inserted text is not searched.
std::string replace_all(const std::string &text, const std::string &search,
                        const std::string &replacement);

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

// UTF-8 to the system code page, into a module-wide 4096-byte buffer valid until the next
// call. A null text, or one that does not fit the buffer, gives the empty text.
const char *to_ansi(const char *utf8);

} // namespace lw
