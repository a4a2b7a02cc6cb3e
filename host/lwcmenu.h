/* Context menus ("ContextMenuServices 2"): a menu made from a popup description, shown on a
 * panel at the mouse. */
#ifndef HOST_LWCMENU_H
#define HOST_LWCMENU_H

#include "lwpanel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void *LWContextMenuID;

typedef struct st_ContextMenuFuncs {
    /* A menu whose entries the description's countFn and nameFn give, called with userData;
     * the description is copied. Null when it cannot be made. */
    LWContextMenuID (*cmenuCreate)(LWPanPopupDesc *desc, void *userData);
    /* Shows the menu on the panel and waits for the user: the index of the chosen entry, or -1
     * when none was chosen. item: the entry shown as current (-1: none). */
    int (*cmenuDeploy)(LWContextMenuID menu, LWPanelID panel, int item);
    void (*cmenuDestroy)(LWContextMenuID menu);
} ContextMenuFuncs;

#ifdef __cplusplus
}
#endif

#endif
