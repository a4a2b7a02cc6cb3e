/* Everything the module sees of the host. */
#ifndef HOST_LWHOST_H
#define HOST_LWHOST_H

#include "lwmodule.h"
#include "lwglobals.h"
#include "lwservices.h"
#include "lwmodeler.h"
#include "lwmeshedit.h"
#include "lwlayout.h"
#include "lwpanel.h"
#include "lwcmenu.h"
#include "lwcodepage.h"

#endif
