// The test host's Modeler: edits as transactions, scans, the object queries, the session
// settings, and the validator's checks of the mesh-edit interface.
#include <gtest/gtest.h>

#include <map>

#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/validator.h"

namespace {

// Builds a handle from an index without asking whether such a polygon exists. With the four
// polygons of twoLayers, id(3) is the last one that names a polygon and id(4) names none, which
// the validator tests use.
LWPolID id(std::size_t index) { return sim::Modeler::polygonId(index); }

// The tests below hard-code these indices, so new polygons belong at the end. Layer 3 is added
// before layer 1, and the polygons alternate between them: 0 and 2 lie in layer 3, 1 and 3 in
// layer 1. An answer in layer-number order therefore differs from one in order of adding. Polygons
// 0 and 3 share the name "A".
sim::Object twoLayers() {
    sim::Object o;
    o.filename = "two.lwo";
    o.addLayer(3, "Top");
    o.addLayer(1, "");
    o.addSkelegon(3, {0, 0, 0}, {0, 1, 0}, "A"); // 0
    o.addSkelegon(1, {0, 0, 0}, {0, 1, 0}, "B"); // 1
    o.addSkelegon(3, {0, 1, 0}, {0, 2, 0}, "C"); // 2
    o.addSkelegon(1, {0, 1, 0}, {0, 2, 0}, "A"); // 3
    // The deleted polygon stays in the list with only its flag set, so the indices after it don't
    // shift.
    o.polygons[2].flags = sim::kDeleted;
    o.weightMap("W");
    return o;
}

class Modeler : public ::testing::Test {
protected:
    // Keeps the address of the Modeler's own object, not of the temporary passed in, so that tests
    // can change and read through mesh what the edits work on.
    void SetUp() override { mesh = &modeler.add(twoLayers()); }
    // The validator's record is not part of the fixture and would outlive it. Without the reset, a
    // misuse provoked by one test would still be there when the next one expects none.
    void TearDown() override { sim::validator::reset(); }

    MeshEditOp *begin(int mode = 0) { return host.modCommand()->editBegin(0, 0, 0, mode); }

    // Runs fastPolyScan and returns the polygon indices in the order visited. The callback is a
    // plain function pointer and can't capture, so the fixture and the list reach it as a pair
    // through the data pointer.
    std::vector<std::size_t> scan(MeshEditOp *op, int layers, int selectedOnly = 0,
                                  EDError *result = nullptr) {
        std::vector<std::size_t> seen;
        auto visit = [](void *data, LWPolID pol) -> EDError {
            auto *self = static_cast<std::pair<Modeler *, std::vector<std::size_t> *> *>(data);
            self->second->push_back(*self->first->modeler.polygonIndex(pol));
            // The size is compared after the push, so it is at least 1 here and a stopAfter of 0
            // lets the scan run to its end. With stopAfter at 2, the second visit answers 9.
            return self->second->size() == self->first->stopAfter ? 9 : 0;
        };
        std::pair<Modeler *, std::vector<std::size_t> *> data{this, &seen};
        const EDError r = op->fastPolyScan(op->state, visit, &data, layers, selectedOnly);
        if (result)
            *result = r;
        return seen;
    }

    // Must stay declared before modeler: members are initialised in declaration order, and the
    // reference is taken from host.
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Object *mesh = nullptr;
    std::size_t stopAfter = 0;
};

TEST_F(Modeler, AFailingDonePutsTheMeshBackAsItWasAtBegin) {
    const sim::Object before = *mesh;
    // The failing edit has to come first. It leaves the mesh equal to before, while the successful
    // pass keeps its changes, after which that comparison would no longer hold.
    for (EDError result : {1, 0}) {
        MeshEditOp *op = begin();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->polTag(op->state, id(0), LWPTAG_BONE, "Renamed"), 0);
        // A null text removes the tag rather than storing an empty one, which is why the count for
        // polygon 1 is 0 at the end.
        EXPECT_EQ(op->polTag(op->state, id(1), LWPTAG_BONE, nullptr), 0);
        EXPECT_EQ(op->polSelect(op->state, id(3), 1), 0);
        op->done(op->state, result, 0);
        if (result != 0) {
            EXPECT_TRUE(mesh->sameContent(before));
        }
    }
    EXPECT_EQ(mesh->tags(0).at(LWPTAG_BONE), "Renamed");
    EXPECT_EQ(mesh->tags(1).count(LWPTAG_BONE), 0u);
    EXPECT_EQ(mesh->polygons[3].flags, sim::kSelected);
    // Failed edits are recorded as well, in the order they ended, each with the result given to
    // done.
    ASSERT_EQ(modeler.edits().size(), 2u);
    EXPECT_EQ(modeler.edits()[0].result, 1);
    EXPECT_EQ(modeler.edits()[1].result, 0);
}

// A failing done puts back a polygon's hidden tags too; a successful one tells the polygons it
// changed, each once, in index order, as they were at begin, and no other.
TEST_F(Modeler, AnEditTellsThePolygonsItChangedAsTheyWere) {
    // Polygon 3's list: a visible "A" over a hidden "Hidden" over its first "A".
    mesh->pushTag(3, LWPTAG_BONE, mesh->tagText("Hidden"));
    mesh->pushTag(3, LWPTAG_BONE, mesh->tagText("A"));
    // Walks the polygon's linked list from its head entry to kNoTag, newest first. It reads the
    // hidden entries too, which tag() doesn't show because it answers with the visible one.
    const auto entries = [&] {
        std::vector<std::string> texts;
        for (std::uint32_t e = mesh->polygons[3].tags; e != sim::Polygon::kNoTag;
             e = mesh->tagEntries[e].next)
            texts.push_back(mesh->tagTexts[mesh->tagEntries[e].text]);
        return texts;
    };
    const sim::Object before = *mesh;
    std::vector<std::size_t> told;
    std::vector<std::map<std::uint32_t, std::string>> tagsThen;
    // Runs inside done, so told and tagsThen can be checked as soon as done returns. The earlier
    // tags are worked out from the change record together with the object as it now is, so they
    // are copied here while both are at hand.
    modeler.onEditEnded = [&](const sim::Object &after, const sim::Modeler::EditBefore &changed) {
        EXPECT_EQ(&after, mesh);
        for (const auto &p : changed.polygons) {
            told.push_back(p.polygon);
            tagsThen.push_back(changed.tags(p, after));
        }
    };
    MeshEditOp *op = begin();
    op->polTag(op->state, id(3), LWPTAG_BONE, nullptr); // removes every entry of the type
    op->polSelect(op->state, id(1), 1);
    op->polTag(op->state, id(3), LWPTAG_BONE, "D");
    op->done(op->state, 1, 0);
    EXPECT_TRUE(mesh->sameContent(before));
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "Hidden", "A"})) << "the hidden entries came back";
    EXPECT_TRUE(told.empty()) << "a failed edit tells nothing";

    op = begin();
    op->polTag(op->state, id(3), LWPTAG_BONE, "D");
    op->polSelect(op->state, id(1), 1);
    op->polTag(op->state, id(3), LWPTAG_BONE, "E");
    op->done(op->state, 0, 0);
    // The edit touched 3, then 1, then 3 again, yet 3 is told once and after 1. Its earlier tag is
    // "A", from before the first write, not the "D" that stood there between the two writes.
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 3}));
    ASSERT_EQ(tagsThen.size(), 2u);
    EXPECT_EQ(tagsThen[1].at(LWPTAG_BONE), "A");
    EXPECT_EQ(*mesh->tag(3, LWPTAG_BONE), "E");
}

// Many edits one after another: each begins while only the last is open, and a late call
// through any operation given out is still a misuse.
TEST_F(Modeler, LateCallsOnOldEditsAreToldAfterMany) {
    // The operations are still called through after done, so the host has to keep each struct
    // readable after its edit has ended, not just while it is open.
    std::vector<MeshEditOp *> ops;
    for (int i = 0; i < 100; ++i) {
        ops.push_back(begin());
        ASSERT_NE(ops.back(), nullptr);
        ops.back()->done(ops.back()->state, 0, 0);
    }
    EXPECT_FALSE(sim::validator::first());
    EXPECT_FALSE(modeler.editOpen());
    for (MeshEditOp *op : {ops.front(), ops[50], ops.back()}) {
        sim::validator::reset();
        EXPECT_EQ(op->polyTag(op->state, id(0), LWPTAG_BONE), nullptr);
        ASSERT_TRUE(sim::validator::first());
        EXPECT_EQ(*sim::validator::first(), "mesh-edit entry polyTag called on an edit that has ended");
    }
    sim::validator::reset();
    MeshEditOp *op = begin();
    // The edit behind op is open here, so the complaint can only concern the made-up state value,
    // and its message differs from the one for an ended edit.
    EXPECT_EQ(op->polyTag(reinterpret_cast<EDStateRef>(std::uintptr_t{0x3fffffff}), id(0), LWPTAG_BONE),
              nullptr);
    ASSERT_TRUE(sim::validator::first());
    EXPECT_EQ(*sim::validator::first(),
              "mesh-edit entry polyTag called with a state the host never gave out");
    op->done(op->state, 0, 0);
}

// A weight map follows the skelegons whose 'BNWT' tags name it, when an edit that ends well
// gives them all one new name that no other map has.
TEST(ModelerWeightMaps, AMapTakesTheNewNameOfEverySkelegonThatNamedIt) {
    // Skelegons 0 and 1 name "Arm", skelegon 2 names "Leg", and polygon 3 is a face that also
    // carries "Leg". Maps are compared in order, so a renamed map must also keep its position.
    const struct {
        const char *name;
        std::vector<std::pair<std::size_t, const char *>> writes; // polygon: new 'BNWT' (null removes)
        EDError result;
        std::vector<std::string> maps; // after the edit
    } cases[] = {
        {"all that named it", {{0, "L_Arm"}, {1, "L_Arm"}}, 0, {"L_Arm", "Leg", "Taken"}},
        {"and back within the edit", {{0, "X"}, {0, "Arm"}, {1, "Arm"}}, 0, {"Arm", "Leg", "Taken"}},
        {"one of two that named it", {{0, "L_Arm"}}, 0, {"Arm", "Leg", "Taken"}},
        {"two new names", {{0, "L_Arm"}, {1, "R_Arm"}}, 0, {"Arm", "Leg", "Taken"}},
        {"a name another map has", {{0, "Taken"}, {1, "Taken"}}, 0, {"Arm", "Leg", "Taken"}},
        {"removed", {{0, nullptr}, {1, nullptr}}, 0, {"Arm", "Leg", "Taken"}},
        {"an edit that fails", {{0, "L_Arm"}, {1, "L_Arm"}}, 1, {"Arm", "Leg", "Taken"}},
        {"a face's tag is no skelegon's", {{3, "L_Leg"}}, 0, {"Arm", "Leg", "Taken"}},
        {"the only one", {{2, "L_Leg"}}, 0, {"Arm", "L_Leg", "Taken"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new host and object for each case, so that a map renamed in one case can't affect the
        // next.
        sim::Host host{sim::App::Modeler};
        sim::Modeler &modeler = host.modeler();
        sim::Object object;
        object.addLayer(0);
        for (const char *map : {"Arm", "Arm", "Leg"})
            object.setTag(object.addSkelegon(0, {0, 0, 0}, {0, 1, 0}), LWPTAG_BNWT, map);
        // One point used for all three corners is enough, since only the polygon's type matters.
        // Added after the three skelegons, the face gets index 3, which the table relies on.
        const std::uint32_t p = object.addPoint(0, {1, 0, 0});
        object.addPolygon(sim::kFace, 0, {p, p, p}, {{LWPTAG_BNWT, "Leg"}});
        for (const char *map : {"Arm", "Leg", "Taken"})
            object.weightMap(map);
        sim::Object &mesh = modeler.add(object);
        MeshEditOp *op = host.modCommand()->editBegin(0, 0, 0, 0);
        ASSERT_NE(op, nullptr);
        for (const auto &[polygon, text] : c.writes)
            EXPECT_EQ(op->polTag(op->state, id(polygon), LWPTAG_BNWT, text), 0);
        op->done(op->state, c.result, 0);
        std::vector<std::string> maps;
        for (const sim::WeightMap &map : mesh.weightMaps)
            maps.push_back(map.name);
        EXPECT_EQ(maps, c.maps);
    }
}

TEST_F(Modeler, ScansVisitLayersInNumberOrderDeletedPolygonsIncluded) {
    // Puts layer 3 in the foreground and leaves layer 1 as background, so the two narrower scans
    // below split the full one between them.
    modeler.setForeground({3});
    MeshEditOp *op = begin();
    EXPECT_EQ(scan(op, OPLYR_ALL), (std::vector<std::size_t>{1, 3, 0, 2}));
    EXPECT_EQ(scan(op, OPLYR_FG), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(scan(op, OPLYR_BG), (std::vector<std::size_t>{1, 3}));
    // Written straight to the mesh while the edit is open: the scan reads the flags as they are at
    // that moment, not as they were at begin.
    mesh->polygons[3].flags = sim::kSelected;
    EXPECT_EQ(scan(op, OPLYR_ALL, 1), (std::vector<std::size_t>{3}));
    // A callback's non-zero answer stops the scan and is its result.
    stopAfter = 2;
    EDError result = 0;
    EXPECT_EQ(scan(op, OPLYR_ALL, 0, &result), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(result, 9);
    op->done(op->state, 0, 0);
}

TEST_F(Modeler, PolygonInfoGivesLayerFlagsAndPoints) {
    MeshEditOp *op = begin();
    const EDPolygonInfo *info = op->polyInfo(op->state, id(2));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->layer, 3);
    EXPECT_EQ(info->flags, sim::kDeleted);
    EXPECT_EQ(info->type, LWPOLTYPE_BONE);
    ASSERT_EQ(info->numPnts, 2);
    // The info holds point handles, not indices, so they are turned back through pointIndex before
    // being compared with the object's own list.
    EXPECT_EQ(*modeler.pointIndex(info->points[0]), mesh->pointsOf(2)[0]);
    EXPECT_EQ(op->polyType(op->state, id(2)), LWPOLTYPE_BONE);
    op->done(op->state, 0, 0);
}

// A tag text is stored once, at the index of its first copy, and never moves: also in a copy
// of the object, and for texts a loader put in without the index.
TEST(SimObject, ATagTextIsStoredOnceAndNeverMoves) {
    sim::Object o;
    o.addLayer(0);
    for (int k = 0; k < 3; ++k)
        o.addSkelegon(0, {0, 0, 0}, {0, 1, 0});
    // Holds addresses into the text store while it grows by 3000 entries. If growing moved the
    // strings, these pointers would dangle.
    std::vector<const std::string *> held;
    for (int k = 0; k < 3000; ++k) {
        o.setTag(std::size_t(k % 3), sim::kBone, "name" + std::to_string(k));
        held.push_back(o.tag(std::size_t(k % 3), sim::kBone));
    }
    for (int k = 0; k < 3000; ++k)
        ASSERT_EQ(*held[std::size_t(k)], "name" + std::to_string(k)) << k;
    const std::size_t stored = o.tagTexts.size();
    // "name17" was set on polygon 2 and replaced there by "name20", but a replaced text stays in
    // the store and is found again at its old address.
    EXPECT_EQ(&o.tagTexts[o.tagText("name17")], held[17]);
    EXPECT_EQ(o.tagTexts.size(), stored);
    // A loader's texts, a repeat among them: the first of a value is the one found.
    o.tagTexts.push_back("loaded");
    o.tagTexts.push_back("name5");
    o.tagTexts.push_back("loaded");
    EXPECT_EQ(o.tagTexts[o.tagText("loaded")], "loaded");
    // "loaded" went in at index stored and again at stored + 2, and the first is the answer.
    // Likewise "name5" is found at its early place, not at stored + 1.
    EXPECT_EQ(o.tagText("loaded"), std::uint32_t(stored));
    EXPECT_EQ(&o.tagTexts[o.tagText("name5")], held[5]);
    sim::Object copy = o;
    const std::size_t copied = copy.tagTexts.size();
    // The copy must find a text stored before it was made, so its size stays the same; only the
    // unknown "new" adds an entry, and only to the copy.
    copy.setTag(0, sim::kBone, "name2999");
    EXPECT_EQ(copy.tagTexts.size(), copied);
    EXPECT_EQ(*copy.tag(0, sim::kBone), "name2999");
    copy.setTag(0, sim::kBone, "new");
    EXPECT_EQ(copy.tagTexts.size(), copied + 1);
    EXPECT_EQ(o.tagTexts.size(), copied); // the original untouched
}

// Every answer holds until its edit ends, however many follow; the next edit answers afresh.
TEST_F(Modeler, PolygonInfoHoldsForItsEditAndTheNextEditAnswersAfresh) {
    std::vector<std::uint32_t> corners;
    for (int k = 0; k < 6; ++k)
        corners.push_back(mesh->addPoint(3, {float(k), 0, 0}));
    mesh->addPolygon(sim::kFace, 3, corners);
    // A polygon of 5000 points next to ones of two and six makes the answers very uneven in size,
    // so storage that is reused or moved as it grows would show up in the earlier answers.
    std::vector<std::uint32_t> many(5000);
    for (std::uint32_t &point : many)
        point = mesh->addPoint(1, {0, 0, 1});
    mesh->addPolygon(sim::kFace, 1, many);
    auto pointsOf = [&](const EDPolygonInfo *info) {
        std::vector<std::uint32_t> indices;
        for (int k = 0; k < info->numPnts; ++k)
            indices.push_back(std::uint32_t(*modeler.pointIndex(info->points[k])));
        return indices;
    };
    for (int round = 0; round < 2; ++round) {
        MeshEditOp *op = begin();
        // Asked in both orders, so that every answer is followed by others.
        std::vector<const EDPolygonInfo *> answers;
        for (std::size_t i = 0; i < mesh->polygons.size(); ++i)
            answers.push_back(op->polyInfo(op->state, id(i)));
        // Compares pointers, not contents: asking again within one edit must give the very same
        // answer.
        for (std::size_t i = mesh->polygons.size(); i-- > 0;)
            EXPECT_EQ(op->polyInfo(op->state, id(i)), answers[i]);
        for (std::size_t i = 0; i < mesh->polygons.size(); ++i) {
            ASSERT_NE(answers[i], nullptr);
            EXPECT_EQ(pointsOf(answers[i]), mesh->pointsOf(i).vector()) << "polygon " << i;
            EXPECT_EQ(answers[i]->layer, mesh->polygons[i].layer);
            EXPECT_EQ(answers[i]->flags, mesh->polygons[i].flags);
        }
        // Polygon 3 is selected only after this check in round 0, so the first edit sees 0 and the
        // second sees kSelected. An answer carried over from the first edit would fail here.
        EXPECT_EQ(answers[3]->flags, round == 0 ? 0 : sim::kSelected);
        op->polSelect(op->state, id(3), 1);
        op->done(op->state, 0, 0);
    }
}

TEST_F(Modeler, QueriesNameTheObjectsLayersAndWeightMaps) {
    sim::Object other;
    other.filename = "other.lwo";
    modeler.add(other);
    // Sets the current object explicitly, so the name that object() gives doesn't depend on what
    // adding a second one does.
    modeler.setCurrent(0);
    auto *query = static_cast<LWStateQueryFuncs *>(host.global()(LWSTATEQUERYFUNCS_GLOBAL, GFUSE_TRANSIENT));
    auto *objects = static_cast<LWSceneObjectFuncs *>(host.global()(LWSCENEOBJECTS_GLOBAL, GFUSE_TRANSIENT));
    ASSERT_TRUE(query && objects);
    EXPECT_STREQ(query->object(), "two.lwo");
    EXPECT_EQ(objects->numObjects(), 2);
    EXPECT_STREQ(objects->filename(1), "other.lwo");
    EXPECT_EQ(objects->filename(2), nullptr);
    // The answer is the highest layer number plus one, not the number of layers: layers 1 and 3
    // give 4, and an object without layers gives 0.
    EXPECT_EQ(objects->maxLayers(0), 4);
    EXPECT_EQ(objects->maxLayers(1), 0);
    EXPECT_EQ(objects->layerExists(0, 1), 1);
    EXPECT_EQ(objects->layerExists(0, 2), 0);
    EXPECT_STREQ(objects->layerName(0, 3), "Top");
    // An unnamed layer answers with an empty string, while a layer that doesn't exist, such as 2,
    // answers null. Callers can tell the two apart.
    EXPECT_STREQ(objects->layerName(0, 1), "");
    EXPECT_EQ(objects->layerName(0, 2), nullptr);
    EXPECT_EQ(objects->numVMaps(LWVMAP_WGHT), 1);
    EXPECT_STREQ(objects->vmapName(LWVMAP_WGHT, 0), "W");
    EXPECT_EQ(objects->vmapName(LWVMAP_WGHT, 1), nullptr);
    EXPECT_EQ(objects->numVMaps(LWID_('T', 'X', 'U', 'V')), 0);
}

TEST_F(Modeler, SelectionBySkelegonName) {
    std::string error;
    // Gives the selection something to replace: choosing "A" must clear "B" as well as select both
    // polygons named "A".
    mesh->polygons[1].flags = sim::kSelected;
    ASSERT_TRUE(modeler.selectSkelegons({"A"}, error));
    EXPECT_EQ(mesh->polygons[0].flags, sim::kSelected);
    EXPECT_EQ(mesh->polygons[1].flags, 0);
    EXPECT_EQ(mesh->polygons[3].flags, sim::kSelected);
    EXPECT_FALSE(modeler.selectSkelegons({"A", "Z"}, error));
    EXPECT_EQ(error, "no skelegon is named 'Z'");
    EXPECT_EQ(mesh->polygons[0].flags, sim::kSelected); // unchanged by the refused selection
}

// ---- The validator ------------------------------------------------------------------------------

TEST_F(Modeler, AnEntryCalledOnAnEndedEditIsAMisuse) {
    MeshEditOp *op = begin();
    op->done(op->state, 0, 0);
    // Ending the edit is no misuse in itself, so whatever is recorded afterwards comes from the
    // late call.
    EXPECT_FALSE(sim::validator::first());
    EXPECT_EQ(op->polyTag(op->state, id(0), LWPTAG_BONE), nullptr);
    ASSERT_TRUE(sim::validator::first());
    EXPECT_EQ(*sim::validator::first(), "mesh-edit entry polyTag called on an edit that has ended");
}

TEST_F(Modeler, AHandleNeverGivenOutIsAMisuse) {
    MeshEditOp *op = begin();
    // The mesh has polygons 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(op->polyInfo(op->state, id(4)), nullptr);
    ASSERT_TRUE(sim::validator::first());
    EXPECT_EQ(*sim::validator::first(), "polyInfo called with a polygon id the host never gave out");
    sim::validator::reset();
    double position[3];
    // The address of op is a real one, but was never handed out as a point. The entry must refuse
    // it with a non-zero result; the reset above ensures that the misuse found next is this one.
    EXPECT_NE(op->pointPos(op->state, reinterpret_cast<LWPntID>(op), position), 0);
    EXPECT_TRUE(sim::validator::first());
    op->done(op->state, 0, 0);
}

TEST_F(Modeler, AnEditLeftOpenWhenACallReturnsIsAMisuse) {
    MeshEditOp *op = begin();
    // Stands in for the host's own check when a plug-in call returns. The text passed in names
    // that call and is repeated in the message.
    sim::validator::returned("the activation of VX:SkelegonRenamer");
    ASSERT_TRUE(sim::validator::first());
    EXPECT_EQ(*sim::validator::first(),
              "a mesh edit was still open when the activation of VX:SkelegonRenamer returned");
    sim::validator::reset();
    op->done(op->state, 0, 0);
    sim::validator::returned("a callback");
    EXPECT_FALSE(sim::validator::first());
}

TEST_F(Modeler, BeginningASecondEditWhileOneIsOpenIsAMisuse) {
    MeshEditOp *first = begin();
    // The second begin is reported but still gives an operation that can be used, so both edits
    // are ended, the inner one first.
    MeshEditOp *second = begin(2);
    EXPECT_TRUE(sim::validator::first());
    second->done(second->state, 0, 0);
    first->done(first->state, 0, 0);
}

} // namespace
