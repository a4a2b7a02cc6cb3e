// Channels of Layout items through the host library: paths, the channel tree of an item, and
// setting values through envelope keys.
#include <gtest/gtest.h>

#include "lwtool2/layout_items.h"
#include "tests/support/layout_session.h"

namespace {

using Commands = std::vector<std::string>;
using Keys = std::vector<std::pair<double, double>>;

// The order matters: tests compare whole lists with it, and GroupSettersAndResets reads its nine
// values back in this order.
const std::vector<std::string> kOwnChannels = {"Position.X", "Position.Y", "Position.Z",
                                               "Rotation.H", "Rotation.P", "Rotation.B",
                                               "Scale.X",    "Scale.Y",    "Scale.Z"};

struct Channels : ::testing::Test, support::LayoutSession {
    std::vector<std::string> paths(LWItemID id, const std::vector<LWChannelID> &list) {
        std::vector<std::string> out;
        for (LWChannelID c : list)
            out.push_back(channel::path(c, id));
        return out;
    }
    // Times and values alone are kept, as pairs, so that a test can compare a whole envelope with
    // a literal list, order included.
    Keys keys(sim::Layout::Item &item, const std::string &path) {
        Keys out;
        for (const auto &k : layout.keys(item, path))
            out.emplace_back(k.time, k.value);
        return out;
    }
    static LWChanGroupID group(sim::Layout::Item &item) {
        return reinterpret_cast<LWChanGroupID>(item.group);
    }
};

TEST_F(Channels, PathsOfAnObjectLeaveOutItsBonesGroups) {
    auto &robot = layout.addObject("Robot");
    auto &hip = layout.addBone(robot, "Hip");
    // A group of the object's own, holding a subgroup named like a bone: only the object's
    // direct subgroups named like its bones are left out.
    auto &deform = layout.addGroup(*robot.group, "Deform");
    layout.addChannel(deform, "Amount");
    layout.addChannel(layout.addGroup(deform, "Hip"), "Twist");

    // An item's own channels come first, then those of its subgroups, going down each one before
    // the next. Deform.Hip survives although a bone is called Hip, as it is not directly under the
    // object.
    std::vector<std::string> own = kOwnChannels;
    own.insert(own.end(), {"Deform.Amount", "Deform.Hip.Twist"});
    EXPECT_EQ(paths(robot.id, item::channels(robot.id)), own);
    // The bone's paths start at the bone itself, so they carry no "Hip." and equal an object's own
    // nine.
    EXPECT_EQ(paths(hip.id, item::channels(hip.id)), kOwnChannels);

    // Without names to leave out, the bone's group (the first subgroup) is listed too, its
    // paths relative to the object carrying the bone's group name.
    std::vector<std::string> all = kOwnChannels;
    for (const std::string &name : kOwnChannels)
        all.push_back("Hip." + name);
    all.insert(all.end(), {"Deform.Amount", "Deform.Hip.Twist"});
    EXPECT_EQ(paths(robot.id, channel::list(group(robot))), all);
    // Leaving out a group drops everything under it, so Deform.Hip.Twist goes along with
    // Deform.Amount.
    EXPECT_EQ(paths(robot.id, channel::list(group(robot), {"Deform", "Hip"})), kOwnChannels);
    EXPECT_EQ(channel::group_name(group(hip)), "Hip");
}

TEST_F(Channels, GetChannelByPathName) {
    auto &robot = layout.addObject("Robot");
    auto &hip = layout.addBone(robot, "Hip");
    layout.addChannel(layout.addGroup(*robot.group, "Deform"), "Amount");
    // A path has to match in full and in case: "Amount" without its group is not found, nor is
    // "position.x". The empty path finds nothing either.
    const struct {
        LWItemID item;
        const char *path;
        bool found;
    } cases[] = {
        {robot.id, "Position.X", true},      {robot.id, "Scale.Z", true},
        {robot.id, "Deform.Amount", true},   {hip.id, "Rotation.B", true},
        {robot.id, "Hip.Position.X", false}, // a bone's, left out
        {robot.id, "Position.W", false},     {robot.id, "position.x", false},
        {robot.id, "Amount", false},         {robot.id, "", false},
    };
    for (const auto &c : cases) {
        const LWChannelID found = getChannelByPathName(c.item, c.path);
        EXPECT_EQ(found != nullptr, c.found) << c.path;
        if (found) {
            EXPECT_EQ(channel::path(found, c.item), c.path);
        }
    }
    // The same path on an object and on its bone must lead to two different channels.
    EXPECT_NE(getChannelByPathName(robot.id, "Position.X"), getChannelByPathName(hip.id, "Position.X"));
}

TEST_F(Channels, SetKeyChangesASingleKeyWhereverItStands) {
    auto &null = layout.addNull("Goal");
    layout.setKeys(null, "Position.X", {{1.0, 5.0}}); // one key at frame 30
    layout.setTime(0.0);
    // The current time is 0.0 and the only key stands at 1.0. The key takes the new value where it
    // is, and no second key appears at 0.0.
    channel::set_key(null.id, "Position.X", 2.5);
    EXPECT_EQ(keys(null, "Position.X"), (Keys{{1.0, 2.5}}));
    EXPECT_TRUE(host.commands().empty());
}

TEST_F(Channels, SetKeyCreatesAKeyAtTheCurrentTimeOtherwise) {
    auto &null = layout.addNull("Goal");
    layout.setKeys(null, "Position.Y", {});
    layout.setKeys(null, "Position.Z", {{0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}});
    layout.setTime(0.5);
    // Both channels lack the single key that would be changed in place: Position.Y has none and
    // Position.Z has three. Each gets a new key at 0.5, and the neighbours in Position.Z keep
    // their values.
    channel::set_key(null.id, "Position.Y", 7.0);
    channel::set_key(null.id, "Position.Z", 9.0);
    EXPECT_EQ(keys(null, "Position.Y"), (Keys{{0.5, 7.0}}));
    EXPECT_EQ(keys(null, "Position.Z"), (Keys{{0.0, 1.0}, {0.5, 9.0}, {1.0, 2.0}, {2.0, 3.0}}));
}

TEST_F(Channels, SetKeyOnAMissingPathIsShownAndRaised) {
    auto &null = layout.addNull("Goal");
    for (const std::string path : {"Position.W", ""}) {
        // The commands are compared as a whole list further down, so the line left by the previous
        // path has to go first.
        host.clearCommands();
        const std::string message = "getChannelByPathName() returned NULL !(" + path + ")";
        try {
            channel::set_key(null.id, path, 1.0);
            // This failure lets the loop go on to the next path, where FAIL() would leave the
            // test.
            ADD_FAILURE() << "no exception for '" << path << "'";
        } catch (const lw::ex::CBaseEx &e) {
            EXPECT_EQ(e.message, message);
        }
        EXPECT_EQ(host.commands(), Commands{"StatusMsg *** ERROR: " + message + " ***"});
    }
}

TEST_F(Channels, RefusedKeyChangeIsShownAndRaised) {
    auto &null = layout.addNull("Goal");
    layout.setKeySetFails(true);
    const std::string message = "g_envf->keySet() !(Rotation.H)";
    try {
        // Heading is the first of the three channels and its single key would be changed in place,
        // which the host refuses. The message therefore names Rotation.H, and its key keeps 0.0.
        item::set_rotation(null.id, 1.0, 2.0, 3.0);
        FAIL() << "no exception";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, message);
    }
    EXPECT_EQ(host.commands(), Commands{"StatusMsg *** ERROR: " + message + " ***"});
    EXPECT_EQ(keys(null, "Rotation.H"), (Keys{{0.0, 0.0}}));
    // An animated channel does not ask for a key change, so it is set.
    layout.setKeys(null, "Scale.X", {{0.0, 1.0}, {1.0, 2.0}});
    // The refusal is still switched on. With two keys a key is created at the current time, 0.0,
    // and it replaces the one already there, so the envelope still holds two keys.
    channel::set_key(null.id, "Scale.X", 4.0);
    EXPECT_EQ(keys(null, "Scale.X"), (Keys{{0.0, 4.0}, {1.0, 2.0}}));
}

TEST_F(Channels, GroupSettersAndResets) {
    auto &null = layout.addNull("Goal");
    // Nine different values are used so that a value sent to the wrong channel shows up in the
    // comparison.
    EXPECT_TRUE(item::set_position(null.id, 1, 2, 3));
    EXPECT_TRUE(item::set_rotation(null.id, 4, 5, 6));
    EXPECT_TRUE(item::set_scale(null.id, 7, 8, 9));
    std::vector<double> values;
    for (const std::string &path : kOwnChannels)
        values.push_back(layout.value(null, path));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Rotation goes back to 0 and scale to 1, its neutral value; the position 1, 2, 3 must come
    // through both resets unchanged.
    EXPECT_TRUE(item::reset_rotation(null.id));
    EXPECT_TRUE(item::reset_scale(null.id));
    values.clear();
    for (const std::string &path : kOwnChannels)
        values.push_back(layout.value(null, path));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 0, 0, 0, 1, 1, 1}));
}

} // namespace
