// The skelegon mirror in the test host's Modeler: the side markers and how names swap, pairs
// found in both directions and copies to a selection, the pages and the limits it carries, the
// preview it shows before writing, the one edit it writes (or discards whole), what it tells the
// other panels, its messages and both languages.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mirror/MST_CSkgMirrorPanel.h"
#include "module/CustomNodel.h"
#include "registry/CSkgPanelRegistry.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/panels.h"
#include "skelegon/catalogue.h"

namespace {

using Texts = std::vector<std::string>;
using Tags = std::map<std::uint32_t, std::string>;
using P = CSkgMirrorPanel;

// These constants hold the tag types under which the tests read and write settings straight on
// polygons. They come from the property index through plainPropertyTagCode, so no tag code is
// spelled out a second time here.
const std::uint32_t kStrength = plainPropertyTagCode(prop::Strength);
const std::uint32_t kGoal = plainPropertyTagCode(prop::GoalItem);
const std::uint32_t kParent = plainPropertyTagCode(prop::ParentItem);
const std::uint32_t kFalloff = plainPropertyTagCode(prop::FalloffType);
const std::uint32_t kBoneType = plainPropertyTagCode(prop::BoneType);
const std::uint32_t kGoalStrength = plainPropertyTagCode(prop::GoalStrength);
const std::uint32_t kHController = plainPropertyTagCode(prop::HController);
const std::uint32_t kHMin = plainPropertyTagCode(prop::HLimitMin),
                    kHMax = plainPropertyTagCode(prop::HLimitMax);
const std::uint32_t kBMin = plainPropertyTagCode(prop::BLimitMin),
                    kBMax = plainPropertyTagCode(prop::BLimitMax);
const std::uint32_t kXMin = plainPropertyTagCode(prop::XLimitMin),
                    kXMax = plainPropertyTagCode(prop::XLimitMax);
const std::uint32_t kPMin = plainPropertyTagCode(prop::PLimitMin),
                    kPMax = plainPropertyTagCode(prop::PLimitMax);
const std::uint32_t kColourOwn = plainPropertyTagCode(prop::BoneColor);

// Codes received by listen, in order of arrival. It is global because listen is a plain function,
// so SetUp clears it before each test.
std::vector<PanelChange> g_told;
int g_otherPanel;
void listen(void *, PanelChange code) { g_told.push_back(code); }

// Calls follow a fixed order: fill object with add and setTag, then load, select and activate, and
// only then use set, preview and run. The control helpers need the open panel, and the tag helpers
// need mesh, which stays null until load.
class Mirror : public ::testing::Test {
protected:
    void SetUp() override {
        g_told.clear();
        object.filename = "/objects/rig.lwo";
        object.addLayer(0, "Skeleton");
        object.addLayer(1, "Props");
        CSkgPanelRegistry::instance().add(&g_otherPanel, listen);
    }

    // A skelegon of the layer with its weight map, which the object has unless told otherwise.
    std::size_t add(const std::string &name, int layer = 0, bool withMap = true) {
        // The polygon count before the insertion serves as x, so the first skelegon stands at x =
        // 0, the second at 1, and so on. Left and right twins are therefore not mirror images in
        // space, and the pairs the tests expect rest on names alone.
        const float x = static_cast<float>(object.polygons.size());
        const std::size_t polygon = object.addSkelegon(layer, {x, 0, 0}, {x, 1, 0}, name);
        // The weight map gets the skelegon's own name by default. A test that needs another map
        // overwrites this tag afterwards.
        object.setTag(polygon, sim::fourcc("BNWT"), name);
        if (withMap)
            object.weightMap(name).values[object.pointsOf(polygon)[0]] = 1.0f;
        return polygon;
    }
    void load() {
        // The object is moved into the host, so later changes to the member object do not reach
        // the loaded mesh. Extra tags have to be set before this call.
        mesh = &host.modeler().add(std::move(object));
        // An edit that ends without a changed polygon adds 0, any other adds 1. The counter thus
        // tells a run that wrote something from one that opened an edit and found nothing to do.
        host.modeler().onEditEnded = [this](const sim::Object &, sim::Modeler::EditBefore changed) {
            changingEdits += !changed.polygons.empty();
        };
    }
    void select(const Texts &names) {
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and
        // may report follow-up failures. The host's error text is printed to show the first cause.
        ASSERT_TRUE(host.modeler().selectSkelegons(names, error)) << error;
    }
    void activate() {
        ASSERT_EQ(ActivateSkelegonMirror(4, host.global(), host.modCommand(), nullptr), AFUNC_OK);
    }
    // The panel is looked up anew on each call, so no reference is kept from one call to the next.
    // A missing panel throws, because ASSERT macros need a function that returns void and this one
    // returns a reference.
    sim::Panel &panel() {
        std::string error;
        sim::Panel *found = host.panels().findOpen("VX:SkelegonMirror", error);
        if (!found)
            throw std::runtime_error(error);
        return *found;
    }
    // The plugin's control numbers index the panel's control list directly. A number out of range,
    // negative ones included, makes at() throw instead of reading past the list.
    sim::Control &control(int number) { return *panel().controls().at(static_cast<std::size_t>(number)); }
    // Values go in as text through the host: an entry's text or "#" with its index for a popup,
    // "off" for a toggle, the plain string for a text field.
    void set(int number, const std::string &value) {
        std::string error;
        ASSERT_TRUE(host.panels().set(control(number), value, error)) << error;
    }
    void run() {
        std::string error;
        ASSERT_TRUE(host.panels().press(control(P::ctlRun), error)) << error;
    }
    Texts preview() { return control(P::ctlPreview).entries(); }
    // Joins the two lines of each message with a bar. A message without a second line therefore
    // ends in "|", which the refusal tests expect.
    Texts messages() {
        Texts out;
        for (const sim::Message &m : host.panels().messages())
            out.push_back(m.line1 + "|" + m.line2);
        return out;
    }
    Tags tags(std::size_t polygon) const { return mesh->tags(polygon); }
    // A missing tag and a tag with empty text give different results, "(absent)" and "". The
    // colour checks depend on that: after a right to left run COLR is present but empty, while the
    // colour's own tag is gone.
    std::string tag(std::size_t polygon, std::uint32_t type) const {
        const std::string *text = mesh->tag(polygon, type);
        return text ? *text : "(absent)";
    }
    // Edits ended with an error, which the host discards.
    int discardedEdits() {
        // An edit still open has no final result yet, so it is left out of the count.
        int n = 0;
        for (const auto &e : host.modeler().edits())
            n += !e.open && e.result != 0;
        return n;
    }

    sim::Host host{sim::App::Modeler};
    sim::Object object;
    // Points to the object owned by the host's Modeler, so it shows what the plugin wrote there.
    sim::Object *mesh = nullptr;
    int changingEdits = 0; // edits that changed the mesh: the host's undo steps
};

// ---- Names and sides --------------------------------------------------------------------

TEST(MirrorNames, MarkersSwapWhereTheyStandOnTheirOwn) {
    // A marker counts only where it is not part of a longer word. In "Arm_Lower_R" the "_L" runs
    // on into lower case and stays, in "HL_Arm" a capital stands before "L_", and in "cleft" a
    // small letter precedes "left". A digit, an underscore or a new capital may follow, as in
    // "Finger_L2" and "LeftArm". "Arm_L_R" becomes "Arm_R_L", which needs both markers exchanged
    // in one pass: replacing "_L" first and "_R" second would give "Arm_L_L".
    struct {
        std::string name;
        SideMarkers markers;
        std::string swapped;
        bool left, right;
    } cases[] = {
        {"Arm_L", {"_L", "_R"}, "Arm_R", true, false},
        {"Foot_L_goal", {"_L", "_R"}, "Foot_R_goal", true, false},
        {"Arm_Lower_R", {"_L", "_R"}, "Arm_Lower_L", false, true}, // "_Lower" is no marker
        {"Finger_L2", {"_L", "_R"}, "Finger_R2", true, false},
        {"L_Arm", {"L_", "R_"}, "R_Arm", true, false},
        {"HL_Arm", {"L_", "R_"}, "HL_Arm", false, false},
        {"Arm.R", {".L", ".R"}, "Arm.L", false, true},
        {"LeftArm", {"Left", "Right"}, "RightArm", true, false},
        {"armLeft", {"Left", "Right"}, "armRight", true, false},
        {"Lefty", {"Left", "Right"}, "Lefty", false, false},
        {"arm_left", {"left", "right"}, "arm_right", true, false},
        {"leftArm", {"left", "right"}, "rightArm", true, false},
        {"cleft", {"left", "right"}, "cleft", false, false},
        {"Arm_L_R", {"_L", "_R"}, "Arm_R_L", true, true},
        {"Spine", {"_L", "_R"}, "Spine", false, false},
        {"Arm_L", {"", "_R"}, "Arm_L", false, false}, // not a pair
        {"Arm_L", {"_L", "_L"}, "Arm_L", false, false},
    };
    for (const auto &c : cases) {
        const SideSwap swap = swapSides(c.name, c.markers);
        EXPECT_EQ(swap.name, c.swapped) << c.name;
        // The flags report the markers found in the original name, not in the swapped one. Both
        // are true for "Arm_L_R", and this is how a run can recognise a name it must leave out.
        EXPECT_EQ(swap.left, c.left) << c.name;
        EXPECT_EQ(swap.right, c.right) << c.name;
    }
}

TEST(MirrorNames, PagesCarryTheirControlsPropertiesAndNeverTheName) {
    const auto has = [](int page, PropertyIndex index) {
        const auto &list = pageProperties(page);
        return std::find(list.begin(), list.end(), index) != list.end();
    };
    // Pages are numbered in the order of the panel's toggles: 0 Group, 1 Bone Property, 2 IK
    // Option, 3 Controllers and Limits.
    EXPECT_TRUE(has(0, prop::FalloffType));
    EXPECT_TRUE(has(1, prop::Strength));
    EXPECT_TRUE(has(1, prop::BoneWeightMap));
    EXPECT_TRUE(has(1, prop::InitialPositionItemParent)); // no control, beside its item
    EXPECT_TRUE(has(2, prop::GoalItem));
    EXPECT_TRUE(has(3, prop::HLimitMin));
    EXPECT_TRUE(has(3, prop::SZChannelStiffness));
    std::size_t total = 0;
    for (int page = 0; page < kMirrorPageCount; ++page) {
        // Carrying the name would rename the target to its source and destroy the pair that was
        // found by name.
        EXPECT_FALSE(has(page, prop::SkelegonName)) << page;
        total += pageProperties(page).size();
    }
    // The sum guards the page lists as the catalogue grows: a property in use that is on no page
    // makes it too small, and one listed on two pages makes it too large.
    EXPECT_EQ(total, std::size_t(kPropertiesInUse - 1)); // every property in use but the name
}

// ---- Pairs and what a run writes ----------------------------------------------------------

struct MarkerCase {
    // Usually the entry's text. "#1" selects by index instead, counted from 0, so it means the
    // second entry, "L_ / R_".
    const char *entry; // the markers popup's entry
    std::string left, right, leftGoal, rightGoal;
    // Both stay empty for a preset entry. The test then leaves the marker fields as the popup
    // filled them.
    std::string customLeft, customRight; // typed for the custom entry
};

// GoogleTest finds this overload through the argument's type and prints the entry name for a
// failing case instead of the struct's raw bytes.
void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.entry; }

// Mirror already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class MirrorMarkers : public Mirror, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MirrorMarkers, EachPairCarriesTheLeftSettingsRightAndSwapsTheNamesInThem) {
    const MarkerCase &c = GetParam();
    const std::string &left = c.left, &right = c.right;
    // The right skelegon starts with nothing but its name and weight map, so any setting found on
    // it later was carried by the run.
    const std::size_t l = add(left), r = add(right);
    object.setTag(l, kStrength, "50.000000");
    object.setTag(l, kGoal, c.leftGoal);
    // "Chest" holds no marker, so it must arrive unchanged, while the goal name beside it is
    // swapped.
    object.setTag(l, kParent, "Chest");
    load();
    select({left});
    activate();
    set(P::ctlMarkers, c.entry);
    if (!c.customLeft.empty()) {
        set(P::ctlLeftMarker, c.customLeft);
        set(P::ctlRightMarker, c.customRight);
    }
    // The preview is read before the run and without pressing Sync, so it has to follow the
    // changes made to the marker controls.
    EXPECT_EQ(preview(), (Texts{"1 pairs, 0 unmatched, 0 with both markers", left + " -> " + right}));
    run();
    EXPECT_EQ(tag(r, kStrength), "50.000000");
    EXPECT_EQ(tag(r, kGoal), c.rightGoal);
    EXPECT_EQ(tag(r, kParent), "Chest");
    // The target ends up with the weight map named for its own side, not with the source's map:
    // for Arm_L this is the swapped text Arm_R.
    EXPECT_EQ(tag(r, sim::fourcc("BNWT")), right);
    EXPECT_EQ(tag(r, sim::kBone), right);
    EXPECT_EQ(tag(r, sim::fourcc("PART")), "(absent)");
    EXPECT_EQ(tag(l, kStrength), "50.000000");
    EXPECT_EQ(changingEdits, 1); // one undo
    EXPECT_EQ(messages(),
              (Texts{"Settings carried to 1 skelegons.|0 without counterpart, 0 with both markers, "
                     "0 weight maps missing"}));
    // One successful run sends one notice, about property values only. The names and the selection
    // have not changed.
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changePropertyValues}));
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MirrorMarkers,
    ::testing::Values(
        MarkerCase{"_L / _R", "Arm_L", "Arm_R", "Hand_L_goal", "Hand_R_goal", "", ""},
        MarkerCase{"#1", "L_Arm", "R_Arm", "L_Hand_goal", "R_Hand_goal", "", ""},
        MarkerCase{".L / .R", "Arm.L", "Arm.R", "Hand.L_goal", "Hand.R_goal", "", ""},
        MarkerCase{"Left / Right", "LeftArm", "RightArm", "LeftHand_goal", "RightHand_goal", "", ""},
        MarkerCase{"left / right", "arm_left", "arm_right", "hand_left_goal", "hand_right_goal", "", ""},
        MarkerCase{"Custom", "ArmLf", "ArmRt", "HandLf_goal", "HandRt_goal", "Lf", "Rt"}));

// A rig with settings on Arm_L and on Leg_R, a hand without a counterpart, a name with both
// markers, and a left leg whose weight map has no right twin in the object.
class MirrorRun : public Mirror {
protected:
    // The base SetUp has to run first because it creates the layer that add fills. load is left to
    // the test, so a test can still add tags to object. The names are added in list order, giving
    // polygons 0 to 6, and the preview lists its lines in this order.
    void SetUp() override {
        Mirror::SetUp();
        for (const char *name : {"Arm_L", "Arm_R", "Leg_L", "Leg_R", "Spine", "Hand_L", "Arm_L_R"})
            polygon[name] = add(name);
        const std::size_t arm = polygon["Arm_L"];
        object.setTag(arm, kStrength, "50.000000");    // Bone Property
        object.setTag(arm, kFalloff, "2");             // Group: the whole layer's
        object.setTag(arm, kGoal, "Hand_L_goal");      // IK Option
        object.setTag(arm, kGoalStrength, "2.000000"); // IK Option
        object.setTag(arm, kHController, "3");         // Controllers and Limits
        // The limits are deliberately lopsided. Mirroring negates both ends and exchanges them, so
        // -0.5 to 1.2 becomes -1.2 to 0.5; a symmetric range would look the same with or without
        // it.
        object.setTag(arm, kHMin, "-0.500000");
        object.setTag(arm, kHMax, "1.200000");
        object.setTag(arm, kBMin, "-0.200000");
        object.setTag(arm, kBMax, "0.300000");
        object.setTag(arm, kXMin, "-0.100000");
        object.setTag(arm, kXMax, "0.400000");
        object.setTag(arm, kPMin, "-0.700000"); // pitch is not mirrored across X
        object.setTag(arm, kPMax, "0.800000");
        object.setTag(arm, kColourOwn, "Red");
        object.setTag(arm, sim::fourcc("COLR"), "Red");
        // The 70 differs from the 50 on Arm_L, so a check can tell an overwritten value from one
        // left alone.
        object.setTag(polygon["Arm_R"], kStrength, "70.000000");
        // Leg_L has no strength tag and so stands at the default. Carrying it to Leg_R must remove
        // this 70 rather than keep it.
        object.setTag(polygon["Leg_R"], kStrength, "70.000000");
        // This replaces the map name given by add. Swapping it yields LegMap_R, which no test
        // creates, so a run on the legs reports one missing map but still writes the name.
        object.setTag(polygon["Leg_L"], sim::fourcc("BNWT"), "LegMap_L");
        object.weightMap("LegMap_L").values[0] = 1.0f;
    }
    std::map<std::string, std::size_t> polygon;
};

// One tag to check after the run. The skelegon is given by name because its polygon index is known
// only after SetUp.
struct Expected {
    const char *skelegon;
    std::uint32_t tag;
    const char *text; // "(absent)" for no tag
};

// One complete run: what is selected and set, the exact preview lines, the tags afterwards and the
// report. The tags list only what matters for the case, while the preview and message are compared
// whole.
struct RunCase {
    const char *what;
    Texts selected;
    std::vector<std::pair<int, const char *>> settings; // control, value, set before the run
    Texts preview;
    std::vector<Expected> tags;
    std::string message; // its second line
    // Number of targets written. It fills the first line of the message, and 0 means that no undo
    // step is expected.
    int carried;
};

void PrintTo(const RunCase &c, std::ostream *os) { *os << c.what; }

class MirrorRuns : public MirrorRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(MirrorRuns, WriteWhatThePreviewShowed) {
    const RunCase &c = GetParam();
    load();
    select(c.selected);
    activate();
    // The controls exist only once the panel is open, so the settings follow activate. They are
    // applied in list order.
    for (const auto &[number, value] : c.settings)
        set(number, value);
    EXPECT_EQ(preview(), c.preview);
    run();
    // at() throws on a misspelt skelegon name, where operator[] would quietly insert index 0 and
    // check Arm_L instead.
    for (const Expected &e : c.tags)
        EXPECT_EQ(tag(polygon.at(e.skelegon), e.tag), e.text) << e.skelegon << " " << std::hex << e.tag;
    // Checked for the whole rig, not only for the targets: no run may rename a skelegon or leave a
    // PART tag behind.
    for (const auto &[name, index] : polygon) {
        EXPECT_EQ(tag(index, sim::kBone), name);
        EXPECT_EQ(tag(index, sim::fourcc("PART")), "(absent)") << name;
    }
    EXPECT_EQ(messages(),
              (Texts{"Settings carried to " + std::to_string(c.carried) + " skelegons.|" + c.message}));
    EXPECT_EQ(changingEdits, c.carried ? 1 : 0);
}

const std::string kNone = "0 without counterpart, 0 with both markers, 0 weight maps missing";
// Only the counts are fixed here, so the cases with a single leg pair use it as well.
const char *kArmPairs = "1 pairs, 0 unmatched, 0 with both markers";

// The page cases switch three toggles off and check that the other pages' tags keep their old
// state, such as 70 for the strength. Turning the limits toggle off affects numbers only: the goal
// is still swapped to Hand_R_goal. In the copy case Arm_L is the source and the three other
// selected skelegons are the targets. Hand_L and Spine receive the texts and limits as they are,
// but Leg_R lies on the opposite side, so it gets Hand_R_goal and a lower limit of -1.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorRuns,
    ::testing::Values(
        RunCase{"left to right",
                {"Arm_L"},
                {},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kStrength, "50.000000"},
                 {"Arm_R", kGoal, "Hand_R_goal"},
                 {"Arm_R", kGoalStrength, "2.000000"},
                 {"Arm_R", kHController, "3"},
                 {"Arm_R", kHMin, "-1.200000"},
                 {"Arm_R", kHMax, "0.500000"},
                 {"Arm_R", kBMin, "-0.300000"},
                 {"Arm_R", kBMax, "0.200000"},
                 {"Arm_R", kXMin, "-0.400000"},
                 {"Arm_R", kXMax, "0.100000"},
                 {"Arm_R", kPMin, "-0.700000"},
                 {"Arm_R", kPMax, "0.800000"},
                 {"Arm_R", kColourOwn, "Red"},
                 {"Arm_R", sim::fourcc("COLR"), "Red"},
                 {"Arm_R", sim::fourcc("BNWT"), "Arm_R"},
                 {"Spine", kFalloff, "2"}, // an object-level setting reaches the whole layer
                 {"Arm_L", kHMin, "-0.500000"}},
                kNone,
                1},
        RunCase{"a right skelegon selected takes its left twin's settings",
                {"Arm_R"},
                {},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kStrength, "50.000000"}, {"Arm_R", kHMin, "-1.200000"}},
                kNone,
                1},
        RunCase{"right to left: the defaults of the right remove the left's tags",
                {"Arm_L"},
                {{P::ctlMode, "Mirror Right to Left"}},
                {kArmPairs, "Arm_R -> Arm_L"},
                {{"Arm_L", kStrength, "70.000000"},
                 {"Arm_L", kGoal, "(absent)"},
                 {"Arm_L", kHMin, "(absent)"},
                 {"Arm_L", kHMax, "(absent)"},
                 {"Arm_L", kColourOwn, "(absent)"},
                 {"Arm_L", sim::fourcc("COLR"), ""},
                 {"Arm_L", sim::fourcc("BNWT"), "Arm_L"},
                 {"Arm_R", kStrength, "70.000000"}},
                kNone,
                1},
        RunCase{"a value equal to its default removes its tag",
                {"Leg_L"},
                {},
                {kArmPairs, "Leg_L -> Leg_R", "Leg_R: no weight map LegMap_R"},
                {{"Leg_R", kStrength, "(absent)"}, {"Leg_R", sim::fourcc("BNWT"), "LegMap_R"}},
                "0 without counterpart, 0 with both markers, 1 weight maps missing",
                1},
        RunCase{
            "the Group page alone",
            {"Arm_L"},
            {{P::ctlPageBoneProperty, "off"}, {P::ctlPageIKOption, "off"}, {P::ctlPageControllers, "off"}},
            {kArmPairs, "Arm_L -> Arm_R"},
            {{"Arm_R", kFalloff, "2"},
             {"Arm_R", kStrength, "70.000000"},
             {"Arm_R", kGoal, "(absent)"},
             {"Arm_R", kHController, "(absent)"}},
            kNone,
            1},
        RunCase{"the Bone Property page alone",
                {"Arm_L"},
                {{P::ctlPageGroup, "off"}, {P::ctlPageIKOption, "off"}, {P::ctlPageControllers, "off"}},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kFalloff, "(absent)"},
                 {"Arm_R", kStrength, "50.000000"},
                 {"Arm_R", kColourOwn, "Red"},
                 {"Arm_R", kGoal, "(absent)"},
                 {"Arm_R", kHController, "(absent)"}},
                kNone,
                1},
        RunCase{"the IK Option page alone",
                {"Arm_L"},
                {{P::ctlPageGroup, "off"}, {P::ctlPageBoneProperty, "off"}, {P::ctlPageControllers, "off"}},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kFalloff, "(absent)"},
                 {"Arm_R", kStrength, "70.000000"},
                 {"Arm_R", kGoal, "Hand_R_goal"},
                 {"Arm_R", kGoalStrength, "2.000000"},
                 {"Arm_R", kHController, "(absent)"}},
                kNone,
                1},
        RunCase{"the Controllers and Limits page alone",
                {"Arm_L"},
                {{P::ctlPageGroup, "off"}, {P::ctlPageBoneProperty, "off"}, {P::ctlPageIKOption, "off"}},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kFalloff, "(absent)"},
                 {"Arm_R", kStrength, "70.000000"},
                 {"Arm_R", kGoal, "(absent)"},
                 {"Arm_R", kHController, "3"},
                 {"Arm_R", kHMin, "-1.200000"}},
                kNone,
                1},
        RunCase{"limits copied as they are",
                {"Arm_L"},
                {{P::ctlMirrorLimits, "off"}},
                {kArmPairs, "Arm_L -> Arm_R"},
                {{"Arm_R", kHMin, "-0.500000"},
                 {"Arm_R", kHMax, "1.200000"},
                 {"Arm_R", kBMin, "-0.200000"},
                 {"Arm_R", kXMax, "0.400000"},
                 {"Arm_R", kGoal, "Hand_R_goal"}},
                kNone,
                1},
        RunCase{"a name with both markers takes no part",
                {"Arm_L_R"},
                {},
                {"0 pairs, 0 unmatched, 1 with both markers", "Arm_L_R: both markers"},
                {{"Arm_L_R", kStrength, "(absent)"}, {"Arm_R", kStrength, "70.000000"}},
                "0 without counterpart, 1 with both markers, 0 weight maps missing",
                0},
        RunCase{"a skelegon without a counterpart",
                {"Hand_L", "Spine", "Arm_L"},
                {},
                {"1 pairs, 2 unmatched, 0 with both markers", "Arm_L -> Arm_R", "Spine: no counterpart",
                 "Hand_L: no counterpart"},
                {{"Arm_R", kStrength, "50.000000"}, {"Hand_L", kStrength, "(absent)"}},
                "2 without counterpart, 0 with both markers, 0 weight maps missing",
                1},
        RunCase{"two pairs of one layer: its settings come from the first pair's source, on every skelegon",
                {"Arm_L", "Leg_L"},
                {},
                {"2 pairs, 0 unmatched, 0 with both markers", "Arm_L -> Arm_R", "Leg_L -> Leg_R",
                 "Leg_R: no weight map LegMap_R"},
                {{"Arm_L", kFalloff, "2"},
                 {"Arm_R", kFalloff, "2"},
                 {"Leg_L", kFalloff, "2"},
                 {"Leg_R", kFalloff, "2"},
                 {"Spine", kFalloff, "2"},
                 {"Leg_R", kStrength, "(absent)"}},
                "0 without counterpart, 0 with both markers, 1 weight maps missing",
                2},
        RunCase{"copy to a selection, along a side and across",
                {"Arm_L", "Hand_L", "Spine", "Leg_R"},
                {{P::ctlMode, "Copy Current to Selected"}},
                {"3 pairs, 0 unmatched, 0 with both markers", "Arm_L -> Leg_R", "Arm_L -> Spine",
                 "Arm_L -> Hand_L"},
                {{"Hand_L", kStrength, "50.000000"},
                 {"Hand_L", kGoal, "Hand_L_goal"},
                 {"Hand_L", kHMin, "-0.500000"},
                 {"Hand_L", sim::fourcc("BNWT"), "Hand_L"}, // its own weight map stays
                 {"Spine", kGoal, "Hand_L_goal"},
                 {"Leg_R", kStrength, "50.000000"},
                 {"Leg_R", kGoal, "Hand_R_goal"}, // across the sides: swapped and mirrored
                 {"Leg_R", kHMin, "-1.200000"},
                 {"Leg_R", sim::fourcc("BNWT"), "Leg_R"}},
                kNone,
                3}));

// ---- Refusals, failures, languages, the other panels -----------------------------------

TEST_F(MirrorRun, WithNothingSelectedItRefusesAsTheOtherToolsDo) {
    load();
    activate();
    // The preview already gives the reason, and pressing Run turns it into a message without
    // touching the mesh or telling other panels.
    EXPECT_EQ(preview(), (Texts{"No skelegon is selected"}));
    run();
    EXPECT_EQ(messages(), (Texts{"Need select the skelegon!|"}));
    EXPECT_EQ(changingEdits, 0);
    EXPECT_TRUE(g_told.empty());
}

TEST_F(MirrorRun, MarkersThatAreNoPairAreRefused) {
    load();
    select({"Arm_L"});
    activate();
    set(P::ctlMarkers, "Custom");
    set(P::ctlRightMarker, "_L");
    // Choosing Custom keeps the "_L" already in the left field, so typing "_L" on the right makes
    // both markers equal. Such a pair could not tell one side from the other.
    EXPECT_EQ(preview(), (Texts{"The side markers are not a pair"}));
    run();
    EXPECT_EQ(messages(), (Texts{"The side markers must be two different texts!|"}));
    EXPECT_EQ(changingEdits, 0);
}

TEST_F(MirrorRun, ARefusedWriteDiscardsTheWholeEdit) {
    load();
    select({"Arm_L", "Leg_L"});
    activate();
    // A full copy, taken just before the run, so that the comparison covers the whole object and
    // not only the tags the test names.
    const sim::Object before = *mesh;
    host.modeler().faults.polTag = 1;
    // The failure is placed on the second pair so that the first one, Arm_L to Arm_R, comes before
    // it. Finding 70 on Arm_R afterwards shows that its change went with the discarded edit.
    host.modeler().faults.polTagOn = polygon["Leg_R"]; // the second pair's target refuses
    run();
    EXPECT_TRUE(mesh->sameContent(before));
    EXPECT_EQ(tag(polygon["Arm_R"], kStrength), "70.000000");
    EXPECT_EQ(discardedEdits(), 1);
    EXPECT_EQ(messages(), (Texts{"The host refused a change: nothing was written!|"}));
    // Nothing changed in the mesh, so the other panels must not be told to read it again.
    EXPECT_TRUE(g_told.empty());
}

TEST_F(MirrorRun, JapaneseTextsFollowTheLocale) {
    // The locale is set before activation so that the panel is opened with it.
    host.setLocale(0x0411);
    load();
    select({"Arm_L", "Hand_L", "Leg_L"});
    activate();
    EXPECT_EQ(sim::Panels::shownLabels(panel()),
              (Texts{"モード", "左右の印", "左", "右", "ページ", "グループ", "ボーンプロパティ",
                     "IKオプション", "制御と制限", "制限を反転", "プレビュー", "同期", "実行"}));
    EXPECT_EQ(control(P::ctlMode).entries(),
              (Texts{"左から右へミラー", "右から左へミラー", "現在のスケルゴンを選択へコピー"}));
    // Only the wording is translated; skelegon and weight map names appear as they stand in the
    // object. Arm and Leg make 2 pairs, Hand_L has no twin, and LegMap_R is missing.
    EXPECT_EQ(preview(), (Texts{"ペア 2、相手なし 1、両方の印 0", "Arm_L -> Arm_R", "Leg_L -> Leg_R",
                                "Hand_L: 相手なし", "Leg_R: ウェイトマップ LegMap_R がありません"}));
    run();
    EXPECT_EQ(messages(),
              (Texts{"2個のスケルゴンに設定を写しました。|相手なし 1、両方の印 0、ウェイトマップなし 1"}));
}

TEST_F(MirrorRun, EnglishPanelAndItsDefaults) {
    load();
    select({"Arm_L"});
    activate();
    sim::Panel &p = panel();
    // The expected title includes the version and a trailing space, while panel() looks the panel
    // up by the part before them.
    EXPECT_EQ(p.title(), "VX:SkelegonMirror(1.00) ");
    EXPECT_EQ(p.openFlags(), PANF_NOBUTT);
    EXPECT_EQ(sim::Panels::shownLabels(p),
              (Texts{"Mode", "Side Markers", "Left", "Right", "Pages", "Group", "Bone Property", "IK Option",
                     "Controllers and Limits", "Mirror the Limits", "Preview", "Sync", "Run"}));
    // The order is part of the check, since other tests select or compare entries by index.
    EXPECT_EQ(control(P::ctlMarkers).entries(),
              (Texts{"_L / _R", "L_ / R_", ".L / .R", "Left / Right", "left / right", "Custom"}));
    // With these toggles on, a run with untouched controls carries all four pages and mirrors the
    // limits, which the cases without settings rely on.
    for (int number : {int(P::ctlPageGroup), int(P::ctlPageBoneProperty), int(P::ctlPageIKOption),
                       int(P::ctlPageControllers), int(P::ctlMirrorLimits)})
        EXPECT_EQ(control(number).intValue(), 1) << number;
    EXPECT_EQ(control(P::ctlLeftMarker).text(), "_L");
    EXPECT_EQ(control(P::ctlRightMarker).text(), "_R");
    set(P::ctlMarkers, ".L / .R");
    EXPECT_EQ(control(P::ctlLeftMarker).text(), ".L");
    EXPECT_EQ(control(P::ctlRightMarker).text(), ".R");
    // The pair is valid but does not occur in Arm_L, so the skelegon counts as unmatched and the
    // markers are not refused.
    EXPECT_EQ(preview(), (Texts{"0 pairs, 1 unmatched, 0 with both markers", "Arm_L: no counterpart"}));
}

TEST_F(MirrorRun, MarkersTypedInTheFieldsShowTheCustomEntry) {
    load();
    select({"Arm_L"});
    activate();
    set(P::ctlLeftMarker, "Lf");
    // Typing "Lf" leaves a pair that fits no preset, so the popup must move to Custom by itself.
    EXPECT_EQ(control(P::ctlMarkers).intValue(), P::customMarkers);
    set(P::ctlMarkers, "_L / _R");
    set(P::ctlRightMarker, "_R"); // the pair's own text: the entry stays
    // Choosing the preset also replaced the "Lf" typed before; otherwise the preview below could
    // not find Arm_R.
    EXPECT_EQ(control(P::ctlMarkers).intValue(), 0);
    EXPECT_EQ(preview(), (Texts{kArmPairs, "Arm_L -> Arm_R"}));
}

TEST_F(MirrorRun, CyanHeldInTheColoursOwnTagIsCarried) {
    object.setTag(polygon["Arm_L"], kColourOwn, "Cyan");
    object.setTag(polygon["Arm_L"], sim::fourcc("COLR"), "");
    // The target starts with Red here, so the empty text expected after the run shows that COLR
    // was written together with the colour's own tag and not left over.
    object.setTag(polygon["Arm_R"], sim::fourcc("COLR"), "Red");
    load();
    select({"Arm_L"});
    activate();
    run();
    EXPECT_EQ(tag(polygon["Arm_R"], kColourOwn), "Cyan");
    EXPECT_EQ(tag(polygon["Arm_R"], sim::fourcc("COLR")), "");
}

TEST_F(MirrorRun, ASecondRunFindsEverythingInPlaceAndMakesNoEdit) {
    load();
    select({"Arm_L"});
    activate();
    run();
    // Taken after the first run, so it already holds the carried settings and the second run has
    // to reproduce them exactly.
    const sim::Object after = *mesh;
    run();
    EXPECT_TRUE(mesh->sameContent(after));
    EXPECT_EQ(changingEdits, 1); // the first run's undo only
}

TEST_F(MirrorRun, ItRefreshesWhenAnotherPanelChangesTheMeshAndTellsThemAfterARun) {
    load();
    activate();
    EXPECT_EQ(preview(), (Texts{"No skelegon is selected"}));
    select({"Arm_L"});
    // The notice is sent in the other panel's name, so it reaches the mirror panel but not listen.
    // That is why changeSelection is missing from g_told below.
    CSkgPanelRegistry::instance().notifyOthers(&g_otherPanel, CSkgPanelRegistry::changeSelection);
    EXPECT_EQ(preview(), (Texts{kArmPairs, "Arm_L -> Arm_R"}));
    select({"Leg_L"});
    std::string error;
    // This time no notice follows the new selection. Sync has to read it from the host, and it
    // also tells the other panels to rescan.
    ASSERT_TRUE(host.panels().press(control(P::ctlSync), error)) << error;
    EXPECT_EQ(preview(), (Texts{kArmPairs, "Leg_L -> Leg_R", "Leg_R: no weight map LegMap_R"}));
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changeRescan}));
    run();
    // g_told is not cleared in between, so the list proves the order: first the rescan from Sync,
    // then the property values from the run.
    EXPECT_EQ(g_told, (std::vector<PanelChange>{CSkgPanelRegistry::changeRescan,
                                                CSkgPanelRegistry::changePropertyValues}));
}

} // namespace
