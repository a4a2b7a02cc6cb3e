/*
 * Draws a panel of the test host into an RGBA image in software. panelPicture sizes the image,
 * lays the face, passes each shown control to drawControl and then puts the border lines on top;
 * writePanelPicture hands the result to writePng. Shapes and text both end in Canvas, which clips
 * to the image and blends. Text goes through one shared Writer, which decodes UTF-8, takes cached
 * FreeType glyphs and advances by fixed widths; a label with a known icon escape is drawn as a
 * shape instead. Drawing is not passive: asking a custom popup for its entries runs callbacks of
 * the module.
 */
#include "sim/picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sim/opengl_control.h"
#include "sim/panels.h"
#include "sim/png.h"

namespace sim {

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

constexpr Colour kFace{212, 208, 200}, kText{0, 0, 0}, kFrame{96, 96, 96}, kLight{255, 255, 255},
    kWhite{255, 255, 255}, kInfo{224, 222, 218}, kRaised{232, 230, 226}, kTab{176, 172, 166},
    kPressed{150, 170, 200}, kBorder{128, 128, 128};

// Text height in pixels, and the advance of a full-width character; a half-width one advances kEm
// / 2 = 5. These match kWideCharWidth and kCharWidth of panel_rule, so changing one side alone
// would make drawn text disagree with the layout.
constexpr int kEm = 10;

// Draws into an image it does not own, so the image must outlive it. Every method ends in pixel,
// which drops points outside the image, so callers may pass rectangles that stick out of it.
class Canvas {
public:
    explicit Canvas(Image &image) : image_(image) {}

    void pixel(int x, int y, Colour c, int alpha = 255) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height)
            return;
        std::uint8_t *p = image_.at(x, y);
        const std::uint8_t rgb[3] = {c.r, c.g, c.b};
        // Weighted mean of the new colour and the old one; the added 127 makes the division round
        // to nearest. Alpha 255 replaces the old value and 0 keeps it. A black pixel faded with
        // 212 at alpha 128 becomes (212 * 128 + 0 + 127) / 255 = 106.
        for (int i = 0; i < 3; ++i)
            p[i] = std::uint8_t((rgb[i] * alpha + p[i] * (255 - alpha) + 127) / 255);
        p[3] = 255;
    }
    void fill(Rect r, Colour c) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                pixel(x, y, c);
    }
    void frame(Rect r, Colour c) { frame(r, c, c); }
    // Top and left in one colour, bottom and right in another.
    void frame(Rect r, Colour topLeft, Colour bottomRight) {
        // Each loop below tests only one dimension, so without this a box of zero height would
        // still get two rows of pixels.
        if (r.w <= 0 || r.h <= 0)
            return;
        for (int x = r.x; x < r.x + r.w; ++x) {
            pixel(x, r.y, topLeft);
            pixel(x, r.y + r.h - 1, bottomRight);
        }
        // The columns are drawn after the rows and so own the corners: bottom-left ends in the
        // topLeft colour, top-right in the bottomRight one.
        for (int y = r.y; y < r.y + r.h; ++y) {
            pixel(r.x, y, topLeft);
            pixel(r.x + r.w - 1, y, bottomRight);
        }
    }
    // Mixes the face colour about half and half into what is already there, so it has to run after
    // the thing it fades.
    void fade(Rect r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                pixel(x, y, kFace, 128);
    }
    // Copies unscaled from the top-left corner. The smaller size wins in each direction, so a
    // source smaller than r leaves the rest of r as it was. The source's alpha is ignored.
    void blit(const Image &src, Rect r) {
        for (int y = 0; y < std::min(r.h, src.height); ++y)
            for (int x = 0; x < std::min(r.w, src.width); ++x) {
                const std::uint8_t *s = src.at(x, y);
                pixel(r.x + x, r.y + y, {s[0], s[1], s[2]});
            }
    }
    Image &image() { return image_; }

private:
    Image &image_;
};

// UTF-8 to characters; a byte that starts no character stands for itself.
std::vector<char32_t> characters(const std::string &text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character. Such a byte, or a sequence cut off by the end of the text, is passed on as a
        // single character, so the loop still advances.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // Each further byte adds six bits, so E3 81 82 goes 3, 193, 12354, which is U+3042.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

constexpr int kIconWidth = 16;

// A label's icon escape: the byte 3, then "(i:NAME)" or "(i:NAME, VALUE)", then the text.
struct Icon {
    bool known = false;
    std::string name, rest;
    long value = 0;
};

// Splits a leading escape into name, value and following text. A byte 3, "(i:BLOCK8, 255)" and
// "Red" give name BLOCK8, value 255 and rest "Red"; strtol skips the space after the comma.
// Callers must test known first: it stays false for plain text, an unclosed escape or a name
// outside the list below.
Icon iconOf(const std::string &text) {
    Icon icon;
    if (text.size() < 5 || text[0] != '\x03' || text.compare(1, 3, "(i:") != 0)
        return icon;
    const std::size_t close = text.find(')', 4);
    if (close == std::string::npos)
        return icon;
    const std::string inside = text.substr(4, close - 4);
    const std::size_t comma = inside.find(',');
    icon.name = inside.substr(0, comma);
    if (comma != std::string::npos)
        icon.value = std::strtol(inside.c_str() + comma + 1, nullptr, 10);
    icon.rest = text.substr(close + 1);
    icon.known = icon.name == "MIMG_LEFTARROW" || icon.name == "MIMG_RIGHTARROW" ||
                 icon.name == "MIMG_UPARROW" || icon.name == "MIMG_DOWNARROW" || icon.name == "BLOCK8";
    return icon;
}

// The width of a text as drawn: a known icon is 16 pixels.
int drawnWidth(const std::string &text) {
    const Icon icon = iconOf(text);
    return icon.known ? kIconWidth + (icon.rest.empty() ? 0 : 2 + textWidth(icon.rest)) : textWidth(text);
}

// Arrows as filled triangles in a 16 x 20 cell; BLOCK8 a block of the colour its value holds
// (red, blue, green in the low three bytes, from the highest).
void drawIcon(Canvas &canvas, int x, int top, const Icon &icon, Colour colour, Rect clip) {
    auto put = [&](int px, int py, Colour c) {
        if (clip.contains(px, py))
            canvas.pixel(px, py, c);
    };
    if (icon.name == "BLOCK8") {
        // The low byte is green and the middle one blue, so a value of 255 is pure green.
        const Colour c{std::uint8_t(icon.value >> 16), std::uint8_t(icon.value),
                       std::uint8_t(icon.value >> 8)};
        for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 14; ++px)
                put(x + 1 + px, top + 4 + py,
                    px == 0 || py == 0 || px == 13 || py == 11 ? Colour{64, 64, 64} : c);
        return;
    }
    // Rows (or columns) of the triangle grow from the tip: 5 steps, 9 pixels at the base.
    for (int step = 0; step < 5; ++step)
        for (int across = -step; across <= step; ++across) {
            // The tip is step 0 and the base step 4, where across runs from -4 to 4. The final
            // else serves the down arrow, the one known name left, as write calls this for known
            // icons only.
            if (icon.name == "MIMG_LEFTARROW")
                put(x + 5 + step, top + 10 + across, colour);
            else if (icon.name == "MIMG_RIGHTARROW")
                put(x + 10 - step, top + 10 + across, colour);
            else if (icon.name == "MIMG_UPARROW")
                put(x + 8 + across, top + 7 + step, colour);
            else
                put(x + 8 + across, top + 12 - step, colour);
        }
}

// Owns the FreeType library and face, and keeps each glyph after its first use.
class Writer {
public:
    Writer() {
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, standInFontPath(), 0, &face_) == 0)
            FT_Set_Pixel_Sizes(face_, 0, kEm);
        else
            face_ = nullptr;
    }
    ~Writer() {
        // The face goes before the library, because FT_Done_FreeType also destroys the faces still
        // open in it.
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // The width as drawn.
    static int width(const std::string &text) { return drawnWidth(text); }

    // Text from (x, top) on a 20-pixel row, clipped to `clip`; a leading icon escape the host
    // knows is drawn as its icon, the text after it beside it.
    void write(Canvas &canvas, int x, int top, const std::string &text, Colour colour, Rect clip) {
        if (!face_)
            return;
        if (const Icon icon = iconOf(text); icon.known) {
            drawIcon(canvas, x, top, icon, colour, clip);
            // The rest may begin with another escape; it is shorter than the text each time, so
            // the recursion ends.
            write(canvas, x + kIconWidth + 2, top, icon.rest, colour, clip);
            return;
        }
        const int baseline = top + 14;
        for (char32_t c : characters(text)) {
            const Glyph &g = glyph(c);
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col) {
                    // g.top is the distance from the baseline up to the bitmap's first row, so it
                    // is subtracted, and descenders land below the baseline.
                    const int px = x + g.left + col, py = baseline - g.top + row;
                    if (clip.contains(px, py))
                        canvas.pixel(px, py, colour, g.alpha[std::size_t(row * g.width + col)]);
                }
            // The advance comes from the character's range, not from the font, so that text takes
            // the width the layout reserved.
            x += c >= 0x1100 ? kEm : kEm / 2;
        }
    }

private:
    // A glyph's coverage, 0 to 255, row by row without padding, with its offset from the pen
    // position and baseline.
    struct Glyph {
        int width = 0, rows = 0, left = 0, top = 0;
        std::vector<std::uint8_t> alpha;
    };

    // The glyph with light hinting: at this size the full hinter gives an underscore no pixel
    // row, cuts descenders short and turns an "s" into a "z". A glyph of thin strokes only (an
    // underscore: one faint row) is drawn as strong as a full pixel, so that it is seen.
    const Glyph &glyph(char32_t c) {
        auto it = glyphs_.find(c);
        if (it != glyphs_.end())
            return it->second;
        // The entry exists before rendering, so control characters and glyphs that fail to load
        // are cached as blank. References to map entries survive later insertions, so the returned
        // one stays valid.
        Glyph &g = glyphs_[c];
        if (c < 0x20)
            return g;
        g = render(c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
        int most = 0;
        for (std::uint8_t a : g.alpha)
            most = std::max<int>(most, a);
        // Scales faint glyphs up to full strength: with a peak of 80, a coverage of 40 becomes 40
        // * 255 / 80 = 127. Testing for most above 0 keeps blank glyphs from dividing by zero.
        if (most > 0 && most < 160)
            for (std::uint8_t &a : g.alpha)
                a = std::uint8_t(std::min(255, a * 255 / most));
        return g;
    }

    // Copies the bitmap out, since the face's single glyph slot is overwritten by the next load.
    Glyph render(char32_t c, FT_Int32 flags) {
        Glyph g;
        if (FT_Load_Char(face_, c, flags) != 0)
            return g;
        const FT_Bitmap &b = face_->glyph->bitmap;
        g.width = int(b.width), g.rows = int(b.rows);
        g.left = face_->glyph->bitmap_left, g.top = face_->glyph->bitmap_top;
        // Bitmaps the font holds for small sizes are one bit a pixel, eight to a byte.
        const bool mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
        g.alpha.resize(std::size_t(g.width) * std::size_t(g.rows));
        for (int row = 0; row < g.rows; ++row) {
            // Rows are pitch bytes apart, which can differ from the width.
            const unsigned char *line = b.buffer + std::ptrdiff_t(row) * b.pitch;
            for (int col = 0; col < g.width; ++col)
                g.alpha[std::size_t(row * g.width + col)] =
                    mono ? std::uint8_t(((line[col / 8] >> (7 - col % 8)) & 1) * 255) : line[col];
        }
        return g;
    }

    std::map<char32_t, Glyph> glyphs_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

bool isField(const std::string &type) {
#define SIM_FIELD_TYPE(name) name,
    // The macro turns each name of LW_RANGE_CONTROL_TYPES into an array element with its comma, so
    // a type added to that list is drawn as a field too.
    static const char *const kTypes[] = {"EditControl", "NumControl", "NumInfoControl",
                                         LW_RANGE_CONTROL_TYPES(SIM_FIELD_TYPE)};
#undef SIM_FIELD_TYPE
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Draws the label in front, then the value part by type, then the fade. Types with a label width
// of 0 draw their label in their own branch.
void drawControl(Canvas &canvas, Writer &writer, Control &control) {
    const Rect r = control.rect(), hot = control.hot();
    const std::string &type = control.type();
    // An icon label is drawn as its icon.
    const std::string label = iconOf(control.label()).known ? control.label() : control.shownLabel();
    if (control.labelWidth() > 0 && !label.empty())
        writer.write(canvas, r.x + 4, r.y, label, kText, {r.x, r.y, control.labelWidth(), r.h});

    if (type == "OpenGLControl") {
        canvas.blit(openGLPicture(control.handle()), hot);
    } else if (isField(type)) {
        canvas.fill(hot, type == "NumInfoControl" ? kInfo : kWhite);
        canvas.frame(hot, kFrame);
        writer.write(canvas, hot.x + 4, hot.y, control.shownValue(), kText,
                     {hot.x + 1, hot.y + 1, hot.w - 2, hot.h - 2});
    } else if (type == "PopupControl" || type == "CustomPopupControl") {
        canvas.fill(hot, kRaised);
        canvas.frame(hot, kLight, kFrame);
        std::string shown = control.shownValue();
        if (type == "CustomPopupControl") {
            const std::vector<std::string> entries = control.entries();
            const int i = control.intValue();
            // An index outside the entries shows as an empty text.
            shown = i >= 0 && std::size_t(i) < entries.size() ? entries[std::size_t(i)] : "";
        }
        // The clip stops 15 pixels before the right edge and the arrow starts 12 before it, so
        // they never overlap. At a width of 16 or less the clip is empty and only the arrow is
        // left.
        writer.write(canvas, hot.x + 4, hot.y, shown, kText, {hot.x + 1, hot.y + 1, hot.w - 16, hot.h - 2});
        // The arrow: a small downward triangle at the right.
        const int ax = hot.x + hot.w - 12, ay = hot.y + hot.h / 2 - 2;
        // The rows are 8, 6, 4 and 2 pixels wide.
        for (int row = 0; row < 4; ++row)
            for (int col = row; col < 8 - row; ++col)
                canvas.pixel(ax + col, ay + row, kText);
    } else if (type == "TabChoiceControl") {
        const std::vector<std::string> entries = control.entries();
        int x = hot.x;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The text plus 8 pixels on either side, as the layout counts a horizontal chooser:
            // "ab" takes 10 + 16 = 26.
            const int w = textWidth(entries[i]) + 16;
            const Rect tab = {x, hot.y, w, std::min(hot.h, 20)};
            canvas.fill(tab, int(i) == control.intValue() ? kWhite : kTab);
            canvas.frame(tab, kFrame);
            writer.write(canvas, x + 8, hot.y, entries[i], kText, tab);
            x += w;
        }
    } else if (type == "ButtonControl" || type == "BoolButtonControl") {
        const bool on = type == "BoolButtonControl" && control.intValue() != 0;
        canvas.fill(r, on ? kPressed : kRaised);
        canvas.frame(r, on ? kFrame : kLight, on ? kLight : kFrame);
        // A label wider than the button starts left of it, and the clip to r cuts both ends.
        writer.write(canvas, r.x + (r.w - Writer::width(label)) / 2, r.y + (r.h - 20) / 2, label, kText, r);
    } else if (type == "BoolControl") {
        const Rect box = {r.x + 2, r.y + 4, 12, 12};
        canvas.fill(box, kWhite);
        canvas.frame(box, kFrame);
        if (control.intValue())
            canvas.fill({box.x + 3, box.y + 3, 6, 6}, kText);
        writer.write(canvas, r.x + 20, r.y, label, kText, r);
    } else if (type == "BorderControl") {
        canvas.frame(r, kBorder);
        if (!label.empty())
            writer.write(canvas, r.x + 4, r.y, label, kText, r);
    } else if (type == "TextControl") {
        int y = hot.y;
        for (const std::string &line : control.lines()) {
            writer.write(canvas, hot.x, y, line, kText, hot);
            y += 20;
        }
    } else {
        // A type not handled above still shows where it stands.
        canvas.frame(r, kBorder);
    }
    if (control.ghosted())
        canvas.fade(r);
}

// One writer for every picture: its font is opened once and its glyphs are kept.
Writer &writer() {
    // Built at the first text drawn. The face and glyph cache are shared without a lock, so
    // pictures must be drawn by one thread at a time.
    static Writer one;
    return one;
}

} // namespace

Image panelPicture(Panel &panel) {
    const Rect p = panel.rect();
    Image image;
    image.width = std::max(0, p.w);
    image.height = std::max(0, p.h);
    image.rgba.assign(std::size_t(image.width) * image.height * 4, 255);
    Canvas canvas(image);
    canvas.fill({0, 0, image.width, image.height}, kFace);
    for (Control *control : panel.shownControls())
        drawControl(canvas, writer(), *control);
    for (const Panel::Border &b : panel.borders()) {
        const bool sunken = b.indent > 0;
        // A height of 0 means a horizontal line, drawn as two rows, dark over light when sunken.
        if (b.h == 0) {
            canvas.fill({b.x, b.y, b.w, 1}, sunken ? kFrame : kLight);
            canvas.fill({b.x, b.y + 1, b.w, 1}, sunken ? kLight : kFrame);
        } else {
            canvas.frame({b.x, b.y, b.w, b.h}, sunken ? kFrame : kLight, sunken ? kLight : kFrame);
        }
    }
    return image;
}

// Draws into the caller's image, whose pixels must already match its width and height; text beyond
// the edges is cut.
void writeText(Image &image, int x, int top, const std::string &text, const std::uint8_t colour[3]) {
    Canvas canvas(image);
    writer().write(canvas, x, top, text, {colour[0], colour[1], colour[2]},
                   {0, 0, image.width, image.height});
}

// A panel without area gives an empty image, which writePng refuses with an error.
bool writePanelPicture(Panel &panel, const std::string &path, std::string &error) {
    const Image image = panelPicture(panel);
    return writePng(image, path, error);
}

} // namespace sim
