// The Layout's scene kept aside and put back, as a host's undo does it: everything the bone
// builder can change comes back, ids and names included, and the tables answer for the copy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/layout_session.h"

namespace {

// What the scene holds, item by item, in words.
std::string described(sim::Layout &layout) {
    std::ostringstream out;
    for (const auto &item : layout.items()) {
        out << support::hex(item->id) << ' ' << item->name << ' ' << sim::Layout::kindName(*item)
            << " parent " << (item->parent ? item->parent->name : "-") << " goal "
            << (item->goal ? item->goal->name : "-") << " flags " << item->itemFlags << '/' << item->boneFlags
            << " map " << item->weightMap << " pivot rotation " << item->pivotRotation.x << ','
            << item->pivotRotation.y << ',' << item->pivotRotation.z << " pivot " << layout.pivot(*item).x
            << " file " << item->fileName() << ':' << item->layer() << '/' << item->skelegons().size()
            << '\n';
        for (const auto &[kind, server] : item->servers)
            out << "  server " << kind << ' ' << server << '\n';
        for (const char *path : {"Position.X", "Rotation.H", "Scale.Z"})
            for (const sim::Layout::Key &key : layout.keys(*item, path))
                out << "  " << path << ' ' << key.time << ' ' << key.value << '\n';
        for (const auto &[word, value] : item->settings)
            out << "  " << *word << ' ' << value << '\n';
    }
    for (const auto &[word, value] : layout.switches())
        out << word << ' ' << value << '\n';
    for (LWItemID id : layout.selection())
        out << "selected " << support::hex(id) << '\n';
    return out.str();
}

struct SimLayoutSaved : ::testing::Test, support::LayoutSession {
    void SetUp() override {
        layout.addLight("Light");
        layout.addCamera("Camera");
        sim::Layout::FileLayer layer;
        layer.name = "Skeleton";
        layer.skelegons = {{"Hip", {0, 0, 0}, {0, 1, 0}, 1, 2}, {"Spine", {0, 1, 0}, {0, 2, 0}, 2, 3}};
        object = layout.loadObject("C:\\rigs\\Robot.lwo", {layer}, true).front()->id;
        layout.setSelection({object});
    }
    int send(const std::string &command) { return host.evaluateLayout(command.c_str()); }
    LWItemID object = nullptr; // items are new after a restore; ids stay
};

TEST_F(SimLayoutSaved, RestoringGivesBackTheSceneAsSaved) {
    const std::string before = described(layout);
    const auto saved = layout.save();

    // What a run changes: new items, channels, settings, links, switches and the selection.
    sim::Layout::Item &spine = *layout.find("Spine");
    ASSERT_TRUE(send("EnableIK 0"));
    ASSERT_TRUE(send("AddNull Spine_goal"));
    layout.setKeys(spine, "Rotation.H", {{0.0, 0.5}, {1.0, 0.25}});
    spine.settings.set("BoneStrength", "0.5000000000");
    spine.pivotRotation = {0.1, 0.2, 0.3};
    layout.setPivot(spine, {0.5, 0, 0});
    spine.servers.push_back({"CustomObjHandler", "Spine_shape"});
    spine.goal = layout.find("Spine_goal");
    spine.parent = layout.find("Light");
    layout.setSelection({spine.id});
    const std::string after = described(layout);
    ASSERT_NE(before, after);

    layout.restore(*saved);
    EXPECT_EQ(before, described(layout));
    // The copy kept aside stays as it was: it puts the scene back again.
    ASSERT_TRUE(send("AddNull Other"));
    layout.restore(*saved);
    EXPECT_EQ(before, described(layout));
}

TEST_F(SimLayoutSaved, TheRestoredSceneAnswersTheTablesAndCommands) {
    const auto saved = layout.save();
    ASSERT_TRUE(send("AddNull Spine_goal"));
    const auto withNull = layout.save();
    layout.restore(*saved);
    EXPECT_EQ(layout.find("Spine_goal"), nullptr);

    // The module finds the items again by their ids and names through the item info.
    const auto &info = *static_cast<const LWItemInfo *>(host.answer(LWITEMINFO_GLOBAL));
    LWItemID bone = info.first(LWI_BONE, object);
    ASSERT_NE(bone, nullptr);
    EXPECT_STREQ(info.name(bone), "Hip");
    EXPECT_STREQ(info.name(info.next(bone)), "Spine");

    // A null made again gets the name and id it had, as in the copy with the null.
    ASSERT_TRUE(send("AddNull Spine_goal"));
    const std::string again = described(layout);
    layout.restore(*withNull);
    EXPECT_EQ(again, described(layout));
}

// A plug-in's group made after the bones' stays after them, its channels and keys with it.
TEST_F(SimLayoutSaved, GroupsComeBackInTheOrderTheyWereMade) {
    sim::Layout::Item &robot = layout.at(object);
    sim::Layout::Group &plugin = layout.addGroup(*robot.group, "Plugin");
    layout.createKey(layout.addChannel(plugin, "Amount"), 0.5, 2.0);
    const auto walk = [&] {
        std::string names;
        const sim::Layout::Group *parent = layout.at(object).group;
        for (const sim::Layout::Group *g = layout.nextGroup(parent, nullptr); g;
             g = layout.nextGroup(parent, g)) {
            names += *g->name + ":";
            for (const sim::Layout::Channel *c = layout.nextChannel(*g, nullptr); c;
                 c = layout.nextChannel(*g, c))
                for (std::size_t i = 0; i < layout.keyCount(*c); ++i)
                    names += std::string(" ") + layout.channelName(*c) + "@" +
                             std::to_string(layout.key(*c, i)->time) + "=" +
                             std::to_string(layout.key(*c, i)->value);
            names += ";";
        }
        return names;
    };
    const std::string before = walk();
    ASSERT_NE(before.find("Plugin: Amount@0.500000=2.000000;"), std::string::npos) << before;
    ASSERT_LT(before.find("Spine"), before.find("Plugin")) << before;
    const auto saved = layout.save();
    ASSERT_TRUE(send("AddNull Other"));
    layout.restore(*saved);
    EXPECT_EQ(before, walk());
}

} // namespace
