// The property editor's store over the test host's Modeler: the rescan, the values shown, every
// writer and shortcut, the notifications it sends, and a host failure in the middle of a write.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lwtool2/lwtool2.h"
#include "property_editor/MST_CSkgPropStore.h"
#include "registry/CSkgPanelRegistry.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "support/random_rig.h"
#include "tests/support/catalogue_print.h"

namespace {

// The code's last character is zero, so adding the property's index fills that one byte and gives
// each property its own tag type. The 187 values read below need indices 0 to 186, which fit
// without a carry into "sg1".
constexpr std::uint32_t sg1(PropertyIndex index) {
    return sim::fourcc("sg1\0") + std::uint32_t(toInt(index));
}
// The store writes a skelegon's name to both 'BONE' and 'PART', its weight map to 'BNWT' and a
// copy of its colour name to 'COLR'.
const std::uint32_t kBone = sim::fourcc("BONE"), kPart = sim::fourcc("PART"), kBnwt = sim::fourcc("BNWT"),
                    kColr = sim::fourcc("COLR");

// Polygons of the fixture, by index. Layers are numbered 1 to 3 as stored.
enum : std::size_t {
    // These values index the object's polygons, so they must follow the order of the add calls in
    // rig(). The face comes first and the deleted skelegon last, which makes the live skelegons
    // the unbroken run kHips to kUnnamed.
    kFace,    // FACE, layer 1, selected
    kHips,    // "Hips", layer 1, selected
    kSpine,   // "Spine", layer 1
    kArm,     // "Arm", layer 2
    kLeg,     // "Leg", layer 3, selected
    kUnnamed, // no 'BONE' tag, layer 3, selected
    kGone,    // "Gone", layer 3, deleted
};

// One skelegon for each case the writers tell apart: selected or not, named or not, deleted, and
// spread over three layers. Moving or adding a call here shifts the polygon indices the tests use.
sim::Object rig() {
    sim::Object o;
    o.filename = "/objects/rig.lwo";
    o.addLayer(1, "Body");
    // The empty name makes the rescan invent one for this layer.
    o.addLayer(2, "");
    o.addLayer(3, "Legs");
    const std::uint32_t a = o.addPoint(1, {0, 0, 0}), b = o.addPoint(1, {1, 0, 0}),
                        c = o.addPoint(1, {0, 1, 0});
    o.addPolygon(sim::kFace, 1, {a, b, c});
    o.addSkelegon(1, {0, 0, 0}, {0, 1, 0}, "Hips");
    o.addSkelegon(1, {0, 1, 0}, {0, 2, 0}, "Spine");
    o.addSkelegon(2, {0, 2, 0}, {1, 2, 0}, "Arm");
    o.addSkelegon(3, {0, 0, 0}, {0, -1, 0}, "Leg");
    o.addSkelegon(3, {0, -1, 0}, {0, -2, 0});
    o.addSkelegon(3, {0, -2, 0}, {0, -3, 0}, "Gone");
    for (std::size_t p : {kFace, kHips, kLeg, kUnnamed})
        o.polygons[p].flags = sim::kSelected;
    // A deleted polygon keeps its place in the list, so the tests can still look at its tags and
    // see that no writer touched it.
    o.polygons[kGone].flags = sim::kDeleted;
    o.weightMap("Hips");
    // A map without a name is listed as "WMap2", after its place in the list. It must not be taken
    // for the map of the skelegon that has no name.
    o.weightMap("");
    return o;
}

// Every notification the store sent, as the codes another panel heard.
std::vector<int> heard;
// The registry calls a plain function, so what it hears goes into a global, which SetUp has to
// empty for each test.
void listen(void *, PanelChange code) { heard.push_back(int(code)); }
// Only the address counts: it is the identity under which listen is registered and later removed.
int otherPanel;

// Each test gets its own host, mesh and state, with the state already rescanned. The panel
// registry is shared by the whole process, so what SetUp adds to it TearDown has to take out.
class PropertyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        mesh = &modeler.add(rig());
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
        CSkgPanelRegistry::instance().add(&otherPanel, listen);
        rescanSkelegons(state);
        // The rescan opens edits of its own. Dropping them lets a test count just the edits of the
        // call it makes.
        modeler.clearEdits();
    }
    void TearDown() override {
        CSkgPanelRegistry::instance().remove(&otherPanel);
        // Checked after every test, so a writer that leaves an edit open is caught even where the
        // test looks only at tags.
        EXPECT_FALSE(modeler.editOpen());
    }

    // Replaces the selection by skelegon names; an empty list selects nothing. The writers work
    // from the state's list of selected skelegons, so the selection must be followed by a rescan
    // before it counts.
    void select(std::vector<std::string> names) {
        std::string error;
        ASSERT_TRUE(modeler.selectSkelegons(names, error)) << error;
        rescanSkelegons(state);
        modeler.clearEdits();
    }
    // Keeps an absent tag (nullopt) apart from one that is present with an empty text. Many tests
    // turn on that difference: a default removes a property tag, while an empty name or weight map
    // stays stored.
    std::optional<std::string> tag(std::size_t polygon, std::uint32_t type) const {
        const auto tags = mesh->tags(polygon);
        auto it = tags.find(type);
        return it == tags.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Goes straight to the mesh, past the store, so it sends no notification.
    void setTag(std::size_t polygon, std::uint32_t type, const std::string &text) {
        mesh->setTag(polygon, type, text);
    }
    // The results of the edits since the last rescan; every one must have ended.
    std::vector<int> edits() const {
        std::vector<int> results;
        for (const auto &e : modeler.edits()) {
            EXPECT_FALSE(e.open);
            EXPECT_EQ(e.mode, 0);
            results.push_back(e.result);
        }
        return results;
    }
    // Reads the labels from the state and not from the mesh, so after a rename it still gives the
    // old names until the next rescan.
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < state.store.selected.count(); ++i)
            names.push_back(state.store.selected.get(i).entry->label);
        return names;
    }

    sim::Host host{sim::App::Modeler};
    // A reference into host, which must therefore stay declared before it: members are initialised
    // in the order of their declaration.
    sim::Modeler &modeler = host.modeler();
    // Points at the object the modeler holds, so the tests see what the store wrote without asking
    // the store.
    sim::Object *mesh = nullptr;
    PropertyStoreState state;
};

// A value carries an integer, a number and a text, and the control's kind decides which one is
// read. Each of these three helpers fills one field and leaves the others zero or empty.
PropertyValue integer(int v) { return {v, 0.0, {}}; }
PropertyValue number(double v) { return {0, v, {}}; }
PropertyValue text(std::string v) { return {0, 0.0, std::move(v)}; }

using Texts = std::vector<std::string>;
using Codes = std::vector<int>;

// Control positions of the panel used below.
constexpr ControlPosition kFalloffType = ctl::FalloffType, kBoneActiveBox = ctl::BoneActive,
                          kWeightMapField = ctl::BoneWeightMap, kStrength = ctl::Strength,
                          kTargetItem = ctl::TargetItem, kTargetColour = ctl::TargetItemColor,
                          kInitialPositionItem = ctl::InitialPositionItem;

TEST_F(PropertyStoreTest, RescanListsEverySkelegonAndTheSelectedOnesInScanOrder) {
    const PropertyStore &store = state.store;
    // The fixture has seven polygons; the face and the deleted skelegon are not listed.
    ASSERT_EQ(store.all.count(), 5u);
    std::vector<std::tuple<std::string, int, bool>> rows;
    for (std::uint32_t i = 0; i < store.all.count(); ++i) {
        SkelegonEntry &e = state.store.all.get(i);
        rows.emplace_back(e.label, e.layer, e.inSelection);
        // Row i is polygon kHips + i, because nothing but live skelegons lies between kHips and
        // kUnnamed.
        EXPECT_EQ(e.polygon, sim::Modeler::polygonId(kHips + i));
    }
    EXPECT_EQ(
        rows,
        (std::vector<std::tuple<std::string, int, bool>>{
            {"Hips", 1, true}, {"Spine", 1, false}, {"Arm", 2, false}, {"Leg", 3, true}, {"", 3, true}}));
    EXPECT_EQ(selectedNames(), (Texts{"Hips", "Leg", ""}));
    // The position in the list is the layer number as stored, from 0. Layers 0 and 2 have no name
    // and get "Layer" with their number plus one, so 0 gives "Layer1" and 2 gives "Layer3".
    EXPECT_EQ(store.layerNames, (Texts{"Layer1", "Body", "Layer3", "Legs"}));
    EXPECT_EQ(store.weightMapNames, (Texts{"Hips", "WMap2"}));
}

TEST_F(PropertyStoreTest, RescanSeesOnlyTheSelectedSkelegonsOfTheForegroundLayers) {
    // "Hips" keeps its selected flag, but its layer 1 is now in the background. It drops out of
    // the selected list and stays in the full one.
    modeler.setForeground({3});
    rescanSkelegons(state);
    EXPECT_EQ(state.store.all.count(), 5u);
    EXPECT_EQ(selectedNames(), (Texts{"Leg", ""}));
}

// What a rescan lists, by the rule as stated, on random rigs: every skelegon that is not
// deleted, in scan order, with its name, layer and whether it is selected in a foreground
// layer; the selected ones in the same order.
TEST_F(PropertyStoreTest, RescanMatchesThePlainRuleOnRandomRigs) {
    // The seed is fixed, so a failing round comes out the same on the next run with the same
    // library.
    std::mt19937 random(31337);
    using Row = std::tuple<std::size_t, std::string, int, bool>;
    for (int round = 0; round < 120; ++round) {
        sim::Object rig = support::randomRig(random, 1 + std::size_t(round) % 40);
        rig.filename = "/objects/rig" + std::to_string(round) + ".lwo";
        for (std::size_t i = 0; i < rig.polygons.size(); ++i) {
            sim::Polygon &p = rig.polygons[i];
            // Of twenty rolls, 0 to 5 select, 6 deletes, 7 does both, 8 turns the skelegon into a
            // face and 9 takes its name away. The other ten leave it plain. Roll 7 matters because
            // a deleted skelegon must be left out even when its selected flag is set.
            const unsigned roll = unsigned(random() % 20);
            p.flags = roll < 6    ? sim::kSelected
                      : roll == 6 ? sim::kDeleted
                      : roll == 7 ? sim::kSelected | sim::kDeleted
                                  : 0;
            if (roll == 8)
                p.type = sim::kFace;
            if (roll == 9)
                rig.removeTag(i, kBone);
        }
        const sim::Object &o = modeler.add(std::move(rig));
        std::set<int> foreground{0, 1, 2};
        // Two rounds in three put one layer in the background. Round 4 has remainder 1 and leaves
        // layers 0 and 2 in front; round 3 has remainder 0 and keeps all three.
        if (round % 3)
            foreground.erase(round % 3);
        modeler.setForeground(foreground);
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
        rescanSkelegons(state);
        SCOPED_TRACE("round " + std::to_string(round));

        std::vector<Row> expected, listed;
        std::vector<std::size_t> expectedSelected, listedSelected;
        // The loop tests no polygon type itself, so it relies on scanOrder to give skelegons only.
        for (std::size_t i : support::scanOrder(o)) {
            const sim::Polygon &p = o.polygons[i];
            if (p.flags & sim::kDeleted)
                continue;
            const bool selected = (p.flags & sim::kSelected) && foreground.count(p.layer);
            const std::string *name = o.tag(i, kBone);
            // A missing name tag is listed as an empty label, the same as a tag with an empty
            // text.
            expected.emplace_back(i, name ? *name : "", p.layer, selected);
            if (selected)
                expectedSelected.push_back(i);
        }
        for (std::uint32_t k = 0; k < state.store.all.count(); ++k) {
            const SkelegonEntry &e = state.store.all.get(k);
            listed.emplace_back(support::polygonIndex(e.polygon), e.label, e.layer, e.inSelection);
        }
        for (std::uint32_t k = 0; k < state.store.selected.count(); ++k)
            listedSelected.push_back(support::polygonIndex(state.store.selected.get(k).entry->polygon));
        // Lists are compared whole, so a wrong order fails as well as a wrong member. The
        // assertion ends the test at the first bad round, and the trace names it.
        ASSERT_EQ(listed, expected);
        ASSERT_EQ(listedSelected, expectedSelected);
    }
}

TEST_F(PropertyStoreTest, ValuesAreTheFirstSelectedSkelegonsWithDefaultsForAbsentTags) {
    setTag(kHips, sg1(prop::Strength), "50.000000");
    // "Leg" comes second among the selected, so its 20 must not show while "Hips" has 50.
    setTag(kLeg, sg1(prop::Strength), "20.000000");
    setTag(kHips, kBnwt, "Hips");
    setTag(kHips, sg1(prop::FalloffType), ""); // an empty tag stands for the default too
    const Texts values = readSkelegonValues(state);
    ASSERT_EQ(values.size(), 187u);
    EXPECT_EQ(values[31], "50.000000");
    EXPECT_EQ(values[6], "Hips");
    EXPECT_EQ(values[28], "Hips");
    EXPECT_EQ(values[13], "4");
    EXPECT_EQ(values[27], "1");
    // Slot 129 is the bone colour, the slot the colour test reads back. No tag was set for it, so
    // it shows the default's name.
    EXPECT_EQ(values[129], "Modeler");
}

TEST_F(PropertyStoreTest, WithNothingSelectedEveryValueIsItsDefault) {
    select({});
    const Texts values = readSkelegonValues(state);
    for (PropertyIndex i : propertyIndices())
        EXPECT_EQ(values[toInt(i)], propertyDefault(i)) << i;
    // With no skelegon to read from, the defaults are given without opening an edit.
    EXPECT_TRUE(modeler.edits().empty());
}

TEST_F(PropertyStoreTest, StrengthGoesToEverySelectedSkelegonAndTheDefaultRemovesIt) {
    setTag(kHips, sg1(prop::Strength), "10.000000");
    setTag(kLeg, sg1(prop::Strength), "20.000000");
    EXPECT_EQ(readSkelegonValues(state)[31], "10.000000");
    // Reading the values may open an edit, which must not count among the two writes checked at
    // the end.
    modeler.clearEdits();

    // Numbers are stored with six decimals, so 50 becomes "50.000000". The previous 10 and 20 are
    // both replaced, and the third skelegon, which had no tag, gets one.
    writeControlValue(state, kStrength, number(50));
    for (std::size_t p : {kHips, kLeg, kUnnamed})
        EXPECT_EQ(tag(p, sg1(prop::Strength)), "50.000000") << p;
    EXPECT_EQ(tag(kSpine, sg1(prop::Strength)), std::nullopt);

    // 100 formats as "100.000000", which is the default's own text, so the tag is removed from all
    // three instead of stored.
    writeControlValue(state, kStrength, number(100));
    for (std::size_t p : {kHips, kLeg, kUnnamed})
        EXPECT_EQ(tag(p, sg1(prop::Strength)), std::nullopt) << p;
    // Each write puts its three tags in a single edit and sends a single notification, however
    // many skelegons it reaches.
    EXPECT_EQ(edits(), (Codes{0, 0}));
    EXPECT_EQ(heard, (Codes{2, 2}));
}

TEST_F(PropertyStoreTest, KindsAndDefaultsOfTheGenericWriter) {
    select({"Hips"});
    struct Case {
        ControlPosition position;
        PropertyValue value;
        std::uint32_t tag;
        // nullopt means the tag must be gone. In each such row the row before has stored that same
        // tag, so the check sees a removal and not a tag that was absent from the start.
        std::optional<std::string> stored;
    } cases[] = {
        {kBoneActiveBox, integer(0), sg1(prop::BoneActive), "0"},
        {kBoneActiveBox, integer(1), sg1(prop::BoneActive), std::nullopt},
        {kTargetItem, text("Hips_goal"), sg1(prop::TargetItem), "Hips_goal"},
        {kTargetItem, text(""), sg1(prop::TargetItem), std::nullopt},
        {kTargetColour, integer(11), sg1(prop::TargetItemColor), "Red"},
        {kTargetColour, integer(15), sg1(prop::TargetItemColor), std::nullopt},
        // The weight-map field's 'BNWT' is kept with an empty text, not removed.
        {kWeightMapField, text("Hips"), kBnwt, "Hips"},
        {kWeightMapField, text(""), kBnwt, ""},
    };
    for (const Case &c : cases) {
        writeControlValue(state, c.position, c.value);
        EXPECT_EQ(tag(kHips, c.tag), c.stored) << c.position;
    }
}

// The default is compared as text: the four float slots whose default is not written with six
// decimals are stored even when the value equals it in number; the others are removed.
TEST_F(PropertyStoreTest, TheGenericWriterComparesFloatDefaultsAsText) {
    select({"Hips"});
    struct Case {
        ControlPosition position;
        double value;
        std::uint32_t tag;
        std::optional<std::string> stored;
    } cases[] = {
        {ctl::JointCompAmount, 100, sg1(prop::JointCompAmount), "100.000000"},
        {ctl::IKFKBlending, 0, sg1(prop::IKFKBlending), "0.000000"},
        {ctl::PathMaxSteps, 10, sg1(prop::PathMaxSteps), "10.000000"},
        {ctl::SYLimitMin, 0, sg1(prop::SYLimitMin), "0.000000"},
        {ctl::Strength, 100, sg1(prop::Strength), std::nullopt},
        {ctl::SYLimitMax, 0, sg1(prop::SYLimitMax), std::nullopt},
    };
    for (const Case &c : cases) {
        // Strength 100 and JointCompAmount 100 both format as "100.000000". Only Strength has its
        // default spelled that way, so only its tag is left out.
        writeControlValue(state, c.position, number(c.value));
        EXPECT_EQ(tag(kHips, c.tag), c.stored) << c.position;
    }
}

// A skelegon without polygon information ends the rescan with a report; the skelegons found
// before it are kept.
TEST_F(PropertyStoreTest, RescanStopsAtAMissingPolygonInfoAndKeepsWhatItFound) {
    // Only in the store's own edit, after the scans for all and the selected skelegons.
    modeler.faults.polyInfoNull = kArm;
    modeler.faults.polyInfoNullFromEdit = 2;
    // The missing information does not raise: the rescan returns normally, and the reason is found
    // in the last error report.
    rescanSkelegons(state);
    EXPECT_EQ(lw::last_error_report().message, "polyInfo() returned NULL !");
    std::vector<std::string> found;
    for (std::uint32_t i = 0; i < state.store.all.count(); ++i)
        found.push_back(state.store.all.get(i).label);
    // "Arm" is third in scan order, so the two before it are kept. "Leg" and the unnamed one lie
    // behind it, which also leaves "Hips" as the only selected entry.
    EXPECT_EQ(found, (Texts{"Hips", "Spine"}));
    EXPECT_EQ(selectedNames(), (Texts{"Hips"}));
    EXPECT_EQ(state.store.layerNames, (Texts{"Layer1", "Body", "Layer3", "Legs"}));
}

TEST_F(PropertyStoreTest, ObjectLevelFalloffGoesToEverySkelegonOfTheSelectedLayers) {
    select({"Hips", "Leg"}); // layers 1 and 3
    // Falloff type belongs to the layer rather than the skelegon. "Hips" stands for layer 1 and
    // "Leg" for layer 3, so the unselected "Spine" and unnamed one get the value too, while "Arm"
    // in layer 2 does not.
    writeControlValue(state, kFalloffType, integer(2));
    for (std::size_t p : {kHips, kSpine, kLeg, kUnnamed})
        EXPECT_EQ(tag(p, sg1(prop::FalloffType)), "2") << p;
    EXPECT_EQ(tag(kArm, sg1(prop::FalloffType)), std::nullopt);
    EXPECT_EQ(tag(kGone, sg1(prop::FalloffType)), std::nullopt);
    EXPECT_EQ(tag(kFace, sg1(prop::FalloffType)), std::nullopt);
    EXPECT_EQ(edits(), (Codes{0}));
}

TEST_F(PropertyStoreTest, WithNothingSelectedAChangeWritesNothingButStillNotifies) {
    select({});
    // A copy, not a reference, so it holds the content from before the two writes.
    const sim::Object before = *mesh;
    writeControlValue(state, kStrength, number(50));
    writeControlValue(state, kFalloffType, integer(2));
    EXPECT_TRUE(mesh->sameContent(before));
    EXPECT_EQ(heard, (Codes{2, 2}));
}

TEST_F(PropertyStoreTest, RenameSetsBoneAndPartAndAnEmptyNameKeepsBoth) {
    select({"Spine"});
    writeSkelegonName(state, "Chest");
    EXPECT_EQ(tag(kSpine, kBone), "Chest");
    EXPECT_EQ(tag(kSpine, kPart), "Chest");
    EXPECT_EQ(selectedNames(), (Texts{"Spine"})); // seen at the next rescan
    // An empty name does not remove the tags: both stay present with an empty text.
    writeSkelegonName(state, "");
    EXPECT_EQ(tag(kSpine, kBone), "");
    EXPECT_EQ(tag(kSpine, kPart), "");
    EXPECT_EQ(tag(kHips, kBone), "Hips");
    EXPECT_EQ(edits(), (Codes{0, 0}));
    // A rename is told with code 1, where the property writers send 2.
    EXPECT_EQ(heard, (Codes{1, 1}));
}

TEST_F(PropertyStoreTest, BoneColourStoresTheNameAndLeavesColrEmptyForCyans) {
    select({"Hips"});
    struct Case {
        int value;
        std::string stored, colr;
    } cases[] = {
        {10, "Cyan", ""},
        {3, "DkCyn", ""},
        {15, "Modeler", "Modeler"},
        {11, "Red", "Red"},
    };
    for (const Case &c : cases) {
        writeBoneColour(state, c.value);
        EXPECT_EQ(tag(kHips, sg1(prop::BoneColor)), c.stored);
        EXPECT_EQ(tag(kHips, kColr), c.colr);
        // Reads the stored name back through the store and turns it into an index again, so each
        // colour must survive the round trip.
        EXPECT_EQ(lw::colour_index(readSkelegonValues(state)[129]), c.value);
    }
    EXPECT_EQ(heard, (Codes{2, 2, 2, 2}));
}

TEST_F(PropertyStoreTest, WeightMapByNameActivatesMatchesAndClearsTheOthers) {
    // "Leg" already points at an existing map, but not at one bearing its own name, so the call
    // has to clear it.
    setTag(kLeg, kBnwt, "Hips");
    const auto first = applyWeightMapByName(state);
    // The active flag is written out as "1" although that is its default, which the generic writer
    // would remove.
    EXPECT_EQ(tag(kHips, sg1(prop::BoneActive)), "1");
    EXPECT_EQ(tag(kHips, kBnwt), "Hips");
    // The unnamed skelegon is cleared as well: an empty name does not match the weight map that
    // has no name.
    for (std::size_t p : {kLeg, kUnnamed}) {
        EXPECT_EQ(tag(p, sg1(prop::BoneActive)), "0") << p;
        EXPECT_EQ(tag(p, kBnwt), "") << p;
    }
    // The result describes the first selected skelegon, here "Hips", after the change. With "Leg"
    // alone selected below, it reports inactive and no map.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->boneActive);
    EXPECT_EQ(first->weightMap, "Hips");
    EXPECT_EQ(edits(), (Codes{0}));
    EXPECT_TRUE(heard.empty());

    select({"Leg"});
    const auto none = applyWeightMapByName(state);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->boneActive);
    EXPECT_EQ(none->weightMap, "");
}

TEST_F(PropertyStoreTest, ArrowsStoreTheNameWithTheSuffixAndTheSuffixAloneForUnnamed) {
    // Each skelegon gets its own name plus the suffix; what comes back is the text of the first
    // selected one.
    const auto first = fillAuxiliaryItemNames(state, kTargetItem, "_tar");
    EXPECT_EQ(first, "Hips_tar");
    EXPECT_EQ(tag(kHips, sg1(prop::TargetItem)), "Hips_tar");
    EXPECT_EQ(tag(kLeg, sg1(prop::TargetItem)), "Leg_tar");
    EXPECT_EQ(tag(kUnnamed, sg1(prop::TargetItem)), "_tar");
    EXPECT_EQ(tag(kSpine, sg1(prop::TargetItem)), std::nullopt);
    fillAuxiliaryItemNames(state, kInitialPositionItem, "_initpos");
    EXPECT_EQ(tag(kLeg, sg1(prop::InitialPositionItem)), "Leg_initpos");

    select({});
    EXPECT_EQ(fillAuxiliaryItemNames(state, kTargetItem, "_tar"), std::nullopt);
    // Three notifications for three calls: the one with nothing selected wrote no tag and gave no
    // name, but still notified.
    EXPECT_EQ(heard, (Codes{2, 2, 2}));
}

TEST_F(PropertyStoreTest, PresetsSetTheShownGroupsControllersOnlyOnTheChannelPage) {
    select({"Hips"});
    state.page = 1;
    // Off the channel page the call says false before it opens an edit or notifies, so nothing has
    // to be undone.
    EXPECT_FALSE(setChannelControllers(state, 0));
    EXPECT_TRUE(modeler.edits().empty());
    EXPECT_TRUE(heard.empty());

    struct Case {
        int group, value;
        std::vector<PropertyIndex> controllers;
    } cases[] = {{0, 3, {prop::XController, prop::YController, prop::ZController}},
                 {1, 0, {prop::HController, prop::PController, prop::BController}},
                 {2, 6, {prop::SXController, prop::SYController, prop::SZController}}};
    state.page = 3;
    for (const Case &c : cases) {
        // The group shown decides which three controllers are written: with group 0 and value 3
        // the X, Y and Z controllers get "3" and the rest keep theirs.
        state.channelGroup = c.group;
        EXPECT_TRUE(setChannelControllers(state, c.value));
        for (PropertyIndex index : c.controllers)
            EXPECT_EQ(tag(kHips, sg1(index)), std::to_string(c.value)) << index;
        EXPECT_EQ(channelControllerProperties(c.group), c.controllers);
    }
    EXPECT_EQ(tag(kHips, sg1(prop::XController)), "3"); // the other groups stay
    EXPECT_EQ(heard, (Codes{2, 2, 2}));
}

TEST_F(PropertyStoreTest, ResetRemovesPropertyTagsAndKeepsNamesWeightMapsAndColr) {
    for (std::size_t p : {kHips, kArm}) {
        setTag(p, sg1(prop::Strength), "50.000000");
        setTag(p, sg1(prop::BoneColor), "Cyan");
        setTag(p, sg1(prop::RotationOrder), "2");
        setTag(p, kBnwt, "Hips");
        setTag(p, kColr, "Red");
        setTag(p, kPart, "Part");
    }
    // Works from the polygons it is given, not from the selection: "Arm" is not selected and is
    // reset, while the selected "Hips" keeps its values.
    resetPropertyTags({sim::Modeler::polygonId(kArm)});
    // The whole set of tags is compared, so a property tag left behind would fail here without
    // being named.
    EXPECT_EQ(mesh->tags(kArm), (std::map<std::uint32_t, std::string>{
                                    {kBone, "Arm"}, {kPart, "Part"}, {kBnwt, "Hips"}, {kColr, "Red"}}));
    EXPECT_EQ(tag(kHips, sg1(prop::Strength)), "50.000000");
    EXPECT_EQ(edits(), (Codes{0}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(PropertyStoreTest, AHostFailureInTheMiddleOfAWriteLeavesTheMeshAsItWas) {
    setTag(kHips, sg1(prop::Strength), "10.000000");
    const sim::Object before = *mesh;
    modeler.faults.polTag = EDERR_BADARGS;
    // "Hips" has been written by the time this one fails, so an unchanged mesh means that first
    // write was taken back.
    modeler.faults.polTagOn = kLeg; // the second of three
    EXPECT_THROW(writeControlValue(state, kStrength, number(50)), lw::ex::CBaseEx);
    EXPECT_TRUE(mesh->sameContent(before));
    // The edit is closed with the abort code, which tells Modeler to discard what was done in it.
    // The exception leaves before a notification is sent.
    EXPECT_EQ(edits(), (Codes{EDERR_USERABORT}));
    EXPECT_TRUE(heard.empty());

    // The failure is still switched on, so the rename and the reset meet it at the same skelegon
    // and must take back their work too.
    EXPECT_THROW(writeSkelegonName(state, "X"), lw::ex::CBaseEx);
    EXPECT_THROW(resetPropertyTags(selectedPolygons(state)), lw::ex::CBaseEx);
    EXPECT_TRUE(mesh->sameContent(before));
}

TEST_F(PropertyStoreTest, ARefusedEditWritesNothingAndRaises) {
    modeler.faults.beginNull = true;
    EXPECT_THROW(writeBoneColour(state, 11), lw::ex::CBaseEx);
    EXPECT_THROW(rescanSkelegons(state), lw::ex::CBaseEx);
    // SetUp had filled both lists. A rescan that cannot begin its edit leaves them empty, so no
    // entry from the earlier scan is used by mistake.
    EXPECT_EQ(state.store.all.count(), 0u);
    EXPECT_EQ(state.store.selected.count(), 0u);
    EXPECT_TRUE(modeler.edits().empty());
}

// A panel that reloads on a notification and tells the others it rescanned, as the selector does.
struct Rescanner {
    PropertyStoreState state;
    int reloads = 0;
};
// The instance is the pointer given at registration, so it must be the Rescanner itself.
void rescanAndTell(void *instance, PanelChange) {
    auto &panel = *static_cast<Rescanner *>(instance);
    ++panel.reloads;
    rescanSkelegons(panel.state);
    // The sender is named by the address of state. As the first member it shares the address the
    // panel was registered under, so state has to stay first.
    CSkgPanelRegistry::instance().notifyOthers(&panel.state, CSkgPanelRegistry::changeRescan);
}

TEST_F(PropertyStoreTest, OneActionGivesOneWaveOfNotifications) {
    Rescanner selector;
    CSkgPanelRegistry::instance().add(&selector, rescanAndTell);
    writeControlValue(state, kStrength, number(50));
    EXPECT_EQ(selector.reloads, 1);
    // The rescan notice sent from inside the callback must not reach listen; a second wave would
    // add another code here.
    EXPECT_EQ(heard, (Codes{2}));
    // The registry outlives this local variable, so the entry must go before the test returns, or
    // a later notification would call into a dead object.
    CSkgPanelRegistry::instance().remove(&selector);
}

} // namespace
