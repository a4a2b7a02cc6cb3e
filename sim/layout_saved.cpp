// The scene kept aside and put back: a copy made with the Layout's own building steps, so that
// the copy's items keep their ids, names, places and channels.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "sim/layout.h"

namespace sim {

Layout::Saved::Saved(std::unique_ptr<Layout> scene) : scene_(std::move(scene)) {}
Layout::Saved::~Saved() = default;

Layout::Layout(ServiceBoard &services, Detached) : services_(services) {
    snapshot_.push_back(nullptr);
    interfaceInfo_.selItems = snapshot_.data();
}

std::unique_ptr<Layout::Saved> Layout::save() const {
    std::unique_ptr<Layout> scene(new Layout(services_, Detached{}));
    copyScene(*this, *scene);
    return std::unique_ptr<Saved>(new Saved(std::move(scene)));
}

void Layout::restore(const Saved &saved) {
    clearScene();
    copyScene(*saved.scene_, *this);
}

void Layout::clearScene() {
    items_.clear();
    for (int type = 0; type < 4; ++type) {
        byType_[type].clear();
        names_[type].clear();
        nextNumber_[type].clear();
    }
    siblingsIndexed_ = 0;
    siblings_.clear();
    roots_.clear();
    addedGroups_.clear();
    addedGroupSet_.clear();
    addedChannels_.clear();
    addedChannelInfo_.clear();
    keyLists_.clear();
    pivots_.clear();
    keys_.clear();
    recordBlocks_.clear();
    recordBlockByStart_.clear();
    lastBlock_ = 0;
    selection_.clear();
    switches_.clear();
}

void Layout::copyScene(const Layout &from, Layout &to) {
    // A channel's keys: its first alone as it lies, or the list of them.
    auto copyKeys = [&](const Channel &source, Channel &copy) {
        if (!from.keyList(source)) {
            copy.first = source.first;
            return;
        }
        to.listKeys(copy).clear();
        for (std::size_t i = 0; i < from.keyCount(source); ++i)
            to.createKey(copy, from.key(source, i)->time, from.key(source, i)->value);
    };
    std::unordered_map<const Group *, Group *> groups;
    std::unordered_map<const Item *, Item *> items;
    auto mapped = [&](const Item *item) { return item ? items.at(item) : nullptr; };
    for (const ItemHandle &handle : from.items_) {
        const Item &s = *handle;
        // Ids count up by type from a base: the copy, made in the same order, gets the same.
        const auto base =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(s.id) - to.byType_[s.type].size());
        const auto parentGroup = s.group->parent ? groups.find(s.group->parent) : groups.end();
        Item &c = to.add(s.type, s.name, base, parentGroup == groups.end() ? nullptr : parentGroup->second);
        items[&s] = &c;
        groups[s.group] = c.group;
        for (std::size_t i = 0; i < std::size(ItemGroup{}.channels); ++i)
            copyKeys(s.group->motion()[i], c.group->motion()[i]);
        c.null = s.null;
        if (s.pivoted)
            to.setPivot(c, from.pivot(s));
        c.itemFlags = s.itemFlags;
        c.boneFlags = s.boneFlags;
        std::copy(std::begin(s.limits), std::end(s.limits), std::begin(c.limits));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.controllers[i][j] = s.controllers[i][j];
        c.goalObjective = s.goalObjective;
        c.ikInitialState = s.ikInitialState;
        c.softIK = s.softIK;
        c.weightMap = s.weightMap;
        for (const auto &server : s.servers)
            c.servers.push_back(server);
        c.settings = s.settings;
        c.pivotRotation = s.pivotRotation;
        if (s.file)
            c.file = std::make_unique<ObjectFile>(*s.file);
    }
    // The links between items, once every item has its copy.
    for (const ItemHandle &handle : from.items_) {
        Item &c = *items.at(handle.get());
        c.parent = mapped(handle->parent);
        c.object = mapped(handle->object);
        c.goal = mapped(handle->goal);
        for (int i = 0; i < 3; ++i)
            c.sameItem[i] = mapped(handle->sameItem[i]);
    }
    // Groups and channels added below the items', each after its parent was made.
    for (const AddedGroup &added : from.addedGroups_)
        groups[&added.group] = &to.addGroup(*groups.at(added.group.parent), added.name);
    for (const Channel &channel : from.addedChannels_) {
        const AddedChannel &info = from.addedChannelInfo_.at(&channel);
        copyKeys(channel, to.addChannel(*groups.at(info.group), info.name));
    }
    // The groups in the order they were made, bones' and a plug-in's among an item's subgroups
    // alike, as the group walk finds them.
    auto order = [&](const std::vector<Group *> &source, std::vector<Group *> &copy) {
        copy.clear();
        for (const Group *group : source) {
            groups.at(group)->place = static_cast<std::uint32_t>(copy.size());
            copy.push_back(groups.at(group));
        }
    };
    for (const auto &[source, copy] : groups)
        if (source->more && copy->more)
            order(source->more->subgroups, copy->more->subgroups);
    order(from.roots_, to.roots_);
    for (int type = 0; type < 4; ++type)
        to.nextNumber_[type] = from.nextNumber_[type];
    to.selection_ = from.selection_;
    to.timeInfo_ = from.timeInfo_;
    to.switches_ = from.switches_;
    to.addNullSelectsNothing_ = from.addNullSelectsNothing_;
    to.keySetFails_ = from.keySetFails_;
}

} // namespace sim
