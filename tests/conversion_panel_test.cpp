// The conversion panel: made once with its labels and places, its options kept between runs,
// and Run converting what is selected.
#include <gtest/gtest.h>

#include "layout_builder/ST_CSkgConvPanel.h"
#include "sim/layout_object.h"
#include "sim/panels.h"
#include "tests/support/bone_settings.h"
#include "tests/support/rig_files.h"

namespace {

using Commands = std::vector<std::string>;
using support::sent;

// Each test opens the panel as the plugin does and then works its controls by number: 0 and 1 are
// the two options, 2 the border, 3 the Run button. The host side comes from LayoutSession.
struct ConversionPanel : ::testing::Test, support::LayoutSession {
    sim::Panel &open() {
        EXPECT_NE(runConversionPanel(), 0);
        std::string error;
        // Found by the name without the version, though the full title also carries "(1.20) ".
        sim::Panel *panel = host.panels().findOpen("VX:SkelegonOptimize", error);
        EXPECT_NE(panel, nullptr) << error;
        return *panel;
    }
    // at() throws on a number out of range, which GoogleTest reports as a failure of the test.
    sim::Control &control(sim::Panel &panel, std::size_t number) { return *panel.controls().at(number); }
};

TEST_F(ConversionPanel, MadeOnceWithItsLabelsAndPlaces) {
    // The language has to be chosen before the first open, as labels are fixed when the panel is
    // made.
    selectConversionLabels(false);
    sim::Panel &panel = open();
    EXPECT_EQ(panel.title(), "VX:SkelegonOptimize(1.20) ");
    EXPECT_EQ(panel.openFlags(), PANF_NOBUTT);
    EXPECT_EQ(panel.rect().w, 260);
    EXPECT_EQ(panel.rect().h, 100);
    // In the order the controls are made, which is also the numbering control() uses.
    const struct {
        const char *type, *label;
        int x, y;
    } expected[] = {
        {"BoolControl", "Execute SkelegonToBone", 10, 10},
        {"BoolControl", "Execute Record Pivot Rotation", 10, 30},
        {"BorderControl", "", 5, 65},
        {"ButtonControl", "Run", 165, 70}, // 165 less its label width, which a button has none of
    };
    ASSERT_EQ(panel.controls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        sim::Control &c = control(panel, i);
        EXPECT_EQ(c.type(), expected[i].type);
        EXPECT_EQ(c.label(), expected[i].label);
        EXPECT_EQ(c.rect().x, expected[i].x) << c.label();
        EXPECT_EQ(c.rect().y, expected[i].y) << c.label();
    }
    // The border starts at x 5 and ends at 5 + 250 = 255, leaving 5 on each side of the 260 wide
    // panel; downwards it ends at 65 + 35 = 100, the panel's height.
    EXPECT_EQ(control(panel, 2).rect().w, 250);
    EXPECT_EQ(control(panel, 2).rect().h, 35);
    // Both options are on until the user changes them.
    EXPECT_EQ(control(panel, 0).intValue(), 1);
    EXPECT_EQ(control(panel, 1).intValue(), 1);

    host.panels().close(panel);
    sim::Panel &again = open();
    // The same address and a count of one: opening again shows the existing panel and makes no
    // second one.
    EXPECT_EQ(&again, &panel);
    EXPECT_EQ(host.panels().all().size(), 1u);
}

TEST_F(ConversionPanel, JapaneseLabelsWhenMade) {
    selectConversionLabels(true);
    sim::Panel &panel = open();
    EXPECT_EQ(control(panel, 0).label(), "SkelegonToBoneを実行する");
    EXPECT_EQ(control(panel, 1).label(), "ボーンの中心点回転記録を実行する");
    EXPECT_EQ(control(panel, 3).label(), "実行");
    // A panel that exists keeps its labels.
    host.panels().close(panel);
    selectConversionLabels(false);
    EXPECT_EQ(control(open(), 3).label(), "実行");
}

TEST_F(ConversionPanel, RunUsesTheOptionsAsTheUserSetThem) {
    support::RigFolder folder;
    std::string error;
    const auto items = sim::loadLayoutObject(layout, folder.save(support::robot(), "Robot.lwo"), error);
    ASSERT_EQ(items.size(), 2u) << error;
    // With conversion off, this is the one bone the run can find; Spine is then reported as
    // missing.
    layout.addBone(*items[1], "Hips");
    layout.setSelection({items[1]->id});
    sim::Panel &panel = open();
    ASSERT_TRUE(host.panels().set(control(panel, 0), "off", error)) << error;
    ASSERT_TRUE(host.panels().set(control(panel, 1), "off", error)) << error;
    // Cleared after the options are set, so the list holds what Run itself sends.
    host.clearCommands();
    ASSERT_TRUE(host.panels().press(control(panel, 3), error)) << error;
    const Commands commands = host.commands();
    EXPECT_TRUE(sent(commands, "StatusMsg VX:SkelegonOptimize start..."));
    EXPECT_FALSE(sent(commands, "SkelegonsToBones"));
    EXPECT_FALSE(sent(commands, "RecordPivotRotation"));
    EXPECT_TRUE(sent(commands, "StatusMsg item not found ! (Spine)"));
    EXPECT_EQ(commands.back(), "StatusMsg VX:SkelegonOptimize done.");

    // The options stay as set when the panel opens again.
    host.panels().close(panel);
    sim::Panel &again = open();
    EXPECT_EQ(control(again, 0).intValue(), 0);
    // Turns on the first option alone. The pivot option was not touched since the first run, so
    // the absence of RecordPivotRotation below shows that it kept its value.
    ASSERT_TRUE(host.panels().set(control(again, 0), "on", error)) << error;
    host.clearCommands();
    ASSERT_TRUE(host.panels().press(control(again, 3), error)) << error;
    EXPECT_TRUE(sent(host.commands(), "SkelegonsToBones"));
    EXPECT_FALSE(sent(host.commands(), "RecordPivotRotation"));
}

} // namespace
