/*
 * Models Layout's scene: items with their motion channels and keys, the groups that hold the
 * channels, and the world placing worked out from them. Each item lives in a record that keeps its
 * address, and the handles of its group, channels, envelopes and keys are addresses inside such
 * storage, so a handle is checked by finding where it points. A channel with just its own first
 * key has no key list, and the key methods hide that difference. Reads go from channelAt() through
 * the local axes up the parent chain. Building registers the services with the board, and
 * destruction withdraws them.
 */
#include "sim/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "sim/layout_tables.h"
#include "sim/validator.h"

namespace sim {

namespace {

// The channels of every item's root group, in this order.
const char *const kChannelNames[9] = {"Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P",
                                      "Rotation.B", "Scale.X",    "Scale.Y",    "Scale.Z"};

// The first id of each item type, indexed by the type's number. An item's id is its base plus its
// place among the items of its type, so the third item of type 0 has id 0x10000002. No base is
// zero, which leaves the null id free to mean no item.
constexpr std::uint32_t kIdBase[4] = {0x10000000u, 0x20000000u, 0x30000000u, 0x40000000u};

std::uintptr_t raw(LWItemID id) { return reinterpret_cast<std::uintptr_t>(id); }

// Drops the folder and the last extension: "a/arm.v2.lwo" gives "arm.v2". A dot in first place is
// kept, so ".lwo" stays as it is rather than becoming empty.
std::string baseName(const std::string &fileName) {
    std::string base = fileName;
    if (auto slash = base.find_last_of("/\\"); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (auto dot = base.rfind('.'); dot != std::string::npos && dot > 0)
        base.erase(dot);
    return base;
}

} // namespace

// The angles are in radians. The rows of the result are the turned right, up and forward axes, and
// points are multiplied from the left as rows, so bank acts first, then pitch, then heading. With
// a heading of 90 degrees alone, forward becomes (1, 0, 0) and right becomes (0, 0, -1).
std::array<Vec3d, 3> rotationAxes(double h, double p, double b) {
    const std::array<Vec3d, 3> rb = {Vec3d{std::cos(b), std::sin(b), 0}, Vec3d{-std::sin(b), std::cos(b), 0},
                                     Vec3d{0, 0, 1}};
    const std::array<Vec3d, 3> rp = {Vec3d{1, 0, 0}, Vec3d{0, std::cos(p), std::sin(p)},
                                     Vec3d{0, -std::sin(p), std::cos(p)}};
    const std::array<Vec3d, 3> rh = {Vec3d{std::cos(h), 0, -std::sin(h)}, Vec3d{0, 1, 0},
                                     Vec3d{std::sin(h), 0, std::cos(h)}};
    return times(times(rb, rp), rh);
}

// An item without a file record answers with a shared empty string, so the returned reference is
// valid either way.
const std::string &Layout::Item::fileName() const {
    static const std::string none;
    return file ? file->fileName : none;
}

const std::vector<Layout::Skelegon> &Layout::Item::skelegons() const {
    static const std::vector<Skelegon> none;
    return file ? file->skelegons : none;
}

Layout::Layout(ServiceBoard &services) : services_(services) {
    install();
    // The selection list ends with a null, and it is given one here so that selItems points at a
    // proper empty list before the first snapshot is made.
    snapshot_.push_back(nullptr);
    interfaceInfo_.selItems = snapshot_.data();
}

Layout::~Layout() { uninstall(); }

void Layout::install() {
    // A nonzero handler_ means installed, which makes a second call harmless and lets uninstall()
    // be called before the destructor calls it again.
    if (handler_)
        return;
    for (const auto &[name, table] : layoutTables())
        services_.provide(name, table);
    // The time info is handed out as the address of the member, so a later setTime() shows through
    // a pointer the module already holds. The interface info is instead rebuilt at each request.
    services_.provide(LWTIMEINFO_GLOBAL, &timeInfo_);
    services_.provideSnapshot(LWINTERFACEINFO_GLOBAL, [this] { return interfaceSnapshot(); });
    handler_ = services_.addCommandHandler([this](const std::string &text) { command(text); });
}

void Layout::uninstall() {
    if (!handler_)
        return;
    for (const auto &entry : layoutTables())
        services_.withdraw(entry.first);
    services_.withdraw(LWTIMEINFO_GLOBAL);
    services_.withdraw(LWINTERFACEINFO_GLOBAL);
    services_.removeCommandHandler(handler_);
    handler_ = 0;
}

// ---- Building ----

// The name itself when no item of the type has it, else the first of " (2)", " (3)", ... that
// none has. Taken names are counted per type, and the number to try next is remembered per
// name, so naming n items alike costs n lookups, not n squared.
std::string Layout::uniqueName(LWItemType type, const std::string &name) {
    auto &taken = names_[type];
    if (!taken.count(name))
        return name;
    // A new entry starts at 0 and is raised to 2, the first number used. The number is not moved
    // on when a candidate is returned: once that name is taken, the next call finds it so and
    // steps past it. With "Key" and "Key (2)" taken, the answer is "Key (3)".
    int &next = nextNumber_[type][name];
    next = std::max(next, 2);
    for (;; ++next)
        if (std::string candidate = name + " (" + std::to_string(next) + ")"; !taken.count(candidate))
            return candidate;
}

// Gives the item exactly the name passed, even if another item has it; the names are counted for
// that reason. The item's group points at this same string, so the group's name changes with it.
void Layout::rename(Item &item, const std::string &name) {
    const std::string oldName = item.name; // `name` may be the item's own
    item.name = name;
    if (item.type == LWI_BONE) // bones keep the names they are given: no index of them
        return;
    auto &taken = names_[item.type];
    // The entry has to go when its count reaches zero, because uniqueName() takes the mere
    // presence of a name to mean that it is taken.
    if (auto old = taken.find(oldName); old != taken.end() && --old->second == 0)
        taken.erase(old);
    ++taken[name];
    // A freed name may be the lowest free number of some other name again.
    nextNumber_[item.type].clear();
}

Layout::Item &Layout::add(LWItemType type, const std::string &name, std::uint32_t base, Group *groupParent) {
    ItemRecord &record = newRecord();
    Item &item = record.item;
    item.type = type;
    item.name = name;
    // The id comes from the number of items of the type before this one is added, so it must be
    // made before the push into byType_ below. item() relies on that match between id and place.
    item.id = reinterpret_cast<LWItemID>(std::uintptr_t{base + byType_[type].size()});
    item.group = &record.group;
    record.group.name = &item.name;
    record.group.parent = groupParent;
    // Marks the group as the ItemGroup of a record. motion() casts on the strength of this flag,
    // so it must be set on no other kind of group.
    record.group.ofItem = true;
    placeGroup(record.group);
    // A new item has one key at frame 0 per channel, as Layout makes it.
    for (std::size_t c = 6; c < 9; ++c)
        record.group.channels[c].first.value = 1.0; // the scale
    byType_[type].push_back(&item);
    if (type != LWI_BONE) // bones keep the names they are given: no index of them
        ++names_[type][name];
    items_.emplace_back(&item);
    return item;
}

Layout::Item &Layout::addObject(const std::string &name, const std::string &fileName, int layer) {
    Item &item = add(LWI_OBJECT, uniqueName(LWI_OBJECT, name), kIdBase[LWI_OBJECT]);
    // The file record is made only when there is something to keep in it; without one, fileName()
    // and skelegons() answer empty.
    if (!fileName.empty() || layer != 0)
        item.file = std::make_unique<ObjectFile>(ObjectFile{fileName, layer, {}});
    return item;
}

Layout::Item &Layout::addNull(const std::string &name) {
    Item &item = addObject(name);
    item.null = true;
    return item;
}

Layout::Item &Layout::addLight(const std::string &name) {
    return add(LWI_LIGHT, uniqueName(LWI_LIGHT, name), kIdBase[LWI_LIGHT]);
}

Layout::Item &Layout::addCamera(const std::string &name) {
    return add(LWI_CAMERA, uniqueName(LWI_CAMERA, name), kIdBase[LWI_CAMERA]);
}

// The bone's group goes under the object's group, and its parent is the object unless another item
// is given, so a walk up the parents leads from the bones to the object. Bone names are not made
// unique.
Layout::Item &Layout::addBone(Item &object, const std::string &name, Item *parent) {
    Item &bone = add(LWI_BONE, name, kIdBase[LWI_BONE], object.group);
    bone.object = &object;
    bone.parent = parent ? parent : &object;
    return bone;
}

// Makes one object per layer, in the order given. A single layer takes the bare file name; with
// several, an unnamed layer of number 1 in "arm.lwo" becomes "arm:Layer2". addObject() may still
// add a number if that name is taken, as when the file is loaded twice.
std::vector<Layout::Item *> Layout::loadObject(const std::string &fileName, std::vector<FileLayer> layers,
                                               bool bones) {
    const std::string base = baseName(fileName);
    std::vector<Item *> made;
    for (FileLayer &layer : layers) {
        std::string name = base;
        if (layers.size() > 1)
            name += ":" + (layer.name.empty() ? "Layer" + std::to_string(layer.number + 1) : layer.name);
        Item &object = addObject(name, fileName, layer.number);
        // addObject() makes no file record for an empty file name and layer 0, but the skelegons
        // need one to live in.
        if (!object.file)
            object.file = std::make_unique<ObjectFile>();
        object.file->skelegons = std::move(layer.skelegons);
        made.push_back(&object);
        if (!bones)
            continue;
        // Adding bones while walking this list is fine: a new record goes into a block that does
        // not move the earlier ones, so the object and its file stay where they are.
        for (const Skelegon &s : object.file->skelegons) {
            Item &bone = addBone(object, s.name.empty() ? "Bone" : s.name);
            // The bone sits at the skelegon's head and is turned so that its forward axis points
            // at the tail. For a tail straight above the head, d = (0, 1, 0) gives heading 0 and
            // pitch -90 degrees, and rotationAxes() then gives (0, 1, 0) as forward; hence the
            // minus sign on the pitch.
            const Vec3d d = minus(s.tail, s.head);
            setPosition(bone, s.head);
            setRotation(bone, std::atan2(d.x, d.z), -std::atan2(d.y, std::hypot(d.x, d.z)), 0.0);
        }
    }
    // A layer's item is parented to the item of the last other layer with its parent's number.
    std::unordered_map<int, std::vector<std::size_t>> byNumber;
    for (std::size_t i = 0; i < layers.size(); ++i)
        byNumber[layers[i].number].push_back(i);
    // Parents are set in a second pass because a layer may name one that comes later in the file.
    // A negative parent, or a number that no layer has, leaves the item without a parent.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].parent < 0)
            continue;
        const auto found = byNumber.find(layers[i].parent);
        if (found == byNumber.end())
            continue;
        const std::vector<std::size_t> &candidates = found->second;
        // Takes the last layer with the wanted number, or the one before it if the last is this
        // layer itself. If layers 1 and 2 of the list share a number and layer 2 names that number
        // as its parent, it gets layer 1. A layer that could only find itself stays without a
        // parent.
        const std::size_t last = candidates.back() != i  ? candidates.back()
                                 : candidates.size() > 1 ? candidates[candidates.size() - 2]
                                                         : i;
        if (last != i)
            made[i]->parent = made[last];
    }
    return made;
}

// ---- Looking ----

Layout::Item *Layout::find(const std::string &name) {
    // Names can repeat, among bones above all; the item made first wins.
    for (auto &item : items_)
        if (item->name == name)
            return item.get();
    return nullptr;
}

// Items are never removed and a bone's object is set as it is made, so the index only grows;
// it takes in the items made since it was last used.
void Layout::indexSiblings() {
    for (; siblingsIndexed_ < items_.size(); ++siblingsIndexed_) {
        Item *item = items_[siblingsIndexed_].get();
        // Bones are listed per object, the other types in one list each. The null object in the
        // key keeps a stray object pointer from splitting those lists.
        auto &list = siblings_[{item->type, item->type == LWI_BONE ? item->object : nullptr}];
        item->siblingPlace = static_cast<std::uint32_t>(list.size());
        list.push_back(item);
    }
}

Layout::Item *Layout::firstOf(LWItemType type, const Item *object) {
    indexSiblings();
    auto found = siblings_.find({type, type == LWI_BONE ? object : nullptr});
    return found == siblings_.end() || found->second.empty() ? nullptr : found->second.front();
}

// The place stored by indexSiblings() leads straight to the next item, so walking a whole list
// takes time in proportion to its length.
Layout::Item *Layout::nextOf(const Item &item) {
    indexSiblings();
    const auto &list = siblings_[{item.type, item.type == LWI_BONE ? item.object : nullptr}];
    const std::size_t next = item.siblingPlace + 1;
    return next < list.size() ? list[next] : nullptr;
}

// Undoes the numbering made in add(). With three items of type 0, 0x10000002 is the last of them
// and 0x10000003 is none. Any other value, null included, gives null, so an id from the module can
// be tested here without being followed.
Layout::Item *Layout::item(LWItemID id) {
    const std::uintptr_t r = raw(id);
    for (int type = 0; type < 4; ++type)
        if (r >= kIdBase[type] && r - kIdBase[type] < byType_[type].size())
            return byType_[type][r - kIdBase[type]];
    return nullptr;
}

// For callers that must have the item: an unknown id ends the program, where item() would return
// null.
Layout::Item &Layout::at(LWItemID id) {
    Item *found = item(id);
    if (!found) {
        std::fprintf(stderr, "sim::Layout::at: no item 0x%llx\n", static_cast<unsigned long long>(raw(id)));
        std::abort();
    }
    return *found;
}

// A new group among its parent's subgroups, or among the root groups, with its place there
// kept so that the next group is found in constant time.
void Layout::placeGroup(Group &group) {
    if (!group.parent) {
        group.place = static_cast<std::uint32_t>(roots_.size());
        roots_.push_back(&group);
        return;
    }
    if (!group.parent->more)
        group.parent->more = std::make_unique<Group::More>();
    group.place = static_cast<std::uint32_t>(group.parent->more->subgroups.size());
    group.parent->more->subgroups.push_back(&group);
}

Layout::Group &Layout::addGroup(Group &parent, const std::string &name) {
    // The group is handed out by address and points at the name stored beside it, so addedGroups_
    // has to keep its elements in place as it grows. The set lets groupHandle() recognise the
    // address later.
    AddedGroup &added = addedGroups_.emplace_back();
    added.name = name;
    added.group.name = &added.name;
    added.group.parent = &parent;
    placeGroup(added.group);
    addedGroupSet_.insert(&added.group);
    return added.group;
}

namespace {

// Blocks grow from 64 records to 4,096, so that a small scene takes little and a large one few
// blocks.
std::size_t blockCapacity(std::size_t block) { return std::size_t{64} << std::min(block, std::size_t{6}); }

} // namespace

// This takes raw memory only. Records are built in it one by one by newRecord(), and `used` says
// how many exist.
Layout::RecordBlock::RecordBlock(std::size_t size)
    : capacity(size), records(std::allocator<ItemRecord>().allocate(size)) {}

Layout::RecordBlock::~RecordBlock() {
    // Only the first `used` places hold built records, so only those are destroyed, the newest
    // first.
    for (std::size_t i = used; i-- > 0;)
        records[i].~ItemRecord();
    std::allocator<ItemRecord>().deallocate(records, capacity);
}

Layout::ItemRecord &Layout::newRecord() {
    // A full block is left as it is and a new one is begun, since growing it would move the
    // records and break every pointer and handle into them. The start address is filed so that
    // recordAt() can find the block from any address inside.
    if (recordBlocks_.empty() || recordBlocks_.back()->used == recordBlocks_.back()->capacity) {
        recordBlocks_.push_back(std::make_unique<RecordBlock>(blockCapacity(recordBlocks_.size())));
        recordBlockByStart_[reinterpret_cast<const char *>(recordBlocks_.back()->records)] =
            recordBlocks_.size() - 1;
    }
    RecordBlock &block = *recordBlocks_.back();
    // The count goes up after the record is built, so if building it throws, the block's
    // destructor will not touch the half-made one.
    ItemRecord *record = new (&block.records[block.used]) ItemRecord();
    ++block.used;
    return *record;
}

// Handles come mostly from the items the module is working on, so the block of the last one
// found is looked at first.
const Layout::ItemRecord *Layout::recordAt(const void *address, std::size_t &offset) const {
    const char *at = static_cast<const char *>(address);
    // Finds the record of this block that covers the address and how far into the record it lies.
    // An address before the block or beyond its built records gives null and leaves `offset` and
    // lastBlock_ alone.
    const auto within = [&](std::size_t index) -> const ItemRecord * {
        const RecordBlock &block = *recordBlocks_[index];
        const char *start = reinterpret_cast<const char *>(block.records);
        if (at < start || std::size_t(at - start) / sizeof(ItemRecord) >= block.used)
            return nullptr;
        const std::size_t bytes = std::size_t(at - start);
        offset = bytes % sizeof(ItemRecord);
        lastBlock_ = index;
        return &block.records[bytes / sizeof(ItemRecord)];
    };
    if (lastBlock_ < recordBlocks_.size())
        if (const ItemRecord *record = within(lastBlock_))
            return record;
    // The block that starts last at or before the address is the only one that can hold it.
    // within() still checks its end, because the address may lie past it.
    auto found = recordBlockByStart_.upper_bound(at);
    if (found == recordBlockByStart_.begin())
        return nullptr;
    return within(std::prev(found)->second);
}

Layout::Channel &Layout::addChannel(Group &group, const std::string &name) {
    Channel &channel = addedChannels_.emplace_back();
    // An entry with an empty list means no keys, whereas a channel without an entry counts as
    // having its own first key. Without this line a new channel would seem to have one.
    keyLists_[&channel]; // no keys yet
    addedChannelInfo_[&channel] = {channelNames_.insert(name).first->c_str(), &group};
    if (!group.more)
        group.more = std::make_unique<Group::More>();
    group.more->channels.push_back(&channel);
    return channel;
}

namespace {

// Where a record's members lie in it.
template <class Record>
std::size_t offsetIn(const Record &record, const void *member) {
    return std::size_t(static_cast<const char *>(member) - reinterpret_cast<const char *>(&record));
}

} // namespace

const char *Layout::channelName(const Channel &channel) const {
    std::size_t offset = 0;
    // The channels of a record lie in the order of kChannelNames, so the place in the array gives
    // the name and none has to be stored.
    if (const ItemRecord *record = recordAt(&channel, offset))
        return kChannelNames[std::size_t(&channel - record->group.channels)];
    const auto found = addedChannelInfo_.find(&channel);
    return found != addedChannelInfo_.end() ? found->second.name : "";
}

Layout::Group *Layout::channelGroup(const Channel &channel) const {
    std::size_t offset = 0;
    if (const ItemRecord *record = recordAt(&channel, offset))
        return const_cast<ItemGroup *>(&record->group);
    const auto found = addedChannelInfo_.find(&channel);
    return found != addedChannelInfo_.end() ? found->second.group : nullptr;
}

// Null means that the channel has exactly one key, its own `first`. For an item's channel a bit in
// `listed` tells this without a lookup: Rotation.P is channel 4, so its bit is 0x10. Added
// channels have a list from the start.
std::vector<Layout::Key *> *Layout::keyList(const Channel &channel) const {
    std::size_t offset = 0;
    if (const ItemRecord *record = recordAt(&channel, offset)) {
        const auto c = std::size_t(&channel - record->group.channels);
        if (!(record->group.listed & (1u << c)))
            return nullptr;
    }
    const auto found = keyLists_.find(&channel);
    return found != keyLists_.end() ? const_cast<std::vector<Key *> *>(&found->second) : nullptr;
}

// Makes the implied single key explicit as a list of one, so that keys can be inserted or removed.
// The bit and the entry in keyLists_ are set together, since channelAt() trusts the bit and
// expects the entry to exist.
std::vector<Layout::Key *> &Layout::listKeys(Channel &channel) {
    if (std::vector<Key *> *list = keyList(channel))
        return *list;
    std::size_t offset = 0;
    if (const ItemRecord *record = recordAt(&channel, offset))
        const_cast<ItemRecord *>(record)->group.listed |=
            std::uint16_t(1u << std::size_t(&channel - record->group.channels));
    return keyLists_[&channel] = {&channel.first};
}

// Returns an item's channel to the short form. The caller must know that the list holds just the
// channel's own first key, as createKey() checks, because any other content would be forgotten
// here.
void Layout::unlistKeys(Channel &channel) {
    std::size_t offset = 0;
    const ItemRecord *record = recordAt(&channel, offset);
    if (!record)
        return; // an added channel keeps its list
    const_cast<ItemRecord *>(record)->group.listed &=
        std::uint16_t(~(1u << std::size_t(&channel - record->group.channels)));
    keyLists_.erase(&channel);
}

std::size_t Layout::keyCount(const Channel &channel) const {
    const std::vector<Key *> *list = keyList(channel);
    return list ? list->size() : 1;
}

Layout::Key *Layout::key(const Channel &channel, std::size_t i) const {
    const std::vector<Key *> *list = keyList(channel);
    return list ? (*list)[i] : const_cast<Key *>(&channel.first);
}

namespace {

// Linear between keys, constant outside, 0 with none.
double valueOf(const std::vector<Layout::Key *> &keys, double time) {
    // Needs the keys in rising order of time with no two at one time, as createKey() places them;
    // the division below relies on that. With keys (0, 0) and (2, 10), time 0.5 gives 0 + 10 * 0.5
    // / 2 = 2.5.
    if (keys.empty())
        return 0.0;
    if (time <= keys.front()->time)
        return keys.front()->value;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (time <= keys[i]->time) {
            const Layout::Key &a = *keys[i - 1], &b = *keys[i];
            return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
        }
    return keys.back()->value;
}

} // namespace

double Layout::channelValue(const Channel &channel, double time) const {
    const std::vector<Key *> *list = keyList(channel);
    return list ? valueOf(*list, time) : channel.first.value;
}

Layout::Channel *Layout::nextChannel(const Group &group, const Channel *previous) const {
    // The nine motion channels and the added ones are treated as one sequence: places 0 to 8, then
    // 9 onwards. After Scale.Z at place 8 comes the first added channel. A group that was added
    // has no motion channels, so its own start at 0.
    const std::size_t motion = group.motion() ? std::size(kChannelNames) : 0;
    const std::vector<Channel *> *more = group.more ? &group.more->channels : nullptr;
    const auto at = [&](std::size_t i) -> Channel * {
        if (i < motion)
            return &group.motion()[i];
        return more && i - motion < more->size() ? (*more)[i - motion] : nullptr;
    };
    if (!previous)
        return at(0);
    // By address: a handle inside a motion channel (its envelope's, say) is none of them.
    const auto bytes = std::uintptr_t(previous) - std::uintptr_t(group.motion());
    if (motion && std::uintptr_t(previous) >= std::uintptr_t(group.motion()) &&
        bytes < motion * sizeof(Channel) && bytes % sizeof(Channel) == 0)
        return at(bytes / sizeof(Channel) + 1);
    if (more)
        if (const auto found = std::find(more->begin(), more->end(), previous); found != more->end())
            return at(motion + std::size_t(found - more->begin()) + 1);
    validator::misuse("channel info nextChannel called with a previous channel not in the group");
    return nullptr;
}

// The motion channels are searched first, so an added channel with one of their names is not found
// by path. Subgroups are not searched.
Layout::Channel *Layout::channel(Item &item, const std::string &path) {
    for (std::size_t c = 0; c < std::size(kChannelNames); ++c)
        if (path == kChannelNames[c])
            return &item.group->motion()[c];
    if (item.group->more)
        for (Channel *c : item.group->more->channels)
            if (path == channelName(*c))
                return c;
    return nullptr;
}

void Layout::set(Item &item, const std::string &path, double value) {
    Channel *c = channel(item, path);
    // The common case of a single key is rewritten in place, which avoids making a list just to
    // drop it again. Otherwise setKeys() replaces the whole list, and it ignores an unknown path.
    if (c && !keyList(*c)) { // its own key alone: that key it is
        c->first = Key{0.0, value};
        return;
    }
    setKeys(item, path, {{0.0, value}});
}

void Layout::setKeys(Item &item, const std::string &path, const std::vector<Key> &keys) {
    Channel *c = channel(item, path);
    if (!c)
        return;
    // The list is made before it is cleared so that the channel is in the listed form even when no
    // keys follow; it then has no keys and a value of 0. The keys may come in any order, and of
    // two at one time the later one sets the value.
    listKeys(*c).clear(); // the first key is free again
    for (const Key &key : keys)
        createKey(*c, key.time, key.value);
}

std::vector<Layout::Key> Layout::keys(Item &item, const std::string &path) {
    std::vector<Key> out;
    if (Channel *c = channel(item, path))
        for (std::size_t i = 0; i < keyCount(*c); ++i)
            out.push_back(*key(*c, i));
    return out;
}

double Layout::value(Item &item, const std::string &path) const {
    if (const Channel *c = const_cast<Layout *>(this)->channel(item, path))
        return channelValue(*c, timeInfo_.time);
    return 0.0;
}

void Layout::setPosition(Item &item, Vec3d v) {
    set(item, "Position.X", v.x);
    set(item, "Position.Y", v.y);
    set(item, "Position.Z", v.z);
}

void Layout::setRotation(Item &item, double h, double p, double b) {
    set(item, "Rotation.H", h);
    set(item, "Rotation.P", p);
    set(item, "Rotation.B", b);
}

void Layout::setScale(Item &item, Vec3d v) {
    set(item, "Scale.X", v.x);
    set(item, "Scale.Y", v.y);
    set(item, "Scale.Z", v.z);
}

Layout::Channel *Layout::Group::motion() const {
    // The cast to ItemGroup holds only for groups inside a record, which is what ofItem says; an
    // added group answers null.
    return ofItem ? const_cast<Channel *>(static_cast<const ItemGroup *>(this)->channels) : nullptr;
}

// The flag spares the lookup for items without a pivot. It must be set only along with an entry in
// pivots_, since at() throws when there is none.
Vec3d Layout::pivot(const Item &item) const { return item.pivoted ? pivots_.at(&item) : Vec3d{}; }

void Layout::setPivot(Item &item, Vec3d pivot) {
    pivots_[&item] = pivot;
    item.pivoted = true;
}

double Layout::channelAt(const Item &item, int index, double time) const {
    const auto c = static_cast<std::size_t>(index);
    // Reads the bit directly from the item's group, so a channel with one key costs neither a
    // search by address nor a map lookup. The placing code below calls this many times per item.
    if (!(item.group->listed & (1u << c)))
        return item.group->motion()[c].first.value;
    return valueOf(keyLists_.at(&item.group->motion()[c]), time);
}

std::array<Vec3d, 3> Layout::localAxes(const Item &item, double time) const {
    const auto turned =
        rotationAxes(channelAt(item, 3, time), channelAt(item, 4, time), channelAt(item, 5, time));
    const Vec3d &pivot = item.pivotRotation;
    // With no pivot rotation the second product would change nothing, so it is skipped. Otherwise
    // the item's own rotation acts first and the pivot rotation after it, its x, y and z serving
    // as heading, pitch and bank.
    if (pivot.x == 0.0 && pivot.y == 0.0 && pivot.z == 0.0)
        return turned;
    return times(turned, rotationAxes(pivot.x, pivot.y, pivot.z));
}

// The product of rotations alone up the parent chain; scale is left out, so a scaled parent does
// not lengthen the axes.
std::array<Vec3d, 3> Layout::worldAxes(const Item &item, double time) const {
    const auto local = localAxes(item, time);
    return item.parent ? times(local, worldAxes(*item.parent, time)) : local;
}

// Carries a point from the item's space to the world, one parent at a time: take off the pivot,
// scale, turn, add the position. With pivot 1, scale 2 and position 5 along x and no rotation, x =
// 3 becomes (3 - 1) * 2 + 5 = 9. A null item returns the point unchanged.
Vec3d Layout::worldPoint(const Item *item, Vec3d q, double time) const {
    for (; item; item = item->parent) {
        const Vec3d d = minus(q, pivot(*item));
        const Vec3d s{d.x * channelAt(*item, 6, time), d.y * channelAt(*item, 7, time),
                      d.z * channelAt(*item, 8, time)};
        const auto r = localAxes(*item, time);
        q = plus(times(s, r),
                 Vec3d{channelAt(*item, 0, time), channelAt(*item, 1, time), channelAt(*item, 2, time)});
    }
    return q;
}

Vec3d Layout::param(const Item &item, LWItemParam param, double time) const {
    auto vec = [&](int first) {
        return Vec3d{channelAt(item, first, time), channelAt(item, first + 1, time),
                     channelAt(item, first + 2, time)};
    };
    switch (param) {
    case LWIP_POSITION: return vec(0);
    case LWIP_ROTATION: return vec(3);
    case LWIP_SCALING: return vec(6);
    case LWIP_RIGHT:
    case LWIP_UP:
    // The right, up and forward parameters follow one another in that order, as the rows of the
    // axes do, so the difference is the row.
    case LWIP_FORWARD: return localAxes(item, time)[static_cast<std::size_t>(param - LWIP_RIGHT)];
    case LWIP_PIVOT: return pivot(item);
    // An item's position is already a point in its parent's space, so the walk starts at the
    // parent. For an item without one, the world position is the position itself.
    case LWIP_W_POSITION: return worldPoint(item.parent, vec(0), time);
    case LWIP_W_RIGHT:
    case LWIP_W_UP:
    case LWIP_W_FORWARD: return worldAxes(item, time)[static_cast<std::size_t>(param - LWIP_W_RIGHT)];
    default: return {};
    }
}

// Gives the world position and axes of all items in the order they were made, agreeing with
// param(). Each item's map is worked out once and reused by its children, so long parent chains
// are not walked again for every item.
std::vector<Layout::Place> Layout::places(double time) const {
    // An item's world placing as a map of its local points: q -> q * linear + offset (rows).
    struct Placing {
        std::array<Vec3d, 3> linear, axes;
        Vec3d offset;
    };
    std::unordered_map<const Item *, Placing> placing;
    placing.reserve(items_.size());
    std::vector<const Item *> pending;
    auto place = [&](const Item *item) -> const Placing & {
        // The unplaced ancestors first, without recursion: a chain may be as long as the scene.
        for (const Item *up = item; up && !placing.count(up); up = up->parent)
            pending.push_back(up);
        for (; !pending.empty(); pending.pop_back()) {
            const Item &it = *pending.back();
            const auto r = localAxes(it, time);
            const std::array<Vec3d, 3> s{scaled(r[0], channelAt(it, 6, time)),
                                         scaled(r[1], channelAt(it, 7, time)),
                                         scaled(r[2], channelAt(it, 8, time))};
            // Folds worldPoint()'s steps into one map: (q - pivot) * s + position equals q * s +
            // (position - pivot * s). With pivot 1, scale 2 and position 5 the offset is 3, and x
            // = 3 again gives 3 * 2 + 3 = 9. `linear` carries the scale, `axes` does not.
            Placing p{s, r,
                      minus(Vec3d{channelAt(it, 0, time), channelAt(it, 1, time), channelAt(it, 2, time)},
                            times(pivot(it), s))};
            if (it.parent) {
                // The parent is there already, because the ancestors were pushed from the item
                // upwards and are taken from the back, topmost first.
                const Placing &up = placing.at(it.parent);
                p.linear = times(p.linear, up.linear);
                p.axes = times(p.axes, up.axes);
                p.offset = plus(times(p.offset, up.linear), up.offset);
            }
            placing.emplace(&it, p);
        }
        return placing.at(item);
    };
    std::vector<Place> out;
    out.reserve(items_.size());
    for (const auto &item : items_) {
        const Vec3d position{channelAt(*item, 0, time), channelAt(*item, 1, time), channelAt(*item, 2, time)};
        const std::array<Vec3d, 3> axes = place(item.get()).axes;
        // The position is mapped by the parent's placing, not by the item's own, whose offset also
        // has the pivot worked in.
        if (!item->parent) {
            out.push_back({position, axes});
            continue;
        }
        const Placing &up = place(item->parent);
        out.push_back({plus(times(position, up.linear), up.offset), axes});
    }
    return out;
}

void Layout::setTime(double seconds) {
    timeInfo_.time = seconds;
    // Rounds to the nearest frame, so a time a hair below a whole frame still gives that frame.
    timeInfo_.frame = static_cast<LWFrame>(std::lround(seconds * kFramesPerSecond));
}

void *Layout::interfaceSnapshot() {
    // The module gets a copy of the selection, so a later change to selection_ does not show until
    // it asks again. The next request refills the same list, and the pointer is taken after the
    // closing null is added because that push may move the storage.
    snapshot_ = selection_;
    snapshot_.push_back(nullptr);
    interfaceInfo_.curTime = timeInfo_.time;
    interfaceInfo_.selItems = snapshot_.data();
    return &interfaceInfo_;
}

// ---- Handles ----

Layout::Item *Layout::itemHandle(LWItemID id, const char *entry, bool nullAllowed) {
    // `entry` names the called function in the report. Null comes back both for an allowed null
    // and for a bad id, so a caller that allows null must look at the id itself to tell them
    // apart.
    if (!id) {
        if (!nullAllowed)
            validator::misuse(std::string(entry) + " called with a null item");
        return nullptr;
    }
    Item *found = item(id);
    if (!found)
        validator::misuse(std::string(entry) + " called with an item id the host never gave out");
    return found;
}

Layout::Group *Layout::groupHandle(LWChanGroupID id, const char *entry, bool nullAllowed) {
    if (!id) {
        if (!nullAllowed)
            validator::misuse(std::string(entry) + " called with a null channel group");
        return nullptr;
    }
    std::size_t offset = 0;
    // The address must be exactly that of the record's group; one that points elsewhere in the
    // record goes on to the set of added groups and is reported. That lookup compares addresses
    // only, so an unknown one is not read.
    if (const ItemRecord *record = recordAt(id, offset);
        record && offset == offsetIn(*record, &record->group))
        return const_cast<ItemGroup *>(&record->group);
    if (auto *group = reinterpret_cast<const Group *>(id); addedGroupSet_.count(group))
        return const_cast<Group *>(group);
    validator::misuse(std::string(entry) + " called with a channel group the host never gave out");
    return nullptr;
}

Layout::Group *Layout::nextGroup(const Group *parent, const Group *previous) const {
    static const std::vector<Group *> none;
    // A null parent stands for the root groups, and a parent with no extra part has no subgroups.
    const std::vector<Group *> &list = !parent ? roots_ : parent->more ? parent->more->subgroups : none;
    if (!previous)
        return list.empty() ? nullptr : list.front();
    // The stored place makes the step constant in time. Checking that the list has this very group
    // at that place catches one that belongs to another parent.
    if (previous->place >= list.size() || list[previous->place] != previous) {
        validator::misuse("channel info nextGroup called with a previous group not in the parent");
        return nullptr;
    }
    return previous->place + 1 < list.size() ? list[previous->place + 1] : nullptr;
}

// The channel at the address, or the one whose envelope is there (`envelope`), or null when no
// channel given out has it there.
Layout::Channel *Layout::channelAt(const void *address, bool envelope) const {
    // A channel's handle is its address, and its envelope's handle is the address of the value in
    // its first key. The two differ by this shift, so neither passes for the other and no table of
    // envelopes is needed.
    const std::size_t shift = envelope ? offsetof(Key, value) : 0;
    std::size_t offset = 0;
    if (const ItemRecord *record = recordAt(address, offset)) {
        const std::size_t first = offsetIn(*record, record->group.channels);
        if (offset < first || (offset - first) % sizeof(Channel) != shift)
            return nullptr;
        return const_cast<Channel *>(&record->group.channels[(offset - first) / sizeof(Channel)]);
    }
    // For an address outside the records the channel's start is computed and then only looked up;
    // it is followed by callers only if it is one that addChannel() made.
    const auto *channel = reinterpret_cast<const Channel *>(static_cast<const char *>(address) - shift);
    return addedChannelInfo_.count(channel) ? const_cast<Channel *>(channel) : nullptr;
}

Layout::Channel *Layout::channelHandle(LWChannelID id, const char *entry) {
    if (Channel *found = channelAt(id, false))
        return found;
    validator::misuse(std::string(entry) + " called with a channel the host never gave out");
    return nullptr;
}

Layout::Channel *Layout::envelopeHandle(LWEnvelopeID id, const char *entry) {
    if (Channel *found = channelAt(id, true))
        return found;
    validator::misuse(std::string(entry) + " called with an envelope the host never gave out");
    return nullptr;
}

Layout::Key *Layout::keyHandle(Channel &channel, LWEnvKeyframeID id, const char *entry, bool nullAllowed) {
    if (!id) {
        if (!nullAllowed)
            validator::misuse(std::string(entry) + " called with a null key");
        return nullptr;
    }
    // Only this channel's keys are compared, so a real key of another channel is reported as well.
    for (std::size_t i = 0; i < keyCount(channel); ++i)
        if (reinterpret_cast<LWEnvKeyframeID>(key(channel, i)) == id)
            return key(channel, i);
    validator::misuse(std::string(entry) + " called with a key not of that envelope");
    return nullptr;
}

// A key at a time the channel has changes its value; else a new key goes in its place by time,
// the channel's own first key while that is free.
Layout::Key *Layout::createKey(Channel &channel, double time, double value) {
    const std::size_t count = keyCount(channel);
    std::size_t at = 0;
    while (at < count && key(channel, at)->time < time)
        ++at;
    // Keeping one key per time here is what lets valueOf() divide by the time between neighbours.
    if (at < count && key(channel, at)->time == time) {
        key(channel, at)->value = value;
        return key(channel, at);
    }
    // The place found above still holds after this call: a channel without a list counted as one
    // key, and the list made for it has that same key at place 0.
    std::vector<Key *> &list = listKeys(channel);
    const bool firstFree = std::find(list.begin(), list.end(), &channel.first) == list.end();
    // The first key is free after setKeys() has cleared the list, or in an added channel that has
    // no keys yet. Other keys come from keys_, which must keep them in place because their
    // addresses are the key handles.
    Key *made = firstFree ? &channel.first : &keys_.emplace_back();
    *made = Key{time, value};
    list.insert(list.begin() + std::ptrdiff_t(at), made);
    // When the channel's own key is the only one, an item's channel goes back to the short form
    // without a list. An added channel keeps its list.
    if (list.size() == 1 && list.front() == &channel.first)
        unlistKeys(channel);
    return made;
}

const char *Layout::kindName(const Item &item) {
    switch (item.type) {
    // A null is an object with a flag set, so its type alone does not tell it apart.
    case LWI_OBJECT: return item.null ? "null" : "object";
    case LWI_LIGHT: return "light";
    case LWI_CAMERA: return "camera";
    case LWI_BONE: return "bone";
    default: return "item";
    }
}

} // namespace sim
