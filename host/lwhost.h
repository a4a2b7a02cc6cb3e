/* Everything the module sees of the host. */
#ifndef HOST_LWHOST_H
#define HOST_LWHOST_H

#include "lwcmenu.h"
#include "lwcodepage.h"
#include "lwglobals.h"
#include "lwlayout.h"
#include "lwmeshedit.h"
#include "lwmodeler.h"
#include "lwmodule.h"
#include "lwpanel.h"
#include "lwservices.h"

#endif
