// The test host's Layout: a scene of items with channels and envelopes, the selection and the
// current time, behind the item, object, bone, interface, time, channel and envelope tables.
//
// Rotation convention (the only place it is defined; everything in the scene follows it).
// Coordinates are left-handed, +Y up, +Z forward. Vectors are rows, a point p is transformed
// as p * M, and the rows of a rotation are the item's right, up and forward axes. Heading,
// pitch and bank are radians and combine as R = Rb * Rp * Rh:
//   Rb (bank, about Z):    right (cos B, sin B, 0), up (-sin B, cos B, 0)
//   Rp (pitch, about X):   up (0, cos P, sin P), forward (0, -sin P, cos P)
//   Rh (heading, about Y): right (cos H, 0, -sin H), forward (sin H, 0, cos H)
// so forward = (sin H cos P, -sin P, cos H cos P): heading turns +Z towards +X, a positive
// pitch points forward down, a positive bank tips the up axis towards -X.
// An item's axes (LWIP_RIGHT/UP/FORWARD) are the rows of R, in its parent's coordinates; its
// world axes are the rows of R * (parent's world rotation). Axes are unit vectors: scale never
// enters them. A point q of the item maps into its parent as ((q - pivot) . scale) * R + position,
// so the position channels place the pivot; LWIP_W_POSITION is that point in world coordinates.
// A recorded pivot rotation P (heading, pitch, bank as above) turns the item within its parent
// too: R is then R(rotation channels) * R(P), so recording the rotation into P and setting the
// channels to 0 leaves the item where it was.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/lwlayout.h"
#include "sim/services.h"
#include "sim/vec3.h"

namespace sim {

// The rows of R for a heading, pitch and bank (see the convention above).
std::array<Vec3d, 3> rotationAxes(double heading, double pitch, double bank);

// An item's settings by command word ("BoneStrength" -> "0.5000000000"), in the words' order:
// one flat list of two numbers an entry, each word and each value text kept once for all items
// (a bone has about 25, most of them the same texts as other bones', and a scene may have a
// million bones). Settings made over a base (a converted bone's over the fresh bone settings)
// keep only the entries that differ from the base's; they read as the base with those entries.
class Settings {
    using Entry = std::pair<std::uint32_t, std::uint32_t>; // the word's text, the value's

public:
    using value_type = std::pair<const std::string *, const std::string &>; // the word, its value

    // Walks the own entries and the base's side by side in the words' order; an own entry hides
    // the base's of its word.
    class const_iterator {
    public:
        struct Arrow {
            value_type entry;
            const value_type *operator->() const { return &entry; }
        };
        const_iterator() = default;
        const_iterator(const Entry *own, const Entry *ownEnd, const Entry *base, const Entry *baseEnd)
            : own_(own), ownEnd_(ownEnd), base_(base), baseEnd_(baseEnd) {}
        value_type operator*() const {
            const Entry &e = entry();
            return {&text(e.first), text(e.second)};
        }
        Arrow operator->() const { return {**this}; }
        const_iterator &operator++();
        friend bool operator==(const_iterator a, const_iterator b) {
            return a.own_ == b.own_ && a.base_ == b.base_;
        }
        friend bool operator!=(const_iterator a, const_iterator b) { return !(a == b); }
        const Entry &entry() const { return fromOwn() ? *own_ : *base_; }

    private:
        bool fromOwn() const;
        const Entry *own_ = nullptr, *ownEnd_ = nullptr, *base_ = nullptr, *baseEnd_ = nullptr;
    };

    Settings() = default;
    Settings(std::initializer_list<std::pair<std::string, std::string>> values); // the first holds
    // Settings that read as the base's until changed; the base is over none itself and outlives them.
    static Settings over(const Settings &base);

    void set(std::string_view word, std::string_view value); // added or changed
    const std::string &at(std::string_view word) const;      // throws std::out_of_range when none
    const_iterator find(std::string_view word) const;
    std::size_t count(std::string_view word) const { return find(word) != end() ? 1 : 0; }
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const { return begin() == end(); }
    // Texts are kept once, so the same text is the same number.
    friend bool operator==(const Settings &a, const Settings &b);
    friend bool operator!=(const Settings &a, const Settings &b) { return !(a == b); }

private:
    static const std::string &text(std::uint32_t number);
    static std::uint32_t numberOf(std::string_view text);
    std::vector<Entry> values_;
    const std::vector<Entry> *base_ = nullptr; // the base's entries, or none
};

// A JSON object of the settings, for the JSON library.
template <class Json>
void to_json(Json &json, const Settings &settings) {
    json = Json::object();
    for (const auto &[word, value] : settings)
        json[*word] = value;
}

class Layout {
public:
    static constexpr double kFramesPerSecond = 30.0;

    struct Key {
        double time, value;
    };
    struct Group;
    // A channel: the key it was made with, in place, which is all that most channels keep. Its
    // further keys, or that it has none, the Layout keeps aside (keyCount, key). Channels never
    // move: a channel's address is its handle, and its envelope's is that of its first key's
    // value, which no other handle has.
    struct Channel {
        Key first{};
        LWEnvelopeID envelope() const {
            return reinterpret_cast<LWEnvelopeID>(const_cast<double *>(&first.value));
        }
    };
    struct Group {
        const std::string *name = nullptr; // an item's root group: the item's name
        Group *parent = nullptr;
        // Subgroups and further channels, which most groups have none of.
        struct More {
            std::vector<Group *> subgroups;
            std::vector<Channel *> channels;
        };
        std::unique_ptr<More> more;
        std::uint32_t place = 0;  // among its parent's subgroups, or the root groups
        std::uint16_t listed = 0; // bit c: the keys of motion channel c are kept aside
        bool ofItem = false;      // an item's root group
        // An item's root group: its nine channels, before the others; else null.
        Channel *motion() const;
    };

    // A point of an object file as the file holds it (single precision), read as doubles.
    struct FilePoint {
        float x = 0, y = 0, z = 0;
        operator Vec3d() const { return {x, y, z}; }
    };
    // One layer of an object file, as far as the scene needs it. A skelegon continues the one
    // whose tail point is its head point.
    struct Skelegon {
        std::string name;
        FilePoint head, tail;
        std::uint32_t headPoint = 0, tailPoint = 0;
    };
    // The servers applied to an item (class, name) in the order applied; most items have none,
    // which takes no list.
    class ServerList {
    public:
        using value_type = std::pair<std::string, std::string>;
        const value_type *begin() const { return list_ ? list_->data() : nullptr; }
        const value_type *end() const { return list_ ? list_->data() + list_->size() : nullptr; }
        std::size_t size() const { return list_ ? list_->size() : 0; }
        bool empty() const { return size() == 0; }
        void push_back(value_type server) {
            if (!list_)
                list_ = std::make_unique<std::vector<value_type>>();
            list_->push_back(std::move(server));
        }

    private:
        std::unique_ptr<std::vector<value_type>> list_;
    };
    // What an object item loaded from a file keeps of it: the file, the layer it stands for and
    // that layer's skelegons (for "SkelegonsToBones").
    struct ObjectFile {
        std::string fileName;
        int layer = 0;
        std::vector<Skelegon> skelegons;
    };

    // An item's fields are grouped by size, so that little room goes to padding.
    struct Item {
        LWItemID id = nullptr;
        std::string name;
        Item *parent = nullptr;
        Item *object = nullptr; // bones: the object they belong to
        Group *group = nullptr; // its root group, with its nine channels, kept in the Layout
        LWItemType type = LWI_OBJECT;
        bool null = false;    // an object without geometry
        bool pivoted = false; // its pivot is off the origin (Layout::pivot)
        // Settings the bone builder reads back.
        unsigned int itemFlags = 0, boneFlags = LWBONEF_ACTIVE;
        unsigned int limits[3] = {}; // position, rotation, scale
        int controllers[3][3] = {};  // group, channel
        int goalObjective = 0, ikInitialState = 0, softIK = 0;
        std::uint32_t siblingPlace = 0; // its place among the items first and next walk with it
        Item *sameItem[3] = {};         // position, rotation, scale
        Item *goal = nullptr;
        std::string weightMap;
        ServerList servers;
        // Further settings by command word ("BoneStrength" -> "0.5000000000"), as last sent;
        // a converted bone starts with those of sim/layout_rig.cpp.
        Settings settings;
        Vec3d pivotRotation;              // heading, pitch, bank recorded by "RecordPivotRotation"
        std::unique_ptr<ObjectFile> file; // objects loaded from a file (or given a layer)

        // Objects: the file name ("" for none), the layer, the layer's skelegons.
        const std::string &fileName() const;
        int layer() const { return file ? file->layer : 0; }
        const std::vector<Skelegon> &skelegons() const;
    };
    // An item as the scene's list holds it: the item itself lies in the Layout's records.
    class ItemHandle {
    public:
        explicit ItemHandle(Item *item) : item_(item) {}
        Item *get() const { return item_; }
        Item &operator*() const { return *item_; }
        Item *operator->() const { return item_; }

    private:
        Item *item_;
    };
    // The item's kind as skelhost shows it: "object", "null", "light", "camera", "bone" or "item".
    static const char *kindName(const Item &item);

    struct FileLayer {
        int number = 0;
        std::string name;
        std::vector<Skelegon> skelegons;
        int parent = -1; // the number of the parent layer, -1 for none
    };

    ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    // The newest living Layout (the one the tables answer for). Of several Layouts on one
    // host, the newest answers the host's services and carries out its commands.
    static Layout &current();
    static bool active();

    // ---- The scene kept aside and put back (a host's undo) ----
    // A copy of the whole scene: items, channels and keys, settings, switches, selection, time.
    class Saved {
    public:
        ~Saved();

    private:
        friend class Layout;
        explicit Saved(std::unique_ptr<Layout> scene);
        std::unique_ptr<Layout> scene_; // a Layout of the same services, answering for nothing
    };
    std::unique_ptr<Saved> save() const;
    // The scene becomes the copy; handles given out before are no longer the scene's.
    void restore(const Saved &saved);

    // ---- Building a scene ----
    // Objects, nulls, lights and cameras get " (2)", " (3)" ... when the name is taken.
    Item &addObject(const std::string &name, const std::string &fileName = "", int layer = 0);
    Item &addNull(const std::string &name);
    Item &addLight(const std::string &name);
    Item &addCamera(const std::string &name);
    Item &addBone(Item &object, const std::string &name, Item *parent = nullptr);
    // One object item per layer: named after the file ("Robot" from "C:\\x\\Robot.lwo") when it
    // has one layer, else "Robot:<layer name>" ("Layer<number + 1>" for an unnamed layer).
    // With `bones`, each skelegon becomes a bone of its layer's item, placed at its head and
    // pointing at its tail, parented to the object. A layer's item is parented to the item of
    // its parent layer.
    std::vector<Item *> loadObject(const std::string &fileName, std::vector<FileLayer> layers, bool bones);

    // The object's skelegons as bones under it, named by their 'BONE' tags, placed on them and
    // parented along their chains; bones it already has of those names are kept, not copied.
    void skelegonsToBones(Item &object);
    // A converted bone's settings before any command changed them.
    static const Settings &freshBoneSettings();
    // Scene-wide switches by command word ("EnableIK" -> "1"), as last sent.
    const std::map<std::string, std::string> &switches() const { return switches_; }

    // Renames an item (names change only so, to keep the scene's index of names).
    void rename(Item &item, const std::string &name);

    // ---- Looking at the scene ----
    const std::vector<ItemHandle> &items() const { return items_; }
    Item *find(const std::string &name);
    // The items of a type in creation order (bones: those of one object), as the item info's
    // first and next walk them; each step takes constant time.
    Item *firstOf(LWItemType type, const Item *object);
    Item *nextOf(const Item &item);
    Item *item(LWItemID id);
    Item &at(LWItemID id);
    void setParent(Item &item, Item *parent) { item.parent = parent; }

    // Further groups and channels (plug-in channels, say) below an item's groups; a channel
    // added so has no keys.
    Group &addGroup(Group &parent, const std::string &name);
    Channel &addChannel(Group &group, const std::string &name);
    // A channel's name and group.
    const char *channelName(const Channel &channel) const;
    Group *channelGroup(const Channel &channel) const;
    // A channel's keys in time order, and its value at a time (linear between keys, constant
    // outside, 0 with none).
    std::size_t keyCount(const Channel &channel) const;
    Key *key(const Channel &channel, std::size_t i) const;
    double channelValue(const Channel &channel, double time) const;
    // The channel after `previous` in its group (the first for a null `previous`); a previous
    // channel not there is a misuse.
    Channel *nextChannel(const Group &group, const Channel *previous) const;

    // The channels of the item's root group ("Position.X" ... "Scale.Z"), by name.
    Channel *channel(Item &item, const std::string &path);
    // Makes the channel hold one key at time 0 with the value.
    void set(Item &item, const std::string &path, double value);
    void setKeys(Item &item, const std::string &path, const std::vector<Key> &keys);
    std::vector<Key> keys(Item &item, const std::string &path);
    double value(Item &item, const std::string &path) const;
    void setPosition(Item &item, Vec3d v);
    void setRotation(Item &item, double heading, double pitch, double bank);
    void setScale(Item &item, Vec3d v);
    // An item's pivot (LWIP_PIVOT), which most items keep at the origin and hold nothing for.
    Vec3d pivot(const Item &item) const;
    void setPivot(Item &item, Vec3d pivot);

    // An item parameter (LWIP_*) at a time.
    Vec3d param(const Item &item, LWItemParam param, double time) const;
    // Where every item is at a time, in creation order: its world position (LWIP_W_POSITION)
    // and world axes (LWIP_W_RIGHT, _UP, _FORWARD), each item's placing found once from its
    // parent's, so that a whole scene takes time in proportion to its items.
    struct Place {
        Vec3d position;
        std::array<Vec3d, 3> axes;
    };
    std::vector<Place> places(double time) const;

    // ---- Selection and time ----
    // The selected items, the most recently selected first: "AddToSelection" puts its item in
    // front, so selecting a list backwards gives back the list in its order.
    const std::vector<LWItemID> &selection() const { return selection_; }
    // The host's list as given, repeats and all.
    void setSelection(const std::vector<LWItemID> &items) { selection_ = items; }
    double time() const { return timeInfo_.time; }
    void setTime(double seconds);

    // ---- Faults ----
    // "AddNull" creates nothing and leaves nothing selected.
    void setAddNullSelectsNothing(bool on) { addNullSelectsNothing_ = on; }
    // keySet answers 0.
    void setKeySetFails(bool on) { keySetFails_ = on; }

    // ---- Handle checks of the tables ----
    Item *itemHandle(LWItemID id, const char *entry, bool nullAllowed = false);
    Group *groupHandle(LWChanGroupID id, const char *entry, bool nullAllowed = false);
    Channel *channelHandle(LWChannelID id, const char *entry);
    // The channel whose envelope the handle is.
    Channel *envelopeHandle(LWEnvelopeID id, const char *entry);
    Key *keyHandle(Channel &channel, LWEnvKeyframeID id, const char *entry, bool nullAllowed);
    bool keySetFails() const { return keySetFails_; }
    // The group after `previous` among the parent's subgroups (the root groups for a null
    // parent), the first for a null `previous`; a previous group not there is a misuse.
    Group *nextGroup(const Group *parent, const Group *previous) const;
    Key *createKey(Channel &channel, double time, double value);
    void *interfaceSnapshot();

    // A command the host accepted, split at its first blank: "AddNull Left Arm" is the word
    // "AddNull" and the argument "Left Arm", both within the text (the argument ends it).
    struct Command {
        const std::string &text; // the host's, for the time of the command
        std::string_view word, argument;
    };

private:
    friend struct LayoutCommands; // sim/layout_commands.cpp
    Item &add(LWItemType type, const std::string &name, std::uint32_t base, Group *groupParent = nullptr);
    void placeGroup(Group &group);
    std::string uniqueName(LWItemType type, const std::string &name);
    // Carries out a command through its handler (sim/layout_commands.cpp).
    void command(const std::string &text);
    friend class Host; // the one owner of a session's Layout
    // Installs the Layout tables into the session's services and carries out its commands.
    explicit Layout(ServiceBoard &services);
    struct Detached {};
    Layout(ServiceBoard &services, Detached); // installs nothing: a scene kept aside
    void clearScene();
    static void copyScene(const Layout &from, Layout &to); // `to` empty
    void install();
    void uninstall();
    double channelAt(const Item &item, int index, double time) const;
    Channel *channelAt(const void *address, bool envelope) const;
    // The rows of the item's rotation: its rotation channels within its pivot rotation.
    std::array<Vec3d, 3> localAxes(const Item &item, double time) const;
    std::array<Vec3d, 3> worldAxes(const Item &item, double time) const;
    Vec3d worldPoint(const Item *item, Vec3d q, double time) const;

    ServiceBoard &services_;
    int handler_ = 0; // the command handler while installed, else 0
    // An item, its root group and its nine channels with their first keys, in one record. The
    // records lie in blocks that never move, so that a group, channel or envelope handle is
    // checked by the block its address falls in, without a table entry for each. A block's
    // records are made as they are used.
    struct ItemGroup : Group {
        Channel channels[9];
    };
    struct ItemRecord {
        Item item;
        ItemGroup group;
    };
    struct RecordBlock {
        explicit RecordBlock(std::size_t capacity);
        RecordBlock(const RecordBlock &) = delete;
        RecordBlock &operator=(const RecordBlock &) = delete;
        ~RecordBlock();
        std::size_t capacity, used = 0;
        ItemRecord *records;
    };
    ItemRecord &newRecord();
    // The record the address lies in, with its offset there, or null for none given out.
    const ItemRecord *recordAt(const void *address, std::size_t &offset) const;
    std::vector<std::unique_ptr<RecordBlock>> recordBlocks_;
    std::map<const char *, std::size_t> recordBlockByStart_; // block by its first byte
    mutable std::size_t lastBlock_ = 0;                      // where recordAt last found one
    std::vector<ItemHandle> items_;                          // creation order
    std::vector<Item *> byType_[4]; // an item's id is its type's base plus its place here
    std::unordered_map<std::string, std::size_t> names_[4]; // items of each type by name
    std::unordered_map<std::string, int> nextNumber_[4];    // " (n)" to try next, by name
    void indexSiblings();
    std::size_t siblingsIndexed_ = 0; // items_ before this are in siblings_
    std::map<std::pair<LWItemType, const Item *>, std::vector<Item *>> siblings_;
    std::vector<Group *> roots_; // the items' root groups, in order
    // Groups and channels added below the items' groups (few), with their names.
    struct AddedGroup {
        Group group;
        std::string name;
    };
    struct AddedChannel {
        const char *name;
        Group *group;
    };
    std::deque<AddedGroup> addedGroups_;
    std::unordered_set<const Group *> addedGroupSet_;
    std::deque<Channel> addedChannels_;
    std::unordered_map<const Channel *, AddedChannel> addedChannelInfo_;
    std::unordered_set<std::string> channelNames_;
    // The keys of channels that hold other than their first key alone: every added channel and
    // the motion channels whose group marks them listed.
    std::unordered_map<const Channel *, std::vector<Key *>> keyLists_;
    std::vector<Key *> *keyList(const Channel &channel) const;
    std::vector<Key *> &listKeys(Channel &channel);  // makes the list when there is none
    void unlistKeys(Channel &channel);               // back to the first key alone
    std::unordered_map<const Item *, Vec3d> pivots_; // of the items pivoted
    std::deque<Key> keys_; // a channel's keys after its first; one a channel let go stays unused
    std::vector<LWItemID> selection_;
    std::vector<LWItemID> snapshot_;
    LWInterfaceInfo interfaceInfo_{};
    LWTimeInfo timeInfo_{};
    bool addNullSelectsNothing_ = false, keySetFails_ = false;
    std::map<std::string, std::string> switches_;
};

} // namespace sim
