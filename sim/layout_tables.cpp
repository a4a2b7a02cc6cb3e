// The C tables of the test host's Layout: "LW Item Info 9", "LW Object Info 14", "LW Bone Info 7",
// "Channel Info 3" and "Animation Envelopes 4". Each entry checks the handles it is given and
// answers for the Layout of the newest session that has one.
#include "sim/layout_tables.h"

#include <algorithm>
#include <string>

#include "sim/host.h"
#include "sim/layout.h"
#include "sim/validator.h"

namespace sim {

// The newest living Layout is found through the sessions: the tables carry no session.
Layout &Layout::current() {
    // Aborts when there is no Layout, so entries that may be called without one ask
    // Host::newestLayout() themselves and test for null.
    Layout *newest = Host::newestLayout();
    if (!newest) {
        std::fprintf(stderr, "sim::Layout::current() with no Layout\n");
        std::abort();
    }
    return *newest;
}

bool Layout::active() { return Host::newestLayout() != nullptr; }

namespace {

Layout &layout() { return Layout::current(); }

// The item of a handle the module passed in, or null (a misuse recorded when it is unknown).
Layout::Item *handle(LWItemID id, const char *entry) {
    // With no Layout the answer is null and no misuse is recorded here; otherwise itemHandle()
    // judges the id.
    Layout *const l = Host::newestLayout();
    return l ? l->itemHandle(id, entry) : nullptr;
}

// The same for an entry that takes only items of one type.
Layout::Item *typedHandle(LWItemID id, const char *entry, LWItemType type, const char *what) {
    // An id that gives no item passes through as null, so the type misuse is recorded only for a
    // real item of the wrong type.
    Layout::Item *item = handle(id, entry);
    if (item && item->type != type) {
        validator::misuse(std::string(entry) + " called with an item that is not " + what);
        return nullptr;
    }
    return item;
}

// ---- "LW Item Info 9" ----

LWItemID itemFirst(LWItemType type, LWItemID parent) {
    Layout *const scene = Host::newestLayout();
    if (!scene)
        return nullptr;
    Layout &l = *scene;
    // For types other than bones a null object is allowed and handed on to firstOf(). Bones exist
    // only under an object, so a parent that is missing or of another type ends the search here.
    Layout::Item *object = l.itemHandle(parent, "item info first", true);
    if (type == LWI_BONE && (!object || object->type != LWI_OBJECT))
        return nullptr;
    Layout::Item *first = l.firstOf(type, object);
    return first ? first->id : nullptr;
}

LWItemID itemNext(LWItemID id) {
    Layout *const scene = Host::newestLayout();
    if (!scene)
        return nullptr;
    Layout &l = *scene;
    Layout::Item *current = l.itemHandle(id, "item info next");
    if (!current)
        return nullptr;
    Layout::Item *next = l.nextOf(*current);
    return next ? next->id : nullptr;
}

// The -1 for an id without an item lies outside the types 0 to 3 by which Layout indexes its
// items.
LWItemType itemType(LWItemID id) {
    Layout::Item *item = handle(id, "item info type");
    return item ? item->type : -1;
}

// The text belongs to the item: the pointer holds only while the item lives and its name is
// unchanged.
const char *itemName(LWItemID id) {
    Layout::Item *item = handle(id, "item info name");
    return item ? item->name.c_str() : nullptr;
}

void itemParam(LWItemID id, LWItemParam param, LWTime time, LWDVector vector) {
    Layout::Item *item = handle(id, "item info param");
    // layout() is reached only once an item was found, so its abort cannot strike here. Without an
    // item the vector is still written, as zeros, and the caller never reads stale numbers.
    const Vec3d v = item ? layout().param(*item, param, time) : Vec3d{};
    vector[0] = v.x;
    vector[1] = v.y;
    vector[2] = v.z;
}

// Position, rotation and scaling index an item's limits, controllers and sameItem arrays as 0, 1
// and 2. Other parameters give -1, which callers must rule out before indexing.
int groupIndex(LWItemParam param) {
    switch (param) {
    case LWIP_POSITION: return 0;
    case LWIP_ROTATION: return 1;
    case LWIP_SCALING: return 2;
    default: return -1;
    }
}

unsigned int itemLimits(LWItemID id, LWItemParam param, LWDVector min, LWDVector max) {
    Layout::Item *item = handle(id, "item info limits");
    const int group = groupIndex(param);
    // Either vector may be null and is then skipped. The bounds are reported as zero whatever the
    // item; only the returned flags vary.
    for (double *v : {min, max})
        if (v)
            v[0] = v[1] = v[2] = 0.0;
    return item && group >= 0 ? item->limits[group] : 0u;
}

// Null means either that the item has no parent or that the id gave no item; the caller cannot
// tell which.
LWItemID itemParent(LWItemID id) {
    Layout::Item *item = handle(id, "item info parent");
    return item && item->parent ? item->parent->id : nullptr;
}

LWItemID itemGoal(LWItemID id) {
    Layout::Item *item = handle(id, "item info goal");
    return item && item->goal ? item->goal->id : nullptr;
}

unsigned int itemFlags(LWItemID id) {
    Layout::Item *item = handle(id, "item info flags");
    return item ? item->itemFlags : 0u;
}

const char *itemServer(LWItemID id, const char *serverClass, int index) {
    Layout::Item *item = handle(id, "item info server");
    if (!item || !serverClass)
        return nullptr;
    // The index counts from 1 and only within the class asked for. With servers A/x, B/y, A/z,
    // index 2 of class A gives z, as B/y does not raise seen. An index of 0 or less matches
    // nothing.
    int seen = 0;
    for (const auto &[cls, name] : item->servers)
        if (cls == serverClass && ++seen == index)
            return name.c_str();
    return nullptr;
}

void itemController(LWItemID id, LWItemParam param, int type[3]) {
    Layout::Item *item = handle(id, "item info controller");
    const int group = groupIndex(param);
    // All three elements are written even without an item or for a parameter that has no group, so
    // the caller's array is never left unset.
    for (int i = 0; i < 3; ++i)
        type[i] = item && group >= 0 ? item->controllers[group][i] : 0;
}

LWItemID itemSameItem(LWItemID id, LWItemParam param) {
    Layout::Item *item = handle(id, "item info sameItem");
    const int group = groupIndex(param);
    return item && group >= 0 && item->sameItem[group] ? item->sameItem[group]->id : nullptr;
}

// The handle is the group's own address, in the form the channel entries below take back through
// groupHandle().
LWChanGroupID itemChanGroup(LWItemID id) {
    Layout::Item *item = handle(id, "item info chanGroup");
    return item ? reinterpret_cast<LWChanGroupID>(item->group) : nullptr;
}

int itemGoalObjective(LWItemID id) {
    Layout::Item *item = handle(id, "item info goalObjective");
    return item ? item->goalObjective : 0;
}

int itemIkInitialState(LWItemID id) {
    Layout::Item *item = handle(id, "item info ikInitialState");
    return item ? item->ikInitialState : 0;
}

// The time is ignored: the setting is one value for the whole scene.
int itemSoftIK(LWItemID id, LWTime) {
    Layout::Item *item = handle(id, "item info softIK");
    return item ? item->softIK : 0;
}

// Filled by position, so the order here must follow the fields of LWItemInfo. Two entries of the
// same signature, such as itemParent and itemGoal, could be swapped without a compile error.
LWItemInfo g_itemInfo = {itemFirst,     itemNext,          itemType,           itemName,
                         itemParam,     itemLimits,        itemParent,         itemGoal,
                         itemFlags,     itemServer,        itemController,     itemSameItem,
                         itemChanGroup, itemGoalObjective, itemIkInitialState, itemSoftIK};

// ---- "LW Object Info 14" ----

const char *objectFilename(LWItemID id) {
    Layout::Item *item = typedHandle(id, "object info filename", LWI_OBJECT, "an object");
    // An empty file name is reported as null, not as an empty text.
    return item && !item->fileName().empty() ? item->fileName().c_str() : nullptr;
}

// Layer 0 is also the answer when the id is not an object, so it does not by itself prove that
// there is one.
int objectLayer(LWItemID id) {
    Layout::Item *item = typedHandle(id, "object info layer", LWI_OBJECT, "an object");
    return item ? item->layer() : 0;
}

void objectUnused() { validator::misuse("an object info entry the module never uses was called"); }

LWObjectInfo makeObjectInfo() {
    LWObjectInfo info{};
    info.filename = objectFilename;
    // Each unused slot gets a function that records the call; left null, a call through it would
    // crash the module instead.
    for (auto &entry : info.unused)
        entry = objectUnused;
    info.layer = objectLayer;
    return info;
}

LWObjectInfo g_objectInfo = makeObjectInfo();

// ---- "LW Bone Info 7" ----

unsigned int boneFlags(LWItemID id) {
    Layout::Item *bone = typedHandle(id, "bone info flags", LWI_BONE, "a bone");
    return bone ? bone->boneFlags : 0u;
}

// A bone without a weight map gives null, as an empty name does in objectFilename().
const char *boneWeightMap(LWItemID id) {
    Layout::Item *bone = typedHandle(id, "bone info weightMap", LWI_BONE, "a bone");
    return bone && !bone->weightMap.empty() ? bone->weightMap.c_str() : nullptr;
}

LWBoneInfo g_boneInfo = {boneFlags, boneWeightMap};

// ---- "Channel Info 3" ----

LWChanGroupID chanNextGroup(LWChanGroupID parent, LWChanGroupID previous) {
    Layout *const scene = Host::newestLayout();
    if (!scene)
        return nullptr;
    Layout &l = *scene;
    // A null parent asks for the top-level groups. A parent that fails its check must return
    // before nextGroup(), or its null would be taken for that request and the walk would list the
    // wrong level.
    Layout::Group *group = parent ? l.groupHandle(parent, "channel info nextGroup") : nullptr;
    if (parent && !group)
        return nullptr;
    return reinterpret_cast<LWChanGroupID>(l.nextGroup(group, reinterpret_cast<Layout::Group *>(previous)));
}

LWChannelID chanNextChannel(LWChanGroupID id, LWChannelID previous) {
    Layout *const l = Host::newestLayout();
    Layout::Group *group = l ? l->groupHandle(id, "channel info nextChannel") : nullptr;
    if (!group)
        return nullptr;
    // A null previous is passed on as it is; nextChannel() decides where the walk starts and ends.
    return reinterpret_cast<LWChannelID>(
        l->nextChannel(*group, reinterpret_cast<const Layout::Channel *>(previous)));
}

const char *chanGroupName(LWChanGroupID id) {
    Layout *const l = Host::newestLayout();
    Layout::Group *group = l ? l->groupHandle(id, "channel info groupName") : nullptr;
    return group ? group->name->c_str() : nullptr;
}

const char *chanChannelName(LWChannelID id) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->channelHandle(id, "channel info channelName") : nullptr;
    return c ? l->channelName(*c) : nullptr;
}

// A top-level group has a null parent, which comes out as a null handle.
LWChanGroupID chanGroupParent(LWChanGroupID id) {
    Layout *const l = Host::newestLayout();
    Layout::Group *group = l ? l->groupHandle(id, "channel info groupParent") : nullptr;
    return group ? reinterpret_cast<LWChanGroupID>(group->parent) : nullptr;
}

LWChanGroupID chanChannelParent(LWChannelID id) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->channelHandle(id, "channel info channelParent") : nullptr;
    return c ? reinterpret_cast<LWChanGroupID>(l->channelGroup(*c)) : nullptr;
}

// Channels and envelopes are separate handles: the envelope entries below turn this one back into
// its channel through envelopeHandle().
LWEnvelopeID chanChannelEnvelope(LWChannelID id) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->channelHandle(id, "channel info channelEnvelope") : nullptr;
    return c ? c->envelope() : nullptr;
}

// Filled by position like g_itemInfo, so a new entry must go where LWChannelInfo has its field.
LWChannelInfo g_channelInfo = {chanNextGroup,   chanNextChannel,   chanGroupName,      chanChannelName,
                               chanGroupParent, chanChannelParent, chanChannelEnvelope};

// ---- "Animation Envelopes 4" ----

LWEnvKeyframeID envCreateKey(LWEnvelopeID id, LWTime time, double value) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->envelopeHandle(id, "envelope createKey") : nullptr;
    return c ? reinterpret_cast<LWEnvKeyframeID>(l->createKey(*c, time, value)) : nullptr;
}

LWEnvKeyframeID envNextKey(LWEnvelopeID id, LWEnvKeyframeID previous) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->envelopeHandle(id, "envelope nextKey") : nullptr;
    if (!c)
        return nullptr;
    Layout::Key *key = l->keyHandle(*c, previous, "envelope nextKey", true);
    // A null previous starts the walk, giving the first key or null for an empty channel. It has
    // to be told apart from a previous that failed its check, which also leaves key null but must
    // end the walk.
    if (!previous)
        return l->keyCount(*c) == 0 ? nullptr : reinterpret_cast<LWEnvKeyframeID>(l->key(*c, 0));
    if (!key)
        return nullptr;
    // Keys carry no index, so the place is searched for from the start. The loop stops only at a
    // match, so key must be one of this channel's. With three keys, a previous at 1 gives the key
    // at 2, and a previous at 2 gives null.
    std::size_t at = 0;
    while (l->key(*c, at) != key)
        ++at;
    return at + 1 < l->keyCount(*c) ? reinterpret_cast<LWEnvKeyframeID>(l->key(*c, at + 1)) : nullptr;
}

int envKeySet(LWEnvelopeID id, LWEnvKeyframeID keyId, LWKeyTag tag, void *value) {
    Layout *const l = Host::newestLayout();
    Layout::Channel *c = l ? l->envelopeHandle(id, "envelope keySet") : nullptr;
    Layout::Key *key = c ? l->keyHandle(*c, keyId, "envelope keySet", false) : nullptr;
    if (!key)
        return 0;
    // Checked before the tag, so a null value is recorded as misuse even for a tag that would be
    // turned down anyway.
    if (!value) {
        validator::misuse("envelope keySet called with a null value");
        return 0;
    }
    // Only the value of a key can be set. Other tags return 0 without a misuse, and so does every
    // call while keySetFails() is on, which lets a test drive the module's failure path.
    if (tag != LWKEY_VALUE || l->keySetFails())
        return 0;
    // The untyped pointer is read as a double, so the caller must pass the address of one.
    key->value = *static_cast<double *>(value);
    return 1;
}

LWEnvelopeFuncs g_envelopeFuncs = {envCreateKey, envNextKey, envKeySet};

} // namespace

// The void pointers lose the table types, so each name must stand beside its own struct; the
// compiler cannot catch a mismatch. The list is built at the first call and the same one is
// returned from then on.
const std::vector<std::pair<const char *, void *>> &layoutTables() {
    static const std::vector<std::pair<const char *, void *>> tables = {
        {LWITEMINFO_GLOBAL, &g_itemInfo},           {LWOBJECTINFO_GLOBAL, &g_objectInfo},
        {LWBONEINFO_GLOBAL, &g_boneInfo},           {LWCHANNELINFO_GLOBAL, &g_channelInfo},
        {LWENVELOPEFUNCS_GLOBAL, &g_envelopeFuncs},
    };
    return tables;
}

} // namespace sim
