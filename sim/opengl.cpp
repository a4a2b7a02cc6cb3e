/*
 * Draws OpenGL into memory through OSMesa and hands the result out as an image. makeCurrent
 * creates the context on first use, sizes buffer_ and points Mesa at it; drawing lands there until
 * release detaches it, and image copies it out. g_current is process-wide, so at most one surface
 * is current at a time.
 */
#include "sim/opengl.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>
#include <cstring>

#include "sim/gdi.h"

namespace sim {

namespace {

GLSurface *g_current = nullptr;

// Mesa renders on the calling thread, so that drawings are reproducible and a test process
// starts no rasterizer threads.
void configureMesa() {
    static const bool once = [] {
        setenv("LP_NUM_THREADS", "0", 0);
        return true;
    }();
    (void)once;
}

} // namespace

struct GLSurface::Context {
    OSMesaContext mesa = nullptr;
    ~Context() {
        if (mesa)
            OSMesaDestroyContext(mesa);
    }
};

GLSurface::GLSurface() : context_(std::make_unique<Context>()), dc_(gdi::createDeviceContext(this)) {}

GLSurface::~GLSurface() {
    // This comes first because Mesa would otherwise keep a pointer into buffer_, which is freed
    // with the surface.
    if (g_current == this)
        release();
    gdi::destroyDeviceContext(dc_);
}

bool GLSurface::makeCurrent(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    configureMesa();
    if (!context_->mesa) {
        context_->mesa = OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr);
        if (!context_->mesa)
            return false;
    }
    // The same size keeps the old pixels. A new size clears them and may move buffer_, so Mesa
    // gets the pointer only afterwards; 4 x 2 takes 32 bytes.
    if (width != width_ || height != height_) {
        buffer_.assign(std::size_t(width) * height * 4, 0);
        width_ = width;
        height_ = height;
    }
    if (!OSMesaMakeCurrent(context_->mesa, buffer_.data(), GL_UNSIGNED_BYTE, width, height))
        return false;
    glViewport(0, 0, width, height);
    g_current = this;
    return true;
}

void GLSurface::release() {
    // CurrentSurface calls this even when makeCurrent failed, so another surface's context must be
    // left alone.
    if (g_current != this)
        return;
    glFinish();
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    g_current = nullptr;
}

Image GLSurface::image() const {
    Image out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(buffer_.size());
    const std::size_t row = std::size_t(width_) * 4;
    // The buffer's first row is the bottom one: with height 3, output row 0 copies buffer row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out.rgba[std::size_t(y) * row], &buffer_[std::size_t(height_ - 1 - y) * row], row);
    return out;
}

GLSurface *GLSurface::current() { return g_current; }

} // namespace sim

#if defined(__has_feature)
#if __has_feature(address_sanitizer) // clang's way to tell
#define SIM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SIM_ADDRESS_SANITIZER)
// Mesa, and the window system's libraries behind the desktop windows, keep what they allocate
// until the process ends.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libLLVM\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libglfw\nleak:libX11\n"
           "leak:libdrm\nleak:libglapi\nleak:libxcb\n";
}
#endif
