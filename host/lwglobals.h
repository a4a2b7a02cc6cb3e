/* Names of the host services a module may request through GlobalFunc. */
#ifndef HOST_LWGLOBALS_H
#define HOST_LWGLOBALS_H

/* Value services: the accessor returns the value itself, not a table. */
#define LWPRODUCTINFO_GLOBAL "Product Info"
/* Also has a row in LW_ACQUIRED_SERVICES, so its slot holds the value converted to a pointer and
   must not be dereferenced as a table. */
#define LWLOCALEINFO_GLOBAL "Locale Info"

/* Modeler only. */
#define LWDYNAMICMONITOR_GLOBAL "LWM: Dynamic Monitor 2"
/* A separate name from the one ending in 2: activation requires that one, while this one is
   requested only through LW_CONTEXT_SERVICES, where a null answer is tolerated. */
#define LWDYNAMICMONITOR1_GLOBAL "LWM: Dynamic Monitor"
#define LWSTATEQUERYFUNCS_GLOBAL "LWM: State Query 5"

/* Layout only. */
#define LWBONEINFO_GLOBAL "LW Bone Info 7"
#define LWFOGINFO_GLOBAL "LW Fog Info"
#define LWCAMERAINFO_GLOBAL "LW Camera Info 10"
#define LWINTERFACEINFO_GLOBAL "LW Interface Info 8"
#define LWITEMINFO_GLOBAL "LW Item Info 9"
/* The name goes with the layout of LWObjectInfo, where filename is place 1, the 34 unused entries
   are places 2 to 35 and layer is place 36. Change the name and the table together, or calls land
   on the wrong entry. */
#define LWOBJECTINFO_GLOBAL "LW Object Info 14"
#define LWSCENEINFO_GLOBAL "LW Scene Info 12"
#define LWTIMEINFO_GLOBAL "LW Time Info"
#define LWCOMMANDINTERFACE_GLOBAL "LW Command Interface"

/* Both applications. */
#define LWENVELOPEFUNCS_GLOBAL "Animation Envelopes 4"
#define LWCHANNELINFO_GLOBAL "Channel Info 3"
#define LWCOLORACTIVATEFUNC_GLOBAL "Color Picker"
#define LWCONTEXTMENU_GLOBAL "ContextMenuServices 2"
#define LWDIRINFOFUNC_GLOBAL "Directory Info 2"
#define LWFILEREQFUNC_GLOBAL "File Request"
/* Not a replacement for the plain name above: activation requires both, each in its own slot, but
   the full context asks for this one only. */
#define LWFILEACTIVATEFUNC_GLOBAL "File Request 3"
#define LWIMAGEUTIL_GLOBAL "Image Utility 6"
#define LWIMAGELIST_GLOBAL "LW Image List 9"
#define LWMESSAGEFUNCS_GLOBAL "Info Messages 4"
/* The rows yield this name three times, two acquired slots and one context entry, so code
   expanding both lists must accept duplicates. */
#define LWINSTUPDATE_GLOBAL "Instance Update"
#define LWPANELFUNCS_GLOBAL "LWPanelServices 3"
#define LWRASTERFUNCS_GLOBAL "RasterServices 4"
#define LWSCENEOBJECTS_GLOBAL "Scene Objects 9"
#define LWSHELFFUNCS_GLOBAL "LWShelfFuncs 2"
#define LWSURFACEFUNCS_GLOBAL "Surface Functions 6"
#define LWXPANELFUNCS_GLOBAL "LWXPanel 3"
#define LWUNIVERSALREQUESTER_GLOBAL "LSUniversalRequester"
#define LWCOMMRING_GLOBAL "LW Communication Ring"
#define LWNODEINPUTFUNCS_GLOBAL "NodeInputFuncs 5"
#define LWNODEOUTPUTFUNCS_GLOBAL "NodeOutputFuncs 4"
#define LWNODEFUNCS_GLOBAL "NodeFuncs 3"
#define LWLIGHTINFO_GLOBAL "LW Light Info 6"

/* Further services of the full host context. */
#define LWTEXTUREFUNCS_GLOBAL "Texture Functions 6"
/* Like the rest of this group, it has a row only in LW_CONTEXT_SERVICES, so its absence does not
   fail activation. */
#define LWVPARMFUNCS_GLOBAL "LWVParmFuncs 4"
#define LWNODEEDITORFUNCS_GLOBAL "NodeEditorFuncs 7"
#define LWFILETYPEFUNC_GLOBAL "File Type Pattern"
#define LWVIEWPORTINFO_GLOBAL "LW Viewport Info 9"
#define LWCOLORSPACEFUNCS_GLOBAL "LWColorSpace"
#define LWAOVFUNCS_GLOBAL "AOV Functions"
#define LWBACKDROPINFO_GLOBAL "LW Backdrop Info 3"
#define LWBUFFERLIST_GLOBAL "Buffer List Global 2"
#define LWBSDFFUNCS_GLOBAL "BSDF Functions 2"
#define LWCAMERAEVALUATIONFUNCS_GLOBAL "LW Camera Evaluation Funcs 4"
#define LWCOMPINFO_GLOBAL "LW Compositing Info"
#define LWDOPETRACKPROXY_GLOBAL "Dopetrack Proxy 2"
#define LWFIBERINFO_GLOBAL "Fiber Info 2"
#define LWITEMINSTANCERFUNCS_GLOBAL "ItemInstancerFuncs 2"
#define LWITEMINSTANCEINFO_GLOBAL "ItemInstanceInfo"
#define LWLISTINFO_GLOBAL "LW List Info"
#define LWPSYSFUNCS_GLOBAL "Particle Services 3"
#define LWTIMER_GLOBAL "LW Timer"
#define LWBASEFUNCS_GLOBAL "LW Base Funcs 2"
#define LWFILEIOFUNCS_GLOBAL "File IO 5"
#define LWMESHFUNCS_GLOBAL "Mesh Functions 2"
#define LWSURFEDFUNCS_GLOBAL "SurfaceEditor Functions 2"
/* A name added here is requested by nothing until it also gets a row in one of the service lists. */
#define LWTXTREDFUNCS_GLOBAL "Texture Editor 3"

#endif
