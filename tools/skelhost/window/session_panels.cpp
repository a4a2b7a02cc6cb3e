/*
 * Turns the mouse, wheel and keys of a panel's window into command lines such as "press", "set",
 * "drag" and "click", which act carries out. panelInput sorts the inputs. press_ carries a mouse
 * gesture from panelPress to panelRelease, where its meaning is decided, and focus_ holds the text
 * being typed from focusField until commitField sends it. A command may change or close the panel,
 * so after one the code checks isOpen and looks controls up again before going on.
 */
#include "tools/skelhost/window/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "sim/context_menu.h"
#include "sim/escape.h"
#include "sim/picture.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/window/frame_pacer.h"
#include "tools/skelhost/window/layout_scene.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/status_words.h"

namespace skelhost::window::detail {

// Names a control for a command line: by its label, by label and number when several shown
// controls share it, else by the point given. The second of three controls labelled "Size" becomes
// "Size#2", counted from 1 in the order of shownControls.
std::string Session::reference(sim::Panel &panel, sim::Control &control, int x, int y) {
    const std::string label = control.shownLabel();
    std::string error;
    if (!label.empty()) {
        int nth = 0, count = 0;
        for (sim::Control *c : panel.shownControls())
            if (c->shownLabel() == label) {
                ++count;
                if (c == &control)
                    nth = count;
            }
        const std::string ref = count == 1 ? label : label + "#" + std::to_string(nth);
        // The label is used only if looking it up leads back to this very control; otherwise the
        // command would reach another one.
        if (panels_.find(panel, ref, error) == &control)
            return ref;
    }
    return "@" + std::to_string(x) + "," + std::to_string(y);
}

// Entering a field selects all its text; a further click in the same field only places the caret,
// the one use of `x`. Text still being typed in another field is overwritten here, so commitField
// must come first, as panelPress and panelKey see to.
void Session::focusField(sim::Panel &panel, sim::Control &control, int x) {
    const bool same = focus_.control == &control;
    if (!same) {
        focus_.panel = &panel;
        focus_.control = &control;
        const sim::Rect hot = control.hot();
        // Named now and kept as text, so commitField needs only the words, not the control.
        focus_.ref = reference(panel, control, hot.x + hot.w / 2, hot.y + hot.h / 2);
        focus_.edit = {};
        focus_.edit.text = control.shownValue();
        focus_.edit.selectAll();
    } else {
        // TextEdit::at wants an offset from the start of the text, so the field's left edge and
        // the 4 pixel inset come off.
        focus_.edit.move(focus_.edit.at(x - control.hot().x - 4), false);
    }
    panelWindows_[&panel]->stale = true;
}

// The typed text goes to the field as the user leaves it (Enter, Tab, a click elsewhere).
void Session::commitField() {
    // Does nothing when no field is focused, so callers needn't test first.
    if (!focus_.control)
        return;
    sim::Panel *panel = focus_.panel;
    const std::string line = "set " + word(focus_.ref) + " " + word(focus_.edit.text);
    // The line and panel are copied out and the focus dropped before act runs, so nothing that act
    // sets off can find the field still focused and send its text again.
    focus_ = {};
    act(line, panel);
}

// Expects a window that has a panel.
void Session::panelInput(Win &win, const Input &in) {
    sim::Panel &panel = *win.panel;
    switch (in.kind) {
    case Input::Button:
        if (in.action == GLFW_PRESS)
            panelPress(win, in.button, in.mods, int(in.x), int(in.y));
        else
            panelRelease(win, in.button, in.mods, int(in.x), int(in.y));
        return;
    case Input::Move:
        // Only movement in the window where the press began counts. Past 3 pixels across and down
        // together it is a drag: 2 and 2 make one, 3 and 0 don't. It stays a drag even if the
        // pointer comes back.
        if (press_.window == win.id && press_.button >= 0) {
            press_.x = int(in.x), press_.y = int(in.y);
            if (std::abs(press_.x - press_.x0) + std::abs(press_.y - press_.y0) > 3)
                press_.moved = true;
            if (press_.slider && press_.moved)
                win.stale = true;
        }
        return;
    case Input::Key: {
        if (in.action == GLFW_RELEASE)
            return;
        // The window's shortcuts work in a panel too; while a field is typed into, only those
        // that leave it (the typed text set first).
        const bool typing = focus_.panel == &panel && focus_.control;
        const bool ctrl = (in.mods & GLFW_MOD_CONTROL) != 0;
        // GLFW numbers F1 to F12 in a row, so a range test covers them. Other Ctrl keys, such as
        // Ctrl+A, go to the field.
        const bool leaving = (in.key >= GLFW_KEY_F1 && in.key <= GLFW_KEY_F12) ||
                             (ctrl && (in.key == GLFW_KEY_S || in.key == GLFW_KEY_Q));
        if (typing && !leaving) {
            panelKey(win, in.key, in.mods);
            return;
        }
        commitField();
        shortcut(in.key, in.mods);
        return;
    }
    case Input::Scroll:
        // A Scroll input holds wheel steps, not a position, so the window's last known pointer
        // place says what is under the wheel.
        if (win.pointerKnown)
            wheel(win, int(win.pointerX), int(win.pointerY), int(std::lround(in.y)));
        return;
    case Input::Char:
        // Printable text comes as Char inputs, apart from the Key inputs that panelKey handles as
        // editing keys.
        if (focus_.panel == &panel && focus_.control) {
            focus_.edit.insert(utf8(in.codepoint));
            win.stale = true;
        }
        return;
    case Input::Close:
        commitField();
        // The commit just before may itself have closed the panel.
        if (panel.isOpen())
            act("close", &panel);
        return;
    default: return;
    }
}

// Starts a gesture and acts on nothing but a field being left; what the press means is settled in
// panelRelease.
void Session::panelPress(Win &win, int button, int mods, int x, int y) {
    sim::Panel &panel = *win.panel;
    std::string error;
    sim::Control *control = panels_.find(panel, "@" + std::to_string(x) + "," + std::to_string(y), error);
    // A press on empty ground finds no control, which also differs from the focused one, and so
    // commits too.
    if (focus_.control && control != focus_.control)
        commitField();
    if (!panel.isOpen())
        return;
    // The commit may have changed the panel: find the control again.
    control = panels_.find(panel, "@" + std::to_string(x) + "," + std::to_string(y), error);
    // Recorded before the tests below, so a press on no control or with another button can still
    // end as a click or drag for the panel. The point goes in twice: where the gesture began and
    // where it is now.
    press_ = {win.id, button, mods, x, y, x, y, false, nullptr, 0};
    if (!control || control->ghosted() || button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    const std::string &type = control->type();
    if (isSlider(type) && control->hot().contains(x, y)) {
        press_.slider = control;
        // The value at the press is kept because the release works out the new one from it and the
        // distance dragged.
        press_.start =
            control->kind() == sim::Control::Kind::Float ? control->floatValue() : control->intValue();
        if (type == "AngleControl")
            press_.start *= sim::kDegreesPerRadian; // dragged, as typed, in degrees
    }
}

// Settles a gesture in order: a click on a kind of control known here, a slider drag, then a plain
// drag or click for the panel itself. The control is looked up where the press was, so letting go
// over a neighbour doesn't reach that neighbour.
void Session::panelRelease(Win &win, int button, int mods, int x, int y) {
    sim::Panel &panel = *win.panel;
    if (press_.window != win.id || press_.button != button)
        return;
    // Copied and cleared first, as pickList runs an event loop of its own and act may change the
    // panel; neither should meet a gesture still under way.
    PanelDrag p = press_;
    press_ = {};
    std::string error;
    const std::string at = "@" + std::to_string(p.x0) + "," + std::to_string(p.y0);
    sim::Control *control = panels_.find(panel, at, error);
    // A ghosted control swallows the gesture; the panel gets no click either.
    if (control && control->ghosted())
        return;
    if (control && button == GLFW_MOUSE_BUTTON_LEFT && !p.moved) {
        const std::string &type = control->type();
        const std::string ref = reference(panel, *control, p.x0, p.y0);
        if (type == "ButtonControl" || type == "BoolButtonControl") {
            act("press " + word(ref), &panel);
            return;
        }
        if (type == "BoolControl") {
            act("set " + word(ref) + (control->intValue() ? " off" : " on"), &panel);
            return;
        }
        if (type == "PopupControl" || type == "CustomPopupControl") {
            const sim::Rect hot = control->hot();
            int wx = 0, wy = 0;
            // The hot area is relative to the window and the list wants screen positions. With the
            // window at 100, 200 and a hot area at 10, 30 that is 18 high, the list opens at 110,
            // 248, or ends above 230 if there is no room below.
            glfwGetWindowPos(win.glfw, &wx, &wy);
            const auto entries = control->entries();
            if (auto chosen =
                    pickList(entries, wx + hot.x, wy + hot.y + hot.h, hot.w, control->intValue(), wy + hot.y))
                act("set " + word(ref) + " " + word("#" + std::to_string(*chosen)), &panel);
            return;
        }
        // A hot area taller than one row holds its tabs as rows, otherwise side by side, each 16
        // wider than its words. Texts 40 and 30 wide in an area from 10 give tabs at 10 to 65 and
        // 66 to 111. The tab is sent by its index from 0, so equal names stay apart.
        if (type == "TabChoiceControl") {
            const auto entries = control->entries();
            const sim::Rect hot = control->hot();
            int left = hot.x;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const int w = sim::textWidth(entries[i]) + 16;
                const bool vertical = hot.h > kRow && entries.size() > 1;
                const bool hit = vertical ? (y >= hot.y + int(i) * kRow && y < hot.y + int(i + 1) * kRow)
                                          : (x >= left && x < left + w);
                if (hit) {
                    act("set " + word(ref) + " " + word("#" + std::to_string(i)), &panel);
                    return;
                }
                left += w;
            }
            return;
        }
        if (isTextField(type) && control->hot().contains(p.x0, p.y0)) {
            focusField(panel, *control, x);
            return;
        }
        // OpenGL views, decorations and NumInfoControl go on to the panel's own click below; a
        // click on any other control ends here without a command.
        if (type != "OpenGLControl" && control->role() != sim::Control::Role::Decoration &&
            type != "NumInfoControl")
            return;
    }
    // Only the distance across counts, from press to release; the control gets nothing while the
    // drag goes on.
    if (p.slider && p.moved) {
        sim::Control &s = *p.slider;
        act("set " + word(reference(panel, s, p.x0, p.y0)) + " " + sliderText(s, p.start, x - p.x0), &panel);
        return;
    }
    // Anywhere else (an OpenGL view, say): the panel's own mouse callbacks.
    if (p.moved && button == GLFW_MOUSE_BUTTON_LEFT) {
        act("drag " + std::to_string(p.x0) + " " + std::to_string(p.y0) + " " + std::to_string(x) + " " +
                std::to_string(y),
            &panel);
        return;
    }
    // Uses the place of the press but the modifier keys held at the release, giving for example
    // "click 40 52 right shift". A right or middle drag ends here too, as a click.
    std::string line = "click " + std::to_string(p.x0) + " " + std::to_string(p.y0);
    if (button == GLFW_MOUSE_BUTTON_RIGHT)
        line += " right";
    else if (button == GLFW_MOUSE_BUTTON_MIDDLE)
        line += " middle";
    if (mods & GLFW_MOD_CONTROL)
        line += " ctrl";
    if (mods & GLFW_MOD_SHIFT)
        line += " shift";
    if (mods & GLFW_MOD_ALT)
        line += " alt";
    act(line, &panel);
}

// The wheel over a view of the panel's own (the selector's tree): its scroll bar, on the view's
// right edge as the panel draws it, is dragged as a hand drags it, so that the line recorded
// is the panel's own drag. A step moves the rows by about three: the thumb by the share of the
// content the view shows.
void Session::wheel(Win &win, int x, int y, int steps) {
    sim::Panel &panel = *win.panel;
    std::string error;
    sim::Control *control = panels_.find(panel, "@" + std::to_string(x) + "," + std::to_string(y), error);
    if (steps == 0 || !control || control->type() != "OpenGLControl" || control->ghosted())
        return;
    const sim::Rect hot = control->hot();
    const sim::Image &picture = win.picture;
    // Reads down the middle column of the bar, leaving out a piece as high as the bar is wide at
    // the bottom.
    const int bar = hot.x + hot.w - kViewBar / 2, trackTop = hot.y, trackEnd = hot.y + hot.h - kViewBar;
    // The bounds are checked before any pixel is read, as the view may reach past the picture.
    if (bar < 0 || bar >= picture.width || trackTop < 0 || trackEnd > picture.height || trackEnd <= trackTop)
        return;
    // The thumb: the light part of the bar's dark track.
    int thumbTop = -1, thumbEnd = -1;
    for (int row = trackTop; row < trackEnd; ++row) {
        const std::uint8_t *p = picture.at(bar, row);
        // Light grey: three equal channels above 128. thumbEnd is one past the last such row, so
        // thumbEnd - thumbTop is the height.
        if (p[0] > 128 && p[0] == p[1] && p[1] == p[2]) {
            if (thumbTop < 0)
                thumbTop = row;
            thumbEnd = row + 1;
        }
    }
    const int track = trackEnd - trackTop, thumb = thumbEnd - thumbTop;
    if (thumbTop < 0 || thumb >= track)
        return; // no bar, or nothing to scroll
    if ((steps > 0 && thumbTop == trackTop) || (steps < 0 && thumbEnd == trackEnd))
        return; // at the end already
    // If kViewRow were 16, a thumb of 50 on a track of 200 would move 48 * 50 / 200 = 12 pixels a
    // step. At least 1, or a small thumb would never move.
    const int step = std::max(1, int(std::lround(3.0 * kViewRow * thumb / track)));
    const int from = thumbTop + thumb / 2;
    // Held by its middle; steps above 0 go up. A thumb of 50 at 40 is held at 65, and one step of
    // 12 up takes it to 53.
    const int to = std::clamp(from - steps * step, trackTop, trackEnd - 1);
    if (act("drag " + std::to_string(bar) + " " + std::to_string(from) + " " + std::to_string(bar) + " " +
                std::to_string(to),
            &panel) &&
        panel.isOpen())
        drawPanel(win); // the next step, read before the next frame, finds the thumb where it went
}

void Session::panelKey(Win &win, int key, int mods) {
    sim::Panel &panel = *win.panel;
    if (focus_.panel != &panel || !focus_.control)
        return;
    // Refers into focus_, which commitField empties, so the cases that commit don't read the old
    // text through it afterwards. The editing keys change only this copy; the control keeps its
    // value until the commit.
    TextEdit &e = focus_.edit;
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    switch (key) {
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: commitField(); break;
    // Drops the typed text without sending it.
    case GLFW_KEY_ESCAPE: focus_ = {}; break;
    case GLFW_KEY_TAB: {
        // To the next field of the panel, in creation order.
        sim::Control *from = focus_.control;
        commitField();
        if (!panel.isOpen())
            break;
        std::vector<sim::Control *> fields;
        for (sim::Control *c : panel.shownControls())
            if (isTextField(c->type()) && !c->ghosted())
                fields.push_back(c);
        if (fields.empty())
            break;
        auto it = std::find(fields.begin(), fields.end(), from);
        std::size_t i = it == fields.end() ? 0 : std::size_t(it - fields.begin());
        // Wraps at both ends; adding the size first keeps the unsigned index from going below 0,
        // so Shift+Tab from field 0 of 4 goes to 3.
        i = shift ? (i + fields.size() - 1) % fields.size() : (i + 1) % fields.size();
        focusField(panel, *fields[i], 0);
        break;
    }
    case GLFW_KEY_BACKSPACE: e.backspace(); break;
    case GLFW_KEY_DELETE: e.erase(); break;
    case GLFW_KEY_LEFT:
        // With a selection and no Shift, the arrow drops it and goes to its near end instead of
        // stepping: with 1 to 3 selected, Left goes to 1 and Right to 3.
        e.move(e.selection() && !shift ? std::min(e.caret, e.anchor) : e.prev(e.caret), shift);
        break;
    case GLFW_KEY_RIGHT:
        e.move(e.selection() && !shift ? std::max(e.caret, e.anchor) : e.next(e.caret), shift);
        break;
    case GLFW_KEY_HOME: e.move(0, shift); break;
    case GLFW_KEY_END: e.move(e.text.size(), shift); break;
    case GLFW_KEY_A:
        if (mods & GLFW_MOD_CONTROL)
            e.selectAll();
        break;
    default: break;
    }
    if (panel.isOpen())
        win.stale = true;
}

} // namespace skelhost::window::detail
