/*
 * Finds scene items by name, classifies them, reads and changes the selection, and writes motion
 * values by channel path. Queries go through the host tables in lw::slot, so those must be
 * acquired first, while selection changes are sent as text commands through lw::evalf. The
 * position, rotation and scale setters all end in channel::set_key, which resolves a path such as
 * "Position.X" with getChannelByPathName and then edits the channel's envelope. That lookup lists
 * the item's channels and compares the path built for each one.
 */
#include "lwtool2/lwitem.h"

#include <algorithm>
#include <cstdint>
#include <regex>

#include "lwtool2/lwtool2.h"

namespace {

const LWItemInfo &items() { return *static_cast<const LWItemInfo *>(lw::slot::itemInfo); }
const LWChannelInfo &channels() { return *static_cast<const LWChannelInfo *>(lw::slot::channelInfo); }
const LWEnvelopeFuncs &envelopes() { return *static_cast<const LWEnvelopeFuncs *>(lw::g_envf); }

std::string text(const char *s) { return s ? s : ""; }

// Group 1 or 2 of the layered-name pattern on the item's name.
std::string layered_part(LWItemID id, std::size_t group) {
    // "Arm:Upper (2)" gives "Arm" as group 1 and "Upper" as group 2; the number in parentheses is
    // optional and dropped. The tail may hold further colons but no space, so "Arm:Upper left"
    // does not match and both parts come back empty.
    static const std::regex pattern("^([^:]+):([^ ]+)( \\([0-9]+\\))?$", std::regex::ECMAScript);
    const std::string whole = item::name(id);
    std::smatch match;
    return std::regex_match(whole, match, pattern) ? match[group].str() : std::string();
}

} // namespace

namespace item {

// The first match wins: each object is tested before its own bones, and those before the next
// object; lights and then cameras follow. With duplicate names, a bone of an early object
// therefore hides a later object, light or camera.
LWItemID getByName(const std::string &wanted) {
    const LWItemInfo &info = items();
    for (LWItemType type : {LWI_OBJECT, LWI_LIGHT, LWI_CAMERA}) {
        for (LWItemID id = info.first(type, LWITEM_NULL); id; id = info.next(id)) {
            if (name(id) == wanted)
                return id;
            if (type != LWI_OBJECT)
                continue;
            for (LWItemID bone = info.first(LWI_BONE, id); bone; bone = info.next(bone))
                if (name(bone) == wanted)
                    return bone;
        }
    }
    return LWITEM_NULL;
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
        // The match is case-sensitive and covers the whole file name: "arm.lwo" gives kLwoObject,
        // while "arm.LWO" or a null file name gives kObject.
        static const std::regex lwo("^.*\\.lwo$", std::regex::ECMAScript);
        const char *file = static_cast<const LWObjectInfo *>(lw::slot::objectInfo)->filename(id);
        return file && std::regex_match(file, lwo) ? kLwoObject : kObject;
    }
    case LWI_LIGHT: return kLight;
    case LWI_CAMERA: return kCamera;
    case LWI_BONE: return kBone;
    default: return kOther;
    }
}

std::vector<LWItemID> selected() {
    const auto *info = static_cast<const LWInterfaceInfo *>(lw::interface_info());
    std::vector<LWItemID> out;
    // The host's list ends with a null id. A repeated id is kept once, at its first position.
    for (const LWItemID *id = info->selItems; id && *id; ++id)
        if (std::find(out.begin(), out.end(), *id) == out.end())
            out.push_back(*id);
    return out;
}

// Sends the ids from last to first: {A, B, C} becomes SelectItem C, AddToSelection B,
// AddToSelection A. The first command has to be SelectItem, since it replaces the old selection
// that the others extend. An empty list sends no command and leaves the selection as it was.
bool select(const std::vector<LWItemID> &ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(ids[ids.size() - 1 - i]));
        lw::evalf("%s 0x%x", i == 0 ? "SelectItem" : "AddToSelection", id);
    }
    // Fetches the interface information again after the commands, so the slot holds what the host
    // gives now; raises if the host gives none.
    lw::interface_info();
    return true;
}

std::string name_head(LWItemID id) { return layered_part(id, 1); }
std::string name_tail(LWItemID id) { return layered_part(id, 2); }

std::vector<LWChannelID> channels(LWItemID id) {
    const LWChanGroupID root = items().chanGroup(id);
    if (!root)
        return {};
    // Subgroups that carry the name of one of the item's bones are left out, so a bone's channels
    // are not taken for the object's own.
    return channel::list(root, names(bones(id)));
}

// Writes three independent keys in turn: if Position.Y cannot be resolved, set_key raises with X
// already changed.
bool set_position(LWItemID id, double x, double y, double z) {
    channel::set_key(id, "Position.X", x);
    channel::set_key(id, "Position.Y", y);
    channel::set_key(id, "Position.Z", z);
    return true;
}

bool set_rotation(LWItemID id, double h, double p, double b) {
    channel::set_key(id, "Rotation.H", h);
    channel::set_key(id, "Rotation.P", p);
    channel::set_key(id, "Rotation.B", b);
    return true;
}

bool set_scale(LWItemID id, double x, double y, double z) {
    channel::set_key(id, "Scale.X", x);
    channel::set_key(id, "Scale.Y", y);
    channel::set_key(id, "Scale.Z", z);
    return true;
}

bool reset_rotation(LWItemID id) { return set_rotation(id, 0.0, 0.0, 0.0); }
bool reset_scale(LWItemID id) { return set_scale(id, 1.0, 1.0, 1.0); }

} // namespace item

namespace channel {

std::string name(LWChannelID id) { return text(channels().channelName(id)); }
std::string group_name(LWChanGroupID group) { return text(channels().groupName(group)); }

// Climbs from the channel to the owner's root group, putting each group name in front: channel "X"
// in group "Position" becomes "Position.X". The root's own name is not part of the path.
std::string path(LWChannelID id, LWItemID owner) {
    const LWChannelInfo &info = channels();
    std::string result = name(id);
    const LWChanGroupID root = items().chanGroup(owner);
    for (LWChanGroupID group = info.channelParent(id); group && group != root; group = info.groupParent(group))
        result = group_name(group) + "." + result;
    return result;
}

// Depth first: the group's own channels come before those of its subgroups. The recursive call
// does not hand leaveOut down, so the names filter direct subgroups only.
std::vector<LWChannelID> list(LWChanGroupID group, const std::vector<std::string> &leaveOut) {
    const LWChannelInfo &info = channels();
    std::vector<LWChannelID> out;
    for (LWChannelID c = info.nextChannel(group, nullptr); c; c = info.nextChannel(group, c))
        out.push_back(c);
    for (LWChanGroupID sub = info.nextGroup(group, nullptr); sub; sub = info.nextGroup(group, sub)) {
        if (std::find(leaveOut.begin(), leaveOut.end(), group_name(sub)) != leaveOut.end())
            continue;
        const std::vector<LWChannelID> inner = list(sub);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

std::vector<LWEnvKeyframeID> keys(LWEnvelopeID envelope) {
    std::vector<LWEnvKeyframeID> out;
    for (LWEnvKeyframeID key = envelopes().nextKey(envelope, nullptr); key; key = envelopes().nextKey(envelope, key))
        out.push_back(key);
    return out;
}

void set_key(LWItemID id, const std::string &pathName, double value) {
    const LWChannelID c = getChannelByPathName(id, pathName);
    if (!c) {
        const std::string message = lw::sformat("getChannelByPathName() returned NULL !(%s)", pathName.c_str());
        lw::error_msg(message);
        throw lw::ex::CBaseEx(message);
    }
    const LWEnvelopeID envelope = channels().channelEnvelope(c);
    const std::vector<LWEnvKeyframeID> existing = keys(envelope);
    // A single key means a constant value, so it is overwritten in place, whatever its time, and
    // the channel stays constant. With no key or with several, a key is created at the current
    // time instead.
    if (existing.size() == 1) {
        if (!envelopes().keySet(envelope, existing.front(), LWKEY_VALUE, &value)) {
            const std::string message = lw::sformat("g_envf->keySet() !(%s)", pathName.c_str());
            lw::error_msg(message);
            throw lw::ex::CBaseEx(message);
        }
        return;
    }
    envelopes().createKey(envelope, static_cast<const LWTimeInfo *>(lw::slot::timeInfo)->time, value);
}

} // namespace channel

// Compares whole paths exactly and returns the first match, or null for an empty or unknown path.
// Each call lists the channels anew, so the cost grows with the item's channel count.
LWChannelID getChannelByPathName(LWItemID id, const std::string &pathName) {
    if (pathName.empty())
        return nullptr;
    for (LWChannelID c : item::channels(id))
        if (channel::path(c, id) == pathName)
            return c;
    return nullptr;
}
