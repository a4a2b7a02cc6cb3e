// The test host's OpenGL: an offscreen Mesa context standing for the window of an OpenGL
// control, with the window's device context, and the fonts that can be selected into it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/lwgl.h"

namespace sim {

// RGBA pixels, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t *at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
    std::uint8_t *at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

class GLSurface {
public:
    GLSurface();
    ~GLSurface();
    GLSurface(const GLSurface &) = delete;
    GLSurface &operator=(const GLSurface &) = delete;

    // Makes the context current over a width x height image (kept from one call to the next
    // while the size stays) and the surface's device context the current one. False when Mesa
    // gives no context.
    bool makeCurrent(int width, int height);
    // Finishes drawing; afterwards no context is current.
    void release();

    HDC deviceContext() const { return dc_; }
    // What was drawn so far, top row first.
    Image image() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // The surface whose context is current, or null.
    static GLSurface *current();

private:
    struct Context;
    std::unique_ptr<Context> context_;
    HDC dc_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> buffer_; // bottom row first, as Mesa draws it
};

// Runs a drawing with the surface current, and releases it after.
class CurrentSurface {
public:
    CurrentSurface(GLSurface &surface, int width, int height) : surface_(surface) {
        ok_ = surface.makeCurrent(width, height);
    }
    ~CurrentSurface() { surface_.release(); }
    explicit operator bool() const { return ok_; }

private:
    GLSurface &surface_;
    bool ok_;
};

// A font request as the module made it.
struct FontRequest {
    int height = 0, width = 0, weight = 0;
    unsigned long charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName; // bytes as given, in the system code page
};

// Every CreateFontA request of the process, in order.
const std::vector<FontRequest> &fontRequests();

// A glyph-list request (wglUseFontBitmapsW) as the module made it, and whether lists were made.
struct GlyphRequest {
    unsigned long first = 0, count = 0, listBase = 0;
    bool made = false;
};

// Every glyph-list request of the process, in order.
const std::vector<GlyphRequest> &glyphRequests();

// Makes the glyph-list call fail for a request holding any of these characters, as the
// platform's may.
void refuseGlyphs(std::set<char32_t> characters);

// The font file that stands in for every requested face: IPA Gothic.
const char *standInFontPath();

} // namespace sim
