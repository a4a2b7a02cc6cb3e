/*
 * Turns control rows into host controls and passes callbacks, sizes and user data to classic
 * panels. add_control has describe build the host's description, lets the host make the control,
 * and then places it with move. Control settings go through the ctl_ helpers and panel settings
 * through setPanelPointer, where missing controls, panels and entries are filtered out. The code
 * keeps no state of its own.
 */
#include "lwtool2/panel_kit.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "lwtool2/lwtool2.h"

namespace lw::panel {

namespace {

bool is(const char *type, const char *name) { return std::strcmp(type, name) == 0; }

bool isArea(const char *type) {
    return is(type, "ButtonControl") || is(type, "BoolButtonControl") || is(type, "BorderControl") ||
           is(type, "OpenGLControl");
}

// The names come from LW_RANGE_CONTROL_TYPES, so a type added to that list gets the range
// description in describe without a change here.
bool isRange(const char *type) {
#define LW_RANGE_TYPE(name) name,
    static const char *const kTypes[] = {LW_RANGE_CONTROL_TYPES(LW_RANGE_TYPE)};
#undef LW_RANGE_TYPE
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char *range) { return is(type, range); });
}

// The host takes callbacks as pointers; a function pointer travels as one only this way.
template <class F>
void *asPointer(Guarded<F> callback) {
    return reinterpret_cast<void *>(callback.get());
}

// A null panel, or a table without a set entry, is passed over silently, so the setters below can
// be called without a check first.
void setPanelPointer(LWPanelFuncs &funcs, LWPanelID panel, int code, void *value) {
    if (funcs.set && panel)
        funcs.set(panel, code, value);
}

} // namespace

// Each branch sets the type tag together with the fields that belong to it. A null or unknown type
// matches no branch and gives the description back without a tag set.
LWPanControlDesc describe(const ControlRow &row) {
    LWPanControlDesc desc{};
    const char *type = row.type ? row.type : "";
    if (is(type, "EditControl")) {
        desc.string.type = LWT_STRING;
        desc.string.width = row.width;
    } else if (isArea(type)) {
        desc.area.type = LWT_AREA;
        desc.area.width = row.width;
        desc.area.height = row.height;
    } else if (is(type, "BoolControl")) {
        desc.type = LWT_BOOLEAN;
    } else if (is(type, "PopupControl") || is(type, "TabChoiceControl")) {
        desc.choice.type = LWT_CHOICE;
        desc.choice.items = row.items;
        desc.choice.vertical = 0;
        desc.choice.width = row.width;
    } else if (is(type, "CustomPopupControl")) {
        desc.popup.type = LWT_POPUP;
        desc.popup.width = row.width;
        desc.popup.countFn = row.count;
        desc.popup.nameFn = row.name;
    } else if (is(type, "NumControl") || is(type, "NumInfoControl")) {
        desc.integer.type = LWT_INTEGER;
        desc.integer.width = row.width;
    } else if (is(type, "TextControl")) {
        desc.text.type = LWT_TEXT;
        desc.text.text = nullptr;
    } else if (isRange(type)) {
        desc.range.type = LWT_RANGE;
        desc.range.width = row.width;
        desc.range.min = row.min;
        desc.range.max = row.max;
    }
    return desc;
}

LWControl *add_control(LWPanelFuncs &funcs, LWPanelID panel, const ControlRow &row, const char *label,
                       int *left) {
    LWPanControlDesc desc = describe(row);
    LWControl *control = funcs.addControl(panel, row.type, &desc, label);
    if (!control)
        return nullptr;
    // Returns before `left` is written, so for Anchor::Later the caller's variable keeps its old
    // value.
    if (row.anchor == Anchor::Later)
        return control;
    // The label width can only be asked of a control that exists, hence after addControl. With
    // row.x 100 and a label 30 wide, the control goes to 70 and its value part starts at 100.
    const int x = row.anchor == Anchor::Value ? row.x - ctl_get_int(control, CTL_LABELWIDTH) : row.x;
    move(control, x, row.y);
    if (left)
        *left = x;
    return control;
}

// The data goes in before the event, so that the callback is not installed while the control still
// holds other user data.
void set_event(LWControl *control, ControlEvent event, void *data) {
    ctl_set_pointer(control, CTL_USERDATA, data);
    ctl_set_pointer(control, CTL_USEREVENT, asPointer(event));
}

int int_value(LWControl *control) { return ctl_get_int(control, CTL_VALUE); }
void set_int_value(LWControl *control, int value) { ctl_set_int(control, CTL_VALUE, value); }
double float_value(LWControl *control) { return ctl_get_float(control); }
void set_float_value(LWControl *control, double value) { ctl_set_float(control, value); }

void move(LWControl *control, int x, int y) {
    ctl_set_int(control, CTL_X, x);
    ctl_set_int(control, CTL_Y, y);
}

void draw(LWControl *control, int mode) {
    if (control && control->draw)
        control->draw(control, mode);
}

void set_user_data(LWPanelFuncs &funcs, LWPanelID panel, void *data) {
    setPanelPointer(funcs, panel, PAN_USERDATA, data);
}
void on_open(LWPanelFuncs &funcs, LWPanelID panel, PanelHook hook) {
    setPanelPointer(funcs, panel, PAN_USEROPEN, asPointer(hook));
}
void on_close(LWPanelFuncs &funcs, LWPanelID panel, PanelHook hook) {
    setPanelPointer(funcs, panel, PAN_USERCLOSE, asPointer(hook));
}
void on_draw(LWPanelFuncs &funcs, LWPanelID panel, PanelDraw draw) {
    setPanelPointer(funcs, panel, PAN_USERDRAW, asPointer(draw));
}
void on_mouse_button(LWPanelFuncs &funcs, LWPanelID panel, PanelMouse mouse) {
    setPanelPointer(funcs, panel, PAN_MOUSEBUTTON, asPointer(mouse));
}
void on_mouse_move(LWPanelFuncs &funcs, LWPanelID panel, PanelMouse mouse) {
    setPanelPointer(funcs, panel, PAN_MOUSEMOVE, asPointer(mouse));
}
void on_resize(LWPanelFuncs &funcs, LWPanelID panel, PanelResize resize) {
    setPanelPointer(funcs, panel, PAN_USERRESIZE, asPointer(resize));
}

// The host is given the address of the parameter, which ends with this call, so the number has to
// be read while set runs.
void set_int(LWPanelFuncs &funcs, LWPanelID panel, int code, int value) {
    setPanelPointer(funcs, panel, code, &value);
}

void set_size(LWPanelFuncs &funcs, LWPanelID panel, int width, int height) {
    set_int(funcs, panel, PAN_W, width);
    set_int(funcs, panel, PAN_H, height);
}

} // namespace lw::panel
