/*
 * Runs small windows that block their caller until the user answers: a list that gives back the
 * picked row and a dialog that gives back the index of a button. Each lays itself out, creates its
 * window, then passes runModal one function that draws and one that takes input. The two functions
 * share the caller's local variables by reference, so an input changes the state and sets dirty,
 * and the next pass draws from it. The answer is read from those variables once the loop has
 * ended.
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

// A modal window until `take` says it is done: drawn again when an input asks (`dirty`) or the
// desktop lost its picture, the other windows kept drawn meanwhile; the window goes at the end.
void Session::runModal(Win *win, const std::function<sim::Image()> &draw,
                       const std::function<bool(const Input &, bool &dirty)> &take) {
    // Starts dirty so that the first pass draws the window before any input comes.
    bool done = false, dirty = true;
    while (!done) {
        if (dirty) {
            desktop_.present(*win, draw());
            dirty = false;
        }
        // While inModule_ is set, this loop presents only the modal window.
        if (!inModule_)
            redrawStale();
        if (win->stale)
            dirty = true, win->stale = false;
        // The timeout brings the loop round about four times a second without input, so a stale
        // mark set on the window is still noticed.
        glfwWaitEventsTimeout(0.25);
        // Stops at the input that ends the window; later ones stay queued for whoever reads next.
        while (desktop_.pending() && !done)
            done = take(desktop_.pop(), dirty);
    }
    desktop_.destroy(win);
    dirtyAll();
}

namespace {

// The part of the screen a window may take (the desktop less its panels) around a point: that
// of the monitor the point is on, else of the first monitor.
sim::Rect workArea(int x, int y) {
    // With no monitors the loop is skipped and an empty rectangle comes back, which pickList takes
    // as "no limits known".
    int count = 0;
    GLFWmonitor **monitors = glfwGetMonitors(&count);
    sim::Rect first{0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        sim::Rect r;
        glfwGetMonitorWorkarea(monitors[i], &r.x, &r.y, &r.w, &r.h);
        if (r.contains(x, y))
            return r;
        // GLFW puts the primary monitor first in its list.
        if (i == 0)
            first = r;
    }
    return first;
}

} // namespace

// Gives the index of the picked row, or nothing when the list is empty, its window can't be made
// or the user dismisses it. `chosen` is the row lit at the start; a negative `aboveY` means there
// is nothing to keep clear of, and the list may then flip above screenY itself.
std::optional<std::size_t> Session::pickList(const std::vector<std::string> &entries, int screenX,
                                             int screenY, int minWidth, int chosen, int aboveY) {
    if (entries.empty())
        return std::nullopt;
    const int count = int(entries.size());
    int width = minWidth;
    for (const std::string &e : entries)
        width = std::max(width, sim::textWidth(e) + 16);
    // On the screen: under the point, else above what it opens under (`aboveY`), else as low as
    // it fits; a list taller than the screen shows what fits and scrolls.
    const sim::Rect area = workArea(screenX, screenY);
    // The 2 is the frame's line at top and bottom. If kRow were 18, an area 1000 high would hold
    // (1000 - 2) / 18 = 55 rows, so 80 entries would scroll and 40 would not. The early return for
    // no entries keeps the clamp's bounds in order.
    const int rows = area.h > 0 ? std::clamp((area.h - 2) / kRow, 1, count) : count;
    const bool scrolls = rows < count;
    if (scrolls)
        width += kScrollWidth;
    const int height = rows * kRow + 2;
    int x = screenX, y = screenY;
    if (area.w > 0) {
        // In an area from 0 to 1000, a list 300 high at 800 would end at 1100; with aboveY 780 it
        // goes to 480. One 900 high at 220 fits neither way and starts at 100.
        const int above = aboveY < 0 ? screenY : aboveY;
        if (y + height > area.y + area.h)
            y = above - height >= area.y ? above - height : std::max(area.y, area.y + area.h - height);
        // The left edge is applied last, so a list wider than the area loses its right side, not
        // the start of its words.
        x = std::max(area.x, std::min(x, area.x + area.w - width));
    }
    Win *win = desktop_.create(Role::List, width, height, "menu", x, y);
    if (!win)
        return std::nullopt;
    int hover = chosen;
    // Puts the chosen row near the middle: with 50 entries and 10 rows, 30 gives 25, while 48
    // gives 43, held to 40, the last full page.
    int top = scrolls ? std::clamp(chosen - rows / 2, 0, count - rows) : 0; // the first row shown
    // Scrolls no further than needed to bring a row into sight: with 10 rows from 5, row 15 moves
    // the top to 6.
    auto show = [&](int row) { top = std::clamp(std::clamp(top, row - rows + 1, row), 0, count - rows); };
    std::optional<std::size_t> result;
    runModal(
        win,
        [&] {
            sim::Image image = blank(width, height, {244, 242, 238});
            frame(image, {0, 0, width, height}, kFrame, kFrame);
            for (int i = top; i < top + rows; ++i) {
                const bool lit = i == hover;
                const int rowTop = 1 + (i - top) * kRow;
                if (lit)
                    fill(image, {1, rowTop, width - 2 - (scrolls ? kScrollWidth : 0), kRow}, kHighlight);
                text(image, 8, rowTop, entries[std::size_t(i)], lit ? kHighlightText : kText);
            }
            if (scrolls) {
                // Where the rows shown lie in the list.
                const sim::Rect track{width - kScrollWidth - 1, 1, kScrollWidth, height - 2};
                fill(image, track, kBar);
                // With 50 entries, 10 rows and a track of 200, the mark is 40 high and at top 40
                // starts at 160, so it ends just at the track's end. It is at least 4 pixels high
                // for long lists.
                fill(image,
                     {track.x + 2, track.y + track.h * top / count, track.w - 4,
                      std::max(track.h * rows / count, 4)},
                     kFrame);
            }
            return image;
        },
        [&](const Input &in, bool &dirty) {
            bool done = false;
            // Means something only for pointer inputs, as a Scroll carries wheel steps in in.y.
            // The division rounds toward zero, so the top frame line would count as a row but for
            // the in.y >= 1 test.
            const int row = top + int((in.y - 1) / kRow);
            const bool inRows =
                in.x >= 0 && in.x < width - (scrolls ? kScrollWidth : 0) && in.y >= 1 && row < top + rows;
            if (in.window == win->id && in.kind == Input::Move) {
                // -1 lights no row, and Enter then picks nothing.
                const int h = inRows ? row : -1;
                dirty = dirty || h != hover;
                hover = h;
            } else if (in.window == win->id && in.kind == Input::Scroll) {
                // Three rows a step of the wheel, down for a step toward the user.
                const int was = top;
                // Only the rows move; hover is an index into the whole list, so the light stays on
                // its entry until the pointer moves.
                top = std::clamp(top - 3 * int(std::lround(in.y)), 0, count - rows);
                dirty = dirty || top != was;
            } else if (in.kind == Input::Button && in.action == GLFW_RELEASE && in.window == win->id) {
                if (inRows)
                    result = std::size_t(row);
                // A release on the scroll column leaves the list open; one on the frame beside the
                // rows closes it with no pick.
                done = inRows || !scrolls || in.x < width - kScrollWidth;
            } else if (in.kind == Input::Button && in.action == GLFW_PRESS && in.window != win->id) {
                done = true; // a click elsewhere dismisses the list
            } else if (in.kind == Input::Key && in.action != GLFW_RELEASE) {
                // Keys count whichever window they came to. With no row lit, both Down and Up go
                // to the first row, since the clamp lifts -2 to 0.
                if (in.key == GLFW_KEY_ESCAPE)
                    done = true;
                else if (in.key == GLFW_KEY_DOWN || in.key == GLFW_KEY_UP)
                    hover = std::clamp(hover + (in.key == GLFW_KEY_DOWN ? 1 : -1), 0, count - 1), show(hover),
                    dirty = true;
                else if ((in.key == GLFW_KEY_ENTER || in.key == GLFW_KEY_KP_ENTER) && hover >= 0)
                    result = std::size_t(hover), done = true;
            }
            return done;
        });
    return result;
}

// Gives the index of the button that ended the dialog. Enter stands for the first button; Escape,
// closing the window and a window that can't be made stand for the last, so the accepting button
// belongs first and the cancelling one last, with at least one given. `field` is edited in place
// even when the user cancels, so the caller must look at the index before using the text.
int Session::dialog(const std::string &title, const std::vector<std::string> &lines,
                    const std::vector<std::string> &buttons, TextEdit *field) {
    std::vector<std::string> shown;
    for (const std::string &l : lines)
        if (!l.empty())
            shown.push_back(l);
    int width = field ? 480 : 240; // a field: room for a path
    for (const std::string &l : shown)
        width = std::max(width, sim::textWidth(l) + 40);
    // Stacks the parts downward: the text lines, then 30 pixels for the field (22 for its box, 8
    // of gap) or 4 without one, then the 24 pixel buttons and a margin of 14.
    const int buttonWidth = 80, fieldTop = 16 + int(shown.size()) * kRow + 6;
    const int buttonsTop = fieldTop + (field ? 30 : 4);
    const int height = buttonsTop + 24 + 14;
    width = std::max(width, int(buttons.size()) * (buttonWidth + 10) + 30);
    int mx = 0, my = 0;
    // Centred across the main window, with a third of the spare height above: 300 high over 900
    // leaves 200 above.
    glfwGetWindowPos(main_->glfw, &mx, &my);
    Win *win = desktop_.create(Role::Dialog, width, height, title, mx + (main_->width - width) / 2,
                               my + (main_->height - height) / 3);
    if (!win)
        return int(buttons.size()) - 1;
    // Used for both drawing and hit testing, so the two can't drift apart. Three buttons take 3 *
    // 90 - 10 = 260; in a width of 480 they start at 110, 200 and 290.
    auto buttonRect = [&](std::size_t i) {
        const int total = int(buttons.size()) * (buttonWidth + 10) - 10;
        return sim::Rect{(width - total) / 2 + int(i) * (buttonWidth + 10), buttonsTop, buttonWidth, 24};
    };
    // -1 means no answer yet; runModal goes on until this is an index.
    int result = -1;
    runModal(
        win,
        [&] {
            sim::Image image = blank(width, height, kFace);
            for (std::size_t i = 0; i < shown.size(); ++i)
                text(image, 20, 16 + int(i) * kRow, shown[i], kText);
            if (field) {
                const sim::Rect r{20, fieldTop, width - 40, 22};
                fill(image, r, {255, 255, 255});
                frame(image, r, kFocus, kFocus);
                // The caret may lie on either side of the anchor, and substr needs the lower
                // offset first. The selection is filled before the text is drawn, or it would
                // cover the letters.
                const std::size_t a = std::min(field->caret, field->anchor),
                                  b = std::max(field->caret, field->anchor);
                if (a != b)
                    fill(image,
                         {r.x + 4 + sim::textWidth(field->text.substr(0, a)), r.y + 3,
                          sim::textWidth(field->text.substr(a, b - a)), r.h - 6},
                         kSelection);
                text(image, r.x + 4, r.y + 1, field->text, kText);
                fill(image,
                     {r.x + 4 + sim::textWidth(field->text.substr(0, field->caret)), r.y + 3, 1, r.h - 6},
                     kText);
            }
            for (std::size_t i = 0; i < buttons.size(); ++i)
                button(image, buttonRect(i), buttons[i]);
            return image;
        },
        [&](const Input &in, bool &dirty) {
            // Inputs to other windows are taken from the queue and dropped here, which keeps the
            // user in the dialog; pickList instead closes on a press elsewhere.
            if (in.window != win->id)
                return false;
            if (in.kind == Input::Button && in.action == GLFW_RELEASE) {
                for (std::size_t i = 0; i < buttons.size(); ++i)
                    if (buttonRect(i).contains(int(in.x), int(in.y)))
                        result = int(i);
            } else if (in.kind == Input::Close) {
                result = int(buttons.size()) - 1;
            } else if (in.kind == Input::Char && field) {
                field->insert(utf8(in.codepoint));
                dirty = true;
            } else if (in.kind == Input::Key && in.action != GLFW_RELEASE) {
                if (in.key == GLFW_KEY_ENTER || in.key == GLFW_KEY_KP_ENTER)
                    result = 0;
                else if (in.key == GLFW_KEY_ESCAPE)
                    result = int(buttons.size()) - 1;
                else if (field && in.key == GLFW_KEY_BACKSPACE)
                    field->backspace(), dirty = true;
                else if (field && in.key == GLFW_KEY_DELETE)
                    field->erase(), dirty = true;
                else if (field && in.key == GLFW_KEY_LEFT)
                    field->move(field->prev(field->caret), (in.mods & GLFW_MOD_SHIFT) != 0), dirty = true;
                else if (field && in.key == GLFW_KEY_RIGHT)
                    field->move(field->next(field->caret), (in.mods & GLFW_MOD_SHIFT) != 0), dirty = true;
                else if (field && in.key == GLFW_KEY_HOME)
                    field->move(0, (in.mods & GLFW_MOD_SHIFT) != 0), dirty = true;
                else if (field && in.key == GLFW_KEY_END)
                    field->move(field->text.size(), (in.mods & GLFW_MOD_SHIFT) != 0), dirty = true;
            }
            return result >= 0;
        });
    return result;
}

} // namespace skelhost::window::detail
