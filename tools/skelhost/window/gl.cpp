/*
 * Fills the table of GL entry points by asking GLFW for each name. A missing call makes the result
 * false, while the buffer object calls are settled as a group that the drawing code tests through
 * one pointer.
 */
#include "tools/skelhost/window/gl.h"

#include <GLFW/glfw3.h>

namespace skelhost::window {

namespace {
template <typename F>
bool load(F &f, const char *name) {
    f = reinterpret_cast<F>(glfwGetProcAddress(name));
    return f != nullptr;
}
} // namespace

bool loadGl(Gl &gl) {
    bool ok = true;
// The lookup stands before `&& ok` so that it still runs after an earlier one has failed.
#define SKELHOST_GL(name) ok = load(gl.name, "gl" #name) && ok
    SKELHOST_GL(Viewport);
    SKELHOST_GL(ClearColor);
    SKELHOST_GL(Clear);
    SKELHOST_GL(MatrixMode);
    SKELHOST_GL(LoadIdentity);
    SKELHOST_GL(LoadMatrixf);
    SKELHOST_GL(Ortho);
    SKELHOST_GL(Enable);
    SKELHOST_GL(Disable);
    SKELHOST_GL(EnableClientState);
    SKELHOST_GL(DisableClientState);
    SKELHOST_GL(VertexPointer);
    SKELHOST_GL(ColorPointer);
    SKELHOST_GL(DrawArrays);
    SKELHOST_GL(DrawElements);
    SKELHOST_GL(PointSize);
    SKELHOST_GL(LineWidth);
    SKELHOST_GL(RasterPos2i);
    SKELHOST_GL(PixelZoom);
    SKELHOST_GL(PixelStorei);
    SKELHOST_GL(DrawPixels);
    SKELHOST_GL(ReadPixels);
    SKELHOST_GL(Scissor);
    SKELHOST_GL(Finish);
    SKELHOST_GL(DepthFunc);
    SKELHOST_GL(AlphaFunc);
#undef SKELHOST_GL
    // The four calls count as one feature: the first one missing ends the search and nulls
    // GenBuffers, so callers need to test only that pointer. The result stays as it was.
    if (!load(gl.GenBuffers, "glGenBuffers") || !load(gl.BindBuffer, "glBindBuffer") ||
        !load(gl.BufferData, "glBufferData") || !load(gl.BufferSubData, "glBufferSubData"))
        gl.GenBuffers = nullptr;
    return ok;
}

} // namespace skelhost::window
