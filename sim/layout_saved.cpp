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

Layout::Layout(Host &host, Detached) : host_(host) {
    snapshot_.push_back(nullptr);
    interfaceInfo_.selItems = snapshot_.data();
}

std::unique_ptr<Layout::Saved> Layout::save() const {
    std::unique_ptr<Layout> scene(new Layout(host_, Detached{}));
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
    groupAt_.clear();
    channelBlocks_.clear();
    channelsInLast_ = 0;
    channelBlockByStart_.clear();
    keys_.clear();
    selection_.clear();
    switches_.clear();
}

void Layout::copyScene(const Layout &from, Layout &to) {
    std::unordered_map<const Group *, Group *> groups;
    // A group's channels with their keys, then the groups it owns, in their order.
    auto copyGroup = [&](const Group &source, Group &copy, auto &self) -> void {
        groups[&source] = &copy;
        for (std::size_t i = 0; i < source.channels.size(); ++i) {
            const Channel &s = *source.channels[i];
            Channel &c = i < copy.channels.size() ? *copy.channels[i] : to.addChannel(copy, s.name);
            // A new item's channels hold one key at frame 0, which a key there replaces.
            const bool replaced = !s.envelope.keys.empty() && s.envelope.keys.front()->time == 0.0;
            if (!replaced)
                c.envelope.keys.clear();
            for (const Key *key : s.envelope.keys)
                to.createKey(c.envelope, key->time, key->value);
        }
        for (const auto &owned : source.owned)
            self(*owned, to.addGroup(copy, owned->name), self);
    };
    std::unordered_map<const Item *, Item *> items;
    auto mapped = [&](const Item *item) { return item ? items.at(item) : nullptr; };
    for (const auto &source : from.items_) {
        const Item &s = *source;
        // Ids count up by type from a base: the copy, made in the same order, gets the same.
        const auto base =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(s.id) - to.byType_[s.type].size());
        const auto parentGroup = s.group->parent ? groups.find(s.group->parent) : groups.end();
        Item &c = to.add(s.type, s.name, base, parentGroup == groups.end() ? nullptr : parentGroup->second);
        items[&s] = &c;
        copyGroup(*s.group, *c.group, copyGroup);
        c.null = s.null;
        c.fileName = s.fileName;
        c.layer = s.layer;
        c.pivot = s.pivot;
        c.itemFlags = s.itemFlags;
        c.boneFlags = s.boneFlags;
        c.weightMap = s.weightMap;
        std::copy(std::begin(s.limits), std::end(s.limits), std::begin(c.limits));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.controllers[i][j] = s.controllers[i][j];
        c.goalObjective = s.goalObjective;
        c.ikInitialState = s.ikInitialState;
        c.softIK = s.softIK;
        c.servers = s.servers;
        c.settings = s.settings;
        c.pivotRotation = s.pivotRotation;
        c.skelegons = s.skelegons;
    }
    // The links between items, once every item has its copy.
    for (const auto &source : from.items_) {
        Item &c = *items.at(source.get());
        c.parent = mapped(source->parent);
        c.object = mapped(source->object);
        c.goal = mapped(source->goal);
        for (int i = 0; i < 3; ++i)
            c.sameItem[i] = mapped(source->sameItem[i]);
    }
    // The groups in the order they were made, bones' and a plug-in's among an item's subgroups
    // alike, as the group walk finds them.
    auto order = [&](const std::vector<Group *> &source, std::vector<Group *> &copy) {
        copy.clear();
        for (const Group *group : source) {
            to.groupAt_[groups.at(group)] = copy.size();
            copy.push_back(groups.at(group));
        }
    };
    for (const auto &[source, copy] : groups)
        order(source->subgroups, copy->subgroups);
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
