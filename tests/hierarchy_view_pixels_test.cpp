// What the hierarchy view draws, read back from the test host's OpenGL surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "selector/HierarchyView.h"
#include "sim/opengl.h"
#include "support/tree_model.h"

extern "C" unsigned int glGetError(void);
extern "C" unsigned char glIsList(unsigned int list);

namespace {

using support::TreeModel;

constexpr int kWidth = 200, kHeight = 100;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(const sim::Image &image, int x, int y, Rgb want) {
    const std::uint8_t *p = image.at(x, y);
    if (std::abs(p[0] - want.r) <= 1 && std::abs(p[1] - want.g) <= 1 && std::abs(p[2] - want.b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
           << "), not (" << want.r << ", " << want.g << ", " << want.b << ")";
}

bool isBlack(const std::uint8_t *p) { return p[0] < 10 && p[1] < 10 && p[2] < 10; }

int blackIn(const sim::Image &image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += isBlack(image.at(x, y));
    return n;
}

constexpr Rgb kGrey4{102, 102, 102}, kGrey5{128, 128, 128}, kGrey7{179, 179, 179}, kGrey3{77, 77, 77},
    kGrey2{51, 51, 51};
constexpr Rgb kSelectedEven{155, 150, 139}, kSelectedOdd{168, 163, 152};

// "[Top]" with "Hips" below it, "Spine" below that, and a collapsed "arm" holding "hand".
struct PixelTest : ::testing::Test {
    TreeModel model;
    HierarchyView view;
    sim::GLSurface surface;
    TreeModel::Node *top, *hips, *spine, *arm;
    void SetUp() override {
        top = model.add(nullptr, "[Top]");
        hips = model.add(top, "Hips");
        spine = model.add(hips, "Spine");
        arm = model.add(top, "arm", 0);
        model.add(arm, "hand");
        model.attach(view, kWidth, kHeight);
    }
};

sim::Image drawOnce(sim::GLSurface &surface, HierarchyView &view) {
    {
        sim::CurrentSurface current(surface, kWidth, kHeight);
        EXPECT_TRUE(current);
        drawView(view);
    }
    return surface.image();
}

TEST_F(PixelTest, StripesAlternateAndSelectedRowsAreTinted) {
    selectItem(view, spine);
    const sim::Image image = drawOnce(surface, view);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // Right of every label: row 0 even, row 1 odd, row 2 (Spine) selected and even, then the
    // stripes go on below the rows down to the scroll bar.
    EXPECT_TRUE(near(image, 150, 3, kGrey4));
    EXPECT_TRUE(near(image, 150, 14 + 3, kGrey5));
    EXPECT_TRUE(near(image, 150, 28 + 3, kSelectedEven));
    EXPECT_TRUE(near(image, 150, 42 + 3, kGrey5));
    EXPECT_TRUE(near(image, 150, 56 + 3, kGrey4));
    EXPECT_TRUE(near(image, 150, 70 + 3, kGrey5));
    selectItem(view, hips);
    const sim::Image again = drawOnce(surface, view);
    EXPECT_TRUE(near(again, 150, 14 + 3, kSelectedOdd));
}

TEST_F(PixelTest, MarkersTakeTheModelsColourOrTheDefault) {
    hips->hasColour = true;
    hips->colour[0] = 240, hips->colour[1] = 192, hips->colour[2] = 32;
    const sim::Image image = drawOnce(surface, view);
    // Marker centres at (12d - 2, 14i + 7): Hips is a branch (downward triangle), Spine a leaf
    // (square), arm collapsed (rightward triangle).
    EXPECT_TRUE(near(image, 22, 14 + 6, {240, 192, 32}));
    EXPECT_TRUE(near(image, 34, 28 + 7, {205, 205, 205}));
    EXPECT_TRUE(near(image, 22, 42 + 7, {205, 205, 205}));
    // The square is 3 pixels wide: its neighbours 2 pixels out are stripe.
    EXPECT_TRUE(near(image, 37, 28 + 7, kGrey4));
    // The downward triangle is wide at the top and narrow at the bottom.
    EXPECT_TRUE(near(image, 19, 14 + 4, {240, 192, 32}));
    EXPECT_TRUE(near(image, 19, 14 + 12, kGrey5));
    // The rightward triangle is tall at its left and narrows to its tip on the right.
    EXPECT_TRUE(near(image, 17, 42 + 4, {205, 205, 205}));
    EXPECT_TRUE(near(image, 24, 42 + 6, {205, 205, 205}));
    EXPECT_TRUE(near(image, 24, 42 + 3, kGrey5));

    view.itemColour = nullptr;
    EXPECT_TRUE(near(drawOnce(surface, view), 22, 14 + 6, {204, 204, 204}));
}

TEST_F(PixelTest, LabelsDrawInBlackFromTheirCell) {
    const sim::Image image = drawOnce(surface, view);
    // "Hips" at depth 2: four 6-pixel cells from x = 28, on row 1.
    EXPECT_GT(blackIn(image, 28, 14, 52, 28), 20);
    EXPECT_EQ(blackIn(image, 52, 14, 150, 28), 0);
    // Each cell holds its own glyph: "H" fills both sides of its cell, "i" neither edge.
    EXPECT_GT(blackIn(image, 28, 14, 30, 28), 3);
    EXPECT_GT(blackIn(image, 34, 14, 40, 28), 2);
    // Nothing black left of the label.
    EXPECT_EQ(blackIn(image, 0, 14, 28, 28), 0);
}

// Black pixels of row 1 (depth 2, label from x = 28) in cells from .. to - 1.
int blackInCells(const sim::Image &image, int from, int to) {
    return blackIn(image, 28 + 6 * from, 14, 28 + 6 * to, 28);
}

// Labels are UTF-8 and every character draws: a full-width one over two cells, an accented
// one in its cell, one the font lacks as a box, and a byte that is not UTF-8 as a box.
TEST_F(PixelTest, EveryCharacterOfALabelDrawsInItsCells) {
    struct Case {
        const char *label, *without; // the label, and the same label with blanks for the characters
        int from, to;                // the cells those characters take
    } cases[] = {
        {"Hand_L_end_\xe6\x89\x8b", "Hand_L_end_", 11, 13}, // 手
        {"Coud\xc3\xa9", "Coud", 4, 5},                     // é
        {"\xc3\x89paule", " paule", 0, 1},                  // É
        {"ab\xe3\x81\x82\xe3\x81\x84z", "ab    z", 2, 6},   // あい
        {"x\xe0\xb8\x81y", "x y", 1, 2},                    // ก, not in the font
        {"x\xffy", "x y", 1, 2},                            // not UTF-8
    };
    for (const Case &c : cases) {
        hips->label = c.without;
        layoutView(view);
        const sim::Image without = drawOnce(surface, view);
        hips->label = c.label;
        layoutView(view);
        const sim::Image with = drawOnce(surface, view);
        const int cells = c.to - c.from;
        EXPECT_GT(blackInCells(with, c.from, c.to), 4 * cells) << c.label;
        EXPECT_EQ(blackInCells(with, c.to, 30), blackInCells(without, c.to, 30)) << c.label;
        EXPECT_EQ(blackInCells(with, 0, c.from), blackInCells(without, 0, c.from)) << c.label;
        EXPECT_EQ(blackInCells(without, c.from, c.to), 0) << c.label;
    }
}

// A character the font lacks draws the stand-in box: its outline, hollow inside.
TEST_F(PixelTest, ACharacterTheFontLacksDrawsABox) {
    hips->label = "\xe0\xb8\x81"; // ก
    layoutView(view);
    const sim::Image image = drawOnce(surface, view);
    int left = 0, inside = 0;
    for (int y = 14; y < 28; ++y) {
        left += isBlack(image.at(29, y));
        inside += blackIn(image, 30, y, 32, y + 1);
    }
    EXPECT_GE(left, 6);
    EXPECT_EQ(inside, 4); // the top and bottom edges only
}

// A character whose glyph the platform does not make draws nothing; the next keeps its cell,
// and the glyph is not asked for again.
TEST_F(PixelTest, AGlyphThePlatformDoesNotMakeIsSkipped) {
    sim::refuseGlyphs({U'\u624b'});
    hips->label = "a\xe6\x89\x8b"
                  "b"; // a手b
    layoutView(view);
    drawOnce(surface, view);
    const sim::Image image = drawOnce(surface, view);
    EXPECT_GT(blackInCells(image, 0, 1), 3);
    EXPECT_EQ(blackInCells(image, 1, 3), 0);
    EXPECT_GT(blackInCells(image, 3, 4), 3);
    int asked = 0;
    for (const sim::GlyphRequest &r : sim::glyphRequests())
        asked += r.first == 0x624b;
    EXPECT_EQ(asked, 1);
}

// Each character's list is made once, on its first draw, in one font for the whole draw.
TEST_F(PixelTest, GlyphListsAreMadeOncePerCharacter) {
    hips->label = "\xe6\x89\x8b\xe6\x89\x8b"
                  "Hips\xe6\x89\x8b"; // 手手Hips手
    layoutView(view);
    const std::size_t fonts = sim::fontRequests().size(), glyphs = sim::glyphRequests().size();
    drawOnce(surface, view);
    // "[Top]", "手手Hips手", "Spine", "arm": [ T o p ] 手 H i S n e a r m ("hand" is hidden).
    std::set<unsigned long> asked;
    for (std::size_t i = glyphs; i < sim::glyphRequests().size(); ++i) {
        const sim::GlyphRequest &r = sim::glyphRequests()[i];
        EXPECT_EQ(r.count, 1u);
        EXPECT_TRUE(r.made);
        EXPECT_TRUE(asked.insert(r.first).second) << r.first;
    }
    EXPECT_EQ(asked, (std::set<unsigned long>{'[', 'T', 'o', 'p', ']', 0x624b, 'H', 'i', 's', 'S', 'n', 'e',
                                              'a', 'r', 'm'}));
    EXPECT_EQ(view.glyphs.lists(), asked.size());
    EXPECT_EQ(sim::fontRequests().size(), fonts + 1);

    // A new character later makes its own list only.
    spine->label = "Spine\xc3\xa9";
    const std::size_t before = sim::glyphRequests().size();
    drawOnce(surface, view);
    ASSERT_EQ(sim::glyphRequests().size(), before + 1);
    EXPECT_EQ(sim::glyphRequests().back().first, 0xe9u);
}

// The lists go with the view: deleted when it goes while their context is current.
TEST(HierarchyViewPixels, GlyphListsAreDeletedWithTheView) {
    TreeModel model;
    sim::GLSurface surface;
    auto view = std::make_unique<HierarchyView>();
    model.add(nullptr, "[Top] \xe6\x89\x8b");
    model.attach(*view, kWidth, kHeight);
    const std::size_t first = sim::glyphRequests().size();
    sim::CurrentSurface current(surface, kWidth, kHeight);
    ASSERT_TRUE(current);
    drawView(*view);
    std::vector<unsigned> lists;
    for (std::size_t i = first; i < sim::glyphRequests().size(); ++i)
        lists.push_back(unsigned(sim::glyphRequests()[i].listBase));
    ASSERT_EQ(lists.size(), 7u);
    for (unsigned list : lists)
        EXPECT_TRUE(glIsList(list)) << list;
    view.reset();
    for (unsigned list : lists)
        EXPECT_FALSE(glIsList(list)) << list;
}

TEST_F(PixelTest, ConnectorsAreDottedLinesToEachChild) {
    const sim::Image image = drawOnce(surface, view);
    // From "[Top]" (x = 10) down to its last child "arm" (row 3), and across to each child's
    // marker; the pattern leaves every other pixel.
    auto dark = [&](int x, int y) { return near(image, x, y, kGrey2) == true; };
    int on = 0, off = 0, runs = 0;
    for (int x = 11; x < 19; ++x) {
        const bool d = dark(x, 20) || dark(x, 21);
        on += d;
        off += !d;
        runs += d && x > 11 && (dark(x - 1, 20) || dark(x - 1, 21));
    }
    EXPECT_GE(on, 3);
    EXPECT_GE(off, 3);
    EXPECT_EQ(runs, 0);
    int vertical = 0;
    for (int y = 10; y < 49; ++y)
        vertical += dark(9, y) || dark(10, y);
    EXPECT_GE(vertical, 15);
    EXPECT_LE(vertical, 25);
    // "arm" is collapsed: no connector below it.
    for (int y = 52; y < 80; ++y)
        EXPECT_FALSE(dark(22, y) || dark(21, y)) << y;
}

TEST_F(PixelTest, ScrollBarsFrameTheViewWithThumbsAndCorner) {
    const sim::Image image = drawOnce(surface, view);
    // Content fits: each thumb fills its bar.
    EXPECT_TRUE(near(image, 100, kHeight - 6, kGrey7));
    EXPECT_TRUE(near(image, kWidth - 6, 50, kGrey7));
    EXPECT_TRUE(near(image, kWidth - 6, kHeight - 6, kGrey2));

    for (int i = 0; i < 30; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view);
    const sim::Image scrolled = drawOnce(surface, view);
    // Content of 34 rows: a short thumb at the top of the track, the rest track colour.
    const int thumb = view.vThumbLength / 8;
    EXPECT_TRUE(near(scrolled, kWidth - 6, thumb - 2, kGrey7));
    EXPECT_TRUE(near(scrolled, kWidth - 6, thumb + 2, kGrey3));
}

TEST_F(PixelTest, ScrollingMovesTheRowsUp) {
    for (int i = 0; i < 30; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view);
    selectItem(view, hips);
    view.vOffset = 14 * 8;
    layoutView(view);
    ASSERT_GE(view.vOffset / 8, 13); // the offset follows the thumb's whole eighths
    ASSERT_LE(view.vOffset / 8, 14);
    const sim::Image image = drawOnce(surface, view);
    EXPECT_TRUE(near(image, 150, 3, kSelectedOdd)); // row 1 at the top
}

// Far down a tall tree the rows of the offset are drawn whole, and the connector from "[Top]",
// whose row lies far above the view, still runs down through it to its children.
TEST_F(PixelTest, FarDownATallTreeTheViewShowsItsRowsAndTheLinesThatCrossIt) {
    for (int i = 0; i < 300; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view);
    view.vOffset = 150 * 14 * 8;
    layoutView(view);
    const int offset = view.vOffset / 8, row = offset / 14 + 2; // a row wholly in the view
    ASSERT_GT(row, 100);
    selectItem(view, view.rowItems[std::uint32_t(row)]);
    const sim::Image image = drawOnce(surface, view);
    const int y = row * 14 - offset;
    EXPECT_TRUE(near(image, 150, y + 2, row % 2 ? kSelectedOdd : kSelectedEven));
    EXPECT_GT(blackIn(image, 28, y, 60, y + 14), 5); // its label
    auto dark = [&](int x, int yy) { return near(image, x, yy, kGrey2) == true; };
    int vertical = 0, across = 0;
    for (int yy = 0; yy < kHeight - 12; ++yy)
        vertical += dark(9, yy) || dark(10, yy);
    for (int x = 11; x < 19; ++x)
        across += dark(x, y + 7) || dark(x, y + 6);
    EXPECT_GE(vertical, 30); // dotted: every other pixel of the 88
    EXPECT_GE(across, 3);
}

TEST_F(PixelTest, FontListsAreBuiltOncePerDeviceContext) {
    const std::size_t before = sim::fontRequests().size();
    drawOnce(surface, view);
    drawOnce(surface, view);
    ASSERT_EQ(sim::fontRequests().size(), before + 1);
    const sim::FontRequest &font = sim::fontRequests().back();
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.width, 6);
    EXPECT_EQ(font.weight, 100);
    EXPECT_EQ(font.charSet, 128u);
    EXPECT_EQ(font.outPrecision, 7u);
    EXPECT_EQ(font.quality, 4u);
    EXPECT_EQ(font.faceName, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ ゴシック
    EXPECT_EQ(view.deviceContext, surface.deviceContext());

    // Another window: the lists are built again in its context, and its labels draw.
    sim::GLSurface other;
    const sim::Image image = drawOnce(other, view);
    EXPECT_EQ(sim::fontRequests().size(), before + 2);
    EXPECT_GT(blackIn(image, 28, 14, 52, 28), 20);
}

bool isWhite(const std::uint8_t *p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }

// A blank glyph's list moves the raster position by its cell, as a drawn one does, and building
// the lists raises no OpenGL error: text drawn from one position keeps its glyphs apart.
TEST(HierarchyViewPixels, BlankGlyphsOfTheFontListsAdvance) {
    sim::GLSurface surface;
    {
        sim::CurrentSurface current(surface, kWidth, kHeight);
        ASSERT_TRUE(current);
        HDC dc = wglGetCurrentDC();
        HFONT font = CreateFontA(12, 6, 0, 0, 100, 0, 0, 0, SHIFTJIS_CHARSET, 7, 0, 4, 0,
                                 "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
        ASSERT_NE(font, nullptr);
        HGDIOBJ previous = SelectObject(dc, font);
        constexpr unsigned kBase = 1000;
        ASSERT_NE(wglUseFontBitmapsW(dc, 0, 128, kBase), 0);
        EXPECT_EQ(glGetError(), 0u);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glRasterPos2f(10, 30);
        // Two control codes, each a blank cell of 6 pixels, then "H".
        for (unsigned code : {0x7Fu, 0x01u, unsigned('H')})
            glCallList(kBase + code);
        glFlush();
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    const sim::Image image = surface.image();
    int before = 0, inThirdCell = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 0; x < 34; ++x)
            (x < 22 ? before : inThirdCell) += isWhite(image.at(x, y));
    EXPECT_EQ(before, 0);
    EXPECT_GT(inThirdCell, 5);
}

TEST(HierarchyViewPixels, WithoutADeviceContextNothingIsDrawn) {
    TreeModel model;
    HierarchyView view;
    model.add(nullptr, "[Top]");
    model.attach(view, kWidth, kHeight);
    const std::size_t before = sim::fontRequests().size();
    drawView(view); // no context current
    EXPECT_EQ(view.deviceContext, nullptr);
    EXPECT_EQ(sim::fontRequests().size(), before);
}

} // namespace
