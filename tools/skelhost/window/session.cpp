/*
 * Runs the event loop of the windowed host and turns what the user does into script lines. run
 * starts the desktop, the record and the main window, installs the two askUser callbacks, then
 * repeats: match windows to open panels, redraw, wait, and pass queued input to handle. Actions go
 * through act, which performs a line and records it after the answers the callbacks left in
 * taken_; camera moves change camera_ directly and are not recorded. The flags mainDirty_,
 * sceneDirty_ and each window's stale put off drawing to the next turn of the loop.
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

// What the bars leave free, in window coordinates from the top left. The height goes negative in a
// window lower than its bars, so callers that need a size clamp it to 1 or test it first.
sim::Rect Session::viewportRect() const {
    const int top = kMenuHeight + (mode_ == Mode::Modeler ? kLayerHeight : 0);
    return {0, top, main_ ? main_->width : 0, (main_ ? main_->height : 0) - top - kStatusHeight};
}

bool Session::act(const std::string &line, sim::Panel *panel, bool record) {
    std::string error;
    // The line is meant for the front panel, so another panel is brought up by a line of its own.
    // That line is recorded at once and stays in the record even when the action after it fails.
    if (panel && panels_.front() != panel) {
        const std::string bring = "panel " + word(panel->title());
        ++inModule_;
        const bool ok = perform(bring, error);
        --inModule_;
        if (!ok) {
            status("error: " + error);
            return false;
        }
        record_.line(bring);
    }
    taken_.clear();
    // A count and not a flag, so that an act nested in another does not clear it early; while it
    // is above zero drawPanel asks for no new panel pictures.
    ++inModule_;
    const bool ok = perform(line, error);
    --inModule_;
    // A failed line leaves neither itself nor its answers in the record.
    if (ok) {
        for (const std::string &t : taken_)
            record_.line(t);
        if (record)
            record_.line(line);
    }
    taken_.clear();
    if (!ok)
        status("error: " + error);
    // Also after a failure, as the line may have changed something before it stopped.
    dirtyAll();
    return ok;
}

void Session::answerView() {
    glfwPollEvents();
    // Input put aside goes back only after the queue is empty; pushed back inside the loop, it
    // would be popped again without end. Its order is kept.
    std::deque<Input> later;
    while (desktop_.pending()) {
        const Input in = desktop_.pop();
        const bool press = in.kind == Input::Button && in.action == GLFW_PRESS;
        // A press counts only inside the viewport, and a release only while a drag is under way,
        // so that clicks on the menu or layer bar wait for the run's end.
        const bool view = in.window == main_->id &&
                          (in.kind == Input::Move || in.kind == Input::Scroll || in.kind == Input::Size ||
                           (press && viewportRect().contains(int(in.x), int(in.y))) ||
                           (in.kind == Input::Button && !press && view_.active));
        if (view)
            handle(in);
        else
            later.push_back(in);
    }
    for (const Input &in : later)
        desktop_.push(in);
}

// Fits the camera to the bounds of the scene as last built; an empty scene leaves the camera as it
// was.
void Session::frameAll() {
    if (scene_.empty)
        return;
    const sim::Rect v = viewportRect();
    camera_.width = std::max(v.w, 1), camera_.height = std::max(v.h, 1);
    camera_.fit(scene_.lo, scene_.hi);
    mainDirty_ = true;
}

int Session::run() {
    std::string error;
    if (!desktop_.start(error)) {
        std::fprintf(stderr, "skelhost: %s\n", error.c_str());
        return 1;
    }
    // Opened before the main window is created, so that a record that cannot be written ends the
    // run before any action is taken.
    if (!options_.recordPath.empty()) {
        if (!record_.open(options_.recordPath, error)) {
            std::fprintf(stderr, "skelhost: cannot write the record %s\n", error.c_str());
            return 1;
        }
    }
    shownTitle_ = title();
    main_ = desktop_.create(Role::Main, 960, 640, shownTitle_, 0, 0, true);
    if (!main_ || !desktop_.glLoaded()) {
        std::fprintf(stderr, "skelhost: the window system gave no OpenGL window\n");
        return 1;
    }
    // Panels start just right of the main window's 960 and step by 30: 970, 1000, 1030.
    nextPanelX_ = 970;
    // Messages and questions as modal dialogs; context menus as lists under the mouse.
    panels_.askUser = [this](const sim::Message &m) {
        // Information leaves nothing to decide, so no answer is recorded for it.
        if (m.kind == sim::Message::Kind::Info) {
            dialog(m.title.empty() ? "Info" : m.title, {m.line1, m.line2}, {"OK"});
            return true;
        }
        // Only the first button is a yes; whatever else dialog returns counts as cancel.
        const bool ok =
            dialog(m.title.empty() ? "Question" : m.title, {m.line1, m.line2}, {"OK", "Cancel"}) == 0;
        taken_.push_back(ok ? "answer ok" : "answer cancel");
        return ok;
    };
    host_.contextMenus().askUser = [this](const sim::ContextMenus::Shown &shown) {
        double cx = 0, cy = 0;
        int wx = 0, wy = 0;
        Win *win = nullptr;
        // With no window found for the panel, the offsets stay 0 and the list opens at the
        // screen's origin.
        for (auto &[panel, w] : panelWindows_)
            if (panel->id() == shown.panel)
                win = w;
        if (win) {
            if (win->pointerKnown)
                cx = win->pointerX, cy = win->pointerY;
            else
                glfwGetCursorPos(win->glfw, &cx, &cy);
            glfwGetWindowPos(win->glfw, &wx, &wy);
        }
        // The list is placed on the screen, so the window's position is added to the pointer's: a
        // window at 1000, 50 with the pointer at 20, 30 gives 1020, 80.
        auto chosen = pickList(shown.entries, wx + int(cx), wy + int(cy), std::max(shown.width, 60));
        if (chosen)
            taken_.push_back("menu " + word("#" + std::to_string(*chosen)));
        return chosen ? int(*chosen) : -1;
    };
    while (!quit_) {
        // The order matters: closed panels must lose their windows before anything is drawn, and
        // redrawStale may set mainDirty_, which is tested after it.
        syncPanels();
        redrawStale();
        if (const std::string now = title(); now != shownTitle_)
            glfwSetWindowTitle(main_->glfw, now.c_str()), shownTitle_ = now;
        if (mainDirty_ || sceneDirty_)
            drawMain();
        // The timeout brings the loop round about four times a second even without input, so a
        // changed title or panel still shows.
        glfwWaitEventsTimeout(0.25);
        while (desktop_.pending() && !quit_)
            handle(desktop_.pop());
    }
    // Closed here and not left to the destructor, which drops the error, so that a lost record
    // shows in the exit status.
    if (!record_.close(error)) {
        std::fprintf(stderr, "skelhost: cannot write the record %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void Session::redrawStale() {
    for (auto &w : desktop_.windows())
        if (w->role == Role::Panel && w->stale)
            drawPanel(*w);
    // The main window is only marked here; run draws it afterwards, once for both reasons.
    if (main_->stale)
        mainDirty_ = true, main_->stale = false;
}

void Session::syncPanels() {
    std::vector<sim::Panel *> open = panels_.openPanels();
    // The keys of closed panels are only compared as addresses and never followed, since the panel
    // itself may be gone.
    for (auto it = panelWindows_.begin(); it != panelWindows_.end();) {
        if (std::find(open.begin(), open.end(), it->first) == open.end()) {
            // The focus holds pointers to the panel and its control, so it must go together with
            // the window.
            if (focus_.panel == it->first)
                focus_ = {};
            desktop_.destroy(it->second);
            panelSizes_.erase(it->first);
            it = panelWindows_.erase(it);
        } else {
            ++it;
        }
    }
    for (sim::Panel *panel : open) {
        const sim::Rect r = panel->rect();
        auto it = panelWindows_.find(panel);
        if (it == panelWindows_.end()) {
            Win *win = desktop_.create(Role::Panel, r.w, r.h, panel->title(), nextPanelX_, 0,
                                       (panel->openFlags() & PANF_RESIZE) != 0);
            // Nothing was entered in the maps, so the next turn of the loop tries again.
            if (!win)
                continue;
            win->panel = panel;
            nextPanelX_ += 30;
            panelWindows_[panel] = win;
            panelSizes_[panel] = r;
        } else if (!(panelSizes_[panel] == r)) {
            // The panel changed its own rectangle, so the window follows; the size is noted first,
            // so handle can tell the resulting event from a resize by the user.
            panelSizes_[panel] = r;
            it->second->width = r.w, it->second->height = r.h;
            glfwSetWindowSize(it->second->glfw, std::max(r.w, 1), std::max(r.h, 1));
            it->second->stale = true;
        }
    }
}

void Session::drawPanel(Win &win) {
    // While a module runs, the picture drawn last is presented again unchanged.
    if (!inModule_) {
        win.picture = sim::panelPicture(*win.panel);
        if (focus_.panel == win.panel && focus_.control) {
            // The field as it is being typed: the selection, the text and the caret.
            const sim::Rect hot = focus_.control->hot();
            fill(win.picture, hot, {255, 255, 255});
            frame(win.picture, hot, kFocus, kFocus);
            const TextEdit &e = focus_.edit;
            const int x0 = hot.x + 4;
            // The caret may stand on either side of the anchor: anchor 5 and caret 2 mark
            // characters 2 to 4. The fill comes before the text, which would otherwise be covered.
            const std::size_t a = std::min(e.caret, e.anchor), b = std::max(e.caret, e.anchor);
            if (a != b)
                fill(win.picture,
                     {x0 + sim::textWidth(e.text.substr(0, a)), hot.y + 3,
                      sim::textWidth(e.text.substr(a, b - a)), hot.h - 6},
                     kSelection);
            text(win.picture, x0, hot.y + (hot.h - kRow) / 2, e.text, kText);
            fill(win.picture, {x0 + sim::textWidth(e.text.substr(0, e.caret)), hot.y + 3, 1, hot.h - 6},
                 kText);
        }
        // Until the mouse has moved, the press may still be a plain click, so the panel's own
        // drawing stays.
        if (press_.slider && press_.moved && press_.window == win.id) {
            // The value a slider being dragged will take, drawn as the panel draws a field.
            const sim::Rect hot = press_.slider->hot();
            fill(win.picture, hot, {255, 255, 255});
            frame(win.picture, hot, kFrame, kFrame);
            text(win.picture, hot.x + 4, hot.y,
                 sliderText(*press_.slider, press_.start, press_.x - press_.x0), kText);
        }
    }
    win.stale = false;
    desktop_.present(win, win.picture);
}

void Session::drawMain() {
    Win &win = *main_;
    if (sceneDirty_) {
        buildScene();
        sceneDirty_ = false;
        // Only the first scene is framed; later rebuilds keep the view the user has set.
        if (!fitted_) {
            frameAll();
            fitted_ = true;
        }
    }
    desktop_.makeCurrent(win);
    const Gl &gl = desktop_.gl;
    // Read anew before viewportRect, which works from these numbers.
    glfwGetFramebufferSize(win.glfw, &win.width, &win.height);
    const sim::Rect v = viewportRect();
    camera_.width = std::max(v.w, 1), camera_.height = std::max(v.h, 1);
    gl.ClearColor(kFace[0] / 255.0f, kFace[1] / 255.0f, kFace[2] / 255.0f, 1);
    gl.Viewport(0, 0, win.width, win.height);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // OpenGL counts y from the bottom, so the viewport starts one status line up.
    if (v.h > 0)
        drawScene(gl, camera_, scene_, 0, kStatusHeight);
    // The selection rectangle being dragged.
    desktop_.blit(win, sim::Image{}, 0, 0); // window coordinates for what follows
    if (view_.active && view_.moved && view_.button == GLFW_MOUSE_BUTTON_LEFT &&
        !(view_.mods & GLFW_MOD_ALT)) {
        const float x0 = float(view_.x0), y0 = float(view_.y0), x1 = float(view_.x), y1 = float(view_.y);
        // Eight corners in pairs, one pair for each side, as GL_LINES takes them.
        const float xyz[] = {x0, y0, 0, x1, y0, 0, x1, y0, 0, x1, y1, 0,
                             x1, y1, 0, x0, y1, 0, x0, y1, 0, x0, y0, 0};
        std::uint8_t rgba[32];
        for (int i = 0; i < 8; ++i)
            rgba[i * 4] = 255, rgba[i * 4 + 1] = 255, rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = 255;
        gl.Viewport(0, 0, win.width, win.height);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // Top is 0 and bottom the height, so the mouse's coordinates serve without conversion.
        gl.Ortho(0, win.width, win.height, 0, -1, 1);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.VertexPointer(3, GL_FLOAT, 0, xyz);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
        gl.DrawArrays(GL_LINES, 0, 8);
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_VERTEX_ARRAY);
    }
    // The menu bar, the layer bar and the status line.
    sim::Image bar = blank(win.width, kMenuHeight, kBar);
    int x = 4;
    for (const std::string &m : menuTitles()) {
        text(bar, x + 6, 1, m, kText);
        // openMenu and mainInput add up the same 4 and 16; change one and clicks miss the titles.
        x += sim::textWidth(m) + 16;
    }
    fill(bar, {0, kMenuHeight - 1, win.width, 1}, kFrame);
    desktop_.blit(win, bar, 0, 0);
    if (mode_ == Mode::Modeler) {
        sim::Image layers = blank(win.width, kLayerHeight, kFace);
        drawLayerBar(layers);
        desktop_.blit(win, layers, 0, kMenuHeight);
    }
    sim::Image line = blank(win.width, kStatusHeight, kFace);
    fill(line, {0, 0, win.width, 1}, kFrame);
    int tx = 6;
    // A negative progress means no bar. The inside is 98 wide, so 0.5 fills 49 pixels, and the
    // status text moves right to clear the frame.
    if (progress_ >= 0) {
        const sim::Rect r{6, 5, 100, 12};
        frame(line, r, kFrame, kFrame);
        fill(line, {r.x + 1, r.y + 1, int(98 * std::clamp(progress_, 0.0, 1.0)), r.h - 2}, kProgress);
        tx = 114;
    }
    text(line, tx, 1, status_, kText);
    desktop_.blit(win, line, 0, win.height - kStatusHeight);
    glfwSwapBuffers(win.glfw);
    mainDirty_ = false;
}

void Session::handle(const Input &input) {
    Win *win = desktop_.find(input.window);
    // Input may still be queued for a window destroyed since; it is dropped.
    if (!win)
        return;
    if (input.kind == Input::Size) {
        win->width = int(input.x), win->height = int(input.y);
        if (win == main_) {
            mainDirty_ = true;
        } else if (win->panel && !(panelSizes_[win->panel] == sim::Rect{0, 0, int(input.x), int(input.y)}) &&
                   (win->panel->openFlags() & PANF_RESIZE)) {
            const sim::Rect r = win->panel->rect();
            // When the panel already has this size there is nothing to do, and no resize line is
            // recorded.
            if (r.w != int(input.x) || r.h != int(input.y))
                act("resize " + std::to_string(int(input.x)) + " " + std::to_string(int(input.y)),
                    win->panel);
        }
        return;
    }
    if (input.kind == Input::Drop) {
        if (win == main_)
            dropped(input.path);
        return;
    }
    // Click to focus, as a window manager does: the keys go to the window last clicked.
    if (input.kind == Input::Button && input.action == GLFW_PRESS)
        glfwFocusWindow(win->glfw);
    if (win == main_)
        mainInput(input);
    else if (win->role == Role::Panel)
        panelInput(*win, input);
}

void Session::openMenu(std::size_t menu) {
    int x = 4;
    const auto titles = menuTitles();
    for (std::size_t i = 0; i < menu && i < titles.size(); ++i)
        x += sim::textWidth(titles[i]) + 16;
    int wx = 0, wy = 0;
    glfwGetWindowPos(main_->glfw, &wx, &wy);
    if (auto chosen = pickList(menuEntries(menu), wx + x, wy + kMenuHeight, 140, -1, wy))
        menuChosen(menu, *chosen);
}

void Session::mainInput(const Input &in) {
    const sim::Rect v = viewportRect();
    switch (in.kind) {
    case Input::Button: {
        const int x = int(in.x), y = int(in.y);
        // The areas are tried from the top down: menu bar, layer bar, viewport. A press on the
        // status line matches none and does nothing.
        if (in.action == GLFW_PRESS && y < kMenuHeight) {
            int left = 4;
            const auto titles = menuTitles();
            for (std::size_t i = 0; i < titles.size(); ++i) {
                const int w = sim::textWidth(titles[i]) + 16;
                if (x >= left && x < left + w)
                    openMenu(i);
                left += w;
            }
            return;
        }
        if (in.action == GLFW_PRESS && mode_ == Mode::Modeler && y < kMenuHeight + kLayerHeight) {
            layerBarClick(x, y - kMenuHeight, in.mods);
            return;
        }
        if (in.action == GLFW_PRESS && v.contains(x, y)) {
            // Button and modifier keys are kept as they were at the press, so letting go of Alt
            // halfway does not turn an orbit into a selection.
            view_ = {true, in.button, in.mods, in.x, in.y, in.x, in.y, false};
            return;
        }
        // Only the button that began the drag ends it. The pick gets both corners relative to the
        // viewport, and view_.moved tells a rectangle from a click.
        if (in.action == GLFW_RELEASE && view_.active && in.button == view_.button) {
            view_.active = false;
            if (view_.button == GLFW_MOUSE_BUTTON_LEFT && !(view_.mods & GLFW_MOD_ALT))
                viewportPick(float(view_.x0 - v.x), float(view_.y0 - v.y), float(in.x - v.x),
                             float(in.y - v.y), view_.moved, (view_.mods & GLFW_MOD_SHIFT) != 0);
            mainDirty_ = true;
        }
        return;
    }
    case Input::Move:
        if (!view_.active)
            return;
        {
            const double dx = in.x - view_.x, dy = in.y - view_.y;
            view_.x = in.x, view_.y = in.y;
            // Measured from the press and never reset during the drag: 2 across and 1 down is
            // still a click, 2 and 2 is a drag, even if the mouse returns.
            if (std::abs(in.x - view_.x0) + std::abs(in.y - view_.y0) > 3)
                view_.moved = true;
            const bool alt = (view_.mods & GLFW_MOD_ALT) != 0;
            // Right button or Alt with left orbits; middle button or Alt and Shift with left pans.
            // A plain left drag moves no camera and only draws the rectangle.
            if (view_.button == GLFW_MOUSE_BUTTON_RIGHT ||
                (alt && view_.button == GLFW_MOUSE_BUTTON_LEFT && !(view_.mods & GLFW_MOD_SHIFT)))
                camera_.orbit(float(dx), float(dy));
            else if (view_.button == GLFW_MOUSE_BUTTON_MIDDLE ||
                     (alt && view_.button == GLFW_MOUSE_BUTTON_LEFT))
                camera_.pan(float(dx), float(dy));
            mainDirty_ = true;
        }
        return;
    case Input::Scroll: {
        // Toward the pointer, where the window's events last placed it.
        const sim::Rect v = viewportRect();
        // The viewport's middle serves until the pointer's place is known.
        double px = v.x + v.w / 2.0, py = v.y + v.h / 2.0;
        if (main_->pointerKnown)
            px = main_->pointerX, py = main_->pointerY;
        camera_.zoomAt(float(in.y), float(px - v.x), float(py - v.y));
        mainDirty_ = true;
        return;
    }
    case Input::Key:
        // Held keys repeat, and the repeats count as presses.
        if (in.action != GLFW_RELEASE)
            shortcut(in.key, in.mods);
        return;
    case Input::Close: quit_ = mayQuit(); return;
    default: return;
    }
}

void Session::shortcut(int key, int mods) {
    if (key == GLFW_KEY_F && !(mods & GLFW_MOD_CONTROL)) {
        frameAll();
        return;
    }
    if (key == GLFW_KEY_Q && (mods & GLFW_MOD_CONTROL)) {
        quit_ = mayQuit();
        return;
    }
    // The parameter hides the method of the same name, hence this->. Keys not taken above go to
    // the derived session.
    this->key(key, mods);
}

} // namespace skelhost::window::detail
