// The test host's Layout: its rotation convention, parents, loaded objects, the snapshot of
// the selection, and the validator's checks of the handles it is given.
#include <gtest/gtest.h>

#include <cmath>

#include "layout_builder/ST_aux_null.h"
#include "sim/validator.h"
#include "tests/support/layout_session.h"

namespace {

using support::hex;

// Sets up items through the layout and reads them back through the tables the host hands to
// plug-ins, so that both sides must agree on axes, parents, names and channel groups. The host and
// the layout come from the session base class; table() fetches a table by its name, and param()
// reads an item vector at the layout's current time. Misused handles show up in the validator,
// which keeps its first fault until it is reset. Tests that look at it therefore reset it before
// the calls they judge.
struct SimLayout : ::testing::Test, support::LayoutSession {
    // The tables as the host hands them out.
    template <class Table>
    const Table &table(const char *name) {
        // The host answers with an untyped pointer, so the name and the Table type have to be
        // given as a matching pair; nothing here checks the cast.
        return *static_cast<const Table *>(host.answer(name));
    }
    const LWItemInfo &info() { return table<LWItemInfo>(LWITEMINFO_GLOBAL); }
    sim::Vec3d param(LWItemID id, LWItemParam which) {
        LWDVector v;
        info().param(id, which, layout.time(), v);
        return {v[0], v[1], v[2]};
    }
};

// The tolerance absorbs rounding: the cosine of acos(0) comes out near 6e-17 rather than 0, so
// exact comparison would fail on the 90 degree cases.
void expectNear(sim::Vec3d a, sim::Vec3d b, const std::string &what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

TEST_F(SimLayout, AnglesComeBackFromTheAxes) {
    auto &null = layout.addNull("N");
    // The angles stay inside the ranges where the answer is unique: heading and bank within pi,
    // pitch short of pi/2 (1.5 against about 1.571). At pi/2 heading and bank turn about the same
    // line and could not be told apart.
    for (double h : {-3.0, -1.0, 0.0, 0.7, 3.0})
        for (double p : {-1.5, -0.4, 0.0, 0.9, 1.5})
            for (double b : {-3.0, -0.5, 0.0, 2.0, 3.1}) {
                layout.setRotation(null, h, p, b);
                const Vector3d hpb = headingPitchBank(itemMatrix(null.id));
                const std::string what =
                    std::to_string(h) + " " + std::to_string(p) + " " + std::to_string(b);
                EXPECT_NEAR(hpb.x, h, 1e-9) << what;
                EXPECT_NEAR(hpb.y, p, 1e-9) << what;
                EXPECT_NEAR(hpb.z, b, 1e-7) << what; // acos near 1 keeps about half the digits
            }
}

TEST_F(SimLayout, ConventionOfTheAxes) {
    const double q = std::acos(0.0); // 90 degrees
    // Each row after the first turns a single angle, so a wrong sign or a swapped axis shows up by
    // itself. In every row the cross product of right and up is forward, which a mirrored result
    // would break.
    const struct {
        double h, p, b;
        sim::Vec3d right, up, forward;
    } cases[] = {
        {0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {q, 0, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, // heading turns +Z towards +X
        {0, q, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // positive pitch points down
        {0, 0, q, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, // positive bank tips up towards -X
    };
    auto &null = layout.addNull("N");
    for (const auto &c : cases) {
        layout.setRotation(null, c.h, c.p, c.b);
        expectNear(param(null.id, LWIP_RIGHT), c.right, "right");
        expectNear(param(null.id, LWIP_UP), c.up, "up");
        expectNear(param(null.id, LWIP_FORWARD), c.forward, "forward");
    }
}

TEST_F(SimLayout, WorldPositionAndAxesGoThroughParents) {
    const double q = std::acos(0.0);
    auto &root = layout.addNull("Root");
    layout.setPosition(root, {5, 0, 0});
    layout.setRotation(root, q, 0, 0);
    layout.setScale(root, {2, 2, 2});
    layout.setPivot(root, {0, 0, 1});
    auto &child = layout.addNull("Child");
    layout.setParent(child, &root);
    layout.setPosition(child, {0, 0, 2});
    layout.setRotation(child, 0, q, 0);
    // ((0, 0, 2) - pivot) * 2 = (0, 0, 2), turned by the heading to (2, 0, 0), plus (5, 0, 0).
    expectNear(param(child.id, LWIP_W_POSITION), {7, 0, 0}, "world position");
    expectNear(param(child.id, LWIP_POSITION), {0, 0, 2}, "position");
    expectNear(param(child.id, LWIP_FORWARD), {0, -1, 0}, "forward");
    expectNear(param(child.id, LWIP_W_FORWARD), {0, -1, 0}, "world forward");
    expectNear(param(child.id, LWIP_W_RIGHT), {0, 0, -1}, "world right");
    expectNear(param(child.id, LWIP_W_UP), {1, 0, 0}, "world up");
    expectNear(param(root.id, LWIP_PIVOT), {0, 0, 1}, "pivot");
    EXPECT_EQ(info().parent(child.id), root.id);
    EXPECT_EQ(info().parent(root.id), nullptr);
}

TEST_F(SimLayout, PlacesOfTheWholeSceneAreThoseOfEachItem) {
    // Three generations with turns, scales, pivots and a pivot rotation, items made out of
    // order (a child before its parent's parent is placed), and a second root.
    auto &leaf = layout.addNull("Leaf");
    auto &root = layout.addNull("Root");
    auto &middle = layout.addNull("Middle");
    auto &other = layout.addNull("Other");
    layout.setParent(leaf, &middle);
    layout.setParent(middle, &root);
    layout.setPosition(root, {5, -1, 2});
    layout.setRotation(root, 0.7, -0.3, 1.1);
    layout.setScale(root, {2, 0.5, 1.5});
    layout.setPivot(root, {0, 0, 1});
    layout.setPosition(middle, {0.2, 3, -1});
    layout.setRotation(middle, -1.2, 0.4, 0.1);
    layout.setScale(middle, {1, 3, 0.7});
    layout.setPivot(middle, {1, 2, 0});
    middle.pivotRotation = {0.3, 0.2, -0.5};
    layout.setPosition(leaf, {1, 1, 1});
    layout.setRotation(leaf, 0.5, 0.5, 0.5);
    layout.setPosition(other, {-4, 0, 0});
    layout.setKeys(leaf, "Position.Y", {{0.0, 1.0}, {1.0, 3.0}});
    layout.setTime(0.5);
    const auto places = layout.places(layout.time());
    ASSERT_EQ(places.size(), layout.items().size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto &item = *layout.items()[i];
        expectNear(places[i].position, param(item.id, LWIP_W_POSITION), item.name + " position");
        expectNear(places[i].axes[0], param(item.id, LWIP_W_RIGHT), item.name + " right");
        expectNear(places[i].axes[1], param(item.id, LWIP_W_UP), item.name + " up");
        expectNear(places[i].axes[2], param(item.id, LWIP_W_FORWARD), item.name + " forward");
    }
}

TEST_F(SimLayout, ChannelsAreEvaluatedAtTheTimeAsked) {
    auto &null = layout.addNull("N");
    layout.setKeys(null, "Position.X", {{0.0, 0.0}, {1.0, 10.0}});
    layout.setTime(0.5);
    // Half a second is frame 15, so the host runs at 30 frames a second.
    EXPECT_EQ(table<LWTimeInfo>(LWTIMEINFO_GLOBAL).frame, 15);
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).x, 5.0);
    LWDVector v;
    // The time asked for counts, not the layout's own time, which is still 0.5. Time 2 lies past
    // the last key at 1, whose value of 10 is held.
    info().param(null.id, LWIP_POSITION, 2.0, v);
    EXPECT_DOUBLE_EQ(v[0], 10.0);
}

// An envelope's keys walk in time order however they were made, and a key's handle stays good
// while others are made before and after it.
TEST_F(SimLayout, KeysWalkInTimeOrderAndKeepTheirHandles) {
    auto &null = layout.addNull("K");
    const auto &envelopes = table<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL);
    const auto envelope = layout.channel(null, "Position.Y")->envelope();
    const LWEnvKeyframeID two = envelopes.createKey(envelope, 2.0, 20.0);
    envelopes.createKey(envelope, 1.0, 10.0);
    envelopes.createKey(envelope, 3.0, 30.0);
    std::vector<LWEnvKeyframeID> walked;
    for (LWEnvKeyframeID key = envelopes.nextKey(envelope, nullptr); key;
         key = envelopes.nextKey(envelope, key))
        walked.push_back(key);
    ASSERT_EQ(walked.size(), 4u); // with the one at 0 every item starts with
    EXPECT_EQ(walked[2], two);
    double value = 25.0;
    EXPECT_NE(envelopes.keySet(envelope, two, LWKEY_VALUE, &value), 0);
    const std::vector<sim::Layout::Key> keys = layout.keys(null, "Position.Y");
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(keys[i].time, double(i));
    EXPECT_EQ(keys[2].value, 25.0);
    layout.setTime(1.5);
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).y, 17.5);
    layout.set(null, "Position.Y", 4.0); // one key again
    EXPECT_EQ(layout.keys(null, "Position.Y").size(), 1u);
    EXPECT_EQ(envelopes.nextKey(envelope, envelopes.nextKey(envelope, nullptr)), nullptr);
    EXPECT_FALSE(sim::validator::first().has_value());
}

// A channel's keys through every form they take, as the scene and the envelope table show
// them: the one it was made with, several, none, a key made at another time, one again; and an
// added channel, which starts with none.
TEST_F(SimLayout, ChannelKeysThroughEveryForm) {
    using Keys = std::vector<std::pair<double, double>>;
    auto &null = layout.addNull("F");
    const auto keys = [&](const char *path) {
        Keys out;
        for (const sim::Layout::Key &k : layout.keys(null, path))
            out.emplace_back(k.time, k.value);
        return out;
    };
    const auto &envelopes = table<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL);
    const LWEnvelopeID x = layout.channel(null, "Position.X")->envelope();
    EXPECT_EQ(keys("Position.X"), (Keys{{0, 0}}));
    layout.setKeys(null, "Position.X", {{0, 1}, {1, 3}});
    layout.setTime(0.5);
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).x, 2.0);
    layout.setKeys(null, "Position.X", {});
    EXPECT_EQ(keys("Position.X"), Keys{});
    EXPECT_EQ(envelopes.nextKey(x, nullptr), nullptr);
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).x, 0.0);
    const LWEnvKeyframeID made = envelopes.createKey(x, 2.0, 5.0);
    EXPECT_EQ(keys("Position.X"), (Keys{{2, 5}}));
    EXPECT_EQ(envelopes.nextKey(x, nullptr), made);
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).x, 5.0); // constant before the first key
    layout.set(null, "Position.X", 7.0);
    EXPECT_EQ(keys("Position.X"), (Keys{{0, 7}}));
    EXPECT_DOUBLE_EQ(param(null.id, LWIP_POSITION).x, 7.0);

    sim::Layout::Channel &amount = layout.addChannel(*null.group, "Amount");
    EXPECT_EQ(keys("Amount"), Keys{});
    envelopes.createKey(amount.envelope(), 1.0, 4.0);
    envelopes.createKey(amount.envelope(), 0.0, 2.0);
    EXPECT_EQ(keys("Amount"), (Keys{{0, 2}, {1, 4}}));
    const auto &channels = table<LWChannelInfo>(LWCHANNELINFO_GLOBAL);
    const auto id = reinterpret_cast<LWChannelID>(&amount);
    EXPECT_STREQ(channels.channelName(id), "Amount");
    EXPECT_EQ(channels.channelParent(id), reinterpret_cast<LWChanGroupID>(null.group));
    EXPECT_EQ(channels.channelEnvelope(id), amount.envelope());
    EXPECT_FALSE(sim::validator::first().has_value());
}

// Items past the first few lie in later blocks of the scene's records: their handles answer as
// the first item's do, in whatever order they are asked about.
TEST_F(SimLayout, HandlesAnswerInEveryBlockOfItems) {
    std::vector<sim::Layout::Item *> nulls;
    for (int i = 0; i < 300; ++i)
        nulls.push_back(&layout.addNull("N" + std::to_string(i)));
    const auto &channels = table<LWChannelInfo>(LWCHANNELINFO_GLOBAL);
    const auto &envelopes = table<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL);
    for (std::size_t i : {299, 0, 63, 64, 191, 192, 1, 298}) {
        sim::Layout::Item &item = *nulls[i];
        const LWChanGroupID group = info().chanGroup(item.id);
        EXPECT_STREQ(channels.groupName(group), item.name.c_str());
        LWChannelID scaleZ = nullptr;
        std::size_t count = 0;
        for (LWChannelID c = channels.nextChannel(group, nullptr); c; c = channels.nextChannel(group, c)) {
            EXPECT_EQ(channels.channelParent(c), group) << item.name;
            scaleZ = c, ++count;
        }
        EXPECT_EQ(count, 9u) << item.name;
        EXPECT_STREQ(channels.channelName(scaleZ), "Scale.Z") << item.name;
        const LWEnvelopeID envelope = channels.channelEnvelope(scaleZ);
        double value = double(i);
        EXPECT_NE(envelopes.keySet(envelope, envelopes.nextKey(envelope, nullptr), LWKEY_VALUE, &value), 0);
        EXPECT_DOUBLE_EQ(param(item.id, LWIP_SCALING).z, double(i)) << item.name;
    }
    EXPECT_FALSE(sim::validator::first().has_value());
}

// A command that takes a number, sent without one, reads 0 as an empty number does.
TEST_F(SimLayout, ANumberCommandWithoutItsArgumentReadsZero) {
    auto &object = layout.addObject("Body");
    auto &bone = layout.addBone(object, "Hip");
    layout.setSelection({bone.id});
    const struct {
        const char *word;
        int sim::Layout::Item::*field; // null: the X controller
    } cases[] = {{"GoalObjective", &sim::Layout::Item::goalObjective},
                 {"IKInitialState", &sim::Layout::Item::ikInitialState},
                 {"SoftIK", &sim::Layout::Item::softIK},
                 {"XController", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        ASSERT_EQ(host.evaluateLayout((std::string(c.word) + " 2").c_str()), 1);
        ASSERT_EQ(host.evaluateLayout(c.word), 1);
        EXPECT_EQ(c.field ? bone.*c.field : bone.controllers[0][0], 0);
    }
}

TEST_F(SimLayout, LoadedObjectItemsAndTheirBones) {
    const auto one =
        layout.loadObject("C:\\scenes\\Robot.lwo", {{0, "", {{"Hip", {0, 1, 0}, {0, 2, 0}}}}}, true);
    const auto many = layout.loadObject("/data/Rig.v2.lwo", {{3, "Body", {}, -1}, {0, "", {}, 3}}, true);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(many.size(), 2u);
    // A lone unnamed layer takes the file's name, with backslashes accepted as separators. With
    // two layers the name becomes file:layer, and only the last extension is dropped, which leaves
    // Rig.v2.
    EXPECT_EQ(one[0]->name, "Robot");
    EXPECT_EQ(many[0]->name, "Rig.v2:Body");
    // An unnamed layer is called by its number plus one, so number 0 gives Layer1.
    EXPECT_EQ(many[1]->name, "Rig.v2:Layer1");
    EXPECT_EQ(info().parent(many[1]->id), many[0]->id); // from the layer's parent
    const LWObjectInfo *objects = &table<LWObjectInfo>(LWOBJECTINFO_GLOBAL);
    EXPECT_STREQ(objects->filename(one[0]->id), "C:\\scenes\\Robot.lwo");
    EXPECT_EQ(objects->layer(many[0]->id), 3);
    EXPECT_EQ(objects->layer(one[0]->id), 0);
    // A null has no file, and asking for one is answered with a null pointer. Asking the same of a
    // light counts as misuse in the handle test below.
    EXPECT_EQ(objects->filename(layout.addNull("N").id), nullptr);

    ASSERT_NE(layout.find("Hip"), nullptr);
    const LWItemID hip = layout.find("Hip")->id;
    EXPECT_EQ(info().type(hip), LWI_BONE);
    EXPECT_EQ(info().parent(hip), one[0]->id);
    // The bone sits at the skelegon's head, and its own forward axis is turned along head to tail:
    // (0, 2, 0) minus (0, 1, 0) is (0, 1, 0).
    expectNear(param(hip, LWIP_W_POSITION), {0, 1, 0}, "head");
    expectNear(param(hip, LWIP_W_FORWARD), {0, 1, 0}, "towards the tail");
    EXPECT_EQ(table<LWBoneInfo>(LWBONEINFO_GLOBAL).flags(hip), unsigned{LWBONEF_ACTIVE});
}

TEST_F(SimLayout, InterfaceInfoIsASnapshot) {
    auto &a = layout.addNull("A");
    auto snapshot = [&] { return static_cast<const LWInterfaceInfo *>(host.answer(LWINTERFACEINFO_GLOBAL)); };
    const LWInterfaceInfo *first = snapshot();
    layout.setSelection({a.id});
    EXPECT_EQ(first->selItems[0], nullptr); // not seen until asked again
    // Asking again refills the same structure, so a pointer taken earlier shows the new selection
    // as well. The list of items ends with a null.
    ASSERT_EQ(snapshot(), first);
    EXPECT_EQ(first->selItems[0], a.id);
    EXPECT_EQ(first->selItems[1], nullptr);
}

TEST_F(SimLayout, AddNullNamesRepeatsAndSelectsTheNewNull) {
    auto &light = layout.addLight("Light");
    // The light is selected first, so that the single selected item at the end proves that AddNull
    // replaces the selection instead of adding to it.
    layout.setSelection({light.id});
    for (const char *command : {"AddNull Goal", "AddNull Goal", "AddNull Left Arm"})
        EXPECT_EQ(host.evaluateLayout(command), 1) << command;
    ASSERT_EQ(layout.selection().size(), 1u);
    // The name is the whole rest of the command, spaces included.
    EXPECT_EQ(layout.at(layout.selection()[0]).name, "Left Arm");
    EXPECT_NE(layout.find("Goal (2)"), nullptr);
}

TEST_F(SimLayout, HandlesNeverGivenOutAreMisuse) {
    const LWItemID bogus = reinterpret_cast<LWItemID>(std::uintptr_t{0x12345});
    const struct {
        const char *what;
        std::function<void()> call;
    } cases[] = {
        {"item", [&] { info().name(bogus); }},
        {"null item", [&] { info().type(nullptr); }},
        {"group",
         [&] {
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL)
                 .groupName(reinterpret_cast<LWChanGroupID>(std::uintptr_t{0x999}));
         }},
        {"envelope",
         [&] {
             table<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL)
                 .nextKey(reinterpret_cast<LWEnvelopeID>(std::uintptr_t{0x999}), nullptr);
         }},
        {"object info on a light",
         [&] { table<LWObjectInfo>(LWOBJECTINFO_GLOBAL).filename(layout.addLight("L").id); }},
        // Handles of another kind at a real address: a channel's envelope, a group, a channel.
        {"envelope as a channel",
         [&] {
             auto &c = *layout.channel(layout.addNull("C"), "Position.X");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL)
                 .channelName(reinterpret_cast<LWChannelID>(c.envelope()));
         }},
        {"channel as an envelope",
         [&] {
             auto &c = *layout.channel(layout.addNull("E"), "Position.X");
             table<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL)
                 .nextKey(reinterpret_cast<LWEnvelopeID>(&c), nullptr);
         }},
        {"channel as a group",
         [&] {
             auto &c = *layout.channel(layout.addNull("G"), "Position.X");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL).groupName(reinterpret_cast<LWChanGroupID>(&c));
         }},
        {"group as a channel",
         [&] {
             auto *g = layout.addNull("H").group;
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL).channelName(reinterpret_cast<LWChannelID>(g));
         }},
        // Addresses among the channels that are none given out: the next place after the newest
        // channel, the middle of a channel.
        {"the place after the newest channel",
         [&] {
             auto *c = layout.channel(layout.addNull("P"), "Scale.Z");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL).channelName(reinterpret_cast<LWChannelID>(c + 1));
         }},
        {"inside a channel",
         [&] {
             auto *c = layout.channel(layout.addNull("M"), "Position.X");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL)
                 .channelName(reinterpret_cast<LWChannelID>(reinterpret_cast<char *>(c) + 8));
         }},
        {"an envelope as the previous channel",
         [&] {
             auto &item = layout.addNull("V");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL)
                 .nextChannel(reinterpret_cast<LWChanGroupID>(item.group),
                              reinterpret_cast<LWChannelID>(layout.channel(item, "Position.X")->envelope()));
         }},
        {"previous group of another parent",
         [&] {
             auto &object = layout.addObject("O");
             auto &bone = layout.addBone(object, "B");
             table<LWChannelInfo>(LWCHANNELINFO_GLOBAL)
                 .nextGroup(nullptr, reinterpret_cast<LWChanGroupID>(bone.group));
         }},
        {"command", [&] { host.evaluateLayout("SelectItem 0x12345"); }},
    };
    for (const auto &c : cases) {
        sim::validator::reset();
        c.call();
        EXPECT_TRUE(sim::validator::first().has_value()) << c.what;
    }
    sim::validator::reset();
    info().parent(layout.addNull("N").id); // a handle it was given
    info().first(LWI_BONE, nullptr);       // a null parent is allowed
    EXPECT_FALSE(sim::validator::first().has_value());
}

// The channel groups as the channel info walks them: the items' root groups in creation order
// (a bone's group is under its object's, after the object's own subgroups made before it).
TEST_F(SimLayout, ChannelGroupsWalkInCreationOrder) {
    auto &object = layout.addObject("Robot");
    auto &deform = layout.addGroup(*object.group, "Deform");
    auto &arm = layout.addBone(object, "Arm");
    layout.addLight("Light");
    layout.addGroup(deform, "Hip");
    const auto &channels = table<LWChannelInfo>(LWCHANNELINFO_GLOBAL);
    const auto walk = [&](LWChanGroupID parent) {
        std::vector<std::string> names;
        for (LWChanGroupID g = channels.nextGroup(parent, nullptr); g; g = channels.nextGroup(parent, g))
            names.push_back(channels.groupName(g));
        return names;
    };
    sim::validator::reset();
    EXPECT_EQ(walk(nullptr), (std::vector<std::string>{"Robot", "Light"}));
    EXPECT_EQ(walk(reinterpret_cast<LWChanGroupID>(object.group)),
              (std::vector<std::string>{"Deform", "Arm"}));
    EXPECT_EQ(walk(reinterpret_cast<LWChanGroupID>(&deform)), (std::vector<std::string>{"Hip"}));
    EXPECT_EQ(walk(reinterpret_cast<LWChanGroupID>(arm.group)), (std::vector<std::string>{}));
    const LWChannelID x = channels.nextChannel(reinterpret_cast<LWChanGroupID>(arm.group), nullptr);
    EXPECT_STREQ(channels.channelName(x), "Position.X");
    EXPECT_EQ(channels.channelParent(x), reinterpret_cast<LWChanGroupID>(arm.group));
    EXPECT_FALSE(sim::validator::first().has_value());
}

// Repeated names: " (2)", " (3)", ... the first that no item of the same type has.
TEST_F(SimLayout, RepeatedNamesTakeTheFirstFreeNumberOfTheirType) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(layout.addNull("Goal").name);
    names.push_back(layout.addObject("Arm (2)").name); // a name that looks numbered
    names.push_back(layout.addObject("Arm").name);
    names.push_back(layout.addObject("Arm").name);
    names.push_back(layout.addLight("Goal").name); // another type: its own names
    names.push_back(layout.addLight("Goal").name);
    EXPECT_EQ(names, (std::vector<std::string>{"Goal", "Goal (2)", "Goal (3)", "Arm (2)", "Arm", "Arm (3)",
                                               "Goal", "Goal (2)"}));
    // A name given up by a rename is free again, and the lowest free number is taken.
    layout.rename(*layout.find("Goal (2)"), "Target");
    EXPECT_EQ(layout.addNull("Goal").name, "Goal (2)");
    EXPECT_EQ(layout.addNull("Goal").name, "Goal (4)");
    EXPECT_EQ(layout.addNull("Target").name, "Target (2)");
    // Bones keep their names as given, and a rename to the name an item has changes nothing.
    auto &object = layout.addObject("Body");
    EXPECT_EQ(layout.addBone(object, "Spine").name, "Spine");
    auto &spine = layout.addBone(object, "Spine");
    EXPECT_EQ(spine.name, "Spine");
    layout.rename(spine, spine.name);
    layout.rename(object, object.name);
    EXPECT_EQ(spine.name, "Spine");
    EXPECT_EQ(object.name, "Body");
    EXPECT_STREQ(
        table<LWChannelInfo>(LWCHANNELINFO_GLOBAL).groupName(reinterpret_cast<LWChanGroupID>(spine.group)),
        "Spine");
    EXPECT_EQ(layout.addObject("Body").name, "Body (2)");
}

TEST_F(SimLayout, ManyLayersOfOneNameAndLongLayerChains) {
    constexpr int kLayers = 2000;
    std::vector<sim::Layout::FileLayer> alike, chain;
    // The first list repeats one name under different numbers; the second makes each layer the
    // child of the one before. Layer 0 gets parent -1, which means none.
    for (int i = 0; i < kLayers; ++i) {
        alike.push_back({i, "Part", {}, -1});
        chain.push_back({i, "L" + std::to_string(i), {}, i - 1});
    }
    const auto items = layout.loadObject("/rigs/Rig.lwo", alike, false);
    ASSERT_EQ(items.size(), std::size_t{kLayers});
    EXPECT_EQ(items[0]->name, "Rig:Part");
    // The number goes after the complete name, file part included. The item at index i gets i + 1,
    // so the last one, at 1999, is number 2000.
    EXPECT_EQ(items[1]->name, "Rig:Part (2)");
    EXPECT_EQ(items[kLayers - 1]->name, "Rig:Part (2000)");
    const auto linked = layout.loadObject("/rigs/Chain.lwo", chain, false);
    EXPECT_EQ(linked[0]->parent, nullptr);
    for (int i = 1; i < kLayers; ++i)
        ASSERT_EQ(linked[static_cast<std::size_t>(i)]->parent, linked[static_cast<std::size_t>(i - 1)]) << i;
}

TEST_F(SimLayout, ALayerIsParentedToTheLastOtherLayerOfItsParentsNumber) {
    // Layer numbers given twice: the later one wins; a layer is never its own parent.
    const auto items = layout.loadObject("/rigs/Odd.lwo",
                                         {{1, "A", {}, -1},
                                          {1, "B", {}, -1},
                                          {2, "C", {}, 1},
                                          {1, "D", {}, 1},
                                          {5, "E", {}, 5},
                                          {6, "F", {}, 9}},
                                         false);
    // Number 1 belongs to the layers at 0, 1 and 3. C, at 2, gets a parent that comes after it in
    // the list, so parents can be settled only once all layers are known.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[2]->parent, items[3]); // C: the last layer numbered 1
    EXPECT_EQ(items[3]->parent, items[1]); // D: the last other layer numbered 1
    EXPECT_EQ(items[4]->parent, nullptr);  // E: only itself has number 5
    EXPECT_EQ(items[5]->parent, nullptr);  // F: no layer 9
}

} // namespace

namespace {

// Settings as a list of "word=value" texts in the order they walk.
std::vector<std::string> listed(const sim::Settings &settings) {
    std::vector<std::string> out;
    for (const auto &[word, value] : settings)
        out.push_back(*word + "=" + value);
    return out;
}

// Settings made over a base read as the base with their own changes, in the words' order,
// whatever is set: a word before, between or after the base's, one of the base's changed or
// set to the value it has there.
TEST(SimSettings, OverABaseReadAsTheBaseWithTheirChanges) {
    const sim::Settings base = {{"BoneMode", "2"}, {"BoneStrength", "1.0"}, {"RotationOrder", "3"}};
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> sets;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"none", {}, {"BoneMode=2", "BoneStrength=1.0", "RotationOrder=3"}},
        {"one changed", {{"BoneStrength", "0.5"}}, {"BoneMode=2", "BoneStrength=0.5", "RotationOrder=3"}},
        {"set as it is", {{"BoneMode", "2"}}, {"BoneMode=2", "BoneStrength=1.0", "RotationOrder=3"}},
        {"changed and back",
         {{"BoneMode", "1"}, {"BoneMode", "2"}},
         {"BoneMode=2", "BoneStrength=1.0", "RotationOrder=3"}},
        {"added before, between and after",
         {{"AutoKey", "1"}, {"BoneRestLength", "2.5"}, {"XLimits", "0"}},
         {"AutoKey=1", "BoneMode=2", "BoneRestLength=2.5", "BoneStrength=1.0", "RotationOrder=3",
          "XLimits=0"}},
        {"the last changed", {{"RotationOrder", "0"}}, {"BoneMode=2", "BoneStrength=1.0", "RotationOrder=0"}},
    };
    for (const Case &c : cases) {
        sim::Settings over = sim::Settings::over(base), flat = base;
        for (const auto &[word, value] : c.sets)
            over.set(word, value), flat.set(word, value);
        EXPECT_EQ(listed(over), c.expected) << c.name;
        EXPECT_EQ(over.size(), c.expected.size()) << c.name;
        EXPECT_TRUE(over == flat) << c.name;
        for (const auto &[word, value] : c.sets)
            EXPECT_EQ(over.at(word), flat.at(word)) << c.name << " " << word;
        EXPECT_EQ(over.at("BoneMode"), flat.at("BoneMode")) << c.name;
        EXPECT_EQ(over.count("Missing"), 0u) << c.name;
        EXPECT_EQ(over.find("Missing"), over.end()) << c.name;
    }
    // Different values are different settings.
    sim::Settings a = sim::Settings::over(base), b = sim::Settings::over(base);
    b.set("BoneMode", "1");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == base);
}

} // namespace
