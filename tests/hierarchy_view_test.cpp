// The hierarchy view's rows, content size, scroll bars, hit tests and item operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selector/HierarchyView.h"
#include "support/tree_model.h"

namespace {

using support::TreeModel;
using Labels = std::vector<std::string>;

// Copies the view's row depths, top row first, into a std::vector so that a test can compare the
// whole row structure in one EXPECT_EQ. The root has depth 1, not 0.
std::vector<std::uint32_t> depths(const HierarchyView &view) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < view.rowDepths.count(); ++i)
        out.push_back(view.rowDepths[i]);
    return out;
}

// "[Top]" with two leaves, and a collapsed branch "arm" holding "hand" and its "finger".
struct ViewTest : ::testing::Test {
    // Declared before the view so that it outlives it: members are destroyed in reverse order.
    TreeModel model;
    HierarchyView view;
    // Pointers into the model, not owned. Tests go on using them after adding more nodes, so a
    // node's address has to stay the same as the model grows.
    TreeModel::Node *top, *a, *b, *arm, *hand, *finger;
    // The nodes are added before attach, which also lays the view out, so a test starts with rows
    // 0 to 3: "[Top]", "abc", "abcd" and "arm". The view measures itself in eighths of a pixel, so
    // 340 by 240 becomes 2720 by 1920.
    void SetUp() override {
        top = model.add(nullptr, "[Top]");
        a = model.add(top, "abc");
        b = model.add(top, "abcd");
        arm = model.add(top, "arm", 0);
        hand = model.add(arm, "hand");
        finger = model.add(hand, "finger");
        model.attach(view, 340, 240);
    }
    // Control-relative points on a row: right of its marker zone, at its middle.
    int labelX(std::uint32_t row) const { return int(12 * view.rowDepths[row] + 12); }
    // Rows are 14 pixels high. Neither helper allows for scrolling, so they hit the intended row
    // only while both offsets are 0.
    int rowY(std::uint32_t row) const { return int(14 * row + 7); }
};

TEST(HierarchyViewLayout, RowsAndContentSizeOfAnExpandedRoot) {
    TreeModel model;
    HierarchyView view;
    TreeModel::Node *root = model.add(nullptr, "12345");
    model.add(root, "123");
    model.add(root, "1234");
    model.attach(view, 340, 240);
    EXPECT_EQ(view.rowItems.count(), 3u);
    EXPECT_EQ(depths(view), (std::vector<std::uint32_t>{1, 2, 2}));
    // Three rows of 14 pixels.
    EXPECT_EQ(view.contentHeight, 42);
    // The widest row decides: 12 pixels per depth, 10 more, then 6 per character. "1234" at depth
    // 2 gives 24 + 10 + 24 = 58, while the longer "12345" at depth 1 gives only 12 + 10 + 30 = 52.
    EXPECT_EQ(view.contentWidth, 58);
}

// Labels are UTF-8; a character takes one 6-pixel cell, or two when the font draws it full
// width: the double-byte characters of code page 932, and the wide ones outside it.
TEST(HierarchyViewLayout, ContentWidthCountsTheCellsOfEachCharacter) {
    struct Case {
        const char *label;
        int cells;
    } cases[] = {
        {"Hand_L_end_\xe6\x89\x8b", 13}, // 手
        {"\xc3\xa9", 1},                 // é
        {"\xef\xbd\xb1", 1},             // half-width ｱ
        {"\xce\xb1", 2},                 // α
        {"\xe2\x86\x92", 2},             // →
        {"\xed\x95\x9c", 2},             // 한
        {"\xf0\x9f\x98\x80", 2},         // 😀
        {"\xe0\xb8\x81", 1},             // ก
        {"\xe2\x82\xac", 1},             // €
        {"\xff\xfe", 2},                 // two bytes that are not UTF-8
    };
    for (const Case &c : cases) {
        TreeModel model;
        HierarchyView view;
        model.add(nullptr, c.label);
        model.attach(view, 340, 240);
        // A lone root has depth 1, hence the single 12. The first label has 11 narrow characters
        // and one wide one, 13 cells, so its width is 22 + 78 = 100.
        EXPECT_EQ(view.contentWidth, 12 + 10 + 6 * c.cells) << c.label;
    }
}

// No model is attached, so the sizes are set by hand in eighths of a pixel, and layout and clicks
// have to cope without a root.
TEST(HierarchyViewLayout, EmptyOrUnwiredViewHasNoRows) {
    HierarchyView view;
    view.viewWidth = 2720;
    view.viewHeight = 1920;
    layoutView(view);
    EXPECT_EQ(view.rowItems.count(), 0u);
    EXPECT_EQ(view.contentWidth, 0);
    EXPECT_EQ(view.contentHeight, 0);
    // With nothing to scroll the thumb takes the bar's full length, the 96 eighths of the corner
    // included.
    EXPECT_EQ(view.hThumbLength, 2720);
    EXPECT_FALSE(clickView(view, kClickLeft, 400, 10)); // outside the view
    // The result tells whether the point lies in the view, not whether it hit a row.
    EXPECT_TRUE(clickView(view, kClickLeft, 10, 10));
}

TEST_F(ViewTest, CollapsedBranchesHideTheirItems) {
    EXPECT_EQ(depths(view), (std::vector<std::uint32_t>{1, 2, 2, 2}));
    // The flag changes here, but the rows do not follow until layoutView rebuilds them.
    toggleExpanded(view, arm);
    layoutView(view);
    // "hand" was added expanded, so opening "arm" reveals "finger" at depth 4 as well.
    EXPECT_EQ(depths(view), (std::vector<std::uint32_t>{1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(arm->flags, kItemExpanded | kItemWritten);
}

// One scroll bar's figures for a view and content length: thumb length, free track, thumb
// position and offset after a layout, starting from a given offset.
struct BarCase {
    const char *name;
    // These are whole pixels, except offsetBefore, which like the four expected figures is in
    // eighths of a pixel.
    int viewPixels, contentPixels, offsetBefore;
    int thumbLength, freeTrack, thumbPos, offset;
};

class ScrollBarFigures : public ::testing::TestWithParam<BarCase> {};

TEST_P(ScrollBarFigures, FollowTheViewAndContent) {
    const BarCase &c = GetParam();
    // The offset goes in and comes back adjusted. The other three start at -1, which no case
    // expects, so a figure left unwritten fails the test.
    std::int32_t offset = c.offsetBefore, pos = -1, free = -1, length = -1;
    // Only the view length is converted to eighths by the caller; the content length is passed in
    // pixels.
    layoutScrollBar(c.viewPixels * 8, c.contentPixels, offset, pos, free, length);
    EXPECT_EQ(length, c.thumbLength);
    EXPECT_EQ(free, c.freeTrack);
    EXPECT_EQ(pos, c.thumbPos);
    EXPECT_EQ(offset, c.offset);
}

// The track is the view less 96 eighths, and "over" is the content less the track. For OffsetKept
// the thumb goes to 688 * 903 / 1376 = 451, rounded down, and the offset is then recomputed as 451
// * 1376 / 903 = 687. In Huge the squared track is about 25.6 billion, too large for 32 bits. The
// names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarFigures,
                         ::testing::Values(
                             // 340 pixels: track 2624, over 1376, thumb 2624^2 / 4000 = 1721, free track 903.
                             BarCase{"Wide", 340, 500, 0, 1721, 903, 0, 0},
                             // The offset from before the layout places the thumb, then is made to match it.
                             BarCase{"OffsetKept", 340, 500, 688, 1721, 903, 451, 687},
                             // An offset past the end is clamped to the end.
                             BarCase{"OffsetClamped", 340, 500, 99999, 1721, 903, 903, 1376},
                             // Content no longer than the track: no scrolling, the thumb fills the bar.
                             BarCase{"ContentFits", 340, 328, 50, 2720, 0, 0, 0},
                             // A track below 161 eighths never scrolls, whatever the content.
                             BarCase{"Narrow", 32, 5600, 80, 256, 0, 0, 0},
                             // The shortest track that scrolls: the thumb is raised to 20 pixels.
                             BarCase{"ShortTrackMinimumThumb", 33, 5600, 0, 160, 8, 0, 0},
                             // Large views and contents do not overflow.
                             BarCase{"Huge", 20000, 4000000, 0, 799, 159105, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewTest, LayoutGivesBothBarsTheirFigures) {
    for (int i = 0; i < 60; ++i)
        model.add(top, "row" + std::to_string(i));
    model.add(top, std::string(80, 'w'));
    layoutView(view); // 65 rows: content 910 high, 12 * 2 + 10 + 480 = 514 wide
    EXPECT_EQ(view.contentHeight, 910);
    EXPECT_EQ(view.contentWidth, 514);
    // 1824 is the track, 1920 - 96, and 7280 is the content height of 910 pixels in eighths.
    EXPECT_EQ(view.vThumbLength, 1824 * 1824 / 7280);
    EXPECT_EQ(view.vFreeTrack, 1824 - 1824 * 1824 / 7280);
    EXPECT_EQ(view.hThumbLength, 2624 * 2624 / 4112);
    EXPECT_EQ(view.hFreeTrack, 2624 - 2624 * 2624 / 4112);
}

TEST_F(ViewTest, PlainClickSelectsTheRowAloneAndReports) {
    clickView(view, kClickLeft, labelX(1), rowY(1));
    EXPECT_EQ(model.selected(), (Labels{"abc"}));
    clickView(view, kClickLeft, labelX(2), rowY(2));
    EXPECT_EQ(model.selected(), (Labels{"abcd"}));
    // Each click reports once, with the whole selection as it stands afterwards.
    EXPECT_EQ(model.selections, (std::vector<Labels>{{"abc"}, {"abcd"}}));
    EXPECT_EQ(view.anchor, 2);
    EXPECT_EQ(view.dragMode, kDragTracking);
}

TEST_F(ViewTest, ToggleAndRangeClicksAddToTheSelection) {
    clickView(view, kClickLeft, labelX(1), rowY(1));
    clickView(view, kClickLeft | kClickToggle, labelX(3), rowY(3));
    EXPECT_EQ(model.selected(), (Labels{"abc", "arm"}));
    // Toggling moves the anchor even when it deselects the row, so the range click below starts
    // from row 1 and not from row 3.
    clickView(view, kClickLeft | kClickToggle, labelX(1), rowY(1));
    EXPECT_EQ(model.selected(), (Labels{"arm"}));
    clickView(view, kClickLeft | kClickRange, labelX(0), rowY(0)); // anchor 1: rows 0 and 1
    // A range is added to the selection: "arm" lies outside rows 0 to 1 and stays selected.
    EXPECT_EQ(model.selected(), (Labels{"[Top]", "abc", "arm"}));
}

TEST_F(ViewTest, RangeClickWithoutAnchorSelectsTheRowAlone) {
    // Selecting through selectItem leaves the anchor unset and reports nothing to the model,
    // unlike a click.
    selectItem(view, a);
    ASSERT_EQ(view.anchor, -1);
    clickView(view, kClickLeft | kClickRange, labelX(2), rowY(2));
    // The range shrinks to the clicked row, but it is still added, so "abc" remains selected.
    EXPECT_EQ(model.selected(), (Labels{"abc", "abcd"}));
    EXPECT_EQ(view.anchor, 2);
}

TEST_F(ViewTest, RangeClickWithAStaleAnchorStopsAtTheLastRow) {
    view.anchor = 40; // left from before the rows were rebuilt
    clickView(view, kClickLeft | kClickRange, labelX(2), rowY(2));
    // The range 2 to 40 is cut to rows 2 and 3, as the view has only four rows.
    EXPECT_EQ(model.selected(), (Labels{"abcd", "arm"}));
}

TEST_F(ViewTest, SubtreeClickOnACollapsedBranchSelectsHiddenDescendants) {
    selectItem(view, a);
    clickView(view, kClickLeft | kClickSubtree, labelX(3), rowY(3));
    // Without the toggle or range flag the earlier selection is replaced, so "abc" is gone.
    EXPECT_EQ(model.selected(), (Labels{"arm", "hand", "finger"}));
    ASSERT_EQ(model.selections.size(), 1u);
    EXPECT_EQ(model.selections[0], (Labels{"arm", "hand", "finger"}));
    EXPECT_EQ(view.rowItems.count(), 4u); // still collapsed
}

TEST_F(ViewTest, OtherModifierCombinationsDoNothing) {
    selectItem(view, a);
    clickView(view, kClickLeft | kClickToggle | kClickRange, labelX(2), rowY(2));
    EXPECT_EQ(model.selected(), (Labels{"abc"}));
    EXPECT_TRUE(model.selections.empty());
}

TEST_F(ViewTest, ClickBesideTheMarkerClearsTheSelection) {
    selectItem(view, a);
    // 13 pixels left of row 2's marker centre (cx = 12d - 15): neither marker nor row.
    clickView(view, kClickLeft, 12 * 2 - 15, rowY(2));
    EXPECT_TRUE(model.selected().empty());
    // One report holding an empty list, which differs from no report at all.
    EXPECT_EQ(model.selections, (std::vector<Labels>{{}}));
    EXPECT_EQ(view.rowItems.count(), 4u);
}

TEST_F(ViewTest, ClickBelowTheRowsClearsTheSelection) {
    selectItem(view, a);
    // The four rows end at y = 56, so y = 140 is empty space. The right button clears the
    // selection here too, but opens no menu.
    clickView(view, kClickRight, 100, 14 * 10);
    EXPECT_TRUE(model.selected().empty());
    EXPECT_TRUE(model.menus.empty());
}

TEST_F(ViewTest, LeftClickOnAMarkerTogglesTheBranchOnly) {
    selectItem(view, a);
    view.anchor = 1;
    clickView(view, kClickLeft, 12 * 2 - 2, rowY(3)); // arm's marker centre
    // The click lays the view out itself; the test does not call layoutView.
    EXPECT_EQ(view.rowItems.count(), 6u);
    // Opening a branch shifts the rows below it, so a row index kept as the anchor could name
    // another item and is dropped.
    EXPECT_EQ(view.anchor, -1);
    EXPECT_EQ(model.selected(), (Labels{"abc"}));
    EXPECT_TRUE(model.selections.empty());
    clickView(view, kClickRight, 12 * 2 - 2, rowY(3)); // the right button leaves it
    EXPECT_EQ(view.rowItems.count(), 6u);
    EXPECT_TRUE(model.menus.empty());
}

TEST_F(ViewTest, CollapsingKeepsTheSelectionOfHiddenItems) {
    toggleExpanded(view, arm);
    layoutView(view);
    clickView(view, kClickLeft, labelX(5), rowY(5));  // finger
    clickView(view, kClickLeft, 12 * 2 - 2, rowY(3)); // collapse arm
    EXPECT_EQ(view.rowItems.count(), 4u);
    EXPECT_EQ(model.selected(), (Labels{"finger"}));
    HierarchyArray<HierarchyItem> selected;
    collectSelected(view, selected);
    // collectSelected walks the items and not the visible rows, so it still finds "finger" under
    // the collapsed branch.
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(selected[0], finger);
}

TEST_F(ViewTest, RightClickOnAnUnselectedRowOpensTheMenuWithTheSelectionUnchanged) {
    selectItem(view, a);
    view.anchor = 1;
    clickView(view, kClickRight, labelX(2), rowY(2));
    // The menu receives the existing selection, not the row under the pointer.
    EXPECT_EQ(model.menus, (std::vector<Labels>{{"abc"}}));
    EXPECT_EQ(model.selected(), (Labels{"abc"}));
    EXPECT_EQ(view.anchor, -1);
    EXPECT_TRUE(model.selections.empty());
}

TEST_F(ViewTest, ButtonlessPressAndReleaseChangeNothing) {
    selectItem(view, a);
    // kClickSubtree is only a modifier; without a button flag it counts as no press, just like 0.
    for (std::uint32_t flags : {0u, kClickSubtree}) {
        EXPECT_TRUE(clickView(view, flags, labelX(2), rowY(2)));
        EXPECT_EQ(model.selected(), (Labels{"abc"}));
    }
    EXPECT_TRUE(model.selections.empty());
    EXPECT_TRUE(model.menus.empty());
}

TEST_F(ViewTest, CornerSquareIsAContentClick) {
    // Enough rows for the corner (328..339, 228..239) to lie on row 16.
    for (int i = 0; i < 20; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view);
    clickView(view, kClickLeft, 335, 235);
    EXPECT_EQ(view.dragMode, kDragTracking);
    // 235 / 14 is row 16, and four rows come before "row0", so the hit is "row12". A row is hit
    // across the full width of the view, far right of its label.
    EXPECT_EQ(model.selected(), (Labels{"row12"}));
}

TEST_F(ViewTest, ScrollBarPressesStartThumbDragsOnlyWithTheLeftButton) {
    struct Case {
        std::uint32_t flags;
        int x, y;
        std::uint32_t mode;
    } cases[] = {
        {kClickLeft, 100, 235, kDragHorizontal}, {kClickRight, 100, 235, kDragTracking},
        {kClickLeft, 335, 100, kDragVertical},   {0, 335, 100, kDragTracking},
        {kClickLeft, 340, 100, kDragNone}, // outside
    };
    for (const Case &c : cases) {
        // A preset value, so that each click has to write the mode, including the one outside the
        // view.
        view.dragMode = 7;
        clickView(view, c.flags, c.x, c.y);
        EXPECT_EQ(view.dragMode, c.mode) << c.x << "," << c.y;
    }
    EXPECT_TRUE(model.selections.empty());
}

TEST_F(ViewTest, DraggingTheVerticalThumbScrollsInProportion) {
    for (int i = 0; i < 60; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view); // 64 rows: content 896, track 1824, over 5344
    ASSERT_EQ(view.vThumbLength, 1824 * 1824 / 7168);
    const int free = view.vFreeTrack;
    ASSERT_EQ(free, 1824 - 464);
    clickView(view, kClickLeft, 335, 20);
    EXPECT_TRUE(dragView(view, 335, 30));
    // The pointer moved 10 pixels, which is 80 eighths of thumb travel.
    EXPECT_EQ(view.vThumbPos, 80);
    // The offset is the scroll range times the thumb's share of its free track: 5344 * 80 / 1360 =
    // 314, rounded down.
    EXPECT_EQ(view.vOffset, (896 * 8 - 1920 + 96) * 80 / free);
    dragView(view, 335, 1000);
    // Dragging far past the end stops the thumb at the end of its track.
    EXPECT_EQ(view.vThumbPos, free);
    EXPECT_EQ(view.vOffset, 5344);
    clickView(view, 0, 335, 200); // the release ends the thumb drag
    const int pos = view.vThumbPos;
    dragView(view, 335, 10);
    EXPECT_EQ(view.vThumbPos, pos);
    view.dragMode = kDragNone;
    EXPECT_FALSE(dragView(view, 1, 1));
}

TEST_F(ViewTest, ClicksHitRowsThroughTheScrollOffset) {
    for (int i = 0; i < 60; ++i)
        model.add(top, "row" + std::to_string(i));
    layoutView(view);
    scrollToRow(view, 40); // row36, which now starts 1 pixel below the top
    // Row 40 starts at 4480 eighths. The thumb rounds down to 1360 * 4480 / 5344 = 1140, which
    // gives back an offset of 4479, or 559 whole pixels. So y = 0 still falls on row 39 and y = 1
    // on row 40.
    ASSERT_EQ(view.vOffset / 8, 14 * 40 - 1);
    clickView(view, kClickLeft, 60, 1);
    EXPECT_EQ(model.selected(), (Labels{"row36"}));
    clickView(view, kClickLeft, 60, 0);
    EXPECT_EQ(model.selected(), (Labels{"row35"}));
}

TEST_F(ViewTest, ScrollToSelectionBringsTheFirstSelectedRowToTheTop) {
    std::vector<TreeModel::Node *> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(model.add(top, "row" + std::to_string(i)));
    layoutView(view);
    scrollToSelection(view); // nothing selected
    EXPECT_EQ(view.vOffset, 0);
    selectItem(view, rows[30]);
    selectItem(view, rows[50]);
    scrollToSelection(view); // row 34
    const int over = view.contentHeight * 8 - (view.viewHeight - 96);
    // 112 is one row in eighths. The position rounds down to 969, and the offset derived from it
    // is 3807, just short of the row's start at 3808.
    const int pos = view.vFreeTrack * 112 * 34 / over;
    EXPECT_EQ(view.vThumbPos, pos);
    EXPECT_EQ(view.vOffset, pos * over / view.vFreeTrack);
    const int offset = view.vOffset;
    scrollToRow(view, 36); // already in view
    EXPECT_EQ(view.vOffset, offset);
    scrollToRow(view, 63); // as far as the range allows
    // Row 63 starts at 7056 eighths, beyond the range of 5344, so the offset stops at the end.
    EXPECT_EQ(view.vOffset, over);
}

TEST_F(ViewTest, ItemOperationsMarkEveryWrite) {
    // Clearing writes to every item, hidden ones and ones that were not selected included.
    clearSelection(view);
    for (const TreeModel::Node &n : model.nodes)
        EXPECT_TRUE(n.flags & kItemWritten) << n.label;
    EXPECT_EQ(hand->flags, kItemExpanded | kItemWritten);
    selectSubtree(view, arm);
    EXPECT_EQ(finger->flags, kItemExpanded | kItemWritten | kItemSelected);
    toggleSelected(view, finger);
    EXPECT_EQ(finger->flags, kItemExpanded | kItemWritten);
    HierarchyArray<HierarchyItem> selected;
    collectSelected(view, selected);
    // Items are collected parent before child; "finger" is missing because it was toggled off
    // above.
    EXPECT_EQ(TreeModel::labels(selected.count(), selected.data()), (Labels{"arm", "hand"}));
}

TEST(HierarchyArray, GrowsToThirtyTwoThenDoubles) {
    HierarchyArray<int> array;
    EXPECT_EQ(array.capacity(), 0u);
    array.push(0);
    EXPECT_EQ(array.capacity(), 32u);
    for (int i = 1; i < 33; ++i)
        array.push(i);
    // The 33rd element overflows the first block of 32; the two reads below check that old and new
    // elements survive the growth.
    EXPECT_EQ(array.count(), 33u);
    EXPECT_EQ(array.capacity(), 64u);
    EXPECT_EQ(array[32], 32);
    EXPECT_EQ(array[0], 0);
    // Unlike the standard containers' empty(), this removes the elements. The capacity stays, so
    // refilling need not allocate again.
    array.empty();
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.capacity(), 64u);
}

} // namespace
