// Pictures of the test host's panels: the panel's size, its controls in the plain look, ghosted
// and hidden controls, the OpenGL control's own pixels, and the PNG written.
#include <gtest/gtest.h>

#include <string>

#include "host/lwgl.h"
#include "host/lwhost.h"
#include "sim/host.h"
#include "sim/panels.h"
#include "sim/picture.h"
#include "sim/png.h"

namespace {

const char *kChoices[] = {"First", "Second", nullptr};

struct PicturePanel {
    sim::Host host;
    LWPanelFuncs *pf = static_cast<LWPanelFuncs *>(host.answer(LWPANELFUNCS_GLOBAL));
    LWPanelID id = pf->create("Pictures");
    sim::Panel *panel = nullptr;

    LWControl *add(const char *type, LWPanControlDesc desc, const char *label, int x, int y) {
        LWControl *c = pf->addControl(id, type, &desc, label);
        LWValue v{};
        v.intv.type = LWT_INTEGER;
        v.intv.value = x;
        c->set(c, CTL_X, &v);
        v.intv.value = y;
        c->set(c, CTL_Y, &v);
        return c;
    }
    void setInt(LWControl *c, int value) {
        LWValue v{};
        v.intv.type = LWT_INTEGER;
        v.intv.value = value;
        c->set(c, CTL_VALUE, &v);
    }
    sim::Image picture() {
        for (sim::Panel *p : host.panels().all())
            if (p->id() == id)
                panel = p;
        return sim::panelPicture(*panel);
    }
};

// Pixels darker than the face: text or frames.
int dark(const sim::Image &image, int x0, int y0, int x1, int y1, int below = 120) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += image.at(x, y)[0] < below;
    return n;
}

bool is(const sim::Image &image, int x, int y, int r, int g, int b) {
    const std::uint8_t *p = image.at(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
}

TEST(SimPicture, ControlsInThePlainLook) {
    PicturePanel t;
    LWPanControlDesc d{};
    d.string = {LWT_STRING, 10};
    LWControl *edit = t.add("EditControl", d, "Name", 0, 0); // label 28 wide, field 58
    LWValue text{};
    char value[] = "Hips";
    text.str = {LWT_STRING, value, sizeof value};
    edit->set(edit, CTL_VALUE, &text);
    d.choice = {LWT_CHOICE, kChoices, 0, 80};
    LWControl *popup = t.add("PopupControl", d, "", 0, 30);
    t.setInt(popup, 1);
    d.area = {LWT_AREA, 60, 20};
    t.add("ButtonControl", d, "Run", 0, 60);
    LWControl *ghost = t.add("ButtonControl", d, "Run", 100, 60);
    ghost->draw(ghost, DR_GHOST);
    LWControl *hidden = t.add("ButtonControl", d, "Gone", 0, 90);
    hidden->draw(hidden, DR_ERASE);
    int w = 200, h = 120;
    t.pf->set(t.id, PAN_W, &w);
    t.pf->set(t.id, PAN_H, &h);
    ASSERT_TRUE(t.pf->open(t.id, PANF_NOBUTT));

    const sim::Image image = t.picture();
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 120);
    EXPECT_TRUE(is(image, 199, 119, 212, 208, 200)); // the face
    EXPECT_GT(dark(image, 0, 0, 28, 20), 10);        // the label "Name"
    EXPECT_TRUE(is(image, 28, 10, 96, 96, 96));      // the field's frame
    EXPECT_TRUE(is(image, 80, 3, 255, 255, 255));    // its white inside
    EXPECT_GT(dark(image, 30, 1, 60, 19), 10);       // its value "Hips"
    EXPECT_GT(dark(image, 1, 31, 60, 49), 15);       // the popup's choice "Second"
    EXPECT_GT(dark(image, 68, 36, 76, 42), 8);       // and its arrow
    // A button, and the same button ghosted: faded halfway into the face, nothing near black.
    const int plain = dark(image, 1, 61, 59, 79), ghosted = dark(image, 101, 61, 159, 79, 60);
    EXPECT_GT(plain, 10);
    EXPECT_EQ(ghosted, 0);
    EXPECT_EQ(dark(image, 0, 90, 60, 110), 0); // the erased one is not drawn
}

TEST(SimPicture, OpenGLControlsShowTheirOwnPixelsAndThePictureIsAPng) {
    PicturePanel t;
    LWPanControlDesc d{};
    d.area = {LWT_AREA, 40, 30};
    LWControl *gl = t.add("OpenGLControl", d, "", 10, 10);
    LWValue v{};
    v.ptr.type = LWT_POINTER;
    v.ptr.ptr = reinterpret_cast<void *>(+[](LWControl *, void *) {
        // Red over the whole window, through the platform's own OpenGL calls.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 1, 0, -1, 1);
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(1, 0);
        glVertex2f(1, 1);
        glVertex2f(0, 1);
        glEnd();
        glFlush();
    });
    gl->set(gl, CTL_USEREVENT, &v);
    ASSERT_TRUE(t.pf->open(t.id, PANF_NOBUTT));
    const sim::Image image = t.picture();
    EXPECT_TRUE(is(image, 10, 10, 255, 0, 0));
    EXPECT_TRUE(is(image, 49, 39, 255, 0, 0));
    EXPECT_TRUE(is(image, 50, 40, 212, 208, 200));

    const std::string path = ::testing::TempDir() + "/sim_picture.png";
    std::string error;
    ASSERT_TRUE(sim::writePanelPicture(*t.panel, path, error)) << error;
    sim::Image back;
    ASSERT_TRUE(sim::readPng(path, back, error)) << error;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.rgba, image.rgba);
}

} // namespace

// Glyphs are drawn whole (an underscore, the parts below the baseline), a known icon escape as
// its icon, and a colour entry as its colour.
TEST(SimPicture, UnderscoresDescendersIconsAndColours) {
    PicturePanel t;
    LWPanControlDesc d{};
    d.string = {LWT_STRING, 20};
    LWControl *edit = t.add("EditControl", d, "", 0, 0);
    LWValue text{};
    char value[] = "__________pg";
    text.str = {LWT_STRING, value, sizeof value};
    edit->set(edit, CTL_VALUE, &text);
    d.area = {LWT_AREA, 20, 20};
    t.add("ButtonControl", d, "\x03(i:MIMG_LEFTARROW)", 0, 30);
    const char *colours[] = {"\x03(i:BLOCK8, 32514080)Red", "White", nullptr};
    d.choice = {LWT_CHOICE, colours, 0, 100};
    t.add("PopupControl", d, "", 0, 60);
    int w = 200, h = 90;
    t.pf->set(t.id, PAN_W, &w);
    t.pf->set(t.id, PAN_H, &h);
    ASSERT_TRUE(t.pf->open(t.id, PANF_NOBUTT));
    const sim::Image image = t.picture();

    // The field's text stands at x 4 on the row, its baseline 14 down: the underscores on or
    // below the baseline, and "p" and "g" reach below it.
    EXPECT_GT(dark(image, 4, 14, 54, 18), 20);
    EXPECT_GT(dark(image, 54, 14, 64, 19, 200), 2);
    // The icon: a triangle, its tip left (column 5 of the cell) and its base right.
    const int tip = dark(image, 3, 30, 8, 50), base = dark(image, 8, 30, 12, 50);
    EXPECT_GT(base, tip);
    EXPECT_GT(tip, 0);
    EXPECT_EQ(dark(image, 13, 31, 19, 49), 0); // no text such as "LEF" after it
    // The colour popup shows its colour's block before the name.
    int red = 0;
    for (int y = 60; y < 80; ++y)
        for (int x = 0; x < 20; ++x)
            red += is(image, x, y, 240, 32, 32);
    EXPECT_GT(red, 50);
    EXPECT_GT(dark(image, 20, 61, 40, 79), 5); // "Red" beside it
}

TEST(SimPicture, ColourSwatchesShowTheColoursTheyName) {
    // The popup texts of the colour list, and the colours the selector paints them in.
    const struct {
        const char *text;
        int r, g, b;
    } cases[] = {
        {"\x03(i:BLOCK8, 16809992)Dark Blue", 0, 8, 128},
        {"\x03(i:BLOCK8, 18903136)Dark Cyan", 32, 96, 112},
        {"\x03(i:BLOCK8, 32567392)Magenda", 240, 96, 240},
        {"\x03(i:BLOCK8, 32514240)Orange", 240, 192, 32},
    };
    for (const auto &c : cases) {
        PicturePanel t;
        LWPanControlDesc d{};
        const char *entries[] = {c.text, nullptr};
        d.choice = {LWT_CHOICE, entries, 0, 100};
        t.add("PopupControl", d, "", 0, 0);
        ASSERT_TRUE(t.pf->open(t.id, PANF_NOBUTT));
        const sim::Image image = t.picture();
        int inside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                inside += is(image, x, y, c.r, c.g, c.b);
        EXPECT_GT(inside, 50) << c.text;
    }
}
