// Layout items through the host library: lookup by name, kinds, layered names and selection.
#include <gtest/gtest.h>

#include <random>

#include "layout_builder/ST_aux_null.h"
#include "lwtool2/layout_items.h"
#include "tests/support/layout_session.h"

namespace {

using Commands = std::vector<std::string>;
using Ids = std::vector<LWItemID>;
using support::hex;

struct Items : ::testing::Test, support::LayoutSession {};

TEST_F(Items, SearchOrderObjectsWithTheirBonesThenLightsThenCameras) {
    // Each name below is held by more than one item; the winner is the first in search order.
    layout.addLight("Cube");
    layout.addCamera("Cube");
    auto &rig = layout.addObject("Rig");
    auto &hip = layout.addBone(rig, "Spine"); // named like a later object
    layout.addBone(rig, "Rig");               // named like its own object
    auto &rigArm = layout.addBone(rig, "Arm");
    auto &spine = layout.addObject("Spine");
    auto &cube = layout.addObject("Cube");
    layout.addBone(spine, "Arm"); // same bone name in a later object
    auto &only = layout.addCamera("OnlyCamera");
    auto &lamp = layout.addLight("Lamp");
    layout.addCamera("Lamp");

    const struct {
        const char *name;
        LWItemID expected;
    } cases[] = {
        {"Cube", cube.id},                          // an object beats a light and a camera added before it
        {"Spine", hip.id},                          // a bone of an earlier object beats a later object
        {"Rig", rig.id},                            // an object beats its own bone
        {"Arm", rigArm.id},                         // the first object's bone
        {"Lamp", lamp.id},                          // a light beats a camera
        {"OnlyCamera", only.id}, {"cube", nullptr}, // exact, case-sensitive
        {"Cub", nullptr},        {"", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item::getByName(c.name), c.expected) << c.name;
    EXPECT_TRUE(host.commands().empty());
}

// The first bone of a name, whatever objects, lights or cameras carry it before.
TEST_F(Items, BoneByNamePassesOverOtherKinds) {
    auto &arm = layout.addObject("Arm");
    layout.addLight("Hand");
    auto &other = layout.addObject("Other");
    auto &hand = layout.addBone(other, "Hand");
    auto &armBone = layout.addBone(other, "Arm");
    EXPECT_EQ(item::getByName("Arm"), arm.id);
    EXPECT_EQ(item::getBoneByName("Arm"), armBone.id);
    EXPECT_EQ(item::getBoneByName("Hand"), hand.id);
    EXPECT_EQ(item::getBoneByName("Other"), nullptr);
}

// Through an index, on a random scene that grows as a run makes nulls and bones, every name gives
// what the walk gives: the same item, or none.
TEST_F(Items, TheNameIndexAnswersAsTheWalk) {
    const std::vector<std::string> pool = {"A", "B", "C", "A (2)", "Null", "B (3)", "Z"};
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int scene = 0; scene < 30; ++scene) {
        sim::Layout &fresh = layout; // each scene grows the one before
        std::vector<sim::Layout::Item *> objects;
        for (int k = 0, n = int(pick(12)); k < n; ++k) {
            const std::string &name = pool[pick(pool.size())];
            switch (pick(4)) {
            case 0: fresh.addLight(name); break;
            case 1: fresh.addCamera(name); break;
            default:
                if (objects.empty() || pick(2))
                    objects.push_back(&fresh.addObject(name));
                else
                    fresh.addBone(*objects[pick(objects.size())], name);
            }
        }
        const item::NameIndex index;
        const auto check = [&](const char *after) {
            for (const std::string &name : pool) {
                EXPECT_EQ(item::findByName(name), item::getByName(name)) << name << " after " << after;
                EXPECT_EQ(item::findBoneByName(name), item::getBoneByName(name))
                    << name << " after " << after;
            }
        };
        check("the start");
        for (int step = 0; step < 8; ++step) {
            const std::string &name = pool[pick(pool.size())];
            switch (pick(3)) {
            case 0: // a null, as the bone builder makes one
                if (const LWItemID null = createNull(name))
                    objects.push_back(&fresh.at(null));
                check("a null");
                break;
            case 1: // bones of an object, as a conversion makes them
                if (!objects.empty()) {
                    sim::Layout::Item &object = *objects[pick(objects.size())];
                    for (int b = 0, n = int(1 + pick(3)); b < n; ++b)
                        fresh.addBone(object, pool[pick(pool.size())]);
                    item::noteBonesAdded(object.id);
                    check("bones");
                }
                break;
            default: // an item the index cannot place: the scene is walked again
                item::noteItemAdded(fresh.addLight(name).id);
                check("a light");
            }
        }
    }
}

TEST_F(Items, NamesAndBonesInHostOrder) {
    auto &robot = layout.addObject("Robot");
    auto &a = layout.addBone(robot, "Hip");
    auto &b = layout.addBone(robot, "Knee");
    layout.addBone(layout.addObject("Other"), "Foot");
    EXPECT_EQ(item::bones(robot.id), (Ids{a.id, b.id}));
    EXPECT_EQ(item::names({b.id, robot.id}), (std::vector<std::string>{"Knee", "Robot"}));
    EXPECT_TRUE(item::bones(layout.addLight("Light").id).empty());
}

TEST_F(Items, KindByTypeAndLowerCaseLwoExtension) {
    const struct {
        LWItemID id;
        int kind;
    } cases[] = {
        {layout.addObject("a", "arm.lwo").id, item::kLwoObject},
        {layout.addObject("b", "C:\\scenes\\arm.lwo").id, item::kLwoObject},
        {layout.addObject("c", "arm.LWO").id, item::kObject},
        {layout.addObject("d", "arm.Lwo").id, item::kObject},
        {layout.addObject("e", "arm.lwo.bak").id, item::kObject},
        {layout.addObject("f", "arm.lws").id, item::kObject},
        {layout.addNull("g").id, item::kObject}, // no file name
        {layout.addLight("h").id, item::kLight},
        {layout.addCamera("i").id, item::kCamera},
        {layout.addBone(layout.at(layout.find("a")->id), "j").id, item::kBone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item::kind(c.id), c.kind) << layout.at(c.id).name;
}

TEST_F(Items, LayeredNameSplit) {
    const struct {
        const char *name, *head, *tail;
    } cases[] = {
        {"Robot:Skeleton", "Robot", "Skeleton"},
        {"Robot:Arm (2)", "Robot", "Arm"},
        {"Robot:Arm (12)", "Robot", "Arm"},
        {"Robot:Left Arm", "", ""}, // a blank in the layer part
        {"Robot:Arm (x)", "", ""},
        {"Robot:Arm ", "", ""},
        {"Robot", "", ""},
        {":Arm", "", ""},
        {"Robot:", "", ""},
        {"Robot:Arm:Left", "Robot", "Arm:Left"},
        {"My Robot:Arm", "My Robot", "Arm"},
    };
    for (const auto &c : cases) {
        const LWItemID id = layout.addNull(c.name).id;
        EXPECT_EQ(item::name_head(id), c.head) << c.name;
        EXPECT_EQ(item::name_tail(id), c.tail) << c.name;
    }
}

TEST_F(Items, LoadedLayersSplitIntoObjectAndLayer) {
    layout.loadObject("D:\\scenes\\Robot.lwo", {{0, "Skeleton", {}}, {1, "", {}}}, false);
    const auto again = layout.loadObject("D:\\scenes\\Robot.lwo", {{0, "Skeleton", {}}, {1, "", {}}}, false);
    const LWItemID second = item::getByName("Robot:Skeleton (2)");
    ASSERT_EQ(second, again[0]->id);
    EXPECT_EQ(item::name_head(second), "Robot");
    EXPECT_EQ(item::name_tail(second), "Skeleton");
    EXPECT_EQ(item::name_tail(item::getByName("Robot:Layer2")), "Layer2");
    EXPECT_EQ(item::kind(second), item::kLwoObject);
}

TEST_F(Items, SelectedIsReadAfreshWithoutRepeats) {
    auto &a = layout.addObject("A");
    auto &b = layout.addObject("B");
    auto &c = layout.addLight("C");
    layout.setSelection({b.id, a.id, b.id, c.id, a.id});
    EXPECT_EQ(item::selected(), (Ids{b.id, a.id, c.id}));
    layout.setSelection({c.id});
    EXPECT_EQ(item::selected(), (Ids{c.id}));
    layout.setSelection({});
    EXPECT_TRUE(item::selected().empty());
}

TEST_F(Items, SelectGoesBackwardsAndRereadsTheInterface) {
    auto &a = layout.addObject("A");
    auto &b = layout.addBone(a, "B");
    auto &c = layout.addLight("C");
    EXPECT_TRUE(item::select({a.id, b.id, c.id}));
    EXPECT_EQ(host.commands(), (Commands{"SelectItem " + hex(c.id), "AddToSelection " + hex(b.id),
                                         "AddToSelection " + hex(a.id)}));
    EXPECT_EQ(hex(c.id), "0x20000000"); // lower-case hexadecimal
    // The host now lists the items in the order given, and the module sees it.
    EXPECT_EQ(layout.selection(), (Ids{a.id, b.id, c.id}));
    EXPECT_EQ(host.requests().back(), LWINTERFACEINFO_GLOBAL);
    EXPECT_EQ(item::selected(), (Ids{a.id, b.id, c.id}));
}

TEST_F(Items, SelectNothingSendsNothing) {
    host.clearRequests();
    EXPECT_TRUE(item::select({}));
    EXPECT_TRUE(host.commands().empty());
    EXPECT_EQ(host.requests(), std::vector<std::string>{LWINTERFACEINFO_GLOBAL});
}

TEST_F(Items, RefusedSelectionGoesOn) {
    auto &a = layout.addObject("A");
    auto &b = layout.addObject("B");
    host.refuseCommand("SelectItem " + hex(b.id));
    EXPECT_TRUE(item::select({a.id, b.id}));
    EXPECT_EQ(host.commands(),
              (Commands{"SelectItem " + hex(b.id),
                        "StatusMsg *** ERROR: eval( \"SelectItem " + hex(b.id) + "\" ) !(0) ***",
                        "AddToSelection " + hex(a.id)}));
}

TEST_F(Items, MissingInterfaceInfoAfterSelectingIsShownAndRaised) {
    auto &a = layout.addObject("A");
    host.setMissing(LWINTERFACEINFO_GLOBAL);
    const std::string message = "g_global( LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT )";
    try {
        item::select({a.id});
        FAIL() << "no exception";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, message);
    }
    EXPECT_EQ(host.commands(),
              (Commands{"SelectItem " + hex(a.id), "StatusMsg *** ERROR: " + message + " ***"}));
    EXPECT_THROW(item::selected(), lw::ex::CBaseEx);
}

} // namespace
