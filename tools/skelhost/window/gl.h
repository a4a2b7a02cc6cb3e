// The OpenGL calls of the desktop windows, looked up in the window system's library at start.
// The program also links the offscreen Mesa that draws the panels' OpenGL controls, which
// exports the same names; calling through this table keeps the two apart.
#pragma once

#include <GL/gl.h>

namespace skelhost::window {

struct Gl {
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Clear)(GLbitfield);
    void (*MatrixMode)(GLenum);
    void (*LoadIdentity)();
    void (*LoadMatrixf)(const GLfloat *);
    void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    void (*EnableClientState)(GLenum);
    void (*DisableClientState)(GLenum);
    void (*VertexPointer)(GLint, GLenum, GLsizei, const void *);
    void (*ColorPointer)(GLint, GLenum, GLsizei, const void *);
    void (*DrawArrays)(GLenum, GLint, GLsizei);
    void (*DrawElements)(GLenum, GLsizei, GLenum, const void *);
    void (*PointSize)(GLfloat);
    void (*LineWidth)(GLfloat);
    void (*RasterPos2i)(GLint, GLint);
    void (*PixelZoom)(GLfloat, GLfloat);
    void (*PixelStorei)(GLenum, GLint);
    void (*DrawPixels)(GLsizei, GLsizei, GLenum, GLenum, const void *);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
    void (*Scissor)(GLint, GLint, GLsizei, GLsizei);
    void (*Finish)();
    void (*DepthFunc)(GLenum);
    void (*AlphaFunc)(GLenum, GLclampf);
    // Buffer objects, where the library has them: the view's vertices then stay in the
    // renderer between frames instead of being copied at every draw.
    void (*GenBuffers)(GLsizei, GLuint *);
    void (*BindBuffer)(GLenum, GLuint);
    void (*BufferData)(GLenum, GLsizeiptr, const void *, GLenum);
    void (*BufferSubData)(GLenum, GLintptr, GLsizeiptr, const void *);
};

// The table, filled on first use with a window's context current; false when a call is missing
// (the buffer object calls may be missing: they are left null).
bool loadGl(Gl &gl);

} // namespace skelhost::window
