/* The host services a module asks for, as tables of X-macro rows. The module's service slots,
 * its acquisition and its full host context, and the test host's list of known services are
 * all made from these rows, so a service is named, ordered and placed in one row only.
 *
 * Use: define X(...) to what one row should make, expand the list, undefine X. */
#ifndef HOST_LWSERVICES_H
#define HOST_LWSERVICES_H

#include "lwglobals.h"

/* The applications that request a service. */
#define LWSERVICE_MODELER 1
#define LWSERVICE_LAYOUT 2
#define LWSERVICE_BOTH 3

/* Whether a missing service fails the activation. */
#define LWSERVICE_REQUIRED 1
#define LWSERVICE_OPTIONAL 0

/* One row a line reads better than the formatter's packing. */
/* clang-format off */
/* The activation's acquisition, in request order: X(slot, name, applications, required).
 * A slot is one module-wide pointer; "Instance Update" is asked for twice, into two slots. */
#define LW_ACQUIRED_SERVICES(X)                                                              \
    X(dynamicMonitor, LWDYNAMICMONITOR_GLOBAL, LWSERVICE_MODELER, LWSERVICE_REQUIRED)        \
    X(stateQuery, LWSTATEQUERYFUNCS_GLOBAL, LWSERVICE_MODELER, LWSERVICE_REQUIRED)           \
    X(boneInfo, LWBONEINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                     \
    X(fogInfo, LWFOGINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                       \
    X(cameraInfo, LWCAMERAINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                 \
    X(interfaceInfo, LWINTERFACEINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)           \
    X(itemInfo, LWITEMINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                     \
    X(objectInfo, LWOBJECTINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                 \
    X(sceneInfo, LWSCENEINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                   \
    X(timeInfo, LWTIMEINFO_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)                     \
    X(commandInterface, LWCOMMANDINTERFACE_GLOBAL, LWSERVICE_LAYOUT, LWSERVICE_REQUIRED)     \
    X(envelopes, LWENVELOPEFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                 \
    X(channelInfo, LWCHANNELINFO_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                 \
    X(colorPicker, LWCOLORACTIVATEFUNC_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)           \
    X(contextMenu, LWCONTEXTMENU_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                 \
    X(directoryInfo, LWDIRINFOFUNC_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)               \
    X(fileRequest, LWFILEREQFUNC_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                 \
    X(fileRequest3, LWFILEACTIVATEFUNC_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)           \
    X(imageUtility, LWIMAGEUTIL_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                  \
    X(imageList, LWIMAGELIST_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                     \
    X(messages, LWMESSAGEFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                   \
    X(instanceUpdate, LWINSTUPDATE_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)               \
    X(locale, LWLOCALEINFO_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                       \
    X(panels, LWPANELFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                       \
    X(rasterServices, LWRASTERFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)              \
    X(sceneObjects, LWSCENEOBJECTS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)               \
    X(shelf, LWSHELFFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                        \
    X(surfaceFuncs, LWSURFACEFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)               \
    X(xpanel, LWXPANELFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                      \
    X(universalRequester, LWUNIVERSALREQUESTER_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)   \
    X(commRing, LWCOMMRING_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                       \
    X(nodeInput, LWNODEINPUTFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                \
    X(nodeOutput, LWNODEOUTPUTFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)              \
    X(nodeFuncs, LWNODEFUNCS_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)                     \
    X(instanceUpdate2, LWINSTUPDATE_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)              \
    X(lightInfo, LWLIGHTINFO_GLOBAL, LWSERVICE_BOTH, LWSERVICE_REQUIRED)

/* The full host context's own list, in request order: X(name). It is asked for once, after
 * the context's Modeler state services or its command interface, and none is required. */
#define LW_CONTEXT_SERVICES(X)                                                               \
    X(LWSURFACEFUNCS_GLOBAL) X(LWTEXTUREFUNCS_GLOBAL) X(LWVPARMFUNCS_GLOBAL)                  \
    X(LWENVELOPEFUNCS_GLOBAL) X(LWITEMINFO_GLOBAL) X(LWOBJECTINFO_GLOBAL)                     \
    X(LWSCENEOBJECTS_GLOBAL) X(LWSCENEINFO_GLOBAL) X(LWNODEINPUTFUNCS_GLOBAL)                 \
    X(LWNODEOUTPUTFUNCS_GLOBAL) X(LWNODEFUNCS_GLOBAL) X(LWNODEEDITORFUNCS_GLOBAL)             \
    X(LWINSTUPDATE_GLOBAL) X(LWLIGHTINFO_GLOBAL) X(LWFILETYPEFUNC_GLOBAL)                     \
    X(LWDIRINFOFUNC_GLOBAL) X(LWXPANELFUNCS_GLOBAL) X(LWPANELFUNCS_GLOBAL)                    \
    X(LWIMAGEUTIL_GLOBAL) X(LWIMAGELIST_GLOBAL) X(LWCOMMRING_GLOBAL)                          \
    X(LWFILEACTIVATEFUNC_GLOBAL) X(LWINTERFACEINFO_GLOBAL) X(LWCAMERAINFO_GLOBAL)             \
    X(LWVIEWPORTINFO_GLOBAL) X(LWCHANNELINFO_GLOBAL) X(LWTIMEINFO_GLOBAL)                     \
    X(LWMESSAGEFUNCS_GLOBAL) X(LWRASTERFUNCS_GLOBAL) X(LWCONTEXTMENU_GLOBAL)                  \
    X(LWCOLORSPACEFUNCS_GLOBAL) X(LWAOVFUNCS_GLOBAL) X(LWBACKDROPINFO_GLOBAL)                 \
    X(LWBONEINFO_GLOBAL) X(LWBUFFERLIST_GLOBAL) X(LWBSDFFUNCS_GLOBAL)                         \
    X(LWCAMERAEVALUATIONFUNCS_GLOBAL) X(LWCOMPINFO_GLOBAL) X(LWDOPETRACKPROXY_GLOBAL)         \
    X(LWFIBERINFO_GLOBAL) X(LWFOGINFO_GLOBAL) X(LWITEMINSTANCERFUNCS_GLOBAL)                  \
    X(LWITEMINSTANCEINFO_GLOBAL) X(LWDYNAMICMONITOR1_GLOBAL) X(LWLISTINFO_GLOBAL)             \
    X(LWPSYSFUNCS_GLOBAL) X(LWTIMER_GLOBAL) X(LWBASEFUNCS_GLOBAL)                             \
    X(LWCOLORACTIVATEFUNC_GLOBAL) X(LWFILEIOFUNCS_GLOBAL) X(LWMESHFUNCS_GLOBAL)               \
    X(LWSHELFFUNCS_GLOBAL) X(LWSURFEDFUNCS_GLOBAL) X(LWTXTREDFUNCS_GLOBAL)

/* Value services: the accessor answers the value itself, not a table. */
#define LW_VALUE_SERVICES(X) X(LWPRODUCTINFO_GLOBAL) X(LWLOCALEINFO_GLOBAL)
/* clang-format on */

#endif
