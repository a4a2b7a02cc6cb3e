/*
 * Keeps an offscreen surface and a draw count per control, made when the control is first drawn.
 * drawOpenGLControl runs the event between makeCurrent and release, and counts the draw only once
 * the context is current. The two queries look a control up without creating a window for it.
 */
#include "sim/opengl_control.h"

#include <map>
#include <memory>

#include "sim/gdi.h"

namespace sim {

namespace {

struct Window {
    GLSurface surface;
    int draws = 0;
};

std::map<LWControl *, std::unique_ptr<Window>> &windows() {
    // prepare() runs before the map is constructed, so any statics it creates outlive the map,
    // whose surfaces still call gdi::destroyDeviceContext when destroyed.
    static std::map<LWControl *, std::unique_ptr<Window>> &all = [&]() -> auto & {
        gdi::prepare();
        static std::map<LWControl *, std::unique_ptr<Window>> made;
        return made;
    }
    ();
    return all;
}

} // namespace

void drawOpenGLControl(LWControl *control, int width, int height, const std::function<void()> &fireEvent) {
    std::unique_ptr<Window> &window = windows()[control];
    if (!window)
        window = std::make_unique<Window>();
    CurrentSurface current(window->surface, width, height);
    if (!current)
        return;
    ++window->draws;
    fireEvent();
}

Image openGLPicture(LWControl *control) {
    auto it = windows().find(control);
    return it == windows().end() ? Image{} : it->second->surface.image();
}

int openGLDraws(LWControl *control) {
    auto it = windows().find(control);
    return it == windows().end() ? 0 : it->second->draws;
}

} // namespace sim
