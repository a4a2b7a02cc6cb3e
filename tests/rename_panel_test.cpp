// The renamer panel in the test host's Modeler: its two faces and their
// defaults in both languages, the remembered name, the registration list, Run
// and what it tells other panels, and the second panel the selector opens.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "module/CustomNodel.h"
#include "registry/CSkgPanelRegistry.h"
#include "renamer/MST_CSkgRenamePanel.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/panels.h"

namespace {

using Texts = std::vector<std::string>;
using P = CSkgRenamePanel;

// Control numbers in the order the panel builds them: the test host numbers
// controls so.
const int kBuildOrder[kRenamerControlCount] = {
    P::ctlMode,
    P::ctlText1,
    P::ctlText2,
    P::ctlTarget,
    P::ctlCount,
    P::ctlAdd,
    P::ctlClear,
    P::ctlHeading,
    P::ctlBasedNameOn,
    P::ctlBasedName,
    P::ctlPrefixOn,
    P::ctlPrefix,
    P::ctlSuffixOn,
    P::ctlSuffix,
    P::ctlReplaceOn,
    P::ctlReplaceFrom,
    P::ctlReplaceTo,
    P::ctlRegexOn,
    P::ctlRegexPattern,
    P::ctlRegexFormat,
    P::ctlColumnOn,
    P::ctlOrder,
    P::ctlColumnStart,
    P::ctlInvert,
    P::ctlRowOn,
    P::ctlRowDigits,
    P::ctlRowStart,
    P::ctlTagHeading,
    P::ctlRenameSkelegon,
    P::ctlRenameWeightMap,
    P::ctlRenameProperties,
    P::ctlOverlapCheck,
    P::ctlBorder,
    P::ctlRun,
};

// What another open panel of the module was told.
std::vector<PanelChange> g_told;
// Only its address matters: it is the key under which listen is registered, standing for a panel
// other than the renamer.
int g_otherPanel;
// Codes are appended in the order they arrive, and the tests compare the whole vector, so a notice
// that is left out, repeated or sent out of order fails them.
void listen(void *, PanelChange code) { g_told.push_back(code); }

// Each test gets a fresh Modeler host with one rig. The helpers drive the panel through the
// simulated controls, as a user would, and look the open panel up anew on each call, so they keep
// working after a close and a reopening.
class RenamePanel : public ::testing::Test {
protected:
    // Polygon indices follow the order of the addSkelegon calls: 0 Arm_L, 1 Hand_L, 2 Arm_R, 3
    // Hand_R, 4 the unnamed one. The tests select and check by these numbers, so a new skelegon
    // belongs at the end.
    void SetUp() override {
        // The vector is global and outlives the fixture, so notices from the test before would
        // otherwise count here.
        g_told.clear();
        sim::Object o;
        o.filename = "/objects/rig.lwo";
        o.addLayer(0, "Skeleton");
        // Two chains of two: a1 -> a2 at x 1, b1 -> b2 at x -1, and an unnamed
        // skelegon.
        const std::uint32_t a0 = o.addPoint(0, {1, 0, 0}), a1 = o.addPoint(0, {1, 1, 0}),
                            a2 = o.addPoint(0, {1, 2, 0});
        o.addSkelegonBetween(0, a0, a1, "Arm_L");
        // Starting at a1, the point where Arm_L ends, is what makes Hand_L its child; two points
        // at equal coordinates would be separate points.
        o.addSkelegonBetween(0, a1, a2, "Hand_L");
        const std::uint32_t b0 = o.addPoint(0, {-1, 0, 0}), b1 = o.addPoint(0, {-1, 1, 0}),
                            b2 = o.addPoint(0, {-1, 2, 0});
        o.addSkelegonBetween(0, b0, b1, "Arm_R");
        o.addSkelegonBetween(0, b1, b2, "Hand_R");
        o.addSkelegon(0, {5, 0, 0}, {5, 1, 0});
        // The Modeler holds the object from here on, and mesh refers to that one, so name() sees
        // what a run has written.
        mesh = &modeler.add(std::move(o));
        CSkgPanelRegistry::instance().add(&g_otherPanel, listen);
    }

    // An ASSERT can only stand in a function returning void, and a failure leaves just this
    // helper: the calling test goes on to its next line.
    void activate() {
        ASSERT_EQ(ActivateSkelegonRenamer(4, host.global(), host.modCommand(), nullptr), AFUNC_OK);
    }
    // Throws when no such panel is open, because a function returning a reference has no value to
    // give back. After a Run that closes the panel, ask panels.openPanels() instead.
    sim::Panel &panel() {
        std::string error;
        sim::Panel *found = panels.findOpen("VX:SkelegonRenamer", error);
        if (!found)
            throw std::runtime_error(error);
        return *found;
    }
    // Turns a panel control number into the simulated control by its place in kBuildOrder:
    // ctlText2 stands at index 2, so it is the third control built. A control added to the panel
    // needs its entry at the same place in the table, or the later ones resolve to their
    // neighbours.
    sim::Control &control(int number) {
        for (int i = 0; i < kRenamerControlCount; ++i)
            if (kBuildOrder[i] == number)
                return *panel().controls().at(static_cast<std::size_t>(i));
        throw std::runtime_error("no control");
    }
    // The value is given as text, whatever the control: "on" for a check box, digits for a number,
    // and for a list either the entry's label or "#" with a number. "#5" and "Advanced Setting"
    // pick the same mode, but only the number works in both languages.
    void set(int number, const std::string &value) {
        std::string error;
        ASSERT_TRUE(panels.set(control(number), value, error)) << error;
    }
    void press(int number) {
        std::string error;
        ASSERT_TRUE(panels.press(control(number), error)) << error;
    }
    // Gives "-" for a polygon without a 'BONE' tag, which keeps it apart from one whose tag is an
    // empty string.
    std::string name(std::size_t polygon) const {
        const auto tags = mesh->tags(polygon);
        const auto found = tags.find(sim::kBone);
        return found == tags.end() ? "-" : found->second;
    }
    // Joins the two lines of each message with a bar, so "Need select the skelegon!|" is a message
    // whose second line is empty.
    Texts shownMessages() const {
        Texts out;
        for (const sim::Message &m : panels.messages())
            out.push_back(m.line1 + "|" + m.line2);
        return out;
    }
    Texts shownLabels() { return sim::Panels::shownLabels(panel()); }

    // Must stay the first of these members: modeler and panels are references obtained from it,
    // and members are initialised in the order of their declaration.
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Panels &panels = host.panels();
    sim::Object *mesh = nullptr;
};

// ---- Faces
// ------------------------------------------------------------------------------------

struct FaceCase {
    // A Windows language identifier: 0x0409 is US English and 0x0411 is Japanese. The label lists
    // below hold what the panel shows under it, from top to bottom.
    std::uint32_t locale;
    Texts quick, advanced;
};

// Joining the fixture with the parameter interface gives the TEST_P below the same rig and
// helpers, once for each locale.
class RenamePanelFaces : public RenamePanel, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(RenamePanelFaces, QuickAndAdvancedFacesShowTheirControls) {
    // Set before the panel is opened, so that its very first face is already expected in this
    // language.
    host.setLocale(GetParam().locale);
    activate();
    sim::Panel &p = panel();
    EXPECT_EQ(p.title(), "VX:SkelegonRenamer(1.20) ");
    EXPECT_EQ(p.openFlags(), PANF_NOBUTT);
    EXPECT_EQ(p.rect().w, 320);
    EXPECT_EQ(p.rect().h, 130);
    EXPECT_EQ(shownLabels(), GetParam().quick);
    EXPECT_TRUE(control(P::ctlText1).shown());
    EXPECT_FALSE(control(P::ctlText2).shown());
    EXPECT_EQ(control(P::ctlRenameProperties).rect().x, 100);
    EXPECT_EQ(control(P::ctlRenameProperties).rect().y, 72);
    // Run keeps 26 above the bottom edge in both faces: 130 - 104 here and 630 - 604 in the
    // advanced one.
    EXPECT_EQ(control(P::ctlRun).rect().y, 104);

    set(P::ctlMode, "#5");
    EXPECT_EQ(p.rect().h, 630);
    EXPECT_EQ(shownLabels(), GetParam().advanced);
    // The first quick field stays in place but cannot be edited, while the second is hidden
    // altogether.
    EXPECT_TRUE(control(P::ctlText1).ghosted());
    EXPECT_FALSE(control(P::ctlText2).shown());
    EXPECT_EQ(control(P::ctlRun).rect().x, 226);
    EXPECT_EQ(control(P::ctlRun).rect().y, 604);
    // The border spans the full width of 320 and ends at the bottom edge, 600 + 30 = 630.
    EXPECT_EQ(control(P::ctlBorder).rect(), (sim::Rect{0, 600, 320, 30}));

    set(P::ctlMode, "#1");
    // Going back must undo the whole change, so the height and the labels are compared with the
    // first face again.
    EXPECT_EQ(p.rect().h, 130);
    EXPECT_EQ(shownLabels(), GetParam().quick);
}

// The two languages list their labels in the same order, 3 in the quick face and 22 in the
// advanced one. A new label needs its counterpart at the same place in the other list.
INSTANTIATE_TEST_SUITE_P(Renamer, RenamePanelFaces,
                         ::testing::Values(FaceCase{0x0409,
                                                    {"Mode", "Bone Property", "Run"},
                                                    {"Mode",
                                                     "Target",
                                                     "Registered Count",
                                                     "Add",
                                                     "Clear",
                                                     "Conversion Method",
                                                     "Based Name",
                                                     "Add to Head",
                                                     "Add to Last",
                                                     "Replace",
                                                     "RegExp",
                                                     "Column Character",
                                                     "Order",
                                                     "Start",
                                                     "Invert",
                                                     "Row Digit",
                                                     "Number of Digits",
                                                     "Skelegon",
                                                     "Bone Weight Map",
                                                     "Bone Property",
                                                     "Overlap Check",
                                                     "Run"}},
                                           FaceCase{0x0411,
                                                    {"モード", "ボーンプロパティ", "実行"},
                                                    {"モード",
                                                     "対象",
                                                     "登録数",
                                                     "追加",
                                                     "クリア",
                                                     "変換",
                                                     "基本の名前",
                                                     "先頭に付加",
                                                     "末尾に付加",
                                                     "置換",
                                                     "正規表現",
                                                     "列文字",
                                                     "順番",
                                                     "始め",
                                                     "反転",
                                                     "行数字",
                                                     "桁数",
                                                     "スケルゴン名",
                                                     "ボーンウェイトマップ名",
                                                     "ボーンプロパティ",
                                                     "重複チェック",
                                                     "実行"}}),
                         [](const auto &info) {
                             // The returned word becomes part of the test's name, where gtest
                             // accepts only letters, digits and underscores and wants no
                             // duplicates. A third locale needs a word of its own here.
                             return info.param.locale == 0x0411 ? "Japanese" : "English";
                         });

TEST_F(RenamePanel, AdvancedControlsStartWithTheirDefaultsAndLineUp) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    struct Case {
        int control;
        const char *shown;
    } cases[] = {
        {P::ctlTarget, "Selection"},
        {P::ctlCount, "0"},
        {P::ctlBasedNameOn, "off"},
        {P::ctlBasedName, "Bone01_[col]_[row]"},
        {P::ctlPrefix, ""},
        {P::ctlReplaceFrom, ""},
        {P::ctlRegexPattern, "(.*)_L(.*)"},
        {P::ctlRegexFormat, "$1_R$2"},
        {P::ctlColumnOn, "off"},
        {P::ctlOrder, "Registration Order"},
        {P::ctlColumnStart, "A"},
        {P::ctlInvert, "off"},
        {P::ctlRowOn, "off"},
        {P::ctlRowDigits, "2"},
        {P::ctlRowStart, "1"},
        {P::ctlRenameSkelegon, "on"},
        {P::ctlRenameWeightMap, "on"},
        {P::ctlRenameProperties, "off"},
        {P::ctlOverlapCheck, "on"},
    };
    // Values are compared as shown text, so check boxes read "on" or "off" and numbers are
    // strings. The control number is printed on failure, as the loop alone would not tell which
    // case it was.
    for (const Case &c : cases)
        EXPECT_EQ(control(c.control).shownValue(), c.shown) << c.control;
    EXPECT_EQ(control(P::ctlOrder).entries().size(), 17u);
    EXPECT_EQ(control(P::ctlColumnStart).entries().size(), 26u);
    // Labels end at x 100 or x 168; the check boxes stand at their columns.
    for (int n : {P::ctlMode, P::ctlTarget, P::ctlCount, P::ctlBasedName, P::ctlOverlapCheck})
        EXPECT_EQ(control(n).rect().x + control(n).labelWidth(), 100) << n;
    // The position plus the label's width is where the field itself begins. Labels differ in
    // length, so the left edges differ and only this sum is shared.
    for (int n : {P::ctlOrder, P::ctlColumnStart, P::ctlRowDigits, P::ctlRowStart})
        EXPECT_EQ(control(n).rect().x + control(n).labelWidth(), 168) << n;
    EXPECT_EQ(control(P::ctlAdd).rect().x, 188);
    EXPECT_EQ(control(P::ctlClear).rect().x, 248);
    EXPECT_EQ(control(P::ctlInvert).rect().x, 140);
    EXPECT_EQ(control(P::ctlRenameWeightMap).rect().y, 482);
}

TEST_F(RenamePanel, ModesFillTheQuickFields) {
    // The selection is made before the panel opens, because the opening is when the name is taken
    // from it.
    modeler.selectPolygons({1});
    activate();
    EXPECT_EQ(control(P::ctlText1).text(), "Hand_L");
    set(P::ctlMode, "Replace");
    // Choosing a mode overwrites both fields with that mode's defaults, so the skelegon's name
    // makes way for the pair to replace.
    EXPECT_EQ(control(P::ctlText1).text(), "_L_");
    EXPECT_EQ(control(P::ctlText2).text(), "_R_");
    EXPECT_TRUE(control(P::ctlText2).shown());
    set(P::ctlMode, "Regular Expression");
    EXPECT_EQ(control(P::ctlText1).text(), "(.*)_L(.*)");
    EXPECT_EQ(control(P::ctlText2).text(), "$1_R$2");
    set(P::ctlText1, "typed");
    set(P::ctlMode, "Suffix");
    // The typed text does not carry over: leaving the regular expression puts the selected
    // skelegon's name back in the field.
    EXPECT_EQ(control(P::ctlText1).text(), "Hand_L");
    EXPECT_FALSE(control(P::ctlText2).shown());
}

TEST_F(RenamePanel, TheRememberedNameOutlivesAnOpeningWithoutSelection) {
    activate();
    EXPECT_EQ(control(P::ctlText1).text(), ""); // nothing selected the first time
    // The panel has to be closed between the steps, since activating an open one leaves its fields
    // as they are.
    panels.close(panel());
    modeler.selectPolygons({4}); // no 'BONE' tag
    activate();
    EXPECT_EQ(control(P::ctlText1).text(), "Bone");
    panels.close(panel());
    modeler.selectPolygons({});
    activate();
    // With nothing selected the field keeps "Bone" from the opening before, where the first
    // opening had no earlier name to show and stayed empty.
    EXPECT_EQ(control(P::ctlText1).text(), "Bone");
}

TEST_F(RenamePanel, OpeningAgainWhileOpenChangesNothing) {
    activate();
    set(P::ctlText1, "typed");
    // Had the second activation filled the fields again, the text would now be "Arm_L", the name
    // of polygon 0, and not "typed".
    modeler.selectPolygons({0});
    activate();
    EXPECT_EQ(panels.openPanels().size(), 1u);
    EXPECT_EQ(panels.all().size(), 1u);
    EXPECT_EQ(control(P::ctlText1).text(), "typed");
}

TEST_F(RenamePanel, AReopenedAdvancedFaceOpensWhole) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    panels.close(panel());
    activate();
    // The mode outlives the close, and the height must match it at once, without a change of mode
    // to trigger the new layout.
    EXPECT_EQ(panel().rect().h, 630);
    EXPECT_EQ(panels.all().size(), 1u); // built once, reused
}

// ---- Registration
// ---------------------------------------------------------------------------

TEST_F(RenamePanel, AddRegistersEachSkelegonOnceAndClearEmptiesTheList) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    modeler.selectPolygons({0, 2});
    press(P::ctlAdd);
    EXPECT_EQ(control(P::ctlCount).intValue(), 2);
    // The same two skelegons again: both are registered already, so the count stays at 2.
    press(P::ctlAdd);
    EXPECT_EQ(control(P::ctlCount).intValue(), 2);
    // One known and one new skelegon: 2 is passed over and 3 is added, which makes three.
    modeler.selectPolygons({2, 3});
    press(P::ctlAdd);
    EXPECT_EQ(control(P::ctlCount).intValue(), 3);

    press(P::ctlClear);
    EXPECT_EQ(control(P::ctlCount).intValue(), 0);
    set(P::ctlTarget, "Registration");
    // Polygons 2 and 3 are still selected in the mesh, so the refusal shows that this target reads
    // the emptied list and not the selection.
    press(P::ctlRun);
    EXPECT_EQ(shownMessages(), (Texts{"Need select the skelegon!|"}));
    EXPECT_TRUE(panel().isOpen());
}

TEST_F(RenamePanel, RegisteredChainsAreRenamedByTheTemplateInRegistrationOrder) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    // Arm_R is registered first although its polygon number is higher. Two separate presses fix
    // the order, so column A can only go to it if the list's order is followed.
    modeler.selectPolygons({2});
    press(P::ctlAdd);
    modeler.selectPolygons({0});
    press(P::ctlAdd);
    set(P::ctlTarget, "Registration + Children");
    set(P::ctlBasedNameOn, "on");
    set(P::ctlColumnOn, "on");
    set(P::ctlRowOn, "on");
    press(P::ctlRun);
    // Each registered chain takes one column letter and each step down it one row: Arm_L was
    // registered second, hence B, and heads its chain, hence 01 with the default two digits. Its
    // child Hand_L was not registered and still gets 02.
    EXPECT_EQ(name(0), "Bone01_B_01");
    EXPECT_EQ(name(1), "Bone01_B_02");
    EXPECT_EQ(name(2), "Bone01_A_01");
    EXPECT_EQ(name(3), "Bone01_A_02");
    // The weight map tag follows the name because its check box starts switched on.
    EXPECT_EQ(mesh->tags(0).at(LWPTAG_BNWT), "Bone01_B_01");
    // A single notice, since renaming the bone properties is off by default.
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changeNames}));
    EXPECT_TRUE(panels.openPanels().empty());
}

// ---- Run
// ----------------------------------------------------------------------------------------

TEST_F(RenamePanel, AQuickRunRenamesTellsTheOtherPanelsAndCloses) {
    modeler.selectPolygons({0, 1});
    activate();
    set(P::ctlMode, "Regular Expression");
    set(P::ctlRenameProperties, "on");
    press(P::ctlRun);
    // "Arm_L" matches "(.*)_L(.*)" with "Arm" and an empty rest, so "$1_R$2" gives "Arm_R".
    // Polygon 2 already bears that name, and the quick run renames without a message all the same.
    EXPECT_EQ(name(0), "Arm_R");
    EXPECT_EQ(name(1), "Hand_R");
    // The names are announced first and the property values second; the second notice comes only
    // with the box ticked above.
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changeNames,
                                                CSkgPanelRegistry::changePropertyValues}));
    EXPECT_TRUE(panels.openPanels().empty());
    EXPECT_TRUE(shownMessages().empty());
}

TEST_F(RenamePanel, AQuickRunWithoutSelectionTellsNobodyAndStaysOpen) {
    activate();
    set(P::ctlText1, "Spine");
    press(P::ctlRun);
    EXPECT_EQ(shownMessages(), (Texts{"Need select the skelegon!|"}));
    EXPECT_TRUE(g_told.empty());
    EXPECT_TRUE(panel().isOpen());
    EXPECT_EQ(name(0), "Arm_L");
}

TEST_F(RenamePanel, RefusedDuplicatesStillTellTheOtherPanelsAndStayOpen) {
    // List entries are chosen by number below, since their labels are Japanese now, and so is the
    // message expected.
    host.setLocale(0x0411);
    activate();
    set(P::ctlMode, "#5");
    set(P::ctlTarget, "#3"); // All
    set(P::ctlBasedNameOn, "on");
    set(P::ctlBasedName, "Same");
    // The template holds neither [col] nor [row], so the five skelegons would all become "Same",
    // and the overlap check is on by default.
    press(P::ctlRun);
    EXPECT_EQ(shownMessages(), (Texts{"スケルゴン名が重複します！|"}));
    // The notice goes out although no name changed, so a listener cannot take it as proof of a
    // rename.
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changeNames}));
    EXPECT_TRUE(panel().isOpen());
    EXPECT_EQ(name(0), "Arm_L");
    EXPECT_EQ(control(P::ctlBasedName).text(), "Same");
}

TEST_F(RenamePanel, DigitsAndStartsAreBoundedWhenRead) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    set(P::ctlTarget, "All");
    set(P::ctlRowOn, "on");
    set(P::ctlRowDigits, "9");
    set(P::ctlRowStart, "-4");
    // Nine digits are cut to six and the start of -4 is raised to 0. The based name is off, so
    // each skelegon keeps its own name and gets "_" and the row: 000000 for Arm_L and 000001 for
    // its child.
    press(P::ctlRun);
    EXPECT_EQ(name(0), "Arm_L_000000");
    EXPECT_EQ(name(1), "Hand_L_000001");
}

// ---- The selector's renamer
// -------------------------------------------------------------------

TEST_F(RenamePanel, TheSelectorsRenamerIsASecondPanelWithItsOwnList) {
    activate();
    set(P::ctlMode, "Advanced Setting");
    // Registers a skelegon in the first panel only, so a list shared by the two would show up as
    // not empty in the second.
    modeler.selectPolygons({0});
    press(P::ctlAdd);
    ASSERT_EQ(openRenamerFromSelector(), 1);
    ASSERT_EQ(panels.openPanels().size(), 2u);
    EXPECT_EQ(panels.all()[1]->title(), "VX:SkelegonRenamer(1.20) ");
    EXPECT_TRUE(selectorRenamePanel().registered.empty());
    EXPECT_TRUE(selectorRenamePanel().open);
    // Opening it again from the menu closes and reopens the same panel.
    ASSERT_EQ(openRenamerFromSelector(), 1);
    // The total stays at 2, which shows that the second panel was reused and not built anew.
    EXPECT_EQ(panels.all().size(), 2u);
    EXPECT_EQ(panels.openPanels().size(), 2u);
}

} // namespace
