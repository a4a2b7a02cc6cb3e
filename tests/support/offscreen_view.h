// The desktop window's view drawn offscreen by the test host's Mesa, for the view's tests and
// its benchmark.
#pragma once

#define GL_GLEXT_PROTOTYPES // the buffer objects' calls
#include <GL/gl.h>

#include <utility>
#include <vector>

#include "sim/object.h"
#include "sim/opengl.h"
#include "tools/skelhost/window/viewport.h"

namespace support {

// The offscreen Mesa's own calls.
inline skelhost::window::Gl offscreenGl() {
    skelhost::window::Gl gl{};
    gl.Viewport = glViewport, gl.ClearColor = glClearColor, gl.Clear = glClear, gl.MatrixMode = glMatrixMode;
    gl.LoadIdentity = glLoadIdentity, gl.LoadMatrixf = glLoadMatrixf, gl.Ortho = glOrtho,
    gl.Enable = glEnable;
    gl.Disable = glDisable, gl.EnableClientState = glEnableClientState;
    gl.DisableClientState = glDisableClientState, gl.VertexPointer = glVertexPointer;
    gl.ColorPointer = glColorPointer, gl.DrawArrays = glDrawArrays, gl.DrawElements = glDrawElements;
    gl.PointSize = glPointSize, gl.LineWidth = glLineWidth, gl.RasterPos2i = glRasterPos2i;
    gl.PixelZoom = glPixelZoom, gl.PixelStorei = glPixelStorei, gl.DrawPixels = glDrawPixels;
    gl.ReadPixels = glReadPixels, gl.Scissor = glScissor, gl.Finish = glFinish, gl.DepthFunc = glDepthFunc;
    gl.AlphaFunc = glAlphaFunc, gl.GenBuffers = glGenBuffers, gl.BindBuffer = glBindBuffer;
    gl.BufferData = glBufferData, gl.BufferSubData = glBufferSubData;
    return gl;
}

// An object's first layer in the view, the camera fitted to it.
struct OffscreenView {
    sim::Object object;
    skelhost::window::Scene scene;
    std::vector<skelhost::window::Pickable> pickable;
    skelhost::window::Camera camera;
    sim::GLSurface surface;
    skelhost::window::Gl gl = offscreenGl();

    OffscreenView(sim::Object o, int width, int height) : object(std::move(o)) {
        build();
        camera.width = width, camera.height = height;
        camera.fit(scene.lo, scene.hi);
    }
    void build() { skelhost::window::buildModelerScene(object, {0}, {}, scene, pickable); }
    // Draws the scene as the window does, to the end.
    void render(const skelhost::window::Scene &what) {
        sim::CurrentSurface current(surface, camera.width, camera.height);
        skelhost::window::drawScene(gl, camera, what, 0, 0);
        gl.Finish();
    }
};

} // namespace support
