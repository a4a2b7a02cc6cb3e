/*
 * Finds, classifies, selects and poses Layout items through the host's item functions. While a
 * NameIndex is alive, findByName and findBoneByName answer from the innermost one's table;
 * otherwise they walk the scene. The table is filled at its first lookup, and code that adds items
 * must then call noteBonesAdded or noteItemAdded, which extend it or mark it for rebuilding.
 * Entries remember their place in the walk, so repeated names resolve to the same item either way.
 * Position, rotation and scale go through channel::set_keys, which comes back to channels here.
 */
#include "lwtool2/layout_items.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <unordered_map>
#include <unordered_set>

#include "lwtool2/lwtool2.h"

namespace {

const LWItemInfo &items() { return lw::itemInfo(); }

std::string text(const char *s) { return s ? s : ""; }

// The head or the tail of the item's layered name.
std::string layered_part(LWItemID id, bool head) {
    // Both parts stay empty when the name is not layered, so name_head and name_tail then return
    // "".
    std::string parts[2];
    item::split_layered_name(item::name(id), parts[0], parts[1]);
    return parts[head ? 0 : 1];
}

} // namespace

namespace item {

bool split_layered_name(const std::string &name, std::string &head, std::string &tail) {
    // "Body:Arm (2)" gives "Body" and "Arm": the number suffix is matched but dropped. The head
    // ends at the first colon, the tail may hold more colons but no space. Without a match head
    // and tail are left as they were.
    static const std::regex pattern("^([^:]+):([^ ]+)( \\([0-9]+\\))?$", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_match(name, match, pattern))
        return false;
    head = match[1].str();
    tail = match[2].str();
    return true;
}

LWItemID getByName(const std::string &wanted) {
    const LWItemInfo &info = items();
    for (LWItemType type : {LWI_OBJECT, LWI_LIGHT, LWI_CAMERA}) {
        for (LWItemID id = info.first(type, LWITEM_NULL); id; id = info.next(id)) {
            if (name(id) == wanted)
                return id;
            if (type != LWI_OBJECT)
                continue;
            // Bones are tried right after their own object, so a bone of the first object wins
            // over a second object of the same name. Place must rank items in this same order.
            for (LWItemID bone = info.first(LWI_BONE, id); bone; bone = info.next(bone))
                if (name(bone) == wanted)
                    return bone;
        }
    }
    return LWITEM_NULL;
}

LWItemID getBoneByName(const std::string &wanted) {
    const LWItemInfo &info = items();
    for (LWItemID id = info.first(LWI_OBJECT, LWITEM_NULL); id; id = info.next(id))
        for (LWItemID bone = info.first(LWI_BONE, id); bone; bone = info.next(bone))
            if (name(bone) == wanted)
                return bone;
    return LWITEM_NULL;
}

namespace {

// An item's place in the walk: objects (each followed by its bones), then lights, then cameras.
struct Place {
    std::uint64_t rank = 0, number = 0, bone = 0; // bone: 0 for the object, k + 1 for its k-th bone
    // The third bone of object number 1, {0, 1, 3}, comes before object number 2, {0, 2, 0}, and
    // both come before the first light, {1, 0, 0}.
    bool operator<(const Place &o) const {
        return rank != o.rank ? rank < o.rank : number != o.number ? number < o.number : bone < o.bone;
    }
};

struct Found {
    Place place;
    LWItemID id = LWITEM_NULL;
    // Keeps the earliest place whatever the order of arrival, since a bone added later to an early
    // object may have to displace an item already entered.
    void take(const Place &at, LWItemID item) {
        if (!id || at < place)
            place = at, id = item;
    }
};

} // namespace

struct NameIndex::Table {
    // For an object "Arm" that has a bone "Arm", any holds the object and bone the bone.
    struct Names {
        Found any, bone;
    };
    // The bones as last read; noteBonesAdded compares them with the present ones to see what is
    // new.
    struct Object {
        std::uint64_t number;
        std::vector<LWItemID> bones;
    };
    bool built = false;
    std::unordered_map<std::string, Names> names;
    std::unordered_map<LWItemID, Object> objects;
    std::uint64_t objectCount = 0;

    // Enters the bones from index `from` on. With 3 known and 5 now, from is 3 and the new ones
    // get bone places 4 and 5, just as a full build would give them.
    void addBones(Object &entry, std::size_t from) {
        for (std::size_t k = from; k < entry.bones.size(); ++k) {
            const Place at{0, entry.number, k + 1};
            Names &n = names[name(entry.bones[k])];
            n.any.take(at, entry.bones[k]);
            n.bone.take(at, entry.bones[k]);
        }
    }
    void addObject(LWItemID object) {
        Object &entry = objects[object];
        entry.number = objectCount++;
        names[name(object)].any.take({0, entry.number, 0}, object);
        entry.bones = bones(object);
        addBones(entry, 0);
    }
    void build() {
        // Old entries must go first, or take would keep a stale item that had an earlier place.
        names.clear();
        objects.clear();
        objectCount = 0;
        const LWItemInfo &info = items();
        for (LWItemID id = info.first(LWI_OBJECT, LWITEM_NULL); id; id = info.next(id))
            addObject(id);
        std::uint64_t rank = 1;
        for (LWItemType type : {LWI_LIGHT, LWI_CAMERA}) {
            std::uint64_t number = 0;
            for (LWItemID id = info.first(type, LWITEM_NULL); id; id = info.next(id))
                names[name(id)].any.take({rank, number++, 0}, id);
            ++rank;
        }
        // Set last, so a build cut short by an exception is started again at the next lookup.
        built = true;
    }
    const Names *lookup(const std::string &wanted) {
        if (!built)
            build();
        // find rather than [], so that asking for an unknown name adds no empty entry.
        const auto found = names.find(wanted);
        return found == names.end() ? nullptr : &found->second;
    }
};

namespace {
NameIndex *g_index = nullptr; // the innermost index alive
} // namespace

// Indexes nest: each remembers the one it covers and its destructor puts that back, so they must
// be destroyed in the reverse order of their making.
NameIndex::NameIndex() : outer_(g_index), table_(new Table) { g_index = this; }

NameIndex::~NameIndex() {
    g_index = outer_;
    delete table_;
}

LWItemID findByName(const std::string &wanted) {
    if (!g_index)
        return getByName(wanted);
    const NameIndex::Table::Names *n = g_index->table()->lookup(wanted);
    return n ? n->any.id : LWITEM_NULL;
}

LWItemID findBoneByName(const std::string &wanted) {
    if (!g_index)
        return getBoneByName(wanted);
    const NameIndex::Table::Names *n = g_index->table()->lookup(wanted);
    // A name carried only by objects, lights or cameras has an entry whose bone id is still
    // LWITEM_NULL.
    return n ? n->bone.id : LWITEM_NULL;
}

void noteBonesAdded(LWItemID object) {
    NameIndex::Table *t = g_index ? g_index->table() : nullptr;
    if (!t || !t->built)
        return; // made at its first lookup, with these bones
    const auto found = t->objects.find(object);
    std::vector<LWItemID> now = bones(object);
    // The size test has to come before std::equal, which reads as many elements from now as the
    // old list holds.
    if (found == t->objects.end() || now.size() < found->second.bones.size() ||
        !std::equal(found->second.bones.begin(), found->second.bones.end(), now.begin())) {
        t->built = false; // not only added at the end: walked again at the next lookup
        return;
    }
    // Taken before the move below replaces the old list, whose length marks where the new bones
    // begin.
    const std::size_t from = found->second.bones.size();
    found->second.bones = std::move(now);
    t->addBones(found->second, from);
}

void noteItemAdded(LWItemID id) {
    NameIndex::Table *t = g_index ? g_index->table() : nullptr;
    if (!t || !t->built || !id)
        return;
    // A new object last among the objects comes after every one the index knows.
    if (items().type(id) == LWI_OBJECT && !items().next(id) && !t->objects.count(id))
        t->addObject(id);
    else
        t->built = false;
}

std::string name(LWItemID id) { return text(items().name(id)); }

std::vector<std::string> names(const std::vector<LWItemID> &ids) {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (LWItemID id : ids)
        out.push_back(name(id));
    return out;
}

std::vector<LWItemID> bones(LWItemID object) {
    std::vector<LWItemID> out;
    for (LWItemID bone = items().first(LWI_BONE, object); bone; bone = items().next(bone))
        out.push_back(bone);
    return out;
}

int kind(LWItemID id) {
    switch (items().type(id)) {
    case LWI_OBJECT: {
        // An object with no filename counts as kObject, like one whose file does not end in .lwo.
        const char *file = lw::objectInfo().filename(id);
        return file && lw::ends_with(file, ".lwo") ? kLwoObject : kObject;
    }
    case LWI_LIGHT: return kLight;
    case LWI_CAMERA: return kCamera;
    case LWI_BONE: return kBone;
    default: return kOther;
    }
}

std::vector<LWItemID> selected() {
    const LWInterfaceInfo *info = lw::interface_info();
    std::vector<LWItemID> out;
    std::unordered_set<LWItemID> seen; // a scene's every bone may be selected
    // The list ends at a null id, and a null list gives an empty result. A repeated id keeps its
    // first position.
    for (const LWItemID *id = info->selItems; id && *id; ++id)
        if (seen.insert(*id).second)
            out.push_back(*id);
    return out;
}

bool select(const std::vector<LWItemID> &ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Ids are sent last to first: {A, B, C} becomes SelectItem C, then AddToSelection B and A.
        // An empty list sends no command, so the selection stays as it is.
        const auto id = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(ids[ids.size() - 1 - i]));
        lw::evalf("%s 0x%x", i == 0 ? "SelectItem" : "AddToSelection", id);
    }
    lw::interface_info();
    return true;
}

std::string name_head(LWItemID id) { return layered_part(id, true); }
std::string name_tail(LWItemID id) { return layered_part(id, false); }

std::vector<LWChannelID> channels(LWItemID id) {
    const LWChanGroupID root = items().chanGroup(id);
    if (!root)
        return {};
    // Direct subgroups named like one of the item's bones are left out, so a search on an object
    // does not run through the channels of its whole skeleton.
    return channel::list(root, names(bones(id)));
}

// True is the only value returned; a missing channel or refused key raises out of set_keys
// instead. The same holds for set_rotation and set_scale.
bool set_position(LWItemID id, double x, double y, double z) {
    channel::set_keys(id, {"Position.X", "Position.Y", "Position.Z"}, {x, y, z});
    return true;
}

bool set_rotation(LWItemID id, double h, double p, double b) {
    channel::set_keys(id, {"Rotation.H", "Rotation.P", "Rotation.B"}, {h, p, b});
    return true;
}

bool set_scale(LWItemID id, double x, double y, double z) {
    channel::set_keys(id, {"Scale.X", "Scale.Y", "Scale.Z"}, {x, y, z});
    return true;
}

bool reset_rotation(LWItemID id) { return set_rotation(id, 0.0, 0.0, 0.0); }
bool reset_scale(LWItemID id) { return set_scale(id, 1.0, 1.0, 1.0); }

} // namespace item
