// The selector through the test host as a user meets it: the command opens its panel, the
// OpenGL control shows the tree, clicks select skelegons in the mesh, the panel follows a
// resize, the context menu opens the other tools, "Sync" and the other panels' changes rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "module/CustomNodel.h"
#include "registry/CSkgPanelRegistry.h"
#include "renamer/MST_CSkgRenamePanel.h"
#include "sim/context_menu.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/opengl_control.h"
#include "sim/panels.h"

namespace {

using Names = std::vector<std::string>;

std::vector<int> heard;
int otherPanel;

// Layer 1 "Body" with Hips > Spine > Chest and Hips > Leg; layer 3 "Arms" with Arm (red);
// weight maps "Hips" and "Arm".
sim::Object rig() {
    sim::Object o;
    o.filename = "/objects/rig.lwo";
    o.addLayer(0, "Body");
    o.addLayer(2, "Arms");
    const std::uint32_t p0 = o.addPoint(0, {0, 0, 0}), p1 = o.addPoint(0, {0, 1, 0}),
                        p2 = o.addPoint(0, {0, 2, 0}), p3 = o.addPoint(0, {0, 3, 0}),
                        p4 = o.addPoint(0, {1, -1, 0});
    o.addSkelegonBetween(0, p0, p1, "Hips");
    o.addSkelegonBetween(0, p1, p2, "Spine");
    o.addSkelegonBetween(0, p2, p3, "Chest");
    o.addSkelegonBetween(0, p1, p4, "Leg");
    const std::size_t arm = o.addSkelegon(2, {1, 2, 0}, {2, 2, 0}, "Arm");
    o.setTag(arm, sim::fourcc("COLR"), "Red");
    o.weightMap("Hips");
    o.weightMap("Arm");
    return o;
}

struct SelectorPanelTest : ::testing::Test {
    sim::Host host;
    sim::Modeler &modeler = host.modeler();
    sim::Module module{&_mod_descrip};
    sim::Panels &panels = host.panels();
    sim::Panel *panel = nullptr;
    sim::Control *gl = nullptr;

    void SetUp() override {
        heard.clear();
        modeler.add(rig());
        open();
        CSkgPanelRegistry::instance().add(&otherPanel,
                                          [](void *, PanelChange code) { heard.push_back(int(code)); });
    }
    void TearDown() override {
        CSkgPanelRegistry::instance().remove(&otherPanel);
        EXPECT_FALSE(modeler.editOpen());
    }
    void open() {
        ASSERT_EQ(module.activate(host, "VX:SkelegonSelector"), AFUNC_OK);
        std::string error;
        panel = panels.findOpen("VX:SkelegonSelector", error);
        ASSERT_NE(panel, nullptr) << error;
        for (const auto &c : panel->controls())
            if (c->type() == "OpenGLControl")
                gl = c.get();
        ASSERT_NE(gl, nullptr);
    }
    // A press and release of the button at a point of the view.
    void click(int x, int y, int buttons = MOUSE_LEFT, int keys = 0) {
        const sim::Rect hot = gl->hot();
        panels.mouseButton(*panel, MOUSE_DOWN | buttons | keys, hot.x + x, hot.y + y);
        panels.mouseButton(*panel, buttons | keys, hot.x + x, hot.y + y);
    }
    // The point of row r's label in the view (rows are 14 pixels, depth d indents 12).
    static int rowY(int r) { return 14 * r + 7; }
    static int labelX(int depth) { return 12 * depth + 14; }
    Names selectedInMesh() {
        Names out;
        const sim::Object &o = *modeler.current();
        for (std::size_t i = 0; i < o.polygons.size(); ++i)
            if (o.polygons[i].type == sim::kBone && (o.polygons[i].flags & sim::kSelected))
                out.push_back(o.tags(i).at(sim::kBone));
        return out;
    }
    sim::Image picture() { return sim::openGLPicture(gl->handle()); }
};

bool rgbNear(const std::uint8_t *p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 1 && std::abs(p[1] - g) <= 1 && std::abs(p[2] - b) <= 1;
}

TEST_F(SelectorPanelTest, OpensResizableWithItsControlsLaidOut) {
    EXPECT_EQ(panel->title(), "VX:SkelegonSelector(1.20) ");
    EXPECT_EQ(panel->openFlags(), PANF_NOBUTT | PANF_RESIZE);
    EXPECT_EQ(panel->rect().w, 290);
    EXPECT_EQ(panel->rect().h, 567);
    EXPECT_EQ(panel->minWidth(), 250);
    EXPECT_EQ(panel->minHeight(), 87);
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    EXPECT_EQ(gl->hot(), (sim::Rect{5, 5, 280, 512}));
    EXPECT_EQ(sync->rect().x, 90);
    EXPECT_EQ(sync->rect().y, 532);
    EXPECT_EQ(sync->rect().w, 80);
    EXPECT_EQ(panel->shownControls().size(), 3u);
}

TEST_F(SelectorPanelTest, TheViewShowsTheTreeInItsColours) {
    const sim::Image image = picture();
    ASSERT_EQ(image.width, 280);
    ASSERT_EQ(image.height, 512);
    // Rows: [Top], [Layer1]:Body, Hips, Leg, Spine, Chest, [Layer3]:Arms, Arm, [WMaps].
    EXPECT_TRUE(rgbNear(image.at(10, 7), 240, 240, 240));          // "[Top]": White
    EXPECT_TRUE(rgbNear(image.at(22, 21), 240, 192, 32));          // a layer: Orange
    EXPECT_TRUE(rgbNear(image.at(34, rowY(7)), 240, 32, 32));      // Arm: Red
    EXPECT_TRUE(rgbNear(image.at(22, rowY(8) - 1), 32, 160, 240)); // "[WMaps]": Blue, collapsed
    EXPECT_TRUE(rgbNear(image.at(200, 3), 102, 102, 102));         // even stripe
    EXPECT_TRUE(rgbNear(image.at(200, 17), 128, 128, 128));        // odd stripe
    int black = 0;
    for (int y = 28; y < 42; ++y)
        for (int x = 40; x < 64; ++x)
            black += rgbNear(image.at(x, y), 0, 0, 0);
    EXPECT_GT(black, 20); // "Hips"
}

TEST_F(SelectorPanelTest, ClicksSelectSkelegonsInTheMesh) {
    click(labelX(3), rowY(2)); // Hips
    EXPECT_EQ(selectedInMesh(), (Names{"Hips"}));
    EXPECT_EQ(heard, (std::vector<int>{0}));
    click(labelX(4), rowY(4), MOUSE_LEFT, MOUSE_CTRL); // and Spine
    EXPECT_EQ(selectedInMesh(), (Names{"Hips", "Spine"}));
    click(labelX(2), rowY(1), MOUSE_LEFT, MOUSE_ALT); // the whole first layer
    EXPECT_EQ(selectedInMesh(), (Names{"Hips", "Spine", "Chest", "Leg"}));
    // The selected rows are tinted in the view.
    EXPECT_TRUE(rgbNear(picture().at(200, rowY(2)), 155, 150, 139));
}

TEST_F(SelectorPanelTest, SelectingTopAloneSelectsNoSkelegon) {
    click(labelX(3), rowY(2));
    click(labelX(1), rowY(0));
    EXPECT_TRUE(selectedInMesh().empty());
}

TEST_F(SelectorPanelTest, AMiddleButtonChangesNothing) {
    click(labelX(3), rowY(2));
    heard.clear();
    click(labelX(4), rowY(4), MOUSE_MIDDLE);
    EXPECT_EQ(selectedInMesh(), (Names{"Hips"}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(SelectorPanelTest, ClicksOutsideTheViewAreIgnored) {
    click(labelX(3), rowY(2));
    panels.mouseButton(*panel, MOUSE_DOWN | MOUSE_LEFT, 100, 540); // on the border, below the view
    panels.mouseButton(*panel, MOUSE_LEFT, 100, 540);
    EXPECT_EQ(selectedInMesh(), (Names{"Hips"}));
}

TEST_F(SelectorPanelTest, ResizingLaysTheControlsOutAgainDownToTheMinimum) {
    panels.resize(*panel, 400, 300);
    EXPECT_EQ(gl->hot(), (sim::Rect{5, 5, 390, 245}));
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    EXPECT_EQ(sync->rect().y, 265);
    EXPECT_EQ(picture().width, 390);
    EXPECT_EQ(picture().height, 245);
    panels.resize(*panel, 100, 50);
    EXPECT_EQ(panel->rect().w, 250);
    EXPECT_EQ(panel->rect().h, 87);
    EXPECT_EQ(gl->hot(), (sim::Rect{5, 5, 240, 32}));
}

TEST_F(SelectorPanelTest, DraggingTheScrollBarScrollsTheView) {
    panels.resize(*panel, 290, 100); // 45 pixels of view: the rows need scrolling
    const sim::Rect hot = gl->hot();
    const std::uint8_t before = picture().at(200, 3)[0];
    panels.mouseButton(*panel, MOUSE_DOWN | MOUSE_LEFT, hot.x + hot.w - 6, hot.y + 2);
    panels.mouseMove(*panel, MOUSE_DOWN | MOUSE_LEFT, hot.x + hot.w - 6, hot.y + 9);
    panels.mouseButton(*panel, MOUSE_LEFT, hot.x + hot.w - 6, hot.y + 9);
    // Scrolled by whole pixels: the first visible stripe changed.
    EXPECT_NE(picture().at(200, 3)[0], before);
}

TEST_F(SelectorPanelTest, TheMenuOpensThePropertyEditor) {
    click(labelX(3), rowY(2));
    host.contextMenus().chooseNext("skgProp");
    click(labelX(4), rowY(4), MOUSE_RIGHT);
    ASSERT_EQ(host.contextMenus().shown().size(), 1u);
    EXPECT_EQ(host.contextMenus().shown()[0].entries, (Names{"--", "rename", "skgProp"}));
    EXPECT_EQ(host.contextMenus().shown()[0].width, 200);
    std::string error;
    EXPECT_NE(panels.findOpen("VX:SkelegonProperty", error), nullptr) << error;
    EXPECT_EQ(selectedInMesh(), (Names{"Hips"})); // the right click left the selection
}

TEST_F(SelectorPanelTest, TheMenuOpensTheSecondRenamer) {
    host.contextMenus().chooseNext("rename");
    click(labelX(3), rowY(2), MOUSE_RIGHT);
    std::string error;
    EXPECT_NE(panels.findOpen("VX:SkelegonRenamer", error), nullptr) << error;
    EXPECT_TRUE(selectorRenamePanel().open);
    EXPECT_EQ(panels.openPanels().size(), 2u);
}

TEST_F(SelectorPanelTest, NoChoiceOrTheSeparatorDoesNothing) {
    for (const char *choice : {"", "--"}) {
        if (*choice)
            host.contextMenus().chooseNext(choice);
        click(labelX(3), rowY(2), MOUSE_RIGHT);
    }
    EXPECT_EQ(host.contextMenus().shown().size(), 2u);
    EXPECT_EQ(panels.openPanels().size(), 1u);
}

TEST_F(SelectorPanelTest, SyncShowsNamesChangedInTheMesh) {
    modeler.current()->setTag(1, sim::kBone, "Abdomen"); // was Spine
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    ASSERT_TRUE(panels.press(*sync, error)) << error;
    EXPECT_EQ(heard, (std::vector<int>{5}));
    // Hips' children re-sorted: Abdomen before Leg.
    click(labelX(4), rowY(3));
    EXPECT_EQ(selectedInMesh(), (Names{"Abdomen"}));
}

// Names are UTF-8 whatever the system's code page: "Spine手" shows the same 手 on a Japanese
// system as elsewhere.
TEST_F(SelectorPanelTest, ANameShowsEveryCharacterWhateverTheCodePage) {
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    auto afterSpine = [&] {
        // Row 4, depth 4: "Spine" in the five cells from x = 52; the black pixels of the
        // three cells after them.
        const sim::Image image = picture();
        std::vector<bool> black;
        for (int y = 56; y < 70; ++y)
            for (int x = 82; x < 100; ++x)
                black.push_back(rgbNear(image.at(x, y), 0, 0, 0));
        return black;
    };
    auto count = [](const std::vector<bool> &black) { return std::count(black.begin(), black.end(), true); };
    EXPECT_EQ(count(afterSpine()), 0);
    std::vector<std::vector<bool>> shown;
    for (unsigned codePage : {65001u, 932u}) {
        host.setCodePage(codePage);
        modeler.current()->setTag(1, sim::kBone, "Spine\xe6\x89\x8b");
        ASSERT_TRUE(panels.press(*sync, error)) << error;
        shown.push_back(afterSpine());
        EXPECT_GT(count(shown.back()), 20) << codePage;
    }
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(SelectorPanelTest, OtherPanelsChangesRebuildOnlyWhileOpen) {
    modeler.current()->setTag(1, sim::kBone, "Abdomen");
    CSkgPanelRegistry::instance().notifyOthers(&otherPanel, CSkgPanelRegistry::changeNames);
    click(labelX(4), rowY(3));
    EXPECT_EQ(selectedInMesh(), (Names{"Abdomen"}));

    panels.close(*panel);
    modeler.current()->setTag(1, sim::kBone, "Waist");
    heard.clear();
    CSkgPanelRegistry::instance().notifyOthers(&otherPanel, CSkgPanelRegistry::changeNames);
    EXPECT_TRUE(heard.empty());
    open(); // the next opening rebuilds
    click(labelX(4), rowY(4));
    EXPECT_EQ(selectedInMesh(), (Names{"Waist"}));
}

// Another panel's change of the selection (0), the names (1), the values (2) or a rescan (5)
// rebuilds the tree; other codes leave it as it is.
TEST_F(SelectorPanelTest, OnlyTheChangeCodesOfTheMeshRebuild) {
    const struct {
        int code;
        bool rebuilds;
    } cases[] = {{0, true}, {2, true}, {5, true}, {3, false}, {4, false}, {6, false}, {-1, false}};
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    for (const auto &c : cases) {
        modeler.current()->setTag(1, sim::kBone, "Abdomen"); // was Spine: sorts before Leg
        CSkgPanelRegistry::instance().notifyOthers(&otherPanel, PanelChange(c.code));
        click(labelX(4), rowY(3));
        EXPECT_EQ(selectedInMesh(), (Names{c.rebuilds ? "Abdomen" : "Leg"})) << c.code;
        modeler.current()->setTag(1, sim::kBone, "Spine");
        ASSERT_TRUE(panels.press(*sync, error)) << error;
    }
}

// A selection the mesh did not take in full rebuilds the tree from the mesh: here Hips was
// deleted since the tree was built, and Spine renamed.
TEST_F(SelectorPanelTest, ASelectionNotTakenInFullRebuilds) {
    modeler.current()->polygons[0].flags = sim::kDeleted;
    modeler.current()->setTag(1, sim::kBone, "Abdomen");
    click(labelX(3), rowY(2)); // Hips, as the tree still shows it
    EXPECT_TRUE(selectedInMesh().empty());
    // Rebuilt: Abdomen and Leg are the roots now, Abdomen first.
    click(labelX(3), rowY(2));
    EXPECT_EQ(selectedInMesh(), (Names{"Abdomen"}));
}

// Sync scrolls the first selected row into view.
TEST_F(SelectorPanelTest, SyncScrollsTheFirstSelectedRowIntoView) {
    sim::Object tall;
    tall.filename = "/objects/tall.lwo";
    tall.addLayer(0, "Body");
    for (int i = 0; i < 80; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Bone%02d", i);
        tall.addSkelegon(0, {float(i), 0, 0}, {float(i), 1, 0}, name);
    }
    *modeler.current() = tall;
    modeler.selectPolygons({60});
    const auto tintedRows = [&] {
        const sim::Image image = picture();
        int rows = 0;
        for (int y = 0; y < image.height - 12; ++y)
            rows += rgbNear(image.at(100, y), 155, 150, 139);
        return rows;
    };
    std::string error;
    sim::Control *sync = panels.find(*panel, "Sync", error);
    ASSERT_NE(sync, nullptr) << error;
    ASSERT_TRUE(panels.press(*sync, error)) << error;
    // Bone60 is row 62, below the 36 rows the view shows unscrolled.
    EXPECT_GT(tintedRows(), 0);
}

TEST_F(SelectorPanelTest, ASecondRunWhileOpenOpensNothingMore) {
    const std::size_t created = panels.all().size();
    EXPECT_EQ(module.activate(host, "VX:SkelegonSelector"), AFUNC_OK);
    EXPECT_EQ(panels.all().size(), created);
    EXPECT_EQ(panels.openPanels().size(), 1u);
}

} // namespace
