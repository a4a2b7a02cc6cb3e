// The panel kit: how every tool builds a classic panel. A control is described by a row and
// added by one function; callbacks are given to panels and controls by typed setters that take
// only what lw::callback made, so an unguarded function, or a callback of the wrong kind,
// does not compile.
#pragma once

#include "host/lwpanel.h"
#include "lwtool2/boundary.h"

namespace lw::panel {

// What lw::callback makes for each slot.
using ControlEvent = Guarded<LWCtlEventFunc>; // a control's event; an OpenGL control's drawing
using PanelHook = Guarded<LWPanHookFunc>;     // open, close
using PanelDraw = Guarded<LWPanDrawFunc>;
using PanelMouse = Guarded<LWPanMouseFunc>;
using PanelResize = Guarded<LWPanResizeFunc>;
using PopupCount = Guarded<int (*)(void *)>;
using PopupName = Guarded<const char *(*)(void *, int)>;

// Where a row's x is: the control's left edge, or where its value part starts (the label lies
// left of it, so that the value parts of labelled controls line up); or the control is left
// where the host put it, for the panel to place later.
enum class Anchor { Left, Value, Later };

// One control: the host's type name and what its description and place need. Which fields
// count depends on the type:
//   "EditControl"                          width (characters)
//   "ButtonControl", "BoolButtonControl", "BorderControl", "OpenGLControl"
//                                          width, height (pixels)
//   "BoolControl"                          nothing
//   "PopupControl", "TabChoiceControl"     items (null-terminated), width
//   "CustomPopupControl"                   width, count, name
//   "NumControl", "NumInfoControl"         width (characters)
//   "TextControl"                          a heading without lines
//   "MiniSliderControl", "PercentControl", "MiniFloatControl", "MiniDistanceControl",
//   "AngleControl"                         width (characters), min, max
struct ControlRow {
    const char *type;
    Anchor anchor = Anchor::Left;
    int x = 0, y = 0;
    int width = 0, height = 0;
    const char **items = nullptr;
    int min = 0, max = 0;
    PopupCount count{};
    PopupName name{};
};

// The description the host is given for a row.
LWPanControlDesc describe(const ControlRow &row);

// Adds the row's control at the end of the panel and places it; null (nothing placed) when
// the host made none. `left`, when given, receives the left edge it was placed at.
LWControl *add_control(LWPanelFuncs &funcs, LWPanelID panel, const ControlRow &row, const char *label,
                       int *left = nullptr);

// ---- Control callbacks and values; a null control takes nothing and reads 0 ----------------

// The control's event, and the user data it is called with.
void set_event(LWControl *control, ControlEvent event, void *data);

int int_value(LWControl *control);
void set_int_value(LWControl *control, int value);
double float_value(LWControl *control);
void set_float_value(LWControl *control, double value);
void move(LWControl *control, int x, int y);
void draw(LWControl *control, int mode);

// ---- Panel callbacks and settings -----------------------------------------------------------

void set_user_data(LWPanelFuncs &funcs, LWPanelID panel, void *data);
void on_open(LWPanelFuncs &funcs, LWPanelID panel, PanelHook hook);
void on_close(LWPanelFuncs &funcs, LWPanelID panel, PanelHook hook);
void on_draw(LWPanelFuncs &funcs, LWPanelID panel, PanelDraw draw);
void on_mouse_button(LWPanelFuncs &funcs, LWPanelID panel, PanelMouse mouse);
void on_mouse_move(LWPanelFuncs &funcs, LWPanelID panel, PanelMouse mouse);
void on_resize(LWPanelFuncs &funcs, LWPanelID panel, PanelResize resize);
// PAN_W, PAN_H, PAN_MIN_W, PAN_MIN_H.
void set_int(LWPanelFuncs &funcs, LWPanelID panel, int code, int value);
void set_size(LWPanelFuncs &funcs, LWPanelID panel, int width, int height);

} // namespace lw::panel
