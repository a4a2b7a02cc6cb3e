/* Classic panels: the panel services table and the control value calls. */
#ifndef HOST_LWPANEL_H
#define HOST_LWPANEL_H

#include "lwmodule.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Value kinds of LWValue. */
#define LWT_NULL 0
#define LWT_STRING 1
#define LWT_INTEGER 2
#define LWT_FLOAT 3
#define LWT_DISTANCE 4
#define LWT_VINT 5
#define LWT_VFLOAT 6
#define LWT_VDIST 7
#define LWT_BOOLEAN 8
#define LWT_CHOICE 9
#define LWT_SURFACE 10
#define LWT_FONT 11
#define LWT_TEXT 12
#define LWT_LAYERS 13
#define LWT_CUSTOM 14
#define LWT_RANGE 15
#define LWT_LWITEM 16
#define LWT_PERCENT 17
#define LWT_POPUP 18
#define LWT_AREA 19
#define LWT_XPANEL 20
#define LWT_TREE 21
#define LWT_MLIST 22
#define LWT_POINTER 23

/* Value codes of a control's get and set calls. */
#define CTL_X 0
#define CTL_Y 1
#define CTL_W 2
#define CTL_H 3
#define CTL_VALUE 4
#define CTL_HOTX 5
#define CTL_HOTY 6
#define CTL_HOTW 7
#define CTL_HOTH 8
#define CTL_LABELWIDTH 9
#define CTL_MOUSEX 10
#define CTL_MOUSEY 11
#define CTL_FLAGS 12
#define CTL_USERDRAW 13
#define CTL_USERDATA 14
#define CTL_LABEL 15
#define CTL_ACTIVATE 16

typedef struct st_LWValString {
    int type;
    char *buf;
    int bufLen;
} LWValString;

typedef struct st_LWValInt {
    int type;
    int value;
    int defVal;
    int ptr;
} LWValInt;

typedef struct st_LWValFloat {
    int type;
    double value;
    double defVal;
} LWValFloat;

typedef struct st_LWValIVector {
    int type;
    int val[3];
    int defVal;
} LWValIVector;

typedef struct st_LWValFVector {
    int type;
    double val[3];
    double defVal;
} LWValFVector;

typedef struct st_LWValCustom {
    int type;
    int val[4];
} LWValCustom;

typedef struct st_LWValPointer {
    int type;
    void *ptr;
} LWValPointer;

typedef union un_LWValue {
    int type;
    LWValString str;
    LWValInt intv;
    LWValFloat flt;
    LWValIVector ivec;
    LWValFVector fvec;
    LWValCustom cust;
    LWValPointer ptr;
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
