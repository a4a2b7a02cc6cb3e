// The Modeler mesh-edit wrappers over the test host's Modeler: which polygons the scans keep,
// names, tag reading and writing, selection, layer and weight-map names, every failure, and
// the edit handle.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "sim/host.h"
#include "sim/modeler.h"

namespace {

using lw::mod::PolygonList;
using sim::fourcc;

// The three letters fill the upper bytes and the number is added into the lowest one: 0x73673100 +
// 31 is 0x7367311F. With 129 the lowest byte becomes 0x81, so the id below is 0x73673181.
constexpr LWID kStrength = 0x73673100u + 31; // 's','g','1',31
constexpr LWID kColourChoice = 0x73673100u + 129;

LWPolID id(std::size_t index) { return sim::Modeler::polygonId(index); }

// Order and repeats are kept, which matters where a list runs in parallel with one of tags or
// where a test checks the order of a scan.
PolygonList ids(std::initializer_list<std::size_t> indices) {
    PolygonList list;
    for (std::size_t i : indices)
        list.push_back(id(i));
    return list;
}

// Polygons of the fixture, by index.
enum : std::size_t {
    // These values are positions in the polygon list, so they must follow the order in which rig()
    // adds its polygons. A polygon inserted in one place but not the other would shift every index
    // after it.
    kBodyFace,   // FACE, layer 0, selected
    kSpine,      // skelegon "Spine", layer 1, selected
    kUntagged,   // skelegon without a 'BONE' tag, layer 1
    kEmptyName,  // skelegon whose 'BONE' tag is empty, layer 1
    kDeleted,    // skelegon "Gone", layer 1, deleted
    kDeletedSel, // skelegon "GoneSel", layer 1, flags 3
    kLayer1Face, // FACE, layer 1, selected
    kArmL,       // skelegon "Arm_L", layer 2, selected
    kArmR,       // skelegon "Arm_R", layer 2
};

// The object covers the cases the scans must tell apart: faces among skelegons, selected and
// deleted flags alone and together, an unnamed layer between two named ones, and an unnamed weight
// map before a named one.
sim::Object rig() {
    sim::Object o;
    o.filename = "/objects/rig.lwo";
    o.addLayer(0, "Body");
    o.addLayer(1, "");
    o.addLayer(2, "Arms");
    auto face = [&](int layer) {
        const std::uint32_t a = o.addPoint(layer, {0, 0, 0}), b = o.addPoint(layer, {1, 0, 0}),
                            c = o.addPoint(layer, {0, 1, 0});
        return o.addPolygon(sim::kFace, layer, {a, b, c});
    };
    face(0);
    o.addSkelegon(1, {0, 0, 0}, {0, 1, 0}, "Spine");
    // Without a name argument the skelegon gets no 'BONE' tag at all, whereas the empty name on
    // the next one stores an empty tag. Names and tag reads treat the two differently.
    o.addSkelegon(1, {0, 1, 0}, {0, 2, 0});
    o.addSkelegon(1, {0, 2, 0}, {0, 3, 0}, "");
    o.addSkelegon(1, {0, 3, 0}, {0, 4, 0}, "Gone");
    o.addSkelegon(1, {0, 4, 0}, {0, 5, 0}, "GoneSel");
    face(1);
    o.addSkelegon(2, {0, 1, 0}, {1, 1, 0}, "Arm_L");
    o.addSkelegon(2, {0, 1, 0}, {-1, 1, 0}, "Arm_R");
    // The flags are set by index, so all the polygons have to exist by now.
    o.polygons[kBodyFace].flags = sim::kSelected;
    o.polygons[kSpine].flags = sim::kSelected;
    o.polygons[kDeleted].flags = sim::kDeleted;
    o.polygons[kDeletedSel].flags = sim::kSelected | sim::kDeleted;
    o.polygons[kLayer1Face].flags = sim::kSelected;
    o.polygons[kArmL].flags = sim::kSelected;
    o.weightMap("");
    o.weightMap("Arm_L");
    return o;
}

class MeshEdit : public ::testing::Test {
protected:
    // The rig is added before each test and the host services are acquired afresh as Modeler, the
    // false argument, so a test never depends on the acquisition of another one.
    void SetUp() override {
        mesh = &modeler.add(rig());
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
    }

    int flags(std::size_t polygon) const { return mesh->polygons[polygon].flags; }
    // An absent tag gives nullopt and an empty one an empty string; the tests of removal rest on
    // that difference.
    std::optional<std::string> tag(std::size_t polygon, LWID type) const {
        const auto tags = mesh->tags(polygon);
        auto it = tags.find(type);
        return it == tags.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // The edits recorded, as (mode, result) pairs; every one must have ended.
    std::vector<std::pair<int, int>> edits() const {
        // The open check runs for each recorded edit, so any test that asks for this list also
        // fails on an edit left open.
        std::vector<std::pair<int, int>> out;
        for (const auto &e : modeler.edits()) {
            EXPECT_FALSE(e.open);
            out.emplace_back(e.mode, e.result);
        }
        return out;
    }

    // The host must stay declared before the reference, because members are initialised in
    // declaration order and modeler is taken from it.
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Object *mesh = nullptr;
};

using Edits = std::vector<std::pair<int, int>>;

TEST_F(MeshEdit, AllKeepsEverySkelegonThatIsNotDeletedInOneEdit) {
    modeler.setForeground({1});
    // Layer 1 alone is in the foreground, yet both arms of layer 2 are listed: this scan ignores
    // the foreground. The faces and the two deleted skelegons are missing from the result.
    EXPECT_EQ(lw::mod::skelegon::all(), ids({kSpine, kUntagged, kEmptyName, kArmL, kArmR}));
    EXPECT_EQ(edits(), (Edits{{0, 0}}));
}

TEST_F(MeshEdit, SelectedKeepsSelectedSkelegonsOfTheForegroundLayers) {
    modeler.setForeground({1});
    // On layer 1 three polygons carry the selected flag, but one is a face and one is deleted, so
    // only the spine remains. Bringing layer 2 forward then adds the selected left arm.
    EXPECT_EQ(lw::mod::skelegon::selected(), ids({kSpine}));
    modeler.setForeground({0, 1, 2});
    EXPECT_EQ(lw::mod::skelegon::selected(), ids({kSpine, kArmL}));
    EXPECT_EQ(edits(), (Edits{{2, 0}, {2, 0}}));
}

TEST_F(MeshEdit, NamesOfSkelegonsWithoutAndWithAnEmptyTag) {
    // A skelegon without the tag is called "Bone", one with an empty tag keeps the empty name, and
    // a face gives an empty text. The whole list is read in one edit, so two calls record two.
    EXPECT_EQ(lw::mod::skelegon::names(ids({kSpine, kUntagged, kEmptyName, kBodyFace})),
              (lw::mod::TextList{"Spine", "Bone", "", ""}));
    EXPECT_EQ(lw::mod::skelegon::name(id(kUntagged)), "Bone");
    EXPECT_EQ(edits(), (Edits{{0, 0}, {0, 0}}));
}

TEST_F(MeshEdit, ReadTagsGivesEmptyTextsForAbsentTagsAndDeletedPolygons) {
    mesh->setTag(kSpine, kStrength, "50.000000");
    // The lists run in parallel: the second entry reads the strength of the same spine whose name
    // the first one reads. The untagged skelegon gives an empty text here, not the "Bone" that
    // names() puts in.
    EXPECT_EQ(lw::mod::poly::read_tags(ids({kSpine, kSpine, kUntagged, kDeleted}),
                                       {LWPTAG_BONE, kStrength, LWPTAG_BONE, LWPTAG_BONE}),
              (lw::mod::TextList{"Spine", "50.000000", "", ""}));
    EXPECT_EQ(lw::mod::poly::read_tag(id(kArmL), LWPTAG_BONE), "Arm_L");
    EXPECT_EQ(edits(), (Edits{{0, 0}, {0, 0}}));
}

TEST_F(MeshEdit, WriteTagsKeepsEmptyStandardTagsAndRemovesEmptyPropertyTags) {
    // The old values make an empty text that was stored distinguishable from a write that never
    // happened.
    for (LWID type : {LWPTAG_PART, LWPTAG_BNWT, LWPTAG_COLR, kStrength, kColourChoice})
        mesh->setTag(kSpine, type, "old");
    mesh->setTag(kUntagged, kStrength, "50.000000");
    lw::mod::Edit edit(0);
    // Polygon, tag and value are matched by position, so the seventh entry writes 75.000000 to the
    // untagged skelegon and the eighth aims at the deleted one.
    lw::mod::poly::write_tags(edit,
                              ids({kSpine, kSpine, kSpine, kSpine, kSpine, kSpine, kUntagged, kDeleted}),
                              {LWPTAG_BONE, LWPTAG_PART, LWPTAG_BNWT, LWPTAG_COLR, kStrength, kColourChoice,
                               kStrength, LWPTAG_BONE},
                              {"", "", "", "", "", "", "75.000000", "Back"});
    edit.commit();
    // The complete tag map is compared, so both property tags must be gone from the spine, not
    // merely empty, while the four standard ones remain with empty texts.
    const std::map<std::uint32_t, std::string> spine = {
        {LWPTAG_BONE, ""}, {LWPTAG_PART, ""}, {LWPTAG_BNWT, ""}, {LWPTAG_COLR, ""}};
    EXPECT_EQ(mesh->tags(kSpine), spine);
    EXPECT_EQ(tag(kUntagged, kStrength), "75.000000");
    EXPECT_EQ(tag(kDeleted, LWPTAG_BONE), "Gone"); // deleted polygons are skipped
}

// One tag and value for every polygon: the same rules as a list of them.
TEST_F(MeshEdit, WriteOneTagOnManyPolygonsFollowsTheSameRules) {
    struct Case {
        LWID tag;
        const char *value;
        std::optional<std::string> spine, untagged; // after the write; none: absent
    };
    const Case cases[] = {
        {kStrength, "75.000000", "75.000000", "75.000000"},
        {kStrength, "", std::nullopt, std::nullopt},
        {LWPTAG_BNWT, "", "", ""},
    };
    // Each pass starts with the tag present on the spine and absent on the untagged skelegon, so a
    // value is once replaced and once created. In the second case an empty value meets an absent
    // tag, which must pass without an error.
    for (const Case &c : cases) {
        mesh->setTag(kSpine, c.tag, "old");
        mesh->removeTag(kUntagged, c.tag);
        mesh->setTag(kDeleted, c.tag, "kept");
        {
            // The edit has a block of its own so that it has ended before the mesh is looked at.
            lw::mod::Edit edit(lw::mod::kModeGlobal);
            lw::mod::poly::write_tags(edit, ids({kSpine, kUntagged, kDeleted}), c.tag, c.value);
            edit.commit();
        }
        EXPECT_EQ(tag(kSpine, c.tag), c.spine) << c.value;
        EXPECT_EQ(tag(kUntagged, c.tag), c.untagged) << c.value;
        EXPECT_EQ(tag(kDeleted, c.tag), "kept") << "deleted polygons are skipped";
    }
}

TEST_F(MeshEdit, SelectWithAnEmptyListDeselectsOnlyForegroundSkelegons) {
    modeler.setForeground({1});
    lw::mod::skelegon::select({});
    EXPECT_EQ(flags(kSpine), 0);
    EXPECT_EQ(flags(kLayer1Face), sim::kSelected); // other polygon types stay selected
    EXPECT_EQ(flags(kArmL), sim::kSelected);       // background layer
    EXPECT_EQ(flags(kDeletedSel), sim::kSelected | sim::kDeleted);
    // Selecting opens one edit, in mode 0x8002: the 2 that selected() uses with the bit 0x8000 set
    // as well. In the failure messages below it appears in decimal, as 32770.
    EXPECT_EQ(edits(), (Edits{{0x8002, 0}}));
}

TEST_F(MeshEdit, SelectSelectsOnlyTheSkelegonsOfTheList) {
    modeler.setForeground({1});
    // The list mixes two skelegons with a face and a deleted skelegon. The spine loses its flag
    // because it is not listed, and only the two live skelegons gain one.
    lw::mod::skelegon::select(ids({kUntagged, kBodyFace, kDeleted, kEmptyName}));
    EXPECT_EQ(flags(kSpine), 0);
    EXPECT_EQ(flags(kUntagged), sim::kSelected);
    EXPECT_EQ(flags(kEmptyName), sim::kSelected);
    EXPECT_EQ(flags(kDeleted), sim::kDeleted);
    EXPECT_EQ(flags(kBodyFace), sim::kSelected); // a face in the list is left as it was
    EXPECT_EQ(lw::mod::skelegon::selected(), ids({kUntagged, kEmptyName}));
}

TEST_F(MeshEdit, LayerNamesFallBackToLayerNumbers) {
    EXPECT_EQ(lw::mod::layer::names(), (lw::mod::TextList{"Body", "Layer2", "Arms"}));
    EXPECT_EQ(lw::mod::layer::name(0), "Body");
    // The number in a fallback name is the index plus one, so layer 1 is Layer2. Asking for index
    // 7, which the object lacks, gives Layer8 in the same way.
    EXPECT_EQ(lw::mod::layer::name(1), "Layer2");
    EXPECT_EQ(lw::mod::layer::name(7), "Layer8");
    // A missing layer counts like an unnamed one; the list goes up to the highest layer.
    mesh->layers.erase(mesh->layers.begin() + 1);
    EXPECT_EQ(lw::mod::layer::names(), (lw::mod::TextList{"Body", "Layer2", "Arms"}));
}

TEST_F(MeshEdit, LayerNamesComeFromTheObjectWithTheCurrentFileName) {
    sim::Object unnamed = rig();
    unnamed.filename = "";
    unnamed.layers[0].name = "Other";
    modeler.objects().push_front(unnamed); // skipped: its file name is empty
    // The object put in front has index 0, which moves the rig to index 1.
    modeler.setCurrent(1);
    EXPECT_EQ(lw::mod::layer::name(0), "Body");
    modeler.setCurrent(0); // a current object without a file name matches none
    // The current object's layer 0 is called Other, but with an empty file name no object is
    // matched, so the name falls back to the number. The list of names has no object to count
    // layers in and stays empty.
    EXPECT_EQ(lw::mod::layer::name(0), "Layer1");
    EXPECT_TRUE(lw::mod::layer::names().empty());
}

TEST_F(MeshEdit, WeightMapNamesFallBackToMapNumbers) {
    // The map without a name stands first and is called by its index plus one, as layers are.
    EXPECT_EQ(lw::mod::wmap::names(), (lw::mod::TextList{"WMap1", "Arm_L"}));
}

// ---- Failures ---------------------------------------------------------------------------------

struct Failure {
    const char *name;
    // Sets one switch in the test host just before the call, so the rig itself is built without
    // faults.
    std::function<void(sim::Modeler::Faults &)> fault;
    std::function<void()> call;
    std::string message;
    Edits edits; // recorded, all ended
};

// GoogleTest finds this by the type of its argument and prints the case name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Failure &f, std::ostream *os) { *os << f.name; }

class MeshEditFailure : public MeshEdit, public ::testing::WithParamInterface<Failure> {};

TEST_P(MeshEditFailure, RaisesItsMessageAndEndsItsEdit) {
    const Failure &f = GetParam();
    modeler.setForeground({1});
    f.fault(modeler.faults);
    try {
        f.call();
        // FAIL() returns from the test at once, so the checks after the handler run only when the
        // expected exception was raised.
        FAIL() << "nothing raised";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, f.message);
    }
    // The exception has already passed through the wrapper here, so an edit still open would be
    // one that the wrapper failed to end.
    EXPECT_FALSE(modeler.editOpen());
    EXPECT_EQ(edits(), f.edits);
    EXPECT_TRUE(host.commands().empty()); // Modeler shows no error line
}

const auto all = [] { lw::mod::skelegon::all(); };
const auto selected = [] { lw::mod::skelegon::selected(); };
const auto selectUntagged = [] { lw::mod::skelegon::select(ids({kUntagged})); };
const auto names = [] { lw::mod::skelegon::names(ids({kSpine, kUntagged})); };
const auto readTags = [] { lw::mod::poly::read_tags(ids({kSpine, kUntagged}), {LWPTAG_BONE, LWPTAG_BONE}); };
// The two polygons are written in order, so a fault on the untagged one strikes after the spine
// has received its tag.
const auto writeTags = [] {
    lw::mod::Edit edit(0); // ended by its scope: discarded once written to, else committed
    lw::mod::poly::write_tags(edit, ids({kSpine, kUntagged}), {kStrength, kStrength}, {"1", "2"});
    edit.commit();
};
const auto beginNull = [](sim::Modeler::Faults &f) { f.beginNull = true; };
// The scan's own code, 7 here, is also handed on when the edit ends, which is why it returns as
// the result in the expected edits.
const auto scanFails = [](sim::Modeler::Faults &f) { f.scan = 7; };
// Information is refused for the untagged skelegon alone, so a call raises only if it gets as far
// as that polygon; each list used with this fault contains it.
const auto noInfo = [](sim::Modeler::Faults &f) { f.polyInfoNull = kUntagged; };

// A refused begin leaves no edit behind, so its list is empty. A failed scan or selection ends the
// edit with the fault's code, while missing information ends a reading edit with 0. In
// info_write_tags no fault sets a 4: that result comes from the scope discarding an edit the spine
// was already written to.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshEditFailure,
    ::testing::Values(
        Failure{"begin_all", beginNull, all, "lw::mod::edit::begin( 0, 0, 0, 0 ) !", {}},
        Failure{"begin_selected", beginNull, selected, "lw::mod::edit::begin( 0, 0, 0, 2 ) !", {}},
        Failure{"begin_select", beginNull, selectUntagged, "lw::mod::edit::begin( 0, 0, 0, 32770 ) !", {}},
        Failure{"begin_names", beginNull, names, "lw::mod::edit::begin( 0, 0, 0, 0 ) !", {}},
        Failure{"scan_all", scanFails, all, "fastPolyScan() !", {{0, 7}}},
        Failure{"scan_selected", scanFails, selected, "fastPolyScan() !", {{2, 7}}},
        Failure{"scan_select", scanFails, selectUntagged, "fastPolyScan() !", {{0x8002, 7}}},
        Failure{"info_all", noInfo, all, "polyInfo() !", {{0, 0}}},
        Failure{"info_select", noInfo, selectUntagged, "polyInfo() !", {{0x8002, 0}}},
        Failure{"info_names", noInfo, names, "polyInfo() !", {{0, 0}}},
        Failure{"info_read_tags", noInfo, readTags, "polyInfo() !", {{0, 0}}},
        Failure{"info_write_tags", noInfo, writeTags, "polyInfo() !", {{0, 4}}},
        Failure{"pol_select",
                [](sim::Modeler::Faults &f) { f.polSelect = 3; },
                selectUntagged,
                "polSelect() !",
                {{0x8002, 3}}},
        Failure{"pol_tag", [](sim::Modeler::Faults &f) { f.polTag = 4; }, writeTags, "polTag() !", {{0, 4}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MeshEditInLayout, TheFailureIsShownOnTheStatusLine) {
    sim::Host host(sim::App::Layout);
    // The true argument acquires the services as Layout, which has no mesh-edit command to give,
    // hence the null. The begin therefore fails, and unlike in Modeler the message also goes out
    // as a command.
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));
    EXPECT_THROW(lw::mod::skelegon::all(), lw::ex::CBaseEx);
    EXPECT_EQ(host.commands(),
              std::vector<std::string>{"StatusMsg *** ERROR: lw::mod::edit::begin( 0, 0, 0, 0 ) ! ***"});
}

TEST_F(MeshEdit, AFailedWriteLeavesEarlierTagsInTheEditUntilItIsDiscarded) {
    modeler.faults.polTag = 4;
    // The tag fault is limited to the untagged skelegon, so the write to the spine before it
    // succeeds and can be read back inside the edit.
    modeler.faults.polTagOn = kUntagged;
    {
        lw::mod::Edit edit(0);
        EXPECT_THROW(lw::mod::poly::write_tags(edit, ids({kSpine, kUntagged}), {kStrength, kStrength},
                                               {"1.000000", "2.000000"}),
                     lw::ex::CBaseEx);
        EXPECT_STREQ(edit.tag(id(kSpine), kStrength), "1.000000");
    } // the scope discards the edit it wrote to
    // The tag that could be read inside the edit never reached the mesh, because the edit ended
    // with EDERR_USERABORT.
    EXPECT_EQ(tag(kSpine, kStrength), std::nullopt);
    EXPECT_EQ(edits(), (Edits{{0, EDERR_USERABORT}}));
}

// ---- The edit scope ---------------------------------------------------------------------------

TEST_F(MeshEdit, AQuietBeginWithoutAnEditGivesNothing) {
    // The same fault makes the raising calls throw. The quiet ones give no edit and an empty list,
    // so a caller has to test the optional before using it.
    modeler.faults.beginNull = true;
    EXPECT_FALSE(lw::mod::Edit::try_begin(0).has_value());
    EXPECT_TRUE(lw::mod::skelegon::selected_quietly().empty());
    EXPECT_TRUE(modeler.edits().empty());
}

TEST_F(MeshEdit, QuietSelectedSkelegonsIsAnEditOfItsOwnAndSkipsPolygonsWithoutInformation) {
    modeler.setForeground({1, 2});
    // The spine is selected and in the foreground, so all() or select() would raise on such a
    // polygon. Here it is passed over, the left arm is still listed, and the edit ends with 0.
    modeler.faults.polyInfoNull = kSpine;
    EXPECT_EQ(lw::mod::skelegon::selected_quietly(), ids({kArmL}));
    EXPECT_FALSE(modeler.editOpen());
    EXPECT_EQ(edits(), (Edits{{2, 0}}));
}

TEST_F(MeshEdit, AnEditStaysOpenAcrossCallsUntilCommitted) {
    mesh->setTag(kArmR, LWPTAG_BONE, "A");
    std::optional<lw::mod::Edit> edit = lw::mod::Edit::try_begin(0);
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(lw::mod::skelegon::listed(*edit, lw::mod::kAllLayers),
              ids({kSpine, kUntagged, kEmptyName, kArmL, kArmR}));
    EXPECT_STREQ(edit->tag(id(kArmR), LWPTAG_BONE), "A");
    EXPECT_STREQ(edit->tag(id(kEmptyName), LWPTAG_BONE), "");
    // Inside an edit a null pointer means that the tag is absent, while an empty tag gives a
    // pointer to an empty text. A caller has to check for null before reading the characters.
    EXPECT_EQ(edit->tag(id(kUntagged), LWPTAG_BONE), nullptr);
    const EDPolygonInfo *info = edit->info(id(kArmR));
    ASSERT_NE(info, nullptr);
    // The count is asserted first because the second point is read just below; that point is the
    // tip of the right arm, at (-1, 1, 0).
    ASSERT_EQ(info->numPnts, 2);
    EXPECT_EQ(info->layer, 2);
    const std::array<double, 3> position = edit->position(info->points[1]);
    EXPECT_EQ(position[0], -1.0);
    EXPECT_EQ(position[1], 1.0);
    EXPECT_TRUE(modeler.editOpen());
    edit->commit();
    EXPECT_FALSE(edit->open());
    EXPECT_EQ(edit->tag(id(kArmR), LWPTAG_BONE), nullptr); // an ended edit reads nothing
    // Destroying an edit that was already committed must not end it a second time, so exactly one
    // edit is recorded, with result 0.
    edit.reset();
    EXPECT_EQ(edits(), (Edits{{0, 0}}));
}

TEST_F(MeshEdit, CommitPassesTheLastScanResult) {
    lw::mod::Edit edit(0);
    // The fault is switched on after the edit has begun. listed() does not raise on it: it gives
    // an empty list and leaves the code 6 in the edit, from where commit() passes it to the host.
    modeler.faults.scan = 6;
    EXPECT_TRUE(lw::mod::skelegon::listed(edit, lw::mod::kAllLayers).empty());
    EXPECT_EQ(edit.result, 6);
    edit.commit();
    EXPECT_EQ(edits(), (Edits{{0, 6}}));
}

// An edit left without commit or abort: kept when it only read, discarded when it wrote.
TEST_F(MeshEdit, LeavingTheScopeKeepsReadsAndDiscardsWrites) {
    {
        lw::mod::Edit reading(0);
        EXPECT_EQ(reading.tag(id(kSpine), kStrength), nullptr);
    }
    try {
        lw::mod::Edit writing(0);
        writing.set_tag(id(kSpine), kStrength, "1.000000");
        // The exception leaves the scope before any commit, so the destructor has to discard the
        // strength just written.
        throw std::runtime_error("left");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(tag(kSpine, kStrength), std::nullopt);
    {
        lw::mod::Edit aborted(0);
        aborted.set_tag(id(kSpine), kStrength, "2.000000");
        aborted.abort();
    }
    EXPECT_EQ(tag(kSpine, kStrength), std::nullopt);
    {
        lw::mod::Edit committed(0);
        committed.set_tag(id(kSpine), kStrength, "3.000000");
        committed.commit();
    }
    EXPECT_EQ(tag(kSpine, kStrength), "3.000000");
    // In order: the reading edit ends with 0 without a commit, the one left by the exception and
    // the one aborted by hand both end as a user abort, and the committed one ends with 0.
    EXPECT_EQ(edits(), (Edits{{0, 0}, {0, EDERR_USERABORT}, {0, EDERR_USERABORT}, {0, 0}}));
}

// A quiet begin goes through the full host context's entry once a Modeler activation filled it;
// a raising one through the acquisition's.
MeshEditBeginFunc *g_forward = nullptr;
int g_contextBegins = 0;
// The host's entry is a plain function pointer, which a capturing lambda cannot stand in for, so
// the counter and the real entry are kept in globals.
MeshEditOp *countingBegin(int a, int b, int c, int mode) {
    ++g_contextBegins;
    return g_forward(a, b, c, mode);
}

TEST_F(MeshEdit, AQuietBeginGoesThroughTheFilledHostContext) {
    // The temporary edit ends with this statement, so it is closed before the next one begins.
    ASSERT_TRUE(lw::mod::Edit::try_begin(lw::mod::kModeGlobal).has_value()); // before the context is filled
    EXPECT_EQ(g_contextBegins, 0);

    LWModCommand command = *host.modCommand();
    // The real entry is saved before it is replaced; taken afterwards, it would be countingBegin
    // itself, calling itself without end. The replacement is made in a copy, so the host's own
    // table stays as it was.
    g_forward = command.editBegin;
    command.editBegin = countingBegin;
    lw::host_context().fill(host.global(), &command);
    ASSERT_TRUE(lw::mod::Edit::try_begin(lw::mod::kModeGlobal).has_value());
    EXPECT_EQ(g_contextBegins, 1);
    lw::mod::skelegon::all();
    // The count stands still although all() opened an edit, which shows that the raising begin
    // took the entry from the acquisition. The three edits are the two quiet ones and this one.
    EXPECT_EQ(g_contextBegins, 1);
    EXPECT_EQ(modeler.edits().size(), 3u);
}

TEST(MeshEditInLayout, AQuietBeginGivesNoEdit) {
    sim::Host modelerHost(sim::App::Modeler);
    sim::Modeler &modeler = modelerHost.modeler();
    modeler.add({});
    ASSERT_TRUE(lw::AcquireHostServices(false, modelerHost.global(), modelerHost.modCommand()));
    // The context is filled from a Modeler first, so a working begin entry is at hand. After the
    // acquisition as Layout the quiet begin must not use it, and the Modeler's empty edit list
    // shows that it did not.
    lw::host_context().fill(modelerHost.global(), modelerHost.modCommand());
    sim::Host layoutHost(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, layoutHost.global(), nullptr));
    EXPECT_FALSE(lw::mod::Edit::try_begin(lw::mod::kModeGlobal).has_value());
    EXPECT_TRUE(modeler.edits().empty());
}

// The selected flags of a rescan: a selection in the order of all the skelegons, as the host's
// scans give it, and any other, out of order or naming polygons that are not among them.
TEST(ChosenFlags, FlagsExactlyThePolygonsChosenWhateverTheirOrder) {
    // Flag i tells whether polygon i of the full list was chosen. For 1, 2, 3, 4 with 4 and 1
    // chosen the result is true, false, false, true. The unknown 9 changes nothing, and the
    // repeated 3 sets its flag once.
    const struct {
        const char *name;
        PolygonList all, chosen;
        std::vector<bool> flags;
    } cases[] = {
        {"in scan order", ids({1, 2, 3, 4}), ids({2, 4}), {false, true, false, true}},
        {"out of order", ids({1, 2, 3, 4}), ids({4, 1}), {true, false, false, true}},
        {"one not among all", ids({1, 2, 3}), ids({2, 9}), {false, true, false}},
        {"a repeat", ids({1, 2, 3}), ids({3, 3}), {false, false, true}},
        {"none chosen", ids({1, 2}), {}, {false, false}},
        {"every one", ids({1, 2}), ids({1, 2}), {true, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lw::mod::skelegon::chosen_flags(c.all, c.chosen), c.flags) << c.name;
}

} // namespace
