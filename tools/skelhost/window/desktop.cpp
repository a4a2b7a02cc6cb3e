/*
 * Runs an interactive window session over the test host, in a Modeler and a Layout form. GLFW
 * callbacks queue Input records in Desktop; Session::run takes them in turn and sends them to the
 * main window or a panel. Most user actions become a line of the script language that `act` hands
 * to the subclass's `perform` and, on success, writes to the record. Bars, panels, lists and
 * dialogs are painted into CPU pictures and blitted with OpenGL, while the scene is drawn by
 * OpenGL itself. Dialogs and lists run event loops of their own on the same queue, even in the
 * middle of an action.
 */
#include "tools/skelhost/window/desktop.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "sim/context_menu.h"
#include "sim/escape.h"
#include "sim/panels.h"
#include "sim/picture.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/window/frame_pacer.h"
#include "tools/skelhost/window/gl.h"
#include "tools/skelhost/window/layout_scene.h"
#include "tools/skelhost/window/record_file.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/status_words.h"
#include "tools/skelhost/window/viewport.h"

namespace skelhost::window {

namespace {

using Colour = std::array<std::uint8_t, 3>;
constexpr Colour kFace{212, 208, 200}, kText{0, 0, 0}, kFrame{96, 96, 96}, kLight{255, 255, 255},
    kBar{188, 184, 176}, kHighlight{60, 100, 170}, kHighlightText{255, 255, 255}, kSelection{170, 196, 240},
    kFocus{40, 90, 200}, kFg{250, 250, 250}, kBg{120, 120, 124}, kProgress{96, 150, 96};

// These sizes are used both for drawing and for working out what a click hit. `kRow` is the height
// of a list row, of a stacked tab and of a line of dialog text, so a change here moves both the
// picture and its hit areas.
constexpr int kMenuHeight = 22, kLayerHeight = 24, kStatusHeight = 22, kRow = 20;

// ---- Pictures drawn on the CPU ----

sim::Image blank(int w, int h, Colour c) {
    // A zero or negative size becomes 1, so the picture has at least one pixel. Every pixel gets
    // alpha 255.
    sim::Image image;
    image.width = std::max(w, 1);
    image.height = std::max(h, 1);
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = c[0], image.rgba[i + 1] = c[1], image.rgba[i + 2] = c[2], image.rgba[i + 3] = 255;
    return image;
}

// The rectangle is clipped to the picture, so callers may pass one that hangs over an edge: x = -3
// with w = 10 fills columns 0 to 6. A zero or negative width or height fills nothing.
void fill(sim::Image &image, sim::Rect r, Colour c) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, image.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, image.width); ++x) {
            std::uint8_t *p = image.at(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
}

// Four lines one pixel thick, inside the rectangle. The bottom and right lines are drawn last and
// so own the corners they share with the top and left ones. Light above and dark below looks
// raised; `button` swaps the two for a pressed look.
void frame(sim::Image &image, sim::Rect r, Colour topLeft, Colour bottomRight) {
    fill(image, {r.x, r.y, r.w, 1}, topLeft);
    fill(image, {r.x, r.y, 1, r.h}, topLeft);
    fill(image, {r.x, r.y + r.h - 1, r.w, 1}, bottomRight);
    fill(image, {r.x + r.w - 1, r.y, 1, r.h}, bottomRight);
}

void text(sim::Image &image, int x, int top, const std::string &s, Colour c) {
    sim::writeText(image, x, top, s, c.data());
}

// The label is centred by its measured width: 40 pixels of text in a button 80 wide start 20
// pixels in. The text is not clipped to the button, so a longer label runs over both sides.
void button(sim::Image &image, sim::Rect r, const std::string &label, bool pressed = false) {
    fill(image, r, pressed ? Colour{150, 170, 200} : Colour{232, 230, 226});
    frame(image, r, pressed ? kFrame : kLight, pressed ? kLight : kFrame);
    text(image, r.x + (r.w - sim::textWidth(label)) / 2, r.y + (r.h - kRow) / 2, label, kText);
}

std::string word(const std::string &w) { return scriptWord(w); }

// The control types whose value can be dragged sideways. They count as text fields as well:
// panelRelease takes a press that did not move as a click to type, and one that moved as a drag.
bool isSlider(const std::string &type) {
    return type == "MiniSliderControl" || type == "PercentControl" || type == "MiniFloatControl" ||
           type == "MiniDistanceControl" || type == "AngleControl";
}
bool isTextField(const std::string &type) {
    return type == "EditControl" || type == "NumControl" || isSlider(type);
}

// Integers are rounded to the nearest, halves away from zero. Other numbers keep four significant
// digits, so 0.123456 becomes "0.1235"; this text is what the `set` line of a drag carries.
std::string numberText(double v, bool integer) {
    if (integer)
        return std::to_string(long(std::lround(v)));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

// A slider's value dragged from a start by pixels sideways: its range over the field's width.
std::string sliderText(const sim::Control &s, double start, int dx) {
    const bool integer = s.kind() != sim::Control::Kind::Float;
    // Without a range a pixel is worth half a unit for an integer and 0.01 for a float. With one,
    // the field's full width spans it: 0 to 100 over 200 pixels gives 0.5 a pixel, so a drag from
    // 20 by 30 pixels reads 35.
    double step = integer ? 0.5 : 0.01;
    if (s.rangeMax() > s.rangeMin())
        step = double(s.rangeMax() - s.rangeMin()) / std::max(s.hot().w, 1);
    double value = start + dx * step;
    // A drag may go on past the field's edge, so the value is held to the range where there is
    // one.
    if (s.rangeMax() > s.rangeMin())
        value = std::clamp(value, double(s.rangeMin()), double(s.rangeMax()));
    return numberText(value, integer);
}

// ---- Text being typed into a field ----

struct TextEdit {
    // UTF-8 bytes. The caret and the anchor are byte offsets into them and must stand at the start
    // of a character or at the end of the text; the selection is what lies between the two, in
    // either order.
    std::string text;
    std::size_t caret = 0, anchor = 0;

    // In UTF-8 the bytes after a character's first have the form 10xxxxxx.
    static bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
    // Steps back at least one byte and on over continuation bytes to the character's first. With a
    // two-byte character at the start, offset 2 gives 1, then 0. At 0 it stays.
    std::size_t prev(std::size_t i) const {
        while (i > 0 && continuation(text[--i])) {
        }
        return i;
    }
    // Moves over the first byte and then the continuation bytes after it, so a two-byte character
    // at 0 leads to 2. At the end of the text it stays.
    std::size_t next(std::size_t i) const {
        if (i < text.size())
            ++i;
        while (i < text.size() && continuation(text[i]))
            ++i;
        return i;
    }
    bool selection() const { return caret != anchor; }
    void selectAll() { anchor = 0, caret = text.size(); }
    // With nothing selected the range is empty and no byte goes, so `insert` can call this without
    // asking. Caret and anchor both end where the range began.
    void eraseSelection() {
        const std::size_t a = std::min(caret, anchor), b = std::max(caret, anchor);
        text.erase(a, b - a);
        caret = anchor = a;
    }
    void insert(const std::string &s) {
        eraseSelection();
        text.insert(caret, s);
        caret = anchor = caret + s.size();
    }
    // Without a selection the character before the caret is selected first, so both cases end in
    // the same erase. At the start of the text `prev` gives 0 and nothing is removed.
    void backspace() {
        if (!selection())
            anchor = prev(caret);
        eraseSelection();
    }
    void erase() {
        if (!selection())
            anchor = next(caret);
        eraseSelection();
    }
    // Leaving the anchor where it was is what stretches a selection; bringing it along drops the
    // selection. `to` must be a character boundary, such as `prev`, `next` or `at` give.
    void move(std::size_t to, bool extend) {
        caret = to;
        if (!extend)
            anchor = caret;
    }
    // The caret position nearest a pixel offset from the text's start.
    std::size_t at(int x) const {
        // Measures the text up to each character boundary, the end included, and keeps the one
        // closest to `x`. The comparison is strict, so of two equally near positions the left one
        // stays.
        std::size_t best = 0;
        for (std::size_t i = 0;; i = next(i)) {
            if (std::abs(sim::textWidth(text.substr(0, i)) - x) <
                std::abs(sim::textWidth(text.substr(0, best)) - x))
                best = i;
            if (i >= text.size())
                break;
        }
        return best;
    }
};

// Encodes one code point as one to four UTF-8 bytes, six bits to each byte after the first. U+20AC
// takes the three-byte branch: 2 in the top bits gives E2, then 82 and AC.
std::string utf8(unsigned int cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)),
            out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// ---- Windows and their input ----

enum class Role { Main, Panel, List, Dialog };

// One window on the screen. Queued input names it by `id` and not by pointer, so input that
// outlives its window finds nothing in Desktop::find instead of reaching freed memory.
struct Win {
    GLFWwindow *glfw = nullptr;
    Role role = Role::Main;
    int id = 0;
    // Set by syncPanels for Panel windows and null for the other roles. The panel belongs to the
    // host, not to this window.
    sim::Panel *panel = nullptr;
    sim::Image picture; // what it shows (panels: the panel's picture, with the typing on it)
    // Asks for a redraw at the next turn. It starts true so that a new panel is painted without
    // waiting for an event.
    bool stale = true;
    int width = 0, height = 0;
    // The pointer as the window's events placed it: a press is where the pointer was when it
    // happened, not where it is when the program reads it.
    bool pointerKnown = false;
    double pointerX = 0, pointerY = 0;
};

// One record serves all kinds of event, and some fields change meaning: a Scroll carries its
// vertical amount in `y`, and a Size the new width and height in `x` and `y`. The callbacks fill
// it by position, so a new field belongs at the end.
struct Input {
    enum Kind { Button, Move, Scroll, Key, Char, Close, Size, Drop } kind;
    int window = 0;
    int button = 0, action = 0, mods = 0, key = 0;
    double x = 0, y = 0;
    unsigned codepoint = 0;
    std::string path; // a file dropped on the window
};

class Desktop;
// GLFW takes plain functions as callbacks, which cannot capture an object, so they reach the queue
// through this pointer. It is set by `start` and cleared by the destructor, which allows for one
// Desktop at a time.
Desktop *theDesktop = nullptr;

class Desktop {
public:
    bool start(std::string &error) {
#if defined(__SANITIZE_ADDRESS__)
        // The window system's GL driver keeps a few allocations until the process ends, and is
        // unloaded before the leak check, which then cannot name it: kept loaded, the check's
        // suppressions name it.
        for (const char *library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
#endif
        // Set before glfwInit, as GLFW allows, so that the reasons for a failed start are printed
        // too.
        glfwSetErrorCallback(
            [](int, const char *message) { std::fprintf(stderr, "skelhost: window: %s\n", message); });
        if (!glfwInit()) {
            error = "no display for the window (set DISPLAY, or run under xvfb-run)";
            return false;
        }
        keepFreedMemoryBetweenFrames();
        // Tells the destructor that GLFW is running; without it glfwTerminate is not called.
        started_ = true;
        theDesktop = this;
        return true;
    }
    // The windows go before glfwTerminate, which would otherwise destroy them itself and leave
    // these handles dangling. `theDesktop` is cleared last, so a callback during the teardown
    // still has its object.
    ~Desktop() {
        for (auto &w : windows_)
            glfwDestroyWindow(w->glfw);
        windows_.clear();
        if (started_)
            glfwTerminate();
        theDesktop = nullptr;
    }

    // Makes a window, wires its callbacks, shows it and returns a pointer that stays owned by
    // `windows_`; null when GLFW gives none. A negative `x` or `y` leaves the place to the window
    // system. The window's context is current on return.
    Win *create(Role role, int w, int h, const std::string &title, int x, int y, bool resizable = false) {
        // GLFW keeps hints from one window to the next, so they are reset before each is set.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_DECORATED, role == Role::List ? GLFW_FALSE : GLFW_TRUE);
        glfwWindowHint(GLFW_FLOATING, role == Role::List || role == Role::Dialog ? GLFW_TRUE : GLFW_FALSE);
        // Created hidden and shown once its position and callbacks are set, so the first events
        // already reach the queue.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        GLFWwindow *glfw = glfwCreateWindow(std::max(w, 1), std::max(h, 1), title.c_str(), nullptr, nullptr);
        if (!glfw)
            return nullptr;
        auto win = std::make_unique<Win>();
        win->glfw = glfw;
        win->role = role;
        // Ids count upward and are not used again, so old input cannot be taken for that of a
        // newer window.
        win->id = ++nextId_;
        win->width = std::max(w, 1);
        win->height = std::max(h, 1);
        // The pointer field holds the id itself, not an address; `idOf` turns it back.
        glfwSetWindowUserPointer(glfw, reinterpret_cast<void *>(std::intptr_t(win->id)));
        if (x >= 0 && y >= 0)
            glfwSetWindowPos(glfw, x, y);
        // A window that loses the focus is told its buttons went up, though they are still held
        // (the window under the pointer holds the focus when no window does, and loses it as the
        // click gives it to a window): those releases are not the user's and are left out.
        glfwSetWindowFocusCallback(
            glfw, [](GLFWwindow *g, int focused) { theDesktop->unfocused_ = focused ? 0 : idOf(g); });
        glfwSetMouseButtonCallback(glfw, [](GLFWwindow *g, int b, int a, int m) {
            if (a == GLFW_RELEASE && theDesktop->unfocused_ == idOf(g))
                return;
            // Any event but a key release that arrives here shows that the forced releases are
            // over, so later releases count again.
            theDesktop->unfocused_ = 0;
            double x, y;
            // The pointer place seen last by the window is preferred. The live cursor is asked
            // only before the first move event, when no place is known yet.
            const Win *w = theDesktop->find(idOf(g));
            if (w && w->pointerKnown)
                x = w->pointerX, y = w->pointerY;
            else
                glfwGetCursorPos(g, &x, &y);
            theDesktop->push({Input::Button, idOf(g), b, a, m, 0, x, y, 0});
        });
        glfwSetCursorPosCallback(glfw, [](GLFWwindow *g, double x, double y) {
            theDesktop->unfocused_ = 0;
            if (Win *w = theDesktop->find(idOf(g)))
                w->pointerKnown = true, w->pointerX = x, w->pointerY = y;
            theDesktop->push({Input::Move, idOf(g), 0, 0, 0, 0, x, y, 0});
        });
        glfwSetScrollCallback(glfw, [](GLFWwindow *g, double, double dy) {
            theDesktop->push({Input::Scroll, idOf(g), 0, 0, 0, 0, 0, dy, 0});
        });
        glfwSetKeyCallback(glfw, [](GLFWwindow *g, int key, int, int a, int m) {
            // Key releases leave the mark alone: when a window loses the focus GLFW also reports
            // its held keys as released, ahead of the buttons, and clearing the mark there would
            // let the forced button releases through.
            if (a != GLFW_RELEASE)
                theDesktop->unfocused_ = 0;
            theDesktop->push({Input::Key, idOf(g), 0, a, m, key, 0, 0, 0});
        });
        glfwSetCharCallback(glfw, [](GLFWwindow *g, unsigned cp) {
            theDesktop->unfocused_ = 0;
            theDesktop->push({Input::Char, idOf(g), 0, 0, 0, 0, 0, 0, cp});
        });
        glfwSetWindowCloseCallback(glfw, [](GLFWwindow *g) {
            // Closing is a request here. The flag is taken back and the event queued, so that the
            // session can ask about unsaved changes first and keep the window.
            glfwSetWindowShouldClose(g, GLFW_FALSE);
            theDesktop->push({Input::Close, idOf(g), 0, 0, 0, 0, 0, 0, 0});
        });
        glfwSetWindowSizeCallback(glfw, [](GLFWwindow *g, int w, int h) {
            theDesktop->push({Input::Size, idOf(g), 0, 0, 0, 0, double(w), double(h), 0});
        });
        glfwSetDropCallback(glfw, [](GLFWwindow *g, int count, const char **paths) {
            // Only the first file of a drop is taken. GLFW's path strings live no longer than the
            // callback, hence the copy into the Input.
            if (count > 0 && paths[0]) {
                Input in{Input::Drop, idOf(g), 0, 0, 0, 0, 0, 0, 0};
                in.path = paths[0];
                theDesktop->push(in);
            }
        });
        // Uncovered (or its content lost otherwise): drawn again at the next turn.
        glfwSetWindowRefreshCallback(glfw, [](GLFWwindow *g) {
            if (Win *w = theDesktop->find(idOf(g)))
                w->stale = true;
        });
        glfwShowWindow(glfw);
        glfwMakeContextCurrent(glfw);
        // Buffer swaps do not wait for the display's refresh. With several windows drawn in one
        // turn, each swap could otherwise hold up the next.
        glfwSwapInterval(0);
        // The function table is loaded once, now that a context is current, and serves the later
        // windows as well.
        if (!glLoaded_)
            glLoaded_ = loadGl(gl);
        windows_.push_back(std::move(win));
        return windows_.back().get();
    }

    // Ends the window and frees its Win, so the caller's pointer is dead afterwards. A pointer
    // that is not in the list is ignored.
    void destroy(Win *win) {
        auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto &w) { return w.get() == win; });
        if (it == windows_.end())
            return;
        glfwDestroyWindow(win->glfw);
        windows_.erase(it);
    }

    // Null when the window has been destroyed since the event was queued; callers have to check.
    Win *find(int id) const {
        for (auto &w : windows_)
            if (w->id == id)
                return w.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<Win>> &windows() const { return windows_; }

    // Makes the window's context current. The offscreen Mesa of the OpenGL controls shares the
    // dispatch with the window system's, so the context is made current afresh each time.
    void makeCurrent(Win &win) {
        glfwMakeContextCurrent(nullptr);
        glfwMakeContextCurrent(win.glfw);
    }

    // Draws a picture at a point of the window (top left origin); the window's context current.
    void blit(Win &win, const sim::Image &image, int x, int y) {
        if (!glLoaded_ || image.width <= 0 || image.height <= 0)
            return;
        int w, h;
        glfwGetFramebufferSize(win.glfw, &w, &h);
        gl.Viewport(0, 0, w, h);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // Maps one unit to one pixel with y counting down from the top, so that callers give
        // positions as in the pictures.
        gl.Ortho(0, w, h, 0, -1, 1);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // glDrawPixels builds rows upward from the raster position. The negative zoom turns that
        // round, so the first row of `rgba` lands at the top.
        gl.PixelZoom(1, -1);
        gl.RasterPos2i(x, y);
        gl.DrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }

    // Shows one picture as the whole window. The clear first gives the face colour to any part the
    // picture does not cover, as when the window is larger than its panel.
    void present(Win &win, const sim::Image &image) {
        makeCurrent(win);
        if (!glLoaded_)
            return;
        gl.ClearColor(kFace[0] / 255.0f, kFace[1] / 255.0f, kFace[2] / 255.0f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        blit(win, image, 0, 0);
        glfwSwapBuffers(win.glfw);
    }

    void push(const Input &input) { queue_.push_back(input); }
    bool pending() const { return !queue_.empty(); }
    // The queue must not be empty; callers ask `pending` first. The record is copied out before
    // its slot goes.
    Input pop() {
        Input i = queue_.front();
        queue_.pop_front();
        return i;
    }
    bool glLoaded() const { return glLoaded_; }

    // Filled by `loadGl` at the first window and unusable before that; `glLoaded` tells whether it
    // may be called.
    Gl gl{};
    int unfocused_ = 0; // the window whose focus just went: its button releases that follow

private:
    static int idOf(GLFWwindow *g) {
        return int(reinterpret_cast<std::intptr_t>(glfwGetWindowUserPointer(g)));
    }
    bool started_ = false, glLoaded_ = false;
    int nextId_ = 0;
    std::vector<std::unique_ptr<Win>> windows_;
    std::deque<Input> queue_;
};

// ---- The session: windows over the test host ----

class Session {
public:
    enum class Mode { Modeler, Layout };

    Session(Mode mode, sim::Host &host, const WindowOptions &options)
        : mode_(mode), host_(host), panels_(host.panels()), options_(options) {}

    // Both hooks hold lambdas that capture this session, and the host outlives it, so they are
    // taken away before the session is gone.
    virtual ~Session() {
        panels_.askUser = nullptr;
        host_.contextMenus().askUser = nullptr;
    }

    int run();

protected:
    // Runs one line of the script language as the user's action; false with the error shown.
    virtual bool perform(const std::string &line, std::string &error) = 0;
    virtual void buildScene() = 0;
    virtual std::vector<std::string> menuTitles() = 0;
    virtual std::vector<std::string> menuEntries(std::size_t menu) = 0;
    virtual void menuChosen(std::size_t menu, std::size_t entry) = 0;
    virtual bool key(int key, int mods) = 0; // keys of the main window; true when taken
    // Positions are in pixels from the viewport's top left corner: the press first, then the
    // release. The two flags say whether the pointer moved far enough for a rectangle, and whether
    // shift was held at the press.
    virtual void viewportPick(float, float, float, float, bool, bool) {}
    virtual void drawLayerBar(sim::Image &) {}
    virtual void layerBarClick(int, int, int) {}
    virtual bool mayQuit() { return true; }
    virtual void dropped(const std::string &) {} // a file dropped on the main window
    virtual std::string title() = 0;

    void fitScene() { frameAll(); }
    // Rebuilds the scene and draws at once, instead of leaving it to the loop in `run`, which does
    // not turn while an action is running.
    void redrawMain() {
        sceneDirty_ = true;
        drawMain();
    }
    // While the module runs: the moves of the view that came in meanwhile are taken (the rest
    // waits for the run's end), so that the view answers between the run's steps.
    void answerView();
    // An action of the user: the front panel brought up first when it is not, the line run,
    // and recorded after the answers and menu choices it took.
    // `record` false: the caller records the line once it knows how it ended.
    bool act(const std::string &line, sim::Panel *panel = nullptr, bool record = true);
    void status(const std::string &text) {
        status_ = text;
        mainDirty_ = true;
    }
    // Called after actions, lists and dialogs, which may have changed or covered any window.
    void dirtyAll() {
        mainDirty_ = sceneDirty_ = true;
        for (auto &w : desktop_.windows())
            w->stale = true;
    }
    std::optional<std::size_t> pickList(const std::vector<std::string> &entries, int screenX, int screenY,
                                        int minWidth, int chosen = -1);
    int dialog(const std::string &title, const std::vector<std::string> &lines,
               const std::vector<std::string> &buttons, TextEdit *field = nullptr);

    Mode mode_;
    sim::Host &host_;
    sim::Panels &panels_;
    WindowOptions options_;
    Desktop desktop_;
    // Null until `run` has made the window; code that can be called earlier has to check.
    Win *main_ = nullptr;
    Camera camera_;
    Scene scene_;
    std::vector<Pickable> pickable_;
    // `sceneDirty_` asks for the scene to be rebuilt and `mainDirty_` for a redraw alone.
    // `fitted_` lets the first drawing frame the scene and keeps later ones from taking the view
    // away from the user.
    bool sceneDirty_ = true, mainDirty_ = true, fitted_ = false, quit_ = false;
    std::string status_;
    // From 0 to 1 while a progress bar is shown; negative for none.
    double progress_ = -1;
    RecordFile record_;
    std::vector<std::string> taken_; // answers and menu choices the running action took
    // Above zero while an action runs. Lists and dialogs opened meanwhile then leave the other
    // windows alone, and drawPanel shows a panel's last picture instead of asking the panel for a
    // new one. A count rather than a flag, so that nested actions restore it correctly.
    int inModule_ = 0;
    std::string shownTitle_;

private:
    void syncPanels();
    void redrawStale(); // the panels, and the main window, that need it
    void drawMain();
    void drawPanel(Win &win);
    void handle(const Input &input);
    void mainInput(const Input &input);
    void panelInput(Win &win, const Input &input);
    void panelPress(Win &win, int button, int mods, int x, int y);
    void panelRelease(Win &win, int button, int mods, int x, int y);
    void panelKey(Win &win, int key, int mods);
    void commitField();
    void focusField(sim::Panel &panel, sim::Control &control, int x);
    std::string reference(sim::Panel &panel, sim::Control &control, int x, int y);
    void frameAll();
    sim::Rect viewportRect() const;
    void openMenu(std::size_t menu);
    void shortcut(int key, int mods); // a key of the window's own, whichever window has it

    // The viewport's mouse.
    struct Drag {
        bool active = false;
        int button = 0, mods = 0;
        // The press and the latest position, in window coordinates. `x0` and `y0` stay put for the
        // rectangle, while `x` and `y` follow each move to give its step.
        double x0 = 0, y0 = 0, x = 0, y = 0;
        bool moved = false;
    } view_;
    // A panel's mouse: a press not yet released.
    struct PanelDrag {
        int window = 0, button = -1, mods = 0, x0 = 0, y0 = 0, x = 0, y = 0;
        bool moved = false;
        // The slider under the press, or null. `start` is its value at the press, from which the
        // whole drag is reckoned.
        sim::Control *slider = nullptr;
        double start = 0;
    } press_;
    // The field being typed into.
    struct Focus {
        sim::Panel *panel = nullptr;
        sim::Control *control = nullptr;
        // How the script line will name the field, worked out as the field takes the focus.
        std::string ref;
        TextEdit edit;
    } focus_;
    // Which window shows which panel. The windows belong to `desktop_`, so an entry has to go
    // together with its window, as syncPanels does.
    std::map<const sim::Panel *, Win *> panelWindows_;
    // Each panel's rectangle as last seen, against which syncPanels notices that a panel has
    // changed its size.
    std::map<const sim::Panel *, sim::Rect> panelSizes_;
    int nextPanelX_ = 0;
};

sim::Rect Session::viewportRect() const {
    // What the bars leave over. A Modeler window of 960 by 640 has 22 + 24 rows above and 22
    // below, so its viewport starts at 46 and is 572 high; in Layout it starts at 22 and is 596
    // high.
    const int top = kMenuHeight + (mode_ == Mode::Modeler ? kLayerHeight : 0);
    return {0, top, main_ ? main_->width : 0, (main_ ? main_->height : 0) - top - kStatusHeight};
}

bool Session::act(const std::string &line, sim::Panel *panel, bool record) {
    std::string error;
    // Script lines about panels mean the front one, so another panel is raised first, and that
    // line is recorded as well, or a replay would act on the wrong panel. If it cannot be raised,
    // the action itself is not run.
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
    // The answers gathered are for this line alone; those of an earlier action must not be
    // recorded with it.
    taken_.clear();
    ++inModule_;
    const bool ok = perform(line, error);
    --inModule_;
    // Answers and menu choices come before the line in the record: on replay they have to be
    // waiting when the action asks. A line that failed leaves neither itself nor its answers.
    if (ok) {
        for (const std::string &t : taken_)
            record_.line(t);
        if (record)
            record_.line(line);
    }
    taken_.clear();
    if (!ok)
        status("error: " + error);
    dirtyAll();
    return ok;
}

void Session::answerView() {
    // Collects what has arrived without waiting, since the module's run goes on as soon as this
    // returns.
    glfwPollEvents();
    std::deque<Input> later;
    while (desktop_.pending()) {
        const Input in = desktop_.pop();
        const bool press = in.kind == Input::Button && in.action == GLFW_PRESS;
        // A press counts as the view's when it falls inside the viewport, and a release when such
        // a press is still held. Layout, which calls this, keeps the base viewportPick that does
        // nothing, so a release here starts no action inside the running one.
        const bool view = in.window == main_->id &&
                          (in.kind == Input::Move || in.kind == Input::Scroll || in.kind == Input::Size ||
                           (press && viewportRect().contains(int(in.x), int(in.y))) ||
                           (in.kind == Input::Button && !press && view_.active));
        if (view)
            handle(in);
        else
            later.push_back(in);
    }
    // The queue is empty by now, so putting the rest back keeps its order.
    for (const Input &in : later)
        desktop_.push(in);
}

void Session::frameAll() {
    // An empty scene has no bounds to fit; the camera stays as it is.
    if (scene_.empty)
        return;
    const sim::Rect v = viewportRect();
    // The size is set before the fit, so that the fit is for the viewport as it is now.
    camera_.width = std::max(v.w, 1), camera_.height = std::max(v.h, 1);
    camera_.fit(scene_.lo, scene_.hi);
    mainDirty_ = true;
}

// Opens the display, the record and the main window, in that order, and then turns the event loop
// until `quit_`. Returns 0, or 1 when one of them cannot be had or the record cannot be finished.
int Session::run() {
    std::string error;
    if (!desktop_.start(error)) {
        std::fprintf(stderr, "skelhost: %s\n", error.c_str());
        return 1;
    }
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
    // Panels open to the right of the main window, which is 960 wide, each 30 pixels further along
    // than the one before.
    nextPanelX_ = 970;
    // Messages and questions as modal dialogs; context menus as lists under the mouse.
    panels_.askUser = [this](const sim::Message &m) {
        // A notice has one button and no choice to replay, so it adds nothing to `taken_`.
        if (m.kind == sim::Message::Kind::Info) {
            dialog(m.title.empty() ? "Info" : m.title, {m.line1, m.line2}, {"OK"});
            return true;
        }
        const bool ok =
            dialog(m.title.empty() ? "Question" : m.title, {m.line1, m.line2}, {"OK", "Cancel"}) == 0;
        // Only button 0 is a yes. Escape, closing the dialog, or having no window for it give the
        // last button, and so "answer cancel".
        taken_.push_back(ok ? "answer ok" : "answer cancel");
        return ok;
    };
    host_.contextMenus().askUser = [this](const sim::ContextMenus::Shown &shown) {
        double cx = 0, cy = 0;
        int wx = 0, wy = 0;
        Win *win = nullptr;
        // The menu request names a panel by id; its window is looked up so that the list can open
        // at the pointer. Without such a window the list opens at the screen's corner.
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
        auto chosen = pickList(shown.entries, wx + int(cx), wy + int(cy), std::max(shown.width, 60));
        // The choice is recorded by number, "#2" for the third entry. A dismissed list records
        // nothing and answers -1.
        if (chosen)
            taken_.push_back("menu " + word("#" + std::to_string(*chosen)));
        return chosen ? int(*chosen) : -1;
    };
    while (!quit_) {
        // The windows are matched to the open panels before anything is drawn, so no window of a
        // closed panel is painted. Then the loop waits for events, at most a quarter of a second,
        // so changes that come without an event show as well.
        syncPanels();
        redrawStale();
        if (const std::string now = title(); now != shownTitle_)
            glfwSetWindowTitle(main_->glfw, now.c_str()), shownTitle_ = now;
        if (mainDirty_ || sceneDirty_)
            drawMain();
        glfwWaitEventsTimeout(0.25);
        // `quit_` is checked between events, so input queued behind a quit is dropped.
        while (desktop_.pending() && !quit_)
            handle(desktop_.pop());
    }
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
    // The main window is only marked here; drawing it is left to `run` or redrawMain.
    if (main_->stale)
        mainDirty_ = true, main_->stale = false;
}

void Session::syncPanels() {
    std::vector<sim::Panel *> open = panels_.openPanels();
    for (auto it = panelWindows_.begin(); it != panelWindows_.end();) {
        // A closed panel may no longer exist, so its pointer is compared and not followed. Focus,
        // window and size entry go together; a focus left behind would point into the closed
        // panel.
        if (std::find(open.begin(), open.end(), it->first) == open.end()) {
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
            // The panel stays out of the map, so the next turn tries again.
            if (!win)
                continue;
            win->panel = panel;
            nextPanelX_ += 30;
            panelWindows_[panel] = win;
            panelSizes_[panel] = r;
        } else if (!(panelSizes_[panel] == r)) {
            panelSizes_[panel] = r;
            it->second->width = r.w, it->second->height = r.h;
            glfwSetWindowSize(it->second->glfw, std::max(r.w, 1), std::max(r.h, 1));
            it->second->stale = true;
        }
    }
}

void Session::drawPanel(Win &win) {
    // During an action the panel may be half changed, so its last picture is shown again, without
    // the typing or the slider overlay being renewed.
    if (!inModule_) {
        win.picture = sim::panelPicture(*win.panel);
        if (focus_.panel == win.panel && focus_.control) {
            // The field as it is being typed: the selection, the text and the caret.
            const sim::Rect hot = focus_.control->hot();
            fill(win.picture, hot, {255, 255, 255});
            frame(win.picture, hot, kFocus, kFocus);
            const TextEdit &e = focus_.edit;
            // The text starts 4 pixels into the field. focusField takes off the same 4 to turn a
            // click into a caret position.
            const int x0 = hot.x + 4;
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
        // The panel still holds the old value, as a drag is set only on release; the coming one is
        // painted over the field in the window's picture.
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
        // Framed once, when the first scene exists, and left to the user from then on.
        if (!fitted_) {
            frameAll();
            fitted_ = true;
        }
    }
    desktop_.makeCurrent(win);
    const Gl &gl = desktop_.gl;
    // Measured anew at each drawing. The viewport, the bars and the click tests that follow all go
    // by this size.
    glfwGetFramebufferSize(win.glfw, &win.width, &win.height);
    const sim::Rect v = viewportRect();
    camera_.width = std::max(v.w, 1), camera_.height = std::max(v.h, 1);
    gl.ClearColor(kFace[0] / 255.0f, kFace[1] / 255.0f, kFace[2] / 255.0f, 1);
    gl.Viewport(0, 0, win.width, win.height);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // OpenGL counts rows from the bottom, where the status line stands, so the scene starts above
    // it. A window too low for any viewport skips the scene.
    if (v.h > 0)
        drawScene(gl, camera_, scene_, 0, kStatusHeight);
    // The selection rectangle being dragged.
    desktop_.blit(win, sim::Image{}, 0, 0); // window coordinates for what follows
    // Shown for a left drag without Alt, the same condition under which the release picks; other
    // drags move the camera and have no rectangle.
    if (view_.active && view_.moved && view_.button == GLFW_MOUSE_BUTTON_LEFT &&
        !(view_.mods & GLFW_MOD_ALT)) {
        const float x0 = float(view_.x0), y0 = float(view_.y0), x1 = float(view_.x), y1 = float(view_.y);
        // Eight points, two for each side, as GL_LINES joins them in pairs.
        const float xyz[] = {x0, y0, 0, x1, y0, 0, x1, y0, 0, x1, y1, 0,
                             x1, y1, 0, x0, y1, 0, x0, y1, 0, x0, y0, 0};
        std::uint8_t rgba[32];
        for (int i = 0; i < 8; ++i)
            rgba[i * 4] = 255, rgba[i * 4 + 1] = 255, rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = 255;
        gl.Viewport(0, 0, win.width, win.height);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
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
    // Each title takes its text width plus 16 pixels, from x = 4 on: one 30 wide covers 4 to 49
    // and the next begins at 50. mainInput and openMenu repeat this sum and have to change with
    // it.
    for (const std::string &m : menuTitles()) {
        text(bar, x + 6, 1, m, kText);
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
    // The bar's inside is 98 pixels wide, so a progress of 0.5 fills 49. Values past 1 are held to
    // the frame, and the status text moves right to make room.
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
    // The window was destroyed after the event was queued; its input has no one to go to.
    if (!win)
        return;
    if (input.kind == Input::Size) {
        win->width = int(input.x), win->height = int(input.y);
        if (win == main_) {
            mainDirty_ = true;
        } else if (win->panel && !(panelSizes_[win->panel] == sim::Rect{0, 0, int(input.x), int(input.y)}) &&
                   (win->panel->openFlags() & PANF_RESIZE)) {
            // The event also follows syncPanels' own resizing of the window. The panel then
            // already has that size and no line is run, which keeps the two from resizing each
            // other in turn and the record free of sizes the user did not choose.
            const sim::Rect r = win->panel->rect();
            if (r.w != int(input.x) || r.h != int(input.y))
                act("resize " + std::to_string(int(input.x)) + " " + std::to_string(int(input.y)),
                    win->panel);
        }
        return;
    }
    if (input.kind == Input::Drop) {
        if (win == main_)
            dropped(input.path);
        // Files dropped on a panel are ignored.
        return;
    }
    // Click to focus, as a window manager does: the keys go to the window last clicked.
    if (input.kind == Input::Button && input.action == GLFW_PRESS)
        glfwFocusWindow(win->glfw);
    // Events of lists and dialogs are read by their own loops in pickList and `dialog`; one that
    // reaches this point goes nowhere.
    if (win == main_)
        mainInput(input);
    else if (win->role == Role::Panel)
        panelInput(*win, input);
}

void Session::openMenu(std::size_t menu) {
    // Adds up the widths of the titles before this one, as drawMain lays them out, so that the
    // list opens right under its title.
    int x = 4;
    const auto titles = menuTitles();
    for (std::size_t i = 0; i < menu && i < titles.size(); ++i)
        x += sim::textWidth(titles[i]) + 16;
    int wx = 0, wy = 0;
    glfwGetWindowPos(main_->glfw, &wx, &wy);
    if (auto chosen = pickList(menuEntries(menu), wx + x, wy + kMenuHeight, 140))
        menuChosen(menu, *chosen);
}

void Session::mainInput(const Input &in) {
    const sim::Rect v = viewportRect();
    switch (in.kind) {
    case Input::Button: {
        const int x = int(in.x), y = int(in.y);
        // The bars are tested from the top down, the menu bar first. A press on the status line
        // matches none of them and does nothing.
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
            // The button and modifiers of the press are kept for the whole drag, so letting go of
            // Alt halfway does not change what it does.
            view_ = {true, in.button, in.mods, in.x, in.y, in.x, in.y, false};
            return;
        }
        // Only the button that began the drag ends it; releases of others are ignored.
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
            // The step since the last move, taken before that position is replaced.
            const double dx = in.x - view_.x, dy = in.y - view_.y;
            view_.x = in.x, view_.y = in.y;
            // Up to 3 pixels across and down together still count as a click, so a slight shake
            // does not become a rectangle. Once set the flag stays, even if the pointer returns to
            // its start.
            if (std::abs(in.x - view_.x0) + std::abs(in.y - view_.y0) > 3)
                view_.moved = true;
            const bool alt = (view_.mods & GLFW_MOD_ALT) != 0;
            // The right button or Alt with the left orbits; the middle button or Alt and Shift
            // with the left pans. A plain left drag leaves the camera alone and only stretches the
            // rectangle.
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
        // The centre of the viewport serves until the pointer's place is known.
        double px = v.x + v.w / 2.0, py = v.y + v.h / 2.0;
        if (main_->pointerKnown)
            px = main_->pointerX, py = main_->pointerY;
        camera_.zoomAt(float(in.y), float(px - v.x), float(py - v.y));
        mainDirty_ = true;
        return;
    }
    case Input::Key:
        if (in.action != GLFW_RELEASE)
            shortcut(in.key, in.mods);
        return;
    case Input::Close: quit_ = mayQuit(); return;
    default: return;
    }
}

// F and Ctrl+Q are the same in both sessions; the rest goes to the subclass's `key`, and whether
// it took the key is not looked at here.
void Session::shortcut(int key, int mods) {
    if (key == GLFW_KEY_F && !(mods & GLFW_MOD_CONTROL)) {
        frameAll();
        return;
    }
    if (key == GLFW_KEY_Q && (mods & GLFW_MOD_CONTROL)) {
        quit_ = mayQuit();
        return;
    }
    this->key(key, mods);
}

// Names a control for a script line by its label, by label and number when several shown controls
// share it ("Strength#2" for the second), and otherwise by the point `x`, `y` as "@x,y".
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
        // The name is tried before it is used: if the lookup finds another control or none, as can
        // happen with unusual labels, the position is given instead.
        if (panels_.find(panel, ref, error) == &control)
            return ref;
    }
    return "@" + std::to_string(x) + "," + std::to_string(y);
}

void Session::focusField(sim::Panel &panel, sim::Control &control, int x) {
    const bool same = focus_.control == &control;
    // The first click in a field selects all its text, so typing replaces it; a further click in
    // the same field places the caret under the pointer. The panel must already have its window in
    // `panelWindows_`.
    if (!same) {
        focus_.panel = &panel;
        focus_.control = &control;
        const sim::Rect hot = control.hot();
        focus_.ref = reference(panel, control, hot.x + hot.w / 2, hot.y + hot.h / 2);
        focus_.edit = {};
        focus_.edit.text = control.shownValue();
        focus_.edit.selectAll();
    } else {
        focus_.edit.move(focus_.edit.at(x - control.hot().x - 4), false);
    }
    panelWindows_[&panel]->stale = true;
}

// The typed text goes to the field as the user leaves it (Enter, Tab, a click elsewhere).
void Session::commitField() {
    if (!focus_.control)
        return;
    sim::Panel *panel = focus_.panel;
    // The line is built first, as it needs the focus, which is then cleared before the action
    // runs. A dialog or a panel change inside the action thus meets no field still being typed
    // into. The line runs even if the text was not changed.
    const std::string line = "set " + word(focus_.ref) + " " + word(focus_.edit.text);
    focus_ = {};
    act(line, panel);
}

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
        // Moves count only while a press in this window is held.
        if (press_.window == win.id && press_.button >= 0) {
            press_.x = int(in.x), press_.y = int(in.y);
            if (std::abs(press_.x - press_.x0) + std::abs(press_.y - press_.y0) > 3)
                press_.moved = true;
            // Of the drags only a slider's changes the panel's look before the release.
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
        // The function keys, Ctrl+S and Ctrl+Q leave the field. Its text is set first, so that a
        // command or a save works with the value the user sees.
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
    case Input::Char:
        if (focus_.panel == &panel && focus_.control) {
            focus_.edit.insert(utf8(in.codepoint));
            win.stale = true;
        }
        return;
    case Input::Close:
        // Typed text is set even when the user closes the panel. Setting it may itself close the
        // panel, hence the check before `close` is run.
        commitField();
        if (panel.isOpen())
            act("close", &panel);
        return;
    default: return;
    }
}

void Session::panelPress(Win &win, int button, int mods, int x, int y) {
    sim::Panel &panel = *win.panel;
    std::string error;
    sim::Control *control = panels_.find(panel, "@" + std::to_string(x) + "," + std::to_string(y), error);
    // A click on another control, or on none, leaves the field being typed into; one on the same
    // field keeps it for placing the caret.
    if (focus_.control && control != focus_.control)
        commitField();
    if (!panel.isOpen())
        return;
    // The commit may have changed the panel: find the control again.
    control = panels_.find(panel, "@" + std::to_string(x) + "," + std::to_string(y), error);
    // Kept even when no control was hit, as the release may still become a click or drag for the
    // panel's own mouse callbacks.
    press_ = {win.id, button, mods, x, y, x, y, false, nullptr, 0};
    if (!control || control->ghosted() || button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    const std::string &type = control->type();
    // Only the value area starts a slider drag; a press on its label does not.
    if (isSlider(type) && control->hot().contains(x, y)) {
        press_.slider = control;
        press_.start =
            control->kind() == sim::Control::Kind::Float ? control->floatValue() : control->intValue();
        if (type == "AngleControl")
            press_.start *= sim::kDegreesPerRadian; // dragged, as typed, in degrees
    }
}

void Session::panelRelease(Win &win, int button, int mods, int x, int y) {
    sim::Panel &panel = *win.panel;
    // The release has to match the press in window and button. Without a press, as after one in
    // another window, nothing happens.
    if (press_.window != win.id || press_.button != button)
        return;
    // Copied and cleared before any action, which may run dialogs or redraw the panel, so that no
    // press is still held then.
    PanelDrag p = press_;
    press_ = {};
    std::string error;
    // The control is looked up again where the press was, since the panel may have changed in
    // between and the release may be elsewhere.
    const std::string at = "@" + std::to_string(p.x0) + "," + std::to_string(p.y0);
    sim::Control *control = panels_.find(panel, at, error);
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
            // The line states the new value rather than "toggle", read from the control as it is
            // now, so it means the same on replay whatever came before.
            act("set " + word(ref) + (control->intValue() ? " off" : " on"), &panel);
            return;
        }
        if (type == "PopupControl" || type == "CustomPopupControl") {
            // The list opens right under the field, at least as wide as it, with the present
            // choice lit. Dismissing it sets nothing.
            const sim::Rect hot = control->hot();
            int wx = 0, wy = 0;
            glfwGetWindowPos(win.glfw, &wx, &wy);
            const auto entries = control->entries();
            if (auto chosen = pickList(entries, wx + hot.x, wy + hot.y + hot.h, hot.w, control->intValue()))
                act("set " + word(ref) + " " + word("#" + std::to_string(*chosen)), &panel);
            return;
        }
        if (type == "TabChoiceControl") {
            const auto entries = control->entries();
            const sim::Rect hot = control->hot();
            int left = hot.x;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const int w = sim::textWidth(entries[i]) + 16;
                // A control taller than one row with several entries has its tabs stacked, 20
                // pixels each: with the top at 40, a click at 65 falls in 60 to 79 and picks entry
                // 1. Otherwise the tabs lie side by side, each its text width plus 16.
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
        // Sliders come here too when the press did not move; a moved one is handled below.
        if (isTextField(type) && control->hot().contains(p.x0, p.y0)) {
            focusField(panel, *control, x);
            return;
        }
        // Other controls take no plain left click. OpenGL views, decorations and information text
        // let it through to the panel's mouse callbacks below.
        if (type != "OpenGLControl" && control->role() != sim::Control::Role::Decoration &&
            type != "NumInfoControl")
            return;
    }
    if (p.slider && p.moved) {
        sim::Control &s = *p.slider;
        // The value is reckoned from the whole distance since the press and not summed from moves,
        // so no rounding builds up.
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
    // Gives a line such as "click 120 45 right shift"; the left button is not named. The modifiers
    // are those held at the release.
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

void Session::panelKey(Win &win, int key, int mods) {
    sim::Panel &panel = *win.panel;
    if (focus_.panel != &panel || !focus_.control)
        return;
    TextEdit &e = focus_.edit;
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    switch (key) {
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: commitField(); break;
    // Drops the typed text without setting it; the control keeps its value.
    case GLFW_KEY_ESCAPE: focus_ = {}; break;
    case GLFW_KEY_TAB: {
        // To the next field of the panel, in creation order.
        sim::Control *from = focus_.control;
        // The text is set before the fields are listed, because the change may show, hide or ghost
        // other fields or close the panel.
        commitField();
        if (!panel.isOpen())
            break;
        std::vector<sim::Control *> fields;
        for (sim::Control *c : panel.shownControls())
            if (isTextField(c->type()) && !c->ghosted())
                fields.push_back(c);
        if (fields.empty())
            break;
        // `from` may be gone after the change, so it is compared and not followed; if it is
        // missing, the count starts from the first field.
        auto it = std::find(fields.begin(), fields.end(), from);
        std::size_t i = it == fields.end() ? 0 : std::size_t(it - fields.begin());
        // Wraps round at both ends. Adding the size before taking 1 away keeps the unsigned number
        // from going below zero: with 3 fields, Shift+Tab from 0 gives 2.
        i = shift ? (i + fields.size() - 1) % fields.size() : (i + 1) % fields.size();
        focusField(panel, *fields[i], 0);
        break;
    }
    case GLFW_KEY_BACKSPACE: e.backspace(); break;
    case GLFW_KEY_DELETE: e.erase(); break;
    case GLFW_KEY_LEFT:
        // With a selection and no shift, the arrow goes to that end of the selection instead of a
        // character further.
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
    // Enter or Tab may have closed the panel through the value they set; its window is then left
    // for syncPanels to remove.
    if (panel.isOpen())
        win.stale = true;
}

// Shows a borderless list at a screen position and waits for a choice, in an event loop of its
// own. Gives the entry's index, or none for an empty list, a window that cannot be made or a
// dismissal. Other input taken meanwhile goes no further. `chosen` lights an entry at the start;
// -1 lights none.
std::optional<std::size_t> Session::pickList(const std::vector<std::string> &entries, int screenX,
                                             int screenY, int minWidth, int chosen) {
    if (entries.empty())
        return std::nullopt;
    int width = minWidth;
    for (const std::string &e : entries)
        width = std::max(width, sim::textWidth(e) + 16);
    // One pixel of frame above and below the rows, so three entries need 62. The row reckoning
    // below takes off the same first pixel.
    const int height = int(entries.size()) * kRow + 2;
    Win *win = desktop_.create(Role::List, width, height, "menu", screenX, screenY);
    if (!win)
        return std::nullopt;
    int hover = chosen;
    std::optional<std::size_t> result;
    bool done = false, dirty = true;
    while (!done) {
        if (dirty) {
            sim::Image image = blank(width, height, {244, 242, 238});
            frame(image, {0, 0, width, height}, kFrame, kFrame);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const bool lit = int(i) == hover;
                if (lit)
                    fill(image, {1, 1 + int(i) * kRow, width - 2, kRow}, kHighlight);
                text(image, 8, 1 + int(i) * kRow, entries[i], lit ? kHighlightText : kText);
            }
            desktop_.present(*win, image);
            dirty = false;
        }
        // During an action the panels are left as they are, since their state may be incomplete.
        if (!inModule_)
            redrawStale();
        if (win->stale)
            dirty = true, win->stale = false;
        glfwWaitEventsTimeout(0.25);
        while (desktop_.pending() && !done) {
            const Input in = desktop_.pop();
            // Takes off the frame's pixel and divides by the row height: y = 25 gives row 1. The
            // value means something for pointer events alone.
            const int row = int((in.y - 1) / kRow);
            if (in.window == win->id && in.kind == Input::Move) {
                const int h = in.x >= 0 && in.x < width && row >= 0 && row < int(entries.size()) ? row : -1;
                dirty = dirty || h != hover;
                hover = h;
            } else if (in.kind == Input::Button && in.action == GLFW_RELEASE && in.window == win->id) {
                // Only a release in the list itself decides. A main menu opens on the press, so
                // the release that follows belongs to the main window and does not dismiss the
                // list at once. A release off the rows closes it without a choice.
                if (row >= 0 && row < int(entries.size()) && in.x >= 0 && in.x < width)
                    result = std::size_t(row);
                done = true;
            } else if (in.kind == Input::Button && in.action == GLFW_PRESS && in.window != win->id) {
                done = true; // a click elsewhere dismisses the list
            } else if (in.kind == Input::Key && in.action != GLFW_RELEASE) {
                // Keys count from whichever window they came, as the list need not hold the focus.
                // With nothing lit, either arrow lights the first row; at the ends the light
                // stays.
                if (in.key == GLFW_KEY_ESCAPE)
                    done = true;
                else if (in.key == GLFW_KEY_DOWN || in.key == GLFW_KEY_UP)
                    hover =
                        std::clamp(hover + (in.key == GLFW_KEY_DOWN ? 1 : -1), 0, int(entries.size()) - 1),
                    dirty = true;
                else if ((in.key == GLFW_KEY_ENTER || in.key == GLFW_KEY_KP_ENTER) && hover >= 0)
                    result = std::size_t(hover), done = true;
            }
        }
    }
    desktop_.destroy(win);
    dirtyAll();
    return result;
}

// Shows a question and waits, in an event loop of its own, for the index of the chosen button.
// Enter gives the first button. Escape, closing the window, or having no window give the last, so
// the button that changes nothing belongs there. With `field` the caller's text is edited in
// place, whichever button ends it.
int Session::dialog(const std::string &title, const std::vector<std::string> &lines,
                    const std::vector<std::string> &buttons, TextEdit *field) {
    std::vector<std::string> shown;
    for (const std::string &l : lines)
        if (!l.empty())
            shown.push_back(l);
    int width = field ? 480 : 240; // a field: room for a path
    for (const std::string &l : shown)
        width = std::max(width, sim::textWidth(l) + 40);
    // The rows are laid out from the top down: two lines without a field put `fieldTop` at 62 and
    // the buttons at 66, for a height of 104.
    const int buttonWidth = 80, fieldTop = 16 + int(shown.size()) * kRow + 6;
    const int buttonsTop = fieldTop + (field ? 30 : 4);
    const int height = buttonsTop + 24 + 14;
    width = std::max(width, int(buttons.size()) * (buttonWidth + 10) + 30);
    int mx = 0, my = 0;
    glfwGetWindowPos(main_->glfw, &mx, &my);
    Win *win = desktop_.create(Role::Dialog, width, height, title, mx + (main_->width - width) / 2,
                               my + (main_->height - height) / 3);
    if (!win)
        return int(buttons.size()) - 1;
    auto buttonRect = [&](std::size_t i) {
        // The gap after the last button is taken off so that the row is centred: two buttons in a
        // width of 240 make 170 and start at 35 and 125.
        const int total = int(buttons.size()) * (buttonWidth + 10) - 10;
        return sim::Rect{(width - total) / 2 + int(i) * (buttonWidth + 10), buttonsTop, buttonWidth, 24};
    };
    int result = -1;
    bool dirty = true;
    while (result < 0) {
        if (dirty) {
            sim::Image image = blank(width, height, kFace);
            for (std::size_t i = 0; i < shown.size(); ++i)
                text(image, 20, 16 + int(i) * kRow, shown[i], kText);
            if (field) {
                const sim::Rect r{20, fieldTop, width - 40, 22};
                fill(image, r, {255, 255, 255});
                frame(image, r, kFocus, kFocus);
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
            desktop_.present(*win, image);
            dirty = false;
        }
        if (!inModule_)
            redrawStale();
        if (win->stale)
            dirty = true, win->stale = false;
        glfwWaitEventsTimeout(0.25);
        while (desktop_.pending() && result < 0) {
            const Input in = desktop_.pop();
            // Input for other windows is thrown away, which makes the dialog modal.
            if (in.window != win->id)
                continue;
            // A release beside every button leaves the dialog open.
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
        }
    }
    desktop_.destroy(win);
    // The dialog may have covered any window, and the answer may change what they show.
    dirtyAll();
    return result;
}

// ---- Modeler ----

class ModelerSession : public Session {
public:
    ModelerSession(sim::Host &host, sim::Modeler &modeler, sim::Module &module, ModelerScript &script,
                   const WindowOptions &options)
        : Session(Mode::Modeler, host, options), modeler_(modeler), module_(module), script_(script) {
        // The module's command servers in the order it lists them. That order is both the Tools
        // menu's and the function keys', the first command being F2.
        for (const ServerRecord *r : module_.servers())
            if (std::string(r->className) == "CommandSequence")
                commands_.push_back(r->name);
        savePath_ = options.savePath;
        unsaved_ = script_.unsaved(); // the edits of a script run first count too
        // The script has one event hook, so the one already there is kept, called first for each
        // event and put back by the destructor.
        previous_ = script_.onEvent;
        script_.onEvent = [this](const nlohmann::json &event) {
            if (previous_)
                previous_(event);
            const std::string kind = event.value("kind", "");
            // An edit from any source sets the mark, whether from a menu, a panel or a command.
            if (kind == "edit")
                unsaved_ = true;
            if (kind == "edit" || kind == "info" || kind == "question" || kind == "error" || kind == "save" ||
                kind == "notify") {
                if (const std::string words = statusWords(event); !words.empty())
                    status(words);
            }
        };
        // All layers start as background. Foreground ones are in this set too; buildScene and the
        // layer bar let the foreground win.
        if (sim::Object *object = modeler_.current())
            for (const sim::Layer &layer : object->layers)
                background_.insert(layer.number);
    }
    ~ModelerSession() override { script_.onEvent = previous_; }

protected:
    bool perform(const std::string &line, std::string &error) override {
        const bool ok = script_.run(line);
        if (!ok)
            error = script_.error();
        return ok;
    }

    // Where a save goes, and a star while there are changes it has not saved.
    std::string title() override {
        return "skelhost Modeler - " + sim::escaped(savePath_.empty() ? options_.objectPath : savePath_) +
               (unsaved_ ? " *" : "");
    }

    void buildScene() override {
        const sim::Object *object = modeler_.current();
        if (!object) {
            // Both are cleared: a pick on entries left over would point into an object that is
            // gone.
            scene_.clear();
            pickable_.clear();
            return;
        }
        const std::set<int> fg = modeler_.foreground();
        // A layer in both sets is passed on as foreground alone.
        std::set<int> bg;
        for (int n : background_)
            if (!fg.count(n))
                bg.insert(n);
        buildModelerScene(*object, fg, bg, scene_, pickable_);
    }

    std::vector<std::string> menuTitles() override { return {"File", "Tools", "View", "Edit"}; }
    std::vector<std::string> menuEntries(std::size_t menu) override {
        // menuChosen goes by these positions, so a new entry belongs at the end or its numbers
        // have to change there too. That is why "Open..." is entry 3, after "Quit".
        if (menu == 0)
            return {"Save   Ctrl+S", "Save As...   Ctrl+Shift+S", "Quit   Ctrl+Q", "Open...   Ctrl+O"};
        if (menu == 1) {
            std::vector<std::string> out;
            for (std::size_t i = 0; i < commands_.size(); ++i)
                out.push_back(commands_[i] + "   F" + std::to_string(i + 2));
            return out;
        }
        if (menu == 3)
            return {"Undo   Ctrl+Z", "Redo   Ctrl+Shift+Z"};
        return {"Fit   F", "Select All   Ctrl+A", "Select None   Ctrl+D"};
    }
    void menuChosen(std::size_t menu, std::size_t entry) override {
        if (menu == 0 && entry == 0)
            save(false);
        else if (menu == 0 && entry == 1)
            save(true);
        else if (menu == 0 && entry == 2)
            quit_ = mayQuit();
        else if (menu == 0 && entry == 3)
            openAsked();
        else if (menu == 1 && entry < commands_.size())
            act("run " + word(commands_[entry]));
        else if (menu == 3)
            act(entry == 0 ? "undo" : "redo");
        else if (menu == 2 && entry == 0)
            fit();
        else if (menu == 2)
            act(entry == 1 ? "select all" : "select none");
    }
    bool key(int key, int mods) override {
        const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0, shift = (mods & GLFW_MOD_SHIFT) != 0;
        if (ctrl && key == GLFW_KEY_S) {
            save(shift);
            return true;
        }
        if (ctrl && key == GLFW_KEY_O) {
            openAsked();
            return true;
        }
        if (ctrl && key == GLFW_KEY_Z) {
            act(shift ? "redo" : "undo");
            return true;
        }
        if (ctrl && (key == GLFW_KEY_A || key == GLFW_KEY_D)) {
            act(key == GLFW_KEY_A ? "select all" : "select none");
            return true;
        }
        // F2 stands for the first command, F3 for the second, and so on for as many as the module
        // has.
        if (key >= GLFW_KEY_F2 && key < GLFW_KEY_F2 + int(commands_.size())) {
            act("run " + word(commands_[std::size_t(key - GLFW_KEY_F2)]));
            return true;
        }
        return false;
    }
    void fit() {
        // The scene is built here and not left to the next drawing, because the fit needs the
        // bounds of the object as it is now.
        sceneDirty_ = true;
        buildScene();
        sceneDirty_ = false;
        Session::mainDirty_ = true;
        if (!scene_.empty) {
            camera_.fit(scene_.lo, scene_.hi);
        }
    }

    void viewportPick(float x0, float y0, float x1, float y1, bool rectangle, bool add) override {
        sim::Object *object = modeler_.current();
        if (!object)
            return;
        std::vector<std::size_t> chosen;
        // Picks give positions in `pickable_`; what is collected are the polygon numbers those
        // entries stand for.
        if (rectangle) {
            for (std::size_t i : pickRectangle(camera_, pickable_, x0, y0, x1, y1))
                chosen.push_back(pickable_[i].index);
        } else {
            const long hit = pickNearest(camera_, pickable_, x1, y1, 6);
            if (hit >= 0)
                chosen.push_back(pickable_[std::size_t(hit)].index);
        }
        // Shift adds the bones already selected and not deleted, leaving out those just picked, so
        // it extends a selection and does not take bones out of it.
        if (add)
            for (std::size_t i = 0; i < object->polygons.size(); ++i)
                if (object->polygons[i].type == sim::kBone && (object->polygons[i].flags & sim::kSelected) &&
                    !(object->polygons[i].flags & sim::kDeleted) &&
                    std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                    chosen.push_back(i);
        // Shift on an empty spot changes nothing; without shift the empty choice goes on and
        // replaces the selection.
        if (chosen.empty() && add)
            return;
        // The bones added by shift come after the picked ones; sorting puts them all in file
        // order.
        std::sort(chosen.begin(), chosen.end());
        if (act(selectionLine(*object, chosen))) {
            // Only the highlight changed: the rest of the view stands.
            buildModelerSelection(*object, pickable_, scene_);
            // `act` has marked the scene for rebuilding. That is taken back, while the mark for a
            // redraw stays and shows the new highlight.
            sceneDirty_ = false;
        }
    }

    void drawLayerBar(sim::Image &image) override {
        sim::Object *object = modeler_.current();
        text(image, 6, 2, "Layers", kText);
        if (!object)
            return;
        const std::set<int> fg = modeler_.foreground();
        // The cells start at 50 and are 28 wide, 30 apart. layerBarClick repeats these numbers, so
        // both have to change together.
        int x = 50;
        for (const sim::Layer &layer : object->layers) {
            const sim::Rect r{x, 2, 28, kLayerHeight - 4};
            fill(image, r, fg.count(layer.number) ? kFg : background_.count(layer.number) ? kBg : kFace);
            frame(image, r, kFrame, kFrame);
            fill(image, {r.x, r.y + r.h / 2, r.w, 1}, kFrame);
            // Layers are shown counting from 1: number 0 in the object reads "1".
            text(image, r.x + 9, 2, std::to_string(layer.number + 1),
                 background_.count(layer.number) && !fg.count(layer.number) ? kLight : kText);
            x += 30;
        }
        text(image, x + 10, 2, "upper half: foreground (shift adds), lower half: background", {80, 80, 80});
    }

    void layerBarClick(int x, int y, int mods) override {
        sim::Object *object = modeler_.current();
        if (!object)
            return;
        int left = 50;
        for (const sim::Layer &layer : object->layers) {
            if (x >= left && x < left + 28) {
                // The lower half switches the background, which is the window's own view state: no
                // script line is run and nothing is recorded. `erase` answers 0 when the layer was
                // not in the set, and then it is added.
                if (y >= kLayerHeight / 2) {
                    if (!background_.erase(layer.number))
                        background_.insert(layer.number);
                    sceneDirty_ = true;
                    return;
                }
                std::set<int> fg = modeler_.foreground();
                if (mods & GLFW_MOD_SHIFT) {
                    if (!fg.erase(layer.number))
                        fg.insert(layer.number);
                } else {
                    fg = {layer.number};
                }
                // Shift on the only foreground layer would leave none, so the click is ignored.
                if (fg.empty())
                    return;
                std::string line = "layers";
                // Gives the full new set by the object's own numbers, as "layers 0 2", and not the
                // change, so a replay does not depend on what was in front before.
                for (int n : fg)
                    line += " " + std::to_string(n);
                act(line);
                return;
            }
            left += 30;
        }
    }

    void save(bool as) {
        // The known path is used again unless `as` asks for a new one. Leaving the dialog or
        // clearing the name returns with `unsaved_` as it was, which is how `open` and mayQuit
        // learn that no save took place.
        std::string path = savePath_;
        if (as || path.empty()) {
            TextEdit field;
            field.text = path.empty() ? options_.objectPath : path;
            field.selectAll();
            if (dialog("Save As", {"Save the object as:"}, {"Save", "Cancel"}, &field) != 0 ||
                field.text.empty())
                return;
            path = field.text;
        }
        const std::string line = "save " + word(path);
        // Not recorded yet: the line may succeed and the commit below still fail, and the record
        // has to show which.
        if (!act(line, nullptr, false)) {
            // `act` leaves its reason in the status line; the seven characters of "error: " are
            // taken off for the dialog.
            const std::string why = status_.rfind("error: ", 0) == 0 ? status_.substr(7) : status_;
            dialog("Save", {"The object was not saved:", why}, {"OK"});
            return;
        }
        std::string error;
        if (!script_.commit(error)) {
            // Replayed, the save writes nothing either.
            record_.line("# failed: " + line + ": " + error);
            status("error: " + error);
            dialog("Save", {"The object was not saved:", error}, {"OK"});
            return;
        }
        // Reached once both the line and the commit have succeeded. Only then do the path and the
        // mark change.
        record_.line(line);
        savePath_ = path;
        unsaved_ = false;
        status("saved " + path);
    }

    // File > Open: the path asked for, then opened.
    void openAsked() {
        TextEdit field;
        field.text = savePath_.empty() ? options_.objectPath : savePath_;
        field.selectAll();
        if (dialog("Open", {"Open the object:"}, {"Open", "Cancel"}, &field) == 0 && !field.text.empty())
            open(field.text);
    }
    void dropped(const std::string &path) override { open(path); }
    // Another object in place of this one, asking first when this one has changes not saved.
    void open(const std::string &path) {
        if (unsaved_) {
            const int answer = dialog(
                "Open", {"The object has changes that are not saved.", "Save them before opening another?"},
                {"Save", "Discard", "Cancel"});
            if (answer == 2)
                return;
            if (answer == 0) {
                save(false);
                // The save failed or was cancelled, so the object still has its changes and
                // opening another is given up.
                if (unsaved_)
                    return;
            }
        }
        if (!act("load " + word(path))) {
            const std::string why = status_.rfind("error: ", 0) == 0 ? status_.substr(7) : status_;
            dialog("Open", {"The object was not opened:", why}, {"OK"});
            return;
        }
        // Done after the load has succeeded, so a failed one keeps the old path and mark. Clearing
        // the mark here also covers any edit events the load itself raised.
        savePath_ = path;
        unsaved_ = false;
        // The layer numbers kept belong to the old object; as at the start, all layers of the new
        // one become background.
        background_.clear();
        if (sim::Object *object = modeler_.current())
            for (const sim::Layer &layer : object->layers)
                background_.insert(layer.number);
        fit();
        status("opened " + path);
    }

    bool mayQuit() override {
        if (!unsaved_)
            return true;
        const int answer =
            dialog("Quit", {"The object has changes that are not saved.", "Save them before quitting?"},
                   {"Save", "Discard", "Cancel"});
        if (answer == 0) {
            save(false);
            // Choosing to save quits only if the save went through.
            return !unsaved_;
        }
        // Discard is button 1. Cancel, Escape and closing the dialog give 2, and the window stays.
        return answer == 1;
    }

private:
    sim::Modeler &modeler_;
    sim::Module &module_;
    ModelerScript &script_;
    std::vector<std::string> commands_;
    // Layers switched on as background, by the numbers stored in the object. Kept by the window
    // alone; the foreground is asked from `modeler_`.
    std::set<int> background_;
    std::string savePath_;
    bool unsaved_ = false;
    std::function<void(const nlohmann::json &)> previous_;
};

// ---- Layout ----

class LayoutSession : public Session {
public:
    LayoutSession(sim::Host &host, sim::Layout &layout, const WindowOptions &options)
        : Session(Mode::Layout, host, options), layout_(layout) {
        // The builder's status line and progress as its commands arrive, drawn at once.
        handler_ = host_.addCommandHandler([this](const std::string &command) { commandSent(command); });
    }
    // The handler captures this session, so it has to go before the session does.
    ~LayoutSession() override { host_.removeCommandHandler(handler_); }

protected:
    std::string title() override { return "skelhost Layout - " + sim::escaped(options_.objectPath); }

    // The panel actions of the script language, on the Layout session's panels.
    bool perform(const std::string &line, std::string &error) override {
        std::vector<std::string> w;
        // An empty line is refused as well, without a reason of its own.
        if (!splitWords(line, w, error) || w.empty())
            return false;
        // This and `menu` leave a reply for the next question or menu, so they have to come before
        // the action that asks.
        if (w[0] == "answer" && w.size() == 2) {
            panels_.answerNext(w[1] == "ok");
            return true;
        }
        if (w[0] == "menu" && w.size() == 2) {
            host_.contextMenus().chooseNext(w[1]);
            return true;
        }
        if (w[0] == "panel" && w.size() == 2) {
            sim::Panel *p = panels_.findOpen(w[1], error);
            if (p)
                panels_.bringToFront(*p);
            return p != nullptr;
        }
        // Every line from here on is about the front panel; `act` has raised the right one
        // beforehand.
        sim::Panel *panel = panels_.front();
        if (!panel) {
            error = "no panel is open";
            return false;
        }
        auto number = [](const std::string &s) { return std::atoi(s.c_str()); };
        if (w[0] == "close") {
            panels_.close(*panel);
            return true;
        }
        if (w[0] == "resize" && w.size() == 3) {
            panels_.resize(*panel, std::max(number(w[1]), 1), std::max(number(w[2]), 1));
            return true;
        }
        if (w[0] == "click" && w.size() >= 3) {
            int button = MOUSE_LEFT, keys = 0;
            // The words after the position may come in any order. The last button named counts,
            // the left one if none is, and the modifiers add up.
            for (std::size_t i = 3; i < w.size(); ++i) {
                button = w[i] == "right" ? MOUSE_RIGHT : w[i] == "middle" ? MOUSE_MIDDLE : button;
                keys |= w[i] == "ctrl"    ? MOUSE_CTRL
                        : w[i] == "shift" ? MOUSE_SHIFT
                        : w[i] == "alt"   ? MOUSE_ALT
                                          : 0;
            }
            // A press and a release at the same point; MOUSE_DOWN is what tells the first from the
            // second.
            panels_.mouseButton(*panel, MOUSE_DOWN | button | keys, number(w[1]), number(w[2]));
            panels_.mouseButton(*panel, button | keys, number(w[1]), number(w[2]));
            return true;
        }
        if (w[0] == "drag" && w.size() == 5) {
            panels_.mouseButton(*panel, MOUSE_DOWN | MOUSE_LEFT, number(w[1]), number(w[2]));
            // A single move straight to the end: the path between is not kept in the line, so a
            // replay gives the panel the same three calls.
            panels_.mouseMove(*panel, MOUSE_DOWN | MOUSE_LEFT, number(w[3]), number(w[4]));
            panels_.mouseButton(*panel, MOUSE_LEFT, number(w[3]), number(w[4]));
            return true;
        }
        // Looked up once for both `press` and `set`. When nothing is found it stays null, both
        // answer false, and `error` holds the lookup's reason.
        sim::Control *control = w.size() >= 2 ? panels_.find(*panel, w[1], error) : nullptr;
        if (w[0] == "press" && w.size() == 2) {
            // Asked only for a ButtonControl, and only when the scene has bones already.
            if (control && control->type() == "ButtonControl" && builtBefore() &&
                dialog("Run",
                       {"The bones of this scene were built by an earlier run.",
                        "Run once more, from the bones as they are now?"},
                       {"OK", "Cancel"}) != 0)
                return true; // nothing done, as the person chose
            return control && panels_.press(*control, error);
        }
        if (w[0] == "set" && w.size() == 3)
            return control && panels_.set(*control, w[2], error);
        error = "not an action of the Layout window: " + line;
        return false;
    }

    // Whether an earlier run made bones: a run on them records their turned pivots again.
    bool builtBefore() const {
        for (const auto &item : layout_.items())
            if (item->type == LWI_BONE)
                return true;
        return false;
    }

    // Called for each command the builder sends, and so often in the middle of `act`. "StatusMsg
    // {0.5}Building" sets the progress to 0.5 and the status to "Building"; other commands are
    // passed over.
    void commandSent(const std::string &command) {
        const std::string word = "StatusMsg ";
        if (command.compare(0, word.size(), word) != 0)
            return;
        std::string message = command.substr(word.size());
        // A message without a number in braces takes the progress bar away.
        progress_ = -1;
        if (message.size() > 2 && message[0] == '{') {
            const std::size_t close = message.find('}');
            // With no closing brace the message is shown as it came.
            if (close != std::string::npos) {
                progress_ = std::atof(message.substr(1, close - 1).c_str());
                message = message.substr(close + 1);
            }
        }
        status(message);
        const auto now = FramePacer::Clock::now();
        // The handler is in place before `run` makes the window, hence the check of `main_`. The
        // pacer decides when a drawing is due, so that a burst of messages does not turn into as
        // many drawings.
        if (main_ && pacer_.due(now)) {
            // The view's input is taken first, so that the drawing shows the camera where the user
            // has just moved it.
            answerView();
            redrawMain();
            pacer_.drawn(now, FramePacer::Clock::now());
        }
    }

    void buildScene() override {
        // Nothing can be picked in the Layout view.
        pickable_.clear();
        buildLayoutScene(layout_, scene_);
    }

    std::vector<std::string> menuTitles() override {
        // Tools comes last, so File and View keep the numbers 0 and 1 whether or not a tool can be
        // opened.
        return options_.openTool ? std::vector<std::string>{"File", "View", "Tools"}
                                 : std::vector<std::string>{"File", "View"};
    }
    std::vector<std::string> menuEntries(std::size_t menu) override {
        if (menu == 0)
            return options_.exportGltf ? std::vector<std::string>{"Export glTF...", "Quit   Ctrl+Q"}
                                       : std::vector<std::string>{"Quit   Ctrl+Q"};
        if (menu == 2)
            return {options_.toolName};
        return {"Fit   F"};
    }
    void menuChosen(std::size_t menu, std::size_t entry) override {
        // Entry 0 is the export only where one is offered; otherwise it is Quit, which the next
        // branch takes for all that remains of File.
        if (menu == 0 && options_.exportGltf && entry == 0)
            exportGltf();
        else if (menu == 0)
            quit_ = true;
        else if (menu == 2)
            openTool();
        else
            fitScene();
    }
    // The tool's panel brought to the front, or opened again once closed.
    void openTool() {
        // The panel is known by its title beginning with the tool's name, so a title with more
        // after the name matches too. Raising it in the host's order and giving its window the
        // focus are separate steps.
        for (sim::Panel *panel : panels_.openPanels())
            if (panel->title().rfind(options_.toolName, 0) == 0) {
                panels_.bringToFront(*panel);
                if (auto it = std::find_if(desktop_.windows().begin(), desktop_.windows().end(),
                                           [&](const auto &w) { return w->panel == panel; });
                    it != desktop_.windows().end())
                    glfwFocusWindow((*it)->glfw);
                return;
            }
        std::string message;
        // Opening the tool runs module code outside `act`, so it is counted here, and a question
        // it asks leaves the panels alone.
        ++inModule_;
        const bool opened = options_.openTool(message);
        --inModule_;
        if (!opened)
            status("error: " + message);
        dirtyAll();
    }
    // The scene as it is now, to a file the person names (the object's, as .glb, at first).
    void exportGltf() {
        TextEdit field;
        const std::string &object = options_.objectPath;
        // Everything from the last dot on is replaced: "hand.lwo" becomes "hand.glb". A path
        // without a dot gets the ending added.
        const std::size_t dot = object.rfind('.');
        field.text = (dot == std::string::npos ? object : object.substr(0, dot)) + ".glb";
        field.selectAll();
        if (dialog("Export glTF", {"Export the scene as glTF (.glb or .gltf):"}, {"Export", "Cancel"},
                   &field) != 0 ||
            field.text.empty())
            return;
        std::string message;
        const bool done = options_.exportGltf(field.text, message);
        // `message` serves both outcomes: the words to show on success, the reason on failure.
        status(done ? message : "error: " + message);
    }
    bool key(int, int) override { return false; }

private:
    sim::Layout &layout_;
    int handler_ = 0;
    FramePacer pacer_;
};

} // namespace

int runModelerWindow(sim::Host &host, sim::Modeler &modeler, sim::Module &module, ModelerScript &script,
                     const WindowOptions &options) {
    // The session lives for this call only. Its destructors put the event hook back and clear the
    // question hooks before the caller has the host to itself again.
    ModelerSession session(host, modeler, module, script, options);
    return session.run();
}

int runLayoutWindow(sim::Host &host, sim::Layout &layout, const WindowOptions &options) {
    LayoutSession session(host, layout, options);
    return session.run();
}

} // namespace skelhost::window
