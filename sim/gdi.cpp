// Device contexts, fonts and bitmap font lists. Every face the module asks for is drawn with
// IPA Gothic (Debian's fonts-ipafont-gothic), a Japanese gothic face whose half-width glyphs
// are half its em, as the requested face's are. Codes are Unicode characters: control codes
// draw nothing but still move one cell, and a character the face lacks draws a hollow box of
// one cell, the stand-in glyph.
#include "sim/gdi.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "sim/opengl.h"
#include "sim/validator.h"

struct HDC__ {
    sim::GLSurface *surface = nullptr;
    HFONT font = nullptr;
};

struct HFONT__ {
    sim::FontRequest request;
};

namespace sim {

namespace {

// The font a device context starts with.
HFONT__ g_systemFont{{16, 8, 400, 0, 0, 0, 0, 0, "System"}};

struct Registry {
    std::set<HDC> dcs;
    std::map<HFONT, std::unique_ptr<HFONT__>> fonts;
    std::vector<FontRequest> requests;
    std::vector<GlyphRequest> glyphRequests;
    std::set<char32_t> refusedGlyphs;
};

Registry &registry() {
    static Registry r;
    return r;
}

bool knownFont(HGDIOBJ object) {
    auto *font = static_cast<HFONT>(object);
    return font == &g_systemFont || registry().fonts.count(font) != 0;
}

class FaceLibrary {
public:
    ~FaceLibrary() {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    // The stand-in face, loaded once; null when the font file is missing.
    FT_Face face() {
        if (!tried_) {
            tried_ = true;
            if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, standInFontPath(), 0, &face_) != 0)
                face_ = nullptr;
        }
        return face_;
    }

private:
    bool tried_ = false;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

FaceLibrary &faces() {
    static FaceLibrary library;
    return library;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The stand-in glyph: a hollow box filling one cell but for a pixel on each side, and its
// top rows below the cell's top, standing on the baseline.
void compileBox(int cellWidth, int ascent) {
    const int width = std::max(cellWidth - 2, 1), height = std::max(ascent - 1, 2);
    const int rowBytes = (width + 7) / 8;
    std::vector<GLubyte> bits(std::size_t(rowBytes) * height, 0);
    auto set = [&](int x, int y) { bits[std::size_t(y) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8)); };
    for (int x = 0; x < width; ++x)
        set(x, 0), set(x, height - 1);
    for (int y = 0; y < height; ++y)
        set(0, y), set(width - 1, y);
    glBitmap(width, height, -1, 0, GLfloat(cellWidth), 0, bits.data());
}

// One display list: the glyph as a bitmap whose origin is on the baseline at the raster position.
void compileGlyph(FT_Face face, unsigned list, char32_t character, int cellWidth, int ascent) {
    glNewList(list, GL_COMPILE);
    const FT_GlyphSlot slot = face->glyph;
    if (!isControl(character) && FT_Get_Char_Index(face, character) == 0) {
        compileBox(cellWidth, ascent);
    } else if (!isControl(character) &&
               FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0 &&
               slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        const FT_Bitmap &bitmap = slot->bitmap;
        const int rowBytes = (int(bitmap.width) + 7) / 8;
        std::vector<GLubyte> bits(std::size_t(rowBytes) * bitmap.rows + 1);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const unsigned char *source = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            for (int b = 0; b < rowBytes; ++b)
                bits[std::size_t(bitmap.rows - 1 - y) * rowBytes + b] = source[b];
        }
        glBitmap(GLsizei(bitmap.width), GLsizei(bitmap.rows), GLfloat(-slot->bitmap_left),
                 GLfloat(int(bitmap.rows) - slot->bitmap_top), GLfloat(slot->advance.x >> 6), 0, bits.data());
    } else {
        // One clear pixel, not a null bitmap: Mesa raises GL_OUT_OF_MEMORY while compiling a
        // null one, and the list then does not move the raster position.
        static const GLubyte kClear[1] = {0};
        glBitmap(1, 1, 0, 0, GLfloat(cellWidth), 0, kClear);
    }
    glEndList();
}

} // namespace

const std::vector<FontRequest> &fontRequests() { return registry().requests; }

const std::vector<GlyphRequest> &glyphRequests() { return registry().glyphRequests; }

void refuseGlyphs(std::set<char32_t> characters) { registry().refusedGlyphs = std::move(characters); }

const char *standInFontPath() { return "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"; }

namespace gdi {

HDC createDeviceContext(GLSurface *surface) {
    HDC dc = new HDC__{surface, &g_systemFont};
    registry().dcs.insert(dc);
    return dc;
}

void prepare() { registry(); }

void destroyDeviceContext(HDC dc) {
    registry().dcs.erase(dc);
    delete dc;
}

} // namespace gdi

} // namespace sim

using sim::g_systemFont;
using sim::knownFont;
using sim::registry;

extern "C" HDC wglGetCurrentDC(void) {
    sim::GLSurface *surface = sim::GLSurface::current();
    return surface ? surface->deviceContext() : nullptr;
}

extern "C" HFONT CreateFontA(int height, int width, int, int, int weight, unsigned long, unsigned long,
                             unsigned long, unsigned long charSet, unsigned long outPrecision,
                             unsigned long clipPrecision, unsigned long quality, unsigned long pitchAndFamily,
                             const char *faceName) {
    sim::FontRequest request{height,  width,          weight,
                             charSet, outPrecision,   clipPrecision,
                             quality, pitchAndFamily, faceName ? faceName : ""};
    registry().requests.push_back(request);
    auto font = std::make_unique<HFONT__>(HFONT__{request});
    HFONT handle = font.get();
    registry().fonts.emplace(handle, std::move(font));
    return handle;
}

extern "C" HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!registry().dcs.count(dc) || !knownFont(object)) {
        sim::validator::misuse("SelectObject was given a device context or font the host never gave out");
        return nullptr;
    }
    HFONT previous = dc->font;
    dc->font = static_cast<HFONT>(object);
    return previous;
}

extern "C" int DeleteObject(HGDIOBJ object) {
    auto *font = static_cast<HFONT>(object);
    if (font == &g_systemFont)
        return 1;
    auto it = registry().fonts.find(font);
    if (it == registry().fonts.end()) {
        sim::validator::misuse("DeleteObject was given an object the host never gave out");
        return 0;
    }
    for (HDC dc : registry().dcs) {
        if (dc->font == font) {
            sim::validator::misuse("DeleteObject was given a font still selected into a device context");
            return 0;
        }
    }
    registry().fonts.erase(it);
    return 1;
}

extern "C" int wglUseFontBitmapsW(HDC dc, unsigned long first, unsigned long count, unsigned long listBase) {
    if (!registry().dcs.count(dc)) {
        sim::validator::misuse("wglUseFontBitmapsW was given a device context the host never gave out");
        return 0;
    }
    if (sim::GLSurface::current() != dc->surface) {
        sim::validator::misuse(
            "wglUseFontBitmapsW was called for a device context whose OpenGL context is not current");
        return 0;
    }
    registry().glyphRequests.push_back({first, count, listBase, false});
    FT_Face face = sim::faces().face();
    if (!face || first > 0x10FFFF || count > 0x110000 - first)
        return 0;
    for (unsigned long i = 0; i < count; ++i)
        if (registry().refusedGlyphs.count(char32_t(first + i)))
            return 0;
    const sim::FontRequest &font = dc->font->request;
    // A positive height is the cell's (ascent and descent), a negative one the em's.
    const int cell = font.height != 0 ? std::abs(font.height) : 16;
    const long span = face->ascender - face->descender;
    FT_UInt emY =
        font.height > 0 && span > 0 ? FT_UInt(cell * long(face->units_per_EM) / span) : FT_UInt(cell);
    const int cellWidth = font.width > 0 ? font.width : int(emY / 2);
    const int ascent = span > 0 ? int(cell * face->ascender / span) : cell;
    if (FT_Set_Pixel_Sizes(face, FT_UInt(2 * cellWidth), emY) != 0)
        return 0;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    for (unsigned long i = 0; i < count; ++i)
        sim::compileGlyph(face, unsigned(listBase + i), char32_t(first + i), cellWidth, ascent);
    glPopClientAttrib();
    registry().glyphRequests.back().made = true;
    return 1;
}
