/* Classic panels ("LWPanelServices 3"): panels, their controls and the control value calls;
 * info messages and questions ("Info Messages 4"). */
#ifndef HOST_LWPANEL_H
#define HOST_LWPANEL_H

#include "lwmodule.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Value and description kinds (the `type` field of LWValue and LWPanControlDesc) ---- */
#define LWT_NULL 0
#define LWT_STRING 1
#define LWT_INTEGER 2
#define LWT_FLOAT 3
#define LWT_BOOLEAN 8
#define LWT_CHOICE 9
#define LWT_TEXT 12
#define LWT_RANGE 15
#define LWT_POPUP 18
#define LWT_AREA 19
#define LWT_POINTER 23

/* The control types that an LWT_RANGE description makes, once: X(type name). Use: define X
 * to what one type should make, expand the list, undefine X. */
#define LW_RANGE_CONTROL_TYPES(X)                                                                            \
    X("MiniSliderControl")                                                                                   \
    X("PercentControl") X("MiniFloatControl") X("MiniDistanceControl") X("AngleControl")

/* ---- Control value codes (LWControl get and set) ---- */
#define CTL_X 0     /* intv: left edge of the control, its label included */
#define CTL_Y 1     /* intv: top edge */
#define CTL_W 2     /* intv: width, label included */
#define CTL_H 3     /* intv: height */
#define CTL_VALUE 4 /* the control's value, see LWValue */
#define CTL_HOTX 5  /* intv, get only: the value part (the control without its label) */
#define CTL_HOTY 6
#define CTL_HOTW 7
#define CTL_HOTH 8
#define CTL_LABELWIDTH 9 /* intv, get only: width of the label in front of the value part */
#define CTL_USEREVENT 14 /* ptr: the LWCtlEventFunc, converted to void * */
#define CTL_USERDATA 16  /* ptr: the user data handed to the event callback */

/* ---- Draw modes (LWControl draw, LWPanelFuncs draw) ---- */
#define DR_ERASE 0   /* hide */
#define DR_RENDER 1  /* show, not ghosted */
#define DR_GHOST 2   /* show, ghosted: seen but takes no input */
#define DR_REFRESH 3 /* draw again with the current value; a hidden control stays hidden */

/* ---- Panel codes (LWPanelFuncs get and set) ----
 * PAN_X to PAN_H: the value points to an int. PAN_TITLE (get): the value points to a
 * const char *. PAN_USERDATA: the value is the user data pointer itself (get: points to a
 * void *). Callbacks (PAN_USERDRAW, PAN_USEROPEN, PAN_USERCLOSE): the value is the callback
 * converted to void *. */
#define PAN_X 0
#define PAN_Y 1
#define PAN_W 2
#define PAN_H 3
#define PAN_USERDRAW 7   /* LWPanDrawFunc: after the host drew the panel */
#define PAN_USEROPEN 9   /* LWPanHookFunc: the panel has opened */
#define PAN_USERCLOSE 10 /* LWPanHookFunc: the panel has closed */
#define PAN_TITLE 11
#define PAN_USERDATA 12
/* Mouse and size. PAN_MOUSEBUTTON, PAN_MOUSEMOVE: LWPanMouseFunc; PAN_USERRESIZE:
 * LWPanResizeFunc, called after the user resized the panel; PAN_MIN_W, PAN_MIN_H: the value
 * points to an int, the smallest size the user can resize the panel to. */
#define PAN_MOUSEBUTTON 20
#define PAN_MOUSEMOVE 21
#define PAN_USERRESIZE 22
#define PAN_MIN_W 23
#define PAN_MIN_H 24

/* ---- Mouse qualifiers: the byte a mouse callback receives ---- */
#define MOUSE_CTRL 1
#define MOUSE_SHIFT 2
#define MOUSE_ALT 4
#define MOUSE_BUTTONS 96 /* the button bits: */
#define MOUSE_LEFT 32
#define MOUSE_MIDDLE 64
#define MOUSE_RIGHT 96
#define MOUSE_DOWN 128 /* set while the button is pressed: clear on a release and a move */

/* ---- Open flags ---- */
#define PANF_BLOCKING 1
#define PANF_CANCEL 2
#define PANF_NOBUTT 64 /* no OK/Cancel buttons; with PANF_BLOCKING clear, open returns at once */
#define PANF_RESIZE 128

/* ---- Control values ---- */
typedef struct st_LWValString {
    int type;
    char *buf;  /* set: the text; get: the buffer the host fills, always terminated */
    int bufLen; /* bytes of buf, the terminator included */
} LWValString;

typedef struct st_LWValInt {
    int type;
    int value;
    int defVal;
} LWValInt;

typedef struct st_LWValFloat {
    int type;
    double value;
    double defVal;
} LWValFloat;

typedef struct st_LWValPointer {
    int type;
    void *ptr;
} LWValPointer;

/* The caller names the kind it passes or wants in `type` (LWT_STRING, LWT_INTEGER, LWT_FLOAT,
 * LWT_POINTER); the host converts between the control's own kind and that one. With LWT_NULL
 * the host answers in the control's own kind and sets `type`. */
typedef union un_LWValue {
    int type;
    LWValString str;
    LWValInt intv;
    LWValFloat flt;
    LWValPointer ptr;
} LWValue;

/* ---- Control descriptions (addControl). Sizes are in pixels unless said otherwise. ----
 * "EditControl"            LWT_STRING, str.width in characters; value: text
 * "ButtonControl"          LWT_AREA, area.width (0: fits the label), area.height (0: one row)
 * "BoolButtonControl"      LWT_AREA as a button; value: int 0/1
 * "BoolControl"            LWT_BOOLEAN; value: int 0/1
 * "BorderControl"          LWT_AREA, a frame of area.width x area.height
 * "PopupControl"           LWT_CHOICE, choice.items (null-terminated), choice.width; value: int
 *                          index into items
 * "TabChoiceControl"       LWT_CHOICE, choice.items, choice.vertical; value: int index
 * "CustomPopupControl"     LWT_POPUP, popup.width, popup.countFn and popup.nameFn, called with
 *                          the control's user data; value: int index of the picked entry
 * "MiniSliderControl"      LWT_RANGE, range.width in characters, range.min, range.max; value:
 *                          int
 * "PercentControl", "MiniFloatControl", "MiniDistanceControl", "AngleControl"
 *                          LWT_RANGE as above; value: double (percent, plain number, metres,
 *                          degrees)
 * "NumControl"             LWT_INTEGER, integer.width in characters (0: 8); value: int
 * "NumInfoControl"         LWT_INTEGER as above, shows its value and takes no input; value: int
 * "TextControl"            LWT_TEXT, text.text: null-terminated lines after the label (null:
 *                          none); no value
 * "OpenGLControl"          LWT_AREA, an OpenGL window of area.width x area.height; its event
 *                          (CTL_USEREVENT) draws it and is called with the window's OpenGL
 *                          context current whenever the control is drawn; no value */
typedef struct st_LWPanStringDesc {
    int type;
    int width;
} LWPanStringDesc;

typedef struct st_LWPanIntDesc {
    int type;
    int width;
} LWPanIntDesc;

typedef struct st_LWPanChoiceDesc {
    int type;
    const char **items;
    int vertical;
    int width;
} LWPanChoiceDesc;

typedef struct st_LWPanPopupDesc {
    int type;
    int width;
    int (*countFn)(void *userData);
    /* The text of entry `index`, or null when out of range; valid until the next call. */
    const char *(*nameFn)(void *userData, int index);
} LWPanPopupDesc;

typedef struct st_LWPanRangeDesc {
    int type;
    int width;
    int min;
    int max;
} LWPanRangeDesc;

typedef struct st_LWPanAreaDesc {
    int type;
    int width;
    int height;
} LWPanAreaDesc;

typedef struct st_LWPanTextDesc {
    int type;
    const char **text;
} LWPanTextDesc;

typedef union un_LWPanControlDesc {
    int type;
    LWPanStringDesc string;
    LWPanIntDesc integer;
    LWPanChoiceDesc choice;
    LWPanPopupDesc popup;
    LWPanRangeDesc range;
    LWPanAreaDesc area;
    LWPanTextDesc text;
} LWPanControlDesc;

/* ---- Panels and controls ---- */
typedef void *LWPanelID;

typedef struct st_LWControl {
    /* mode: DR_ERASE, DR_RENDER, DR_GHOST or DR_REFRESH */
    void (*draw)(struct st_LWControl *control, int mode);
    void (*get)(struct st_LWControl *control, int valueCode, LWValue *value);
    void (*set)(struct st_LWControl *control, int valueCode, LWValue *value);
    void *priv_data;
} LWControl;

/* A control's event: the user changed its value or pressed it. */
typedef void (*LWCtlEventFunc)(LWControl *control, void *userData);
/* Panel callbacks; userData is the panel's PAN_USERDATA. */
typedef void (*LWPanHookFunc)(LWPanelID panel, void *userData);
typedef void (*LWPanDrawFunc)(LWPanelID panel, void *userData, int mode);
/* qualifiers: the MOUSE_ bits; x and y: panel coordinates. */
typedef void (*LWPanMouseFunc)(LWPanelID panel, void *userData, int qualifiers, int x, int y);
typedef void (*LWPanResizeFunc)(LWPanelID panel, void *userData, int width, int height);

/* Drawing into a panel, from its draw callback. */
typedef struct st_LWDrawFuncs {
    /* A sunken (indent > 0) or raised frame; height 0 draws a horizontal line. */
    void (*drawBorder)(LWPanelID panel, int indent, int x, int y, int w, int h);
} LWDrawFuncs;

typedef struct st_LWPanelFuncs {
    /* A new, closed panel with its title (copied), or null. */
    LWPanelID (*create)(const char *title);
    /* A new control of the named type at the end of the panel, or null for a type or
     * description the host does not know. The label (copied) may be null or empty. */
    LWControl *(*addControl)(LWPanelID panel, const char *type, LWPanControlDesc *desc, const char *label);
    void (*set)(LWPanelID panel, int code, void *value);
    void (*get)(LWPanelID panel, int code, void *value);
    /* Opens the panel (PANF_ flags); non-zero when it is open afterwards. */
    int (*open)(LWPanelID panel, int flags);
    /* Draws the whole panel (DR_RENDER or DR_REFRESH), its draw callback included. */
    void (*draw)(LWPanelID panel, int mode);
    /* Closes an open panel; its close callback runs. The panel and its controls remain. */
    void (*close)(LWPanelID panel);
    LWDrawFuncs *drawFuncs;
    /* The host's panel functions reach other services through this accessor, which the
     * module stores after it obtained the table. */
    GlobalFunc *globalFun;
} LWPanelFuncs;

/* ---- Info messages ---- */
typedef struct st_LWMessageFuncs {
    /* A message box with two lines (either may be null or empty) and an OK button. */
    void (*info)(const char *line1, const char *line2);
    /* A question with OK and Cancel: 1 for OK, 0 for Cancel. The title is not shown. */
    int (*okCancel)(const char *title, const char *line1, const char *line2);
} LWMessageFuncs;

#ifdef __cplusplus
}
#endif

#endif
