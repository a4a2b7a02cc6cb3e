// The desktop under the session: GLFW's windows, their pictures on OpenGL, and their input as
// a queue of events read between frames.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/panels.h"
#include "sim/picture.h"
#include "tools/skelhost/window/gl.h"
#include "tools/skelhost/window/viewport.h"
#include "tools/skelhost/window/widgets.h"

namespace skelhost::window::detail {

enum class Role { Main, Panel, List, Dialog };

struct Win {
    GLFWwindow *glfw = nullptr;
    Role role = Role::Main;
    int id = 0;
    sim::Panel *panel = nullptr;
    sim::Image picture; // what it shows (panels: the panel's picture, with the typing on it)
    bool stale = true;
    int width = 0, height = 0;
    // The pointer as the window's events placed it: a press is where the pointer was when it
    // happened, not where it is when the program reads it.
    bool pointerKnown = false;
    double pointerX = 0, pointerY = 0;
};

struct Input {
    enum Kind { Button, Move, Scroll, Key, Char, Close, Size, Drop } kind;
    int window = 0;
    int button = 0, action = 0, mods = 0, key = 0;
    double x = 0, y = 0;
    unsigned codepoint = 0;
    std::string path; // a file dropped on the window
};

class Desktop;
inline Desktop *theDesktop = nullptr;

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
        glfwSetErrorCallback(
            [](int, const char *message) { std::fprintf(stderr, "skelhost: window: %s\n", message); });
        if (!glfwInit()) {
            error = "no display for the window (set DISPLAY, or run under xvfb-run)";
            return false;
        }
        keepFreedMemoryBetweenFrames();
        started_ = true;
        theDesktop = this;
        return true;
    }
    ~Desktop() {
        for (auto &w : windows_)
            glfwDestroyWindow(w->glfw);
        windows_.clear();
        if (started_)
            glfwTerminate();
        theDesktop = nullptr;
    }

    Win *create(Role role, int w, int h, const std::string &title, int x, int y, bool resizable = false) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_DECORATED, role == Role::List ? GLFW_FALSE : GLFW_TRUE);
        glfwWindowHint(GLFW_FLOATING, role == Role::List || role == Role::Dialog ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        GLFWwindow *glfw = glfwCreateWindow(std::max(w, 1), std::max(h, 1), title.c_str(), nullptr, nullptr);
        if (!glfw)
            return nullptr;
        auto win = std::make_unique<Win>();
        win->glfw = glfw;
        win->role = role;
        win->id = ++nextId_;
        win->width = std::max(w, 1);
        win->height = std::max(h, 1);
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
            theDesktop->unfocused_ = 0;
            double x, y;
            const Win *w = theDesktop->find(idOf(g));
            if (w && w->pointerKnown)
                x = w->pointerX, y = w->pointerY;
            else
                glfwGetCursorPos(g, &x, &y);
            theDesktop->push({Input::Button, idOf(g), b, a, m, 0, x, y, 0, {}});
        });
        glfwSetCursorPosCallback(glfw, [](GLFWwindow *g, double x, double y) {
            theDesktop->unfocused_ = 0;
            if (Win *w = theDesktop->find(idOf(g)))
                w->pointerKnown = true, w->pointerX = x, w->pointerY = y;
            theDesktop->push({Input::Move, idOf(g), 0, 0, 0, 0, x, y, 0, {}});
        });
        glfwSetScrollCallback(glfw, [](GLFWwindow *g, double, double dy) {
            theDesktop->push({Input::Scroll, idOf(g), 0, 0, 0, 0, 0, dy, 0, {}});
        });
        glfwSetKeyCallback(glfw, [](GLFWwindow *g, int key, int, int a, int m) {
            if (a != GLFW_RELEASE)
                theDesktop->unfocused_ = 0;
            theDesktop->push({Input::Key, idOf(g), 0, a, m, key, 0, 0, 0, {}});
        });
        glfwSetCharCallback(glfw, [](GLFWwindow *g, unsigned cp) {
            theDesktop->unfocused_ = 0;
            theDesktop->push({Input::Char, idOf(g), 0, 0, 0, 0, 0, 0, cp, {}});
        });
        glfwSetWindowCloseCallback(glfw, [](GLFWwindow *g) {
            glfwSetWindowShouldClose(g, GLFW_FALSE);
            theDesktop->push({Input::Close, idOf(g), 0, 0, 0, 0, 0, 0, 0, {}});
        });
        glfwSetWindowSizeCallback(glfw, [](GLFWwindow *g, int w, int h) {
            theDesktop->push({Input::Size, idOf(g), 0, 0, 0, 0, double(w), double(h), 0, {}});
        });
        glfwSetDropCallback(glfw, [](GLFWwindow *g, int count, const char **paths) {
            if (count > 0 && paths[0]) {
                Input in{Input::Drop, idOf(g), 0, 0, 0, 0, 0, 0, 0, {}};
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
        glfwSwapInterval(0);
        if (!glLoaded_)
            glLoaded_ = loadGl(gl);
        windows_.push_back(std::move(win));
        return windows_.back().get();
    }

    void destroy(Win *win) {
        auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto &w) { return w.get() == win; });
        if (it == windows_.end())
            return;
        glfwDestroyWindow(win->glfw);
        windows_.erase(it);
    }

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
        gl.Ortho(0, w, h, 0, -1, 1);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelZoom(1, -1);
        gl.RasterPos2i(x, y);
        gl.DrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }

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
    Input pop() {
        Input i = queue_.front();
        queue_.pop_front();
        return i;
    }
    bool glLoaded() const { return glLoaded_; }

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

} // namespace skelhost::window::detail
