// The user's mouse and resizing on the test host's panels, and the drawing of OpenGL controls.
#include <algorithm>

#include "sim/escape.h"
#include "sim/opengl_control.h"
#include "sim/panels.h"
#include "sim/validator.h"

namespace sim {

void Panels::drawOpenGL(Control &control) {
    Panel &panel = *control.panel_;
    if (!panel.open_ || !control.shown())
        return;
    // The hot rectangle gives the surface its size; if either side is 0, makeCurrent refuses it
    // and the event does not fire.
    const Rect hot = control.hot();
    drawOpenGLControl(control.handle(), hot.w, hot.h, [&] { fire(control); });
}

void Panels::mouseButton(Panel &panel, int qualifiers, int x, int y) {
    // A hook that was never set reads as null here, and the click is then dropped.
    void *hook = panel.hooks_[PAN_MOUSEBUTTON];
    if (!panel.open_ || !hook)
        return;
    // The id and user data are read before the action begins, so the callback gets the values the
    // panel had at the click.
    LWPanelID id = panel.id_;
    void *data = panel.userData_;
    beginAction(&panel);
    validator::callModule("the mouse-button callback of panel " + quoted(panel.title_),
                          [&] { reinterpret_cast<LWPanMouseFunc>(hook)(id, data, qualifiers, x, y); });
    endAction();
}

void Panels::mouseMove(Panel &panel, int qualifiers, int x, int y) {
    void *hook = panel.hooks_[PAN_MOUSEMOVE];
    if (!panel.open_ || !hook)
        return;
    LWPanelID id = panel.id_;
    void *data = panel.userData_;
    beginAction(&panel);
    validator::callModule("the mouse-move callback of panel " + quoted(panel.title_),
                          [&] { reinterpret_cast<LWPanMouseFunc>(hook)(id, data, qualifiers, x, y); });
    endAction();
}

void Panels::resize(Panel &panel, int width, int height) {
    if (!panel.open_)
        return;
    // The minimum wins over the requested size: width 50 with minW_ 80 gives 80.
    panel.w_ = std::max(width, panel.minW_);
    panel.h_ = std::max(height, panel.minH_);
    panel.wSet_ = panel.hSet_ = true;
    beginAction(&panel);
    // The hook gets the size after the minimum was applied, and runs before drawPanel so that
    // controls it moves are drawn in their new places.
    if (void *hook = panel.hooks_[PAN_USERRESIZE]) {
        LWPanelID id = panel.id_;
        void *data = panel.userData_;
        const int w = panel.w_, h = panel.h_;
        validator::callModule("the resize callback of panel " + quoted(panel.title_),
                              [&] { reinterpret_cast<LWPanResizeFunc>(hook)(id, data, w, h); });
    }
    drawPanel(panel, DR_RENDER);
    endAction();
}

} // namespace sim
