/* Classic panels: the panel services table and the control value calls. */
#ifndef HOST_LWPANEL_H
#define HOST_LWPANEL_H

#include "lwmodule.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Value kind of a text value. */
#define LWT_STRING 1

/* Value code of a control's value in its get and set calls. */
#define CTL_VALUE 4

typedef struct st_LWValString {
    int type;
    char *buf;
    int bufLen;
} LWValString;

typedef union un_LWValue {
    int type;
    LWValString str;
} LWValue;

typedef struct st_LWControl {
    void (*draw)(struct st_LWControl *control, int mode);
    void (*get)(struct st_LWControl *control, int valueCode, LWValue *value);
    void (*set)(struct st_LWControl *control, int valueCode, LWValue *value);
    void *priv_data;
} LWControl;

typedef struct st_LWPanelFuncs {
    /* The host's panel functions reach other services through this accessor, which the
     * module stores after it obtained the table. */
    GlobalFunc *globalFun;
} LWPanelFuncs;

#ifdef __cplusplus
}
#endif

#endif
