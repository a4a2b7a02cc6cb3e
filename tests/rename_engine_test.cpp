// The rename engine over the test host's Modeler: names, chain numbering, targets, ordering,
// the duplicate check, the tags written and kept, regular expressions and failing writes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/lwpanel.h"
#include "lwtool2/lwtool2.h"
#include "renamer/MST_CSkgRename.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "skelegon/catalogue.h"
#include "support/random_rig.h"
#include "tests/support/catalogue_print.h"

namespace {

using Names = std::vector<std::string>;

// The tests speak of polygons by index in the mesh; the engine takes the host's ids.
LWPolID id(std::size_t index) { return sim::Modeler::polygonId(index); }

std::vector<LWPolID> ids(std::initializer_list<std::size_t> indices) {
    std::vector<LWPolID> list;
    for (std::size_t i : indices)
        list.push_back(id(i));
    return list;
}

// A chain of skelegons from `head`, each one unit long in `step`, sharing points.
std::vector<std::size_t> chain(sim::Object &o, sim::Vec3 head, sim::Vec3 step, const Names &names,
                               int layer = 0) {
    // Gives the polygon indices in order from the head. Neighbours share a point index, not merely
    // a position, and that is what makes one the parent of the next: two names from {0,0,0} with
    // step {0,1,0} use three points, not four.
    std::vector<std::size_t> polygons;
    std::uint32_t at = o.addPoint(layer, head);
    for (const std::string &name : names) {
        // head is the function's own copy and moves along the chain as its running end.
        head = {head[0] + step[0], head[1] + step[1], head[2] + step[2]};
        const std::uint32_t next = o.addPoint(layer, head);
        polygons.push_back(o.addSkelegonBetween(layer, at, next, name));
        at = next;
    }
    return polygons;
}

// Switches on the based name, the column and the row, and leaves their texts and numbers at the
// defaults, so many tests here depend on those defaults.
CSkgRenameParam template_() {
    CSkgRenameParam p;
    p.basedNameOn = true;
    p.columnOn = true;
    p.rowOn = true;
    return p; // "Bone01_[col]_[row]", Start "A", 2 digits, row Start 1
}

// The info box: every message shown, line by line.
std::vector<std::string> g_shown;
// Either line may be null and is then taken as empty. The bar between them keeps a text on the
// first line apart from the same text on the second.
void recordInfo(const char *line1, const char *line2) {
    g_shown.push_back(std::string(line1 ? line1 : "") + "|" + (line2 ? line2 : ""));
}
// Answers every question with 1, so no test waits for a user.
int answerOk(const char *, const char *, const char *) { return 1; }
// Filled by position; members after these two are null.
LWMessageFuncs g_messages = {recordInfo, answerOk};

// The texts end in a bar because these messages have nothing on their second line.
const std::string kNeedSelect = "Need select the skelegon!|";
const std::string kDuplicated = "Skelegon names are duplicated!|";
const std::string kInvalid = "The regular expression is not valid!|";
const std::string kStopped = "The regular expression took too long and was stopped!|";

// Each test starts with an empty object of one layer and builds its own chains. The services are
// acquired without leaving an edit behind, so tests can count edits from their start without
// clearing them.
class RenameEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // The messages go to a global, which would otherwise carry over from the test before.
        g_shown.clear();
        host.provide(LWMESSAGEFUNCS_GLOBAL, &g_messages);
        sim::Object o;
        o.filename = "/objects/rig.lwo";
        o.addLayer(0, "Skeleton");
        mesh = &modeler.add(std::move(o));
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
    }

    // nullopt for a tag that is absent, an empty string for one that is there without text.
    std::optional<std::string> tag(std::size_t polygon, LWID type) const {
        const auto tags = mesh->tags(polygon);
        const auto found = tags.find(type);
        return found == tags.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // "-" stands for a missing name tag, so a skelegon that lost its tag does not pass for one
    // with an empty name.
    std::string name(std::size_t polygon) const { return tag(polygon, LWPTAG_BONE).value_or("-"); }
    // Names in polygon order, whatever order the engine numbered them in. Deleted skelegons are
    // included, since only the type is tested.
    Names names() const {
        Names result;
        for (std::size_t i = 0; i < mesh->polygons.size(); ++i)
            if (mesh->polygons[i].type == sim::kBone)
                result.push_back(name(i));
        return result;
    }
    void select(const std::vector<std::size_t> &polygons) { modeler.selectPolygons(polygons); }
    // Every edit has ended; the results in order.
    std::vector<int> editResults() const {
        std::vector<int> out;
        for (const auto &e : modeler.edits()) {
            EXPECT_FALSE(e.open);
            out.push_back(e.result);
        }
        return out;
    }

    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Object *mesh = nullptr;
};

// ---- Names ----------------------------------------------------------------------------------

TEST(RenameNames, ColumnLettersRunFromAToXAndStartAgain) {
    // 24 letters, A to X, with the index taken modulo 24: 47 leaves 23 and gives X, 48 leaves 0
    // and gives A. A negative index gives no letter.
    const std::map<long long, std::string> cases = {{-1, ""},  {0, "A"},  {1, "B"},  {23, "X"},
                                                    {24, "A"}, {25, "B"}, {47, "X"}, {48, "A"}};
    for (const auto &[index, letter] : cases)
        EXPECT_EQ(columnLetter(index), letter) << index;
}

TEST(RenameNames, RowNumbersArePaddedToTheDigitsAndNeverCut) {
    // The digits are a least width: 1234 stays whole with two. No digits or a negative value gives
    // an empty text, and the last row, one past the largest 32-bit int, shows that the value is
    // not narrowed.
    struct Case {
        int digits;
        long long value;
        const char *text;
    } cases[] = {{3, 7, "007"},
                 {2, 1234, "1234"},
                 {1, 0, "0"},
                 {6, 42, "000042"},
                 {0, 5, ""},
                 {2, -1, ""},
                 {2, 2147483648LL, "2147483648"}};
    for (const Case &c : cases)
        EXPECT_EQ(rowNumber(c.digits, c.value), c.text) << c.digits << " " << c.value;
}

TEST(RenameNames, MakeNameAppliesTheConversionsThenTheColumnAndRow) {
    struct Case {
        const char *what;
        CSkgRenameParam settings;
        const char *oldName;
        // Both count from 0 and are added to the start values. In the template row, column 1 gives
        // B, and row 2 with start 1 gives 3, padded to "03".
        std::uint32_t column, row;
        const char *result;
    };
    // Each case starts from the default settings and changes only what it is about, so changing a
    // default also changes what these rows expect.
    auto with = [](auto change) {
        CSkgRenameParam p;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"template", template_(), "Spine", 1, 2, "Bone01_B_03"},
        {"no [col]: appended", with([](auto &p) { p.columnOn = true; }), "Bone", 0, 0, "Bone_A"},
        {"no [col] nor [row]", with([](auto &p) { p.columnOn = p.rowOn = true; }), "Bone", 0, 0, "Bone_A_01"},
        {"[col] twice", with([](auto &p) {
             p.basedNameOn = p.columnOn = true;
             // The column's text goes in at every mark, so column 2 gives C twice.
             p.basedName = "[col]x[col]";
         }),
         "Bone", 2, 0, "CxC"},
        {"start Y gives A", with([](auto &p) {
             p.columnOn = true;
             // Start 24 plus column 0 is 24, which wraps round to A; start 25 below gives B in the
             // same way.
             p.columnStart = 24;
         }),
         "Bone", 0, 0, "Bone_A"},
        {"start Z gives B", with([](auto &p) {
             p.columnOn = true;
             p.columnStart = 25;
         }),
         "Bone", 0, 0, "Bone_B"},
        {"negative start counts as A", with([](auto &p) {
             p.columnOn = true;
             // The start is raised to 0 before the column is added: 0 + 1 gives B, where -3 + 1
             // would have no letter.
             p.columnStart = -3;
         }),
         "Bone", 1, 0, "Bone_B"},
        {"three digits", with([](auto &p) {
             p.rowOn = true;
             p.rowDigits = 3;
             p.rowStart = 0;
         }),
         "Arm", 0, 7, "Arm_007"},
        {"row past the digits", with([](auto &p) {
             p.rowOn = true;
             // 1230 + 4 is 1234, longer than the two default digits and still written whole.
             p.rowStart = 1230;
         }),
         "Arm", 0, 4, "Arm_1234"},
        {"based name discards replace", with([](auto &p) {
             // The replacement runs first and would give "X"; the based name then takes the place
             // of the whole value, so "Bone" remains.
             p.replaceOn = p.basedNameOn = true;
             p.replaceFrom = "Bone";
             p.replaceTo = "X";
             p.basedName = "Bone";
         }),
         "Bone", 0, 0, "Bone"},
        {"replace every occurrence, not rescanned", with([](auto &p) {
             // The search goes on behind the text just put in, so each of the three letters is
             // doubled once. Searching the result again would not end.
             p.replaceOn = true;
             p.replaceFrom = "a";
             p.replaceTo = "aa";
         }),
         "banana", 0, 0, "baanaanaa"},
        {"prefix on an empty value", with([](auto &p) {
             // An empty value gets neither prefix nor suffix, so a skelegon without a name does
             // not end up named by these alone.
             p.prefixOn = p.suffixOn = true;
             p.prefix = "L_";
             p.suffix = "_end";
         }),
         "", 0, 0, ""},
        {"prefix on an empty value with based name", with([](auto &p) {
             // The based name comes before the prefix step, so the value is no longer empty when
             // the prefix is added.
             p.prefixOn = p.basedNameOn = true;
             p.prefix = "L_";
             p.basedName = "Arm";
         }),
         "", 0, 0, "L_Arm"},
        {"all five steps", with([](auto &p) {
             // The order shows in the result: "Up" becomes "Lo", then "ArmLo", then "ArmLo_L", and
             // the default expression, which runs last, turns the suffix's "_L" into "_R".
             p.replaceOn = p.prefixOn = p.suffixOn = p.regexOn = true;
             p.replaceFrom = "Up";
             p.replaceTo = "Lo";
             p.prefix = "Arm";
             p.suffix = "_L";
         }),
         "Up", 0, 0, "ArmLo_R"},
        {"regex with an empty format is off", with([](auto &p) {
             p.regexOn = true;
             // In the advanced rename an empty format switches the step off. The quick one takes
             // it as a text to put in, which removes the match.
             p.regexFormat = "";
         }),
         "Arm_L", 0, 0, "Arm_L"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makeName(c.settings, c.oldName, c.column, c.row), c.result) << c.what;
}

TEST(RenameNames, QuickConversions) {
    // Quick conversions differ from the advanced ones on empty values: a prefix is added to an
    // empty name here. Replacing takes matches that do not overlap, so in "Arm_L_L_" the first
    // "_L_" uses up the underscore a second would need. An empty search text or pattern leaves the
    // value as it is.
    struct Case {
        int mode;
        const char *value, *text1, *text2, *result;
    } cases[] = {
        {quickChange, "Arm", "Leg", "", "Leg"},
        {quickChange, "Arm", "", "", ""},
        {quickPrefix, "Arm", "L_", "", "L_Arm"},
        {quickPrefix, "", "L_", "", "L_"},
        {quickSuffix, "Arm", "_L", "", "Arm_L"},
        {quickReplace, "Arm_L_L_", "_L_", "_R_", "Arm_R_L_"},
        {quickReplace, "Arm_L", "", "x", "Arm_L"},
        {quickRegex, "Arm_L", "(.*)_L(.*)", "$1_R$2", "Arm_R"},
        {quickRegex, "Arm_L", "_L", "", "Arm"},
        {quickRegex, "Arm_L", "", "x", "Arm_L"},
        {quickRegex, "a1b22", "[0-9]+", "<$&>", "a<1>b<22>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quickConvert(c.mode, c.value, c.text1, c.text2), c.result) << c.mode << " " << c.value;
}

// The angle keys sweep from the labelled direction: Top(XZ) visits +Z, +X, -Z, -X.
TEST(RenameNames, AngleOrdersStartAtTheirDirectionAndTurnOnce) {
    struct Case {
        int order;
        // Four directions a quarter turn apart. Their keys must rise strictly in this order, the
        // labelled direction coming first.
        std::vector<std::array<double, 3>> directionsInOrder;
    };
    const double s = 1;
    const Case cases[] = {
        {orderTopPlusZ, {{0, 0, s}, {s, 0, 0}, {0, 0, -s}, {-s, 0, 0}}},
        {orderTopPlusX, {{s, 0, 0}, {0, 0, -s}, {-s, 0, 0}, {0, 0, s}}},
        {orderTopMinusZ, {{0, 0, -s}, {-s, 0, 0}, {0, 0, s}, {s, 0, 0}}},
        {orderTopMinusX, {{-s, 0, 0}, {0, 0, s}, {s, 0, 0}, {0, 0, -s}}},
        {orderBackPlusY, {{0, s, 0}, {s, 0, 0}, {0, -s, 0}, {-s, 0, 0}}},
        {orderBackPlusX, {{s, 0, 0}, {0, -s, 0}, {-s, 0, 0}, {0, s, 0}}},
        {orderBackMinusY, {{0, -s, 0}, {-s, 0, 0}, {0, s, 0}, {s, 0, 0}}},
        {orderBackMinusX, {{-s, 0, 0}, {0, s, 0}, {s, 0, 0}, {0, -s, 0}}},
        {orderRightPlusY, {{0, s, 0}, {0, 0, s}, {0, -s, 0}, {0, 0, -s}}},
        {orderRightPlusZ, {{0, 0, s}, {0, -s, 0}, {0, 0, -s}, {0, s, 0}}},
        {orderRightMinusY, {{0, -s, 0}, {0, 0, -s}, {0, s, 0}, {0, 0, s}}},
        {orderRightMinusZ, {{0, 0, -s}, {0, s, 0}, {0, 0, s}, {0, -s, 0}}},
    };
    for (const Case &c : cases) {
        // Lower than any of the angles, so the first direction passes its comparison.
        double previous = -10;
        for (const auto &d : c.directionsInOrder) {
            const double key = orderKey(c.order, d[0], d[1], d[2]);
            EXPECT_GT(key, previous) << c.order;
            previous = key;
        }
        // The last key must lie less than a full turn above the first; otherwise the sweep would
        // have gone round more than once.
        EXPECT_LT(previous - orderKey(c.order, c.directionsInOrder[0][0], c.directionsInOrder[0][1],
                                      c.directionsInOrder[0][2]),
                  2 * M_PI)
            << c.order;
    }
    // The distance key is the squared distance, 1 + 4 + 9, which sorts like the distance itself
    // without a root.
    EXPECT_DOUBLE_EQ(orderKey(orderDistance, 1, 2, 3), 14);
}

// ---- Advanced rename ------------------------------------------------------------------------

TEST_F(RenameEngine, TemplateNamesTwoChainsByColumnAndRow) {
    const auto right = chain(*mesh, {1, 0, 0}, {0, 1, 0}, {"R1", "R2", "R3"});
    const auto left = chain(*mesh, {-1, 0, 0}, {0, 1, 0}, {"L1", "L2", "L3"});
    CSkgRenameParam p = template_();
    p.target = targetAll;
    // The left chain's head has the smaller X and takes column A, though the right chain was made
    // first. names() goes by polygon, so the right chain's B names stand first.
    p.order = orderX;
    ASSERT_TRUE(renameAdvanced(p, {}));
    EXPECT_EQ(names(), (Names{"Bone01_B_01", "Bone01_B_02", "Bone01_B_03", "Bone01_A_01", "Bone01_A_02",
                              "Bone01_A_03"}));
    (void)right;
    (void)left;
    EXPECT_EQ(editResults(), (std::vector<int>{0, 0, 0})); // selection, model, write
}

// The position orders put the chains' columns in the order of their heads along that axis.
TEST_F(RenameEngine, PositionOrdersTakeTheChainsAlongTheirAxis) {
    struct Case {
        int order;
        // The chain runs at right angles to the tested axis, so its position along that axis is
        // the offset alone.
        sim::Vec3 offset, direction;
    };
    const Case cases[] = {
        {orderX, {1, 0, 0}, {0, 1, 0}},
        {orderY, {0, 1, 0}, {1, 0, 0}},
        {orderZ, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        *mesh = sim::Object{};
        mesh->addLayer(0, "Skeleton");
        // The chain further along the axis is made first. List order would give it column A, so
        // the expected B shows that the positions were sorted.
        const sim::Vec3 ahead = c.offset, behind = {-c.offset[0], -c.offset[1], -c.offset[2]};
        chain(*mesh, ahead, c.direction, {"P1", "P2"});
        chain(*mesh, behind, c.direction, {"N1", "N2"});
        CSkgRenameParam p = template_();
        p.target = targetAll;
        p.order = c.order;
        ASSERT_TRUE(renameAdvanced(p, {})) << c.order;
        EXPECT_EQ(names(), (Names{"Bone01_B_01", "Bone01_B_02", "Bone01_A_01", "Bone01_A_02"})) << c.order;
    }
}

TEST_F(RenameEngine, RegistrationRenamesExactlyTheRegisteredEachInItsOwnColumn) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b", "c", "d"});
    CSkgRenameParam p;
    p.target = targetRegistration;
    p.columnOn = p.rowOn = true;
    // Columns follow the order of registration: c gets A, a gets B, b gets C. Each one is a head
    // of its own, so every row is 01 even though they hang on one chain, and d is not touched.
    ASSERT_TRUE(renameAdvanced(p, ids({c[2], c[0], c[1]})));
    EXPECT_EQ(names(), (Names{"a_B_01", "b_C_01", "c_A_01", "d"}));
}

TEST_F(RenameEngine, RegistrationAndChildrenStartsAColumnAtANestedRegistration) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b", "c", "d"});
    const auto other = chain(*mesh, {5, 0, 0}, {0, 1, 0}, {"x"});
    CSkgRenameParam p;
    p.target = targetRegistrationAndChildren;
    p.columnOn = p.rowOn = true;
    // a takes its child b along in column A. c hangs below b but is registered itself, so it
    // starts column B at row 01 and takes d with it. x is below neither and keeps its name.
    ASSERT_TRUE(renameAdvanced(p, ids({c[0], c[2]})));
    EXPECT_EQ(names(), (Names{"a_A_01", "b_A_02", "c_B_01", "d_B_02", "x"}));
    (void)other;
}

TEST_F(RenameEngine, SelectionNumbersASelectedChildFromItsSelectedAncestor) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b", "c", "d"});
    const auto other = chain(*mesh, {5, 0, 0}, {0, 1, 0}, {"x", "y"});
    // a and x are left out, so b and y have no selected parent and become heads. c and d count on
    // from b, which gives rows 01, 02 and 03 in column A.
    select({c[1], c[2], c[3], other[1]});
    CSkgRenameParam p;
    p.target = targetSelection;
    p.columnOn = p.rowOn = true;
    ASSERT_TRUE(renameAdvanced(p, {}));
    EXPECT_EQ(names(), (Names{"a", "b_A_01", "c_A_02", "d_A_03", "x", "y_B_01"}));
}

TEST_F(RenameEngine, RegistrationOrderWithInvertReversesTheList) {
    const auto a = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    const auto b = chain(*mesh, {1, 0, 0}, {0, 1, 0}, {"b"});
    const auto c = chain(*mesh, {2, 0, 0}, {0, 1, 0}, {"c"});
    CSkgRenameParam p;
    p.target = targetRegistration;
    p.columnOn = true;
    // The registered order b, c, a is turned round before the columns are given: a gets A, c gets
    // B, b gets C.
    p.invert = true;
    ASSERT_TRUE(renameAdvanced(p, ids({b[0], c[0], a[0]})));
    EXPECT_EQ(names(), (Names{"a_A", "b_C", "c_B"}));
}

TEST_F(RenameEngine, DuplicateNamesRefuseTheWholeWrite) {
    chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b"});
    chain(*mesh, {1, 0, 0}, {0, 1, 0}, {"c"});
    // A weight map tag with the old name, so the comparison would also notice a write that spared
    // the names but changed this.
    mesh->setTag(0, LWPTAG_BNWT, "a");
    const sim::Object before = *mesh;
    CSkgRenameParam p;
    p.target = targetAll;
    p.basedNameOn = true;
    // Without a column in the name, the first skelegon of each of the two chains becomes
    // "Bone_01". That single clash holds back "Bone_02" as well.
    p.basedName = "Bone_[row]";
    p.rowOn = true;
    modeler.clearEdits();
    EXPECT_FALSE(renameAdvanced(p, {}));
    EXPECT_TRUE(mesh->sameContent(before));
    EXPECT_EQ(modeler.edits().size(), 2u); // no write edit was begun
    EXPECT_EQ(g_shown, (Names{kDuplicated}));

    // With the check off the same settings are written, clash included.
    p.overlapCheck = false;
    EXPECT_TRUE(renameAdvanced(p, {}));
    EXPECT_EQ(names(), (Names{"Bone_01", "Bone_02", "Bone_01"}));
}

TEST_F(RenameEngine, BonePropertyRenamesEverySixteenthReferenceSetOrNot) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    const LWID parentItem = propertyTagCode(prop::ParentItem), strength = propertyTagCode(prop::Strength);
    // Only this reference is set beforehand. The others and the weight map are absent and must
    // still receive the new name.
    mesh->setTag(c[0], parentItem, "Hips");
    mesh->setTag(c[0], strength, "50.000000");
    mesh->setTag(c[0], LWPTAG_PART, "a");
    CSkgRenameParam p;
    p.target = targetAll;
    p.basedNameOn = true;
    p.basedName = "Root";
    p.renameProperties = true;
    ASSERT_TRUE(renameAdvanced(p, {}));
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(itemReferenceTags().size(), 16u);
    for (LWID reference : itemReferenceTags())
        EXPECT_EQ(tag(c[0], reference), "Root") << std::hex << reference;
    EXPECT_EQ(name(c[0]), "Root");
    EXPECT_EQ(tag(c[0], LWPTAG_BNWT), "Root");
    // A property that does not name an item is left alone, even though it lies among the same kind
    // of tags.
    EXPECT_EQ(tag(c[0], strength), "50.000000");
    EXPECT_EQ(tag(c[0], LWPTAG_PART), "a"); // the property editor's copy is not a name
}

TEST_F(RenameEngine, OnlyTheChosenTagsAreRenamed) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"Arm_L"});
    mesh->setTag(c[0], LWPTAG_BNWT, "Arm_L");
    mesh->setTag(c[0], propertyTagCode(prop::ParentItem), "Arm_L");
    CSkgRenameParam p;
    p.target = targetAll;
    p.regexOn = true;
    // The weight map remains the one tag to rename: the name is switched off here, and the item
    // references are off by default.
    p.renameSkelegon = false;
    ASSERT_TRUE(renameAdvanced(p, {}));
    EXPECT_EQ(name(c[0]), "Arm_L");
    EXPECT_EQ(tag(c[0], LWPTAG_BNWT), "Arm_R");
    EXPECT_EQ(tag(c[0], propertyTagCode(prop::ParentItem)), "Arm_L");
}

TEST_F(RenameEngine, UnchangedValuesAreNotWritten) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"Arm_L", "Hand"});
    CSkgRenameParam p;
    p.target = targetAll;
    p.regexOn = true;
    p.renameWeightMap = false;
    modeler.faults.polTag = EDERR_BADARGS;
    // The fault would raise on a write to this skelegon, so the call succeeding shows that an
    // unchanged value is skipped, not written again. The quick rename differs here.
    modeler.faults.polTagOn = c[1]; // never written: its name does not match
    ASSERT_TRUE(renameAdvanced(p, {}));
    EXPECT_EQ(names(), (Names{"Arm_R", "Hand"}));
}

TEST_F(RenameEngine, AFailingWriteLeavesTheMeshAsItWas) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b", "c"});
    const sim::Object before = *mesh;
    modeler.faults.polTag = EDERR_BADARGS;
    // The last of the three, so two names have been written by the time this one fails and must be
    // taken back.
    modeler.faults.polTagOn = c[2];
    CSkgRenameParam p;
    p.target = targetAll;
    p.prefixOn = true;
    p.prefix = "x";
    EXPECT_THROW(renameAdvanced(p, {}), lw::ex::CBaseEx);
    EXPECT_TRUE(mesh->sameContent(before));
    // The write edit comes last. A result other than 0 tells the host to drop its changes.
    EXPECT_NE(editResults().back(), 0);
    EXPECT_FALSE(modeler.editOpen());
}

TEST_F(RenameEngine, ARefusedModelEditIsAFailureNotAnEmptyObject) {
    chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    CSkgRenameParam p;
    p.target = targetAll;
    p.prefixOn = true;
    p.prefix = "x";
    // First the host refuses the edit, then below it begins one and fails the scan. Both must
    // raise: answering false would look like an object with nothing to rename.
    modeler.faults.beginNull = true;
    EXPECT_THROW(renameAdvanced(p, {}), lw::ex::CBaseEx);
    modeler.faults.beginNull = false;
    modeler.faults.scan = EDERR_BADARGS;
    EXPECT_THROW(renameAdvanced(p, {}), lw::ex::CBaseEx);
    EXPECT_EQ(names(), (Names{"a"}));
    EXPECT_FALSE(modeler.editOpen());
}

TEST_F(RenameEngine, IdsThatNoLongerNameASkelegonAreSkipped) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    const auto gone = chain(*mesh, {1, 0, 0}, {0, 1, 0}, {"gone"});
    mesh->polygons[gone[0]].flags = sim::kDeleted;
    CSkgRenameParam p;
    p.target = targetRegistration;
    p.columnOn = true;
    // The deleted skelegon is registered first but uses up no column, so a still gets A and not B.
    ASSERT_TRUE(renameAdvanced(p, ids({gone[0], c[0]})));
    EXPECT_EQ(names(), (Names{"a_A", "gone"}));
    EXPECT_TRUE(g_shown.empty());
    // With only a deleted one registered nothing is left to rename, which gives the same message
    // as an empty selection.
    EXPECT_FALSE(renameAdvanced(p, ids({gone[0]})));
    EXPECT_EQ(g_shown, (Names{kNeedSelect}));
}

TEST_F(RenameEngine, NothingToRenameWritesNothing) {
    chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    const CSkgRenameParam p; // Selection, nothing selected
    EXPECT_FALSE(renameAdvanced(p, {}));
    CSkgRenameParam registered;
    registered.target = targetRegistration;
    EXPECT_FALSE(renameAdvanced(registered, {}));
    EXPECT_EQ(names(), (Names{"a"}));
    EXPECT_EQ(g_shown, (Names{kNeedSelect, kNeedSelect}));
    // Two edits for each call, to read the selection and the model. Neither call reaches a write
    // edit.
    EXPECT_EQ(modeler.edits().size(), 4u);
}

// A closed chain has no head of its own: its first skelegon in list order heads it, and it
// takes its column among the heads by that skelegon's position.
TEST_F(RenameEngine, AClosedChainEndsAndIsHeadedByItsFirstSkelegon) {
    chain(*mesh, {-1, 0, 0}, {0, 1, 0}, {"open"});
    // Three points joined in a ring, so each skelegon of the loop has a parent and none qualifies
    // as a head by itself.
    const std::uint32_t p0 = mesh->addPoint(0, {2, 0, 0}), p1 = mesh->addPoint(0, {3, 0, 0}),
                        p2 = mesh->addPoint(0, {3, 1, 0});
    mesh->addSkelegonBetween(0, p0, p1, "r0");
    mesh->addSkelegonBetween(0, p1, p2, "r1");
    mesh->addSkelegonBetween(0, p2, p0, "r2");
    CSkgRenameParam p = template_();
    p.target = targetAll;
    p.order = orderX;
    ASSERT_TRUE(renameAdvanced(p, {}));
    // The open chain's head lies at X -1 and takes A. The loop is placed by the head point of r0,
    // at X 2, and takes B, with rows counted from r0 round to r2.
    EXPECT_EQ(names(), (Names{"Bone01_A_01", "Bone01_B_01", "Bone01_B_02", "Bone01_B_03"}));

    // Registration + Children round the same loop ends as well.
    p.target = targetRegistrationAndChildren;
    p.basedName = "L_[col]_[row]";
    p.order = orderRegistration;
    // Polygon 2 is r1, as "open" is polygon 0. Numbering starts there and goes to r2 and then r0,
    // where it must stop instead of coming back to r1. The open chain keeps its earlier name.
    ASSERT_TRUE(renameAdvanced(p, ids({2})));
    EXPECT_EQ(names(), (Names{"Bone01_A_01", "L_A_03", "L_A_01", "L_A_02"}));
}

// ---- Quick rename ---------------------------------------------------------------------------

TEST_F(RenameEngine, QuickChangeWithBonePropertySetsAllEighteenTags) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b", "c"});
    mesh->setTag(c[0], LWPTAG_PART, "a");
    select({c[0], c[1]});
    ASSERT_TRUE(renameQuick(quickChange, "Spine", "", true));
    for (std::size_t polygon : {c[0], c[1]})
        for (PropertyIndex index : TextProperties)
            EXPECT_EQ(tag(polygon, propertyTagCode(index)), "Spine") << index;
    EXPECT_EQ(name(c[2]), "c");
    EXPECT_EQ(tag(c[0], LWPTAG_PART), "a");
}

TEST_F(RenameEngine, QuickRenameWritesEveryValueBack) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"Hand"});
    const LWID parentItem = propertyTagCode(prop::ParentItem);
    mesh->setTag(c[0], parentItem, ""); // an empty reference is removed on writing
    select({c[0]});
    // The text does not occur in "Hand", so no value changes; what the test sees is the writing
    // itself.
    ASSERT_TRUE(renameQuick(quickReplace, "_L", "_R", true));
    EXPECT_EQ(name(c[0]), "Hand");
    EXPECT_EQ(tag(c[0], parentItem), std::nullopt);
    EXPECT_EQ(tag(c[0], LWPTAG_BNWT), ""); // a standard tag stays, empty

    modeler.faults.polTag = EDERR_BADARGS; // every value is written, so this one fails too
    EXPECT_THROW(renameQuick(quickReplace, "_L", "_R", false), lw::ex::CBaseEx);
    EXPECT_FALSE(modeler.editOpen());
}

TEST_F(RenameEngine, QuickRenameWithoutSelectionWritesNothing) {
    chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a"});
    EXPECT_FALSE(renameQuick(quickChange, "x", "", false));
    EXPECT_EQ(names(), (Names{"a"}));
    EXPECT_EQ(g_shown, (Names{kNeedSelect}));
    // The edit that read the selection is the only one: with nothing selected the values are not
    // read.
    EXPECT_EQ(modeler.edits().size(), 1u);
}

TEST_F(RenameEngine, QuickChangeWithAnEmptyTextEmptiesTheNames) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b"});
    select({c[0], c[1]});
    ASSERT_TRUE(renameQuick(quickChange, "", "", false));
    // Present and empty: the name tag is not removed. Two equal empty names are accepted, as the
    // quick rename refuses no duplicates here.
    EXPECT_EQ(tag(c[0], LWPTAG_BONE), "");
    EXPECT_EQ(tag(c[1], LWPTAG_BONE), "");
}

TEST_F(RenameEngine, AFailingQuickWriteLeavesTheMeshAsItWas) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"a", "b"});
    select({c[0], c[1]});
    const sim::Object before = *mesh;
    modeler.faults.polTag = EDERR_BADARGS;
    // The second of the two, so the first name is already written and has to be undone.
    modeler.faults.polTagOn = c[1];
    EXPECT_THROW(renameQuick(quickPrefix, "x", "", false), lw::ex::CBaseEx);
    EXPECT_TRUE(mesh->sameContent(before));
    EXPECT_NE(editResults().back(), 0);
}

// ---- Regular expressions --------------------------------------------------------------------

struct RegexCase {
    // Identifies the case in googletest's output and plays no part in the check.
    const char *what;
    const char *pattern;
    std::string value;
    // The state expected after the first apply, the call that finds the pattern invalid or gives
    // up on it.
    CSkgRegexRun::State state;
};

// googletest finds this by the argument's type, so it must stay in the namespace of RegexCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RegexCase &c, std::ostream *os) { *os << c.what; }

class RegexFailure : public ::testing::TestWithParam<RegexCase> {};

TEST_P(RegexFailure, LeavesTheValueUnchangedAndIsReportedOnce) {
    const RegexCase &c = GetParam();
    CSkgRegexRun run(c.pattern, "x");
    // A failure gives back the value itself, not an empty or partly replaced text.
    EXPECT_EQ(run.apply(c.value), c.value);
    EXPECT_EQ(run.state(), c.state);
    // "ab" would match some of these patterns in a moment, for instance "(a*)*b". Getting it back
    // unchanged shows that a failed pattern is not tried again.
    EXPECT_EQ(run.apply("ab"), "ab"); // not used again
    // Reading the failure also clears it, which lets the caller show one message however many
    // values were affected.
    EXPECT_TRUE(run.takeFailure());
    EXPECT_FALSE(run.takeFailure());
}

// The first two cannot be compiled. The other three can split a run of equal letters in a huge
// number of ways, and the closing letter never comes, so the matcher would try them one after
// another; it has to be cut off.
INSTANTIATE_TEST_SUITE_P(
    Renamer, RegexFailure,
    ::testing::Values(
        RegexCase{"unbalanced", "(a", "aaa", CSkgRegexRun::State::Invalid},
        RegexCase{"bad range", "[z-a]", "aaa", CSkgRegexRun::State::Invalid},
        RegexCase{"nested star", "(a*)*b", std::string(40, 'a'), CSkgRegexRun::State::Stopped},
        RegexCase{"overlapping choice", "(a|a)*b", std::string(60, 'a'), CSkgRegexRun::State::Stopped},
        RegexCase{"nested plus", "(x+x+)+y", std::string(60, 'x'), CSkgRegexRun::State::Stopped}));

TEST(RenameRegex, AValueOverTheFieldLimitIsLeftUnchanged) {
    CSkgRegexRun run("a", "b");
    // A value exactly at the limit is still converted, letter by letter; one character more is
    // handed back as it came. That is not counted as a failure, so no message follows.
    const std::string limit(kRegexInputLimit, 'a'), over(kRegexInputLimit + 1, 'a');
    EXPECT_EQ(run.apply(limit), std::string(kRegexInputLimit, 'b'));
    EXPECT_EQ(run.apply(over), over);
    EXPECT_FALSE(run.takeFailure());
}

// The engine recurses once per character for a repeated group: a value at the limit must not
// exhaust the stack.
TEST(RenameRegex, ARepeatedGroupOverAValueAtTheLimitRuns) {
    CSkgRegexRun run("^(a|b)*$", "[$&]");
    const std::string value(kRegexInputLimit, 'a');
    EXPECT_EQ(run.apply(value), "[" + value + "]");
    EXPECT_EQ(run.state(), CSkgRegexRun::State::Ready);
}

// The check and the write convert every name twice; the failure is shown once.
TEST_F(RenameEngine, AFailingPatternLeavesAdvancedValuesUnchangedButRenamesTheRest) {
    // Forty letters with no b after them, enough to have the second pattern stopped. "Arm_L" has
    // no b either, so that pattern would leave it unchanged in any case.
    const std::string longName(40, 'a');
    chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"Arm_L", longName});
    struct Case {
        const char *pattern;
        std::string shown;
    } cases[] = {{"(.*_L", kInvalid}, {"(a*)*b", kStopped}};
    for (const Case &c : cases) {
        // The case before has renamed both skelegons, so the names are put back first.
        mesh->setTag(0, LWPTAG_BONE, "Arm_L");
        mesh->setTag(1, LWPTAG_BONE, longName);
        g_shown.clear();
        CSkgRenameParam p;
        p.target = targetAll;
        p.regexOn = true;
        p.regexPattern = c.pattern;
        p.suffixOn = true;
        p.suffix = "2";
        ASSERT_TRUE(renameAdvanced(p, {}));
        // Only the expression step falls away: the suffix is still added to both names and the
        // rename reports success.
        EXPECT_EQ(names(), (Names{"Arm_L2", longName + "2"})) << c.pattern;
        EXPECT_EQ(g_shown, (Names{c.shown})) << c.pattern;
    }
}

TEST_F(RenameEngine, AQuickPatternThatFailsWritesNothing) {
    const auto c = chain(*mesh, {0, 0, 0}, {0, 1, 0}, {"Arm_L", std::string(40, 'a')});
    select({c[0], c[1]});
    modeler.clearEdits();
    // Unlike the advanced rename, the quick one has no other step to carry out, so a failing
    // pattern abandons the whole call, "Arm_L" included.
    EXPECT_FALSE(renameQuick(quickRegex, "(a*)*b", "x", false));
    EXPECT_FALSE(renameQuick(quickRegex, "(", "x", false));
    EXPECT_EQ(g_shown, (Names{kStopped, kInvalid}));
    EXPECT_EQ(names(), (Names{"Arm_L", std::string(40, 'a')}));
    EXPECT_EQ(modeler.edits().size(), 4u); // selection and values read, twice; no write
}

// ---- Chain numbering against the plain pairwise rule ----------------------------------------

// The names the template "c[col]r[row]" gives, by the rule as stated, every pair of skelegons
// compared: a skelegon's parent is the last in list order whose tail point is its head point;
// the chains' heads are the renamed skelegons whose parent is none or not renamed, and a closed
// chain among them is headed by its first skelegon in list order; with Registration + Children
// the registered heads and, breadth-first, what hangs below them. A renamed skelegon takes the
// column of the head met walking up its parents (or, failing that, the way it was collected)
// and the steps taken as its row.
std::map<std::size_t, std::string> pairwiseNames(const sim::Object &o, int target, int order,
                                                 const std::vector<std::size_t> &registered) {
    // Below, a record is a position in this list, while the result is keyed by polygon index. The
    // two differ wherever the scan order is not the polygon order, so list[r] converts between
    // them.
    const std::vector<std::size_t> list = support::scanOrder(o);
    const std::size_t n = list.size();
    auto head = [&](std::size_t r) { return o.pointsOf(list[r])[0]; };
    auto tail = [&](std::size_t r) -> long {
        // A skelegon with fewer than two points has no tail. -1 matches no point, so it cannot be
        // a parent.
        return o.pointsOf(list[r]).size() > 1 ? long(o.pointsOf(list[r])[1]) : -1;
    };
    std::vector<long> parent(n, -1);
    std::vector<std::vector<std::size_t>> children(n);
    for (std::size_t p = 0; p < n; ++p)
        for (std::size_t q = 0; q < n; ++q)
            if (tail(p) == long(head(q))) {
                // Later records overwrite earlier ones, so of several possible parents the last in
                // list order stays. children keeps the link from every one of them, and so a child
                // can be listed under a skelegon that is not its recorded parent.
                parent[q] = long(p);
                children[p].push_back(q);
            }
    auto recordOf = [&](std::size_t polygon) {
        // Gives n for a polygon that is not in the list; the registered ones are tested for that
        // before use.
        return std::size_t(std::find(list.begin(), list.end(), polygon) - list.begin());
    };

    std::vector<std::size_t> renamed, heads;
    std::map<std::size_t, std::size_t> collectedFrom;
    if (target == targetAll || target == targetSelection) {
        for (std::size_t r = 0; r < n; ++r)
            if (target == targetAll || (o.polygons[list[r]].flags & sim::kSelected))
                renamed.push_back(r);
        const std::set<std::size_t> in(renamed.begin(), renamed.end());
        std::set<std::size_t> isHead;
        for (std::size_t r : renamed)
            if (parent[r] < 0 || !in.count(std::size_t(parent[r])))
                isHead.insert(r);
        for (std::size_t r : renamed) {
            std::vector<std::size_t> walk;
            std::size_t at = r;
            // Going up is possible as long as the record is no head, since it then has a renamed
            // parent. The walk ends at a head or at a record it has already met, which means a
            // loop.
            while (!isHead.count(at) && std::find(walk.begin(), walk.end(), at) == walk.end()) {
                walk.push_back(at);
                at = std::size_t(parent[at]);
            }
            if (!isHead.count(at)) // round a loop: its first record in list order
                isHead.insert(*std::min_element(std::find(walk.begin(), walk.end(), at), walk.end()));
        }
        for (std::size_t r : renamed)
            if (isHead.count(r))
                heads.push_back(r);
    } else {
        // Registered heads keep the order in which they were registered, and one registered twice
        // stays in twice; its column is then that of its first place.
        for (std::size_t polygon : registered)
            if (recordOf(polygon) < n)
                heads.push_back(recordOf(polygon));
        if (target == targetRegistration)
            renamed = heads;
        for (std::size_t h : target == targetRegistration ? std::vector<std::size_t>{} : heads) {
            std::vector<std::size_t> queue{h};
            // The queue grows while it is read, so it is walked by index; an iterator would not
            // survive the growth. A record enters it once, which ends the walk on a closed chain.
            for (std::size_t k = 0; k < queue.size(); ++k)
                for (std::size_t child : children[queue[k]])
                    if (child != h && std::find(queue.begin(), queue.end(), child) == queue.end())
                        queue.push_back(child);
            for (std::size_t r : queue)
                if (std::find(renamed.begin(), renamed.end(), r) == renamed.end())
                    renamed.push_back(r);
        }
        for (std::size_t i = 0; i < renamed.size(); ++i)
            for (std::size_t child : children[renamed[i]]) {
                const auto at = std::find(renamed.begin(), renamed.end(), child) - renamed.begin();
                // Only links from an earlier to a later collected record are kept, the first one
                // winning. Following them always leads back towards the front of the list, so they
                // cannot form a loop.
                if (std::size_t(at) < renamed.size() && std::size_t(at) > i && !collectedFrom.count(child))
                    collectedFrom[child] = renamed[i];
            }
    }
    auto key = [&](std::size_t r) {
        // A skelegon is placed by its head point alone. Any order other than X gives the squared
        // distance here; the registration order does not sort and so does not use it.
        const sim::Vec3 &p = o.points[head(r)].position;
        return order == orderX ? double(p[0])
                               : double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2];
    };
    if (order != orderRegistration)
        std::stable_sort(heads.begin(), heads.end(),
                         [&](std::size_t a, std::size_t b) { return key(a) < key(b); });

    std::map<std::size_t, std::string> names;
    for (std::size_t r : renamed) {
        std::size_t column = 0, row = 0;
        // The first way goes up the recorded parents. It can miss the head when a child's recorded
        // parent, the last in list order, belongs to a chain that was not registered; the second
        // way then follows the links by which the record was collected.
        for (int way = 0; way < 2; ++way) {
            std::vector<std::size_t> met;
            long at = long(r);
            std::size_t steps = 0;
            // Stops at a record already met, so a loop without a head in it ends the walk.
            while (at >= 0 && std::find(met.begin(), met.end(), std::size_t(at)) == met.end()) {
                const auto found = std::find(heads.begin(), heads.end(), std::size_t(at));
                if (found != heads.end()) {
                    column = std::size_t(found - heads.begin());
                    row = steps;
                    // Ends the outer loop as well, so the second way is not tried once a head is
                    // found.
                    way = 2;
                    break;
                }
                met.push_back(std::size_t(at));
                ++steps;
                if (way == 0)
                    at = parent[std::size_t(at)];
                else
                    at = collectedFrom.count(std::size_t(at)) ? long(collectedFrom[std::size_t(at)]) : -1;
            }
        }
        // Both counts start at 0: column 1 and two steps give "cBr003". The letters wrap after 24,
        // as the engine's do.
        names[list[r]] = lw::format("c%cr%03d", int('A' + column % 24), int(row + 1));
    }
    return names;
}

TEST_F(RenameEngine, ChainNumbersMatchThePairwiseRuleOnRandomRigs) {
    // A fixed seed makes the rounds repeatable, so the round number in the trace is enough to find
    // a failing case again.
    std::mt19937 random(777);
    const int targets[] = {targetAll, targetSelection, targetRegistrationAndChildren, targetRegistration};
    const int orders[] = {orderRegistration, orderX, orderDistance};
    for (int round = 0; round < 240; ++round) {
        // Small rigs of 1 to 30 skelegons, then eight rounds of 150 at the end.
        const std::size_t n = round < 232 ? 1 + std::size_t(round) % 30 : 150;
        sim::Object rig = support::randomRig(random, n);
        rig.filename = "/objects/rig" + std::to_string(round) + ".lwo";
        const sim::Object &o = modeler.add(std::move(rig));
        std::vector<std::size_t> chosen, registered;
        for (std::size_t i = 0; i < n; ++i) {
            if (random() % 3 == 0)
                chosen.push_back(i);
            if (random() % 4 == 0)
                registered.push_back(i);
        }
        // Registration order must differ from list order, or mixing up the two would go unnoticed.
        std::shuffle(registered.begin(), registered.end(), random);
        if (!registered.empty() && random() % 4 == 0)
            registered.push_back(registered.front()); // registered twice
        modeler.selectPolygons(chosen);
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));

        CSkgRenameParam p;
        p.basedNameOn = p.columnOn = p.rowOn = true;
        p.basedName = "c[col]r[row]";
        p.rowDigits = 3;
        // Two children of one skelegon share a column and a row, so equal names are expected on
        // branching rigs and must not hold back the write.
        p.overlapCheck = false;
        p.renameWeightMap = false;
        p.target = targets[round % 4];
        // The target changes with each round and the order with every fourth, so twelve rounds go
        // through each pairing once.
        p.order = orders[(round / 4) % 3];
        SCOPED_TRACE("round " + std::to_string(round) + ", target " + std::to_string(p.target) + ", order " +
                     std::to_string(p.order));
        // Worked out before the rename, from the mesh as the engine will find it.
        std::map<std::size_t, std::string> expected = pairwiseNames(o, p.target, p.order, registered);
        std::vector<LWPolID> registeredIds;
        for (std::size_t i : registered)
            registeredIds.push_back(id(i));
        const bool renamed = renameAdvanced(p, registeredIds);
        // Nothing expected means the call must answer false; otherwise it must report that it
        // wrote.
        ASSERT_EQ(renamed, !expected.empty());
        std::map<std::size_t, std::string> written;
        for (std::size_t i = 0; i < o.polygons.size(); ++i) {
            const std::string *found = o.tag(i, LWPTAG_BONE);
            const std::string now = found ? *found : "";
            // The template gives "c", one column letter, then "r", so the "r" stands at position
            // 2. Names that kept their old text do not count as written, and one renamed without
            // being expected would show up in the comparison.
            if (now.rfind("c", 0) == 0 && now.find('r') == 2)
                written[i] = now;
        }
        ASSERT_EQ(written, expected);
    }
}

} // namespace
