// The selector driven by a skelhost modeler script on the sample figure, with pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "sim/png.h"
#include "tests/support/process.h"
#include "tests/support/rig_files.h"
#include "tests/support/temp_file.h"

namespace {

const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

// The view's top left is at panel point (5, 5); rows are 14 pixels; "Hips" is row 2, at depth 3,
// its label from x = 40 of the view.
TEST(SelectorScript, ClickMenuAndPicturesOfBothPanels) {
    // A folder of this run's own: runs of other checkouts share the temporary folder.
    const support::TempDir folder;
    const std::string dir = folder.path() + "/selector_script", shot = folder.path() + "/selector_shot.png";
    support::TempFile script("run VX:SkelegonSelector\n"
                             "click 65 40\n"
                             "menu skgProp\n"
                             "click 65 40 right\n"
                             "panel VX:SkelegonSelector\n"
                             "resize 300 400\n"
                             "snapshot " +
                                 shot + "\n",
                             ".txt");
    const auto run =
        support::skelhost({"modeler", kFigure, "--script", script.path(), "--snapshot-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = support::lines(run.out);
    auto has = [&](const std::string &line) { return std::find(out.begin(), out.end(), line) != out.end(); };
    EXPECT_TRUE(has("open \"VX:SkelegonSelector(1.20) \"")) << run.out;
    EXPECT_TRUE(has("menu \"--\" \"rename\" \"skgProp\" -> \"skgProp\"")) << run.out;
    EXPECT_TRUE(has("open \"VX:SkelegonProperty(1.20) \"")) << run.out;

    sim::Image image;
    std::string error;
    ASSERT_TRUE(sim::readPng(shot, image, error)) << error;
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 400);
    // Pictures after the lines that changed a panel: the opening, the click, the menu's panel.
    ASSERT_TRUE(sim::readPng(dir + "/line001-VX_SkelegonSelector_1_20.png", image, error)) << error;
    EXPECT_EQ(image.width, 290);
    EXPECT_EQ(image.height, 567);
    EXPECT_TRUE(std::filesystem::exists(dir + "/line002-VX_SkelegonSelector_1_20.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/line004-VX_SkelegonProperty_1_20.png"));
    EXPECT_FALSE(
        std::filesystem::exists(dir + "/line003-VX_SkelegonSelector_1_20.png")); // menu changes nothing yet
}

// Black pixels of a tree row's label cells in a picture of the selector: the view's top left is
// at panel point (5, 5) and a skelegon of a layer is at depth 3, its label from x = 40.
int blackInLabel(const sim::Image &image, int row, int fromCell, int toCell) {
    int n = 0;
    for (int y = 5 + 14 * row; y < 5 + 14 * row + 14; ++y)
        for (int x = 45 + 6 * fromCell; x < 45 + 6 * toCell; ++x) {
            const std::uint8_t *p = image.at(x, y);
            n += p[0] < 10 && p[1] < 10 && p[2] < 10;
        }
    return n;
}

// Names are drawn whole whatever their characters: "Hand_L_end_手" shows its 手 over two cells
// where "Hand_L_end_" shows nothing, and every letter of "Épaule_è" draws in its cell.
TEST(SelectorScript, TheTreeShowsEveryCharacterOfAName) {
    sim::Object object;
    object.addLayer(0, "Skeleton");
    object.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Hand_L_end_");
    object.addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "Hand_L_end_\xe6\x89\x8b");
    object.addSkelegon(0, {2, 0, 0}, {2, 1, 0}, "\xc3\x89paule_\xc3\xa8");
    const support::RigFolder rigs;
    const std::string path = rigs.save(object, "names.lwo"), shot = rigs.dir() + "/names.png";
    support::TempFile script("run VX:SkelegonSelector\nsnapshot " + shot + "\n", ".txt");
    const auto run = support::skelhost({"modeler", path, "--script", script.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    sim::Image image;
    std::string error;
    ASSERT_TRUE(sim::readPng(shot, image, error)) << error;

    // Rows: "[Top]", the layer, then the skelegons in label order.
    const int plain = 2, wide = 3, accented = 4;
    EXPECT_GT(blackInLabel(image, plain, 0, 11), 100);
    EXPECT_EQ(blackInLabel(image, plain, 11, 30), 0);
    EXPECT_EQ(blackInLabel(image, wide, 0, 11), blackInLabel(image, plain, 0, 11));
    EXPECT_GT(blackInLabel(image, wide, 11, 13), 20);
    EXPECT_EQ(blackInLabel(image, wide, 13, 30), 0);
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_GT(blackInLabel(image, accented, cell, cell + 1), 3) << "cell " << cell;
    EXPECT_EQ(blackInLabel(image, accented, 8, 30), 0);
}

TEST(SelectorScript, TheSelectionReachesTheMeshAndThePropertyEditor) {
    // Hips chosen in the view is the skelegon the property editor then writes to.
    support::TempFile script("select none\nrun VX:SkelegonSelector\nclick 65 40\nmenu #2\nclick 65 40 right\n"
                             "tab \"Bone Property\"\nset Strength 50\n",
                             ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(support::lines(run.out),
              (std::vector<std::string>{
                  "open \"VX:SkelegonSelector(1.20) \"", "menu \"--\" \"rename\" \"skgProp\" -> \"skgProp\"",
                  "open \"VX:SkelegonProperty(1.20) \"",
                  "edit polygon 126 \"Hips\" 's','g','1',31 Strength (absent) -> \"50.000000\""}));
}

TEST(SelectorScript, AMenuChoiceThatNamesNoEntryFailsItsLine) {
    support::TempFile script("run VX:SkelegonSelector\nmenu Rename\nclick 65 40 right\n", ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(
        run.err.find(":3: the menu has no entry \"Rename\"; its entries: \"--\" \"rename\" \"skgProp\""),
        std::string::npos)
        << run.err;
}

TEST(SelectorScript, PointerLinesTakeNumbersAndKnownKeys) {
    struct Case {
        const char *line, *message;
    } cases[] = {
        {"click 1 x", ":2: \"x\" is not a panel coordinate"},
        {"click 1 2 hyper", ":2: \"hyper\" is not a button or key (left, right, middle, ctrl, shift, alt)"},
        {"resize 0 10", ":2: a panel's size is above 0"},
        {"resize 16385 10", ":2: a panel's size is above 0 and at most 16384 a side"},
        {"resize 100000 100000", ":2: a panel's size is above 0 and at most 16384 a side"},
        {"drag 1 2 3", ":2: write drag X1 Y1 X2 Y2"},
    };
    for (const Case &c : cases) {
        support::TempFile script(std::string("run VX:SkelegonSelector\n") + c.line + "\n", ".txt");
        const auto run = support::skelhost({"modeler", kFigure, "--script", script.path()});
        EXPECT_EQ(run.exitCode, 1) << c.line;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << ": " << run.err;
    }
}

} // namespace
