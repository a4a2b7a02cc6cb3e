#include "lwtool2/layout_items.h"

#include <cstdint>
#include <regex>
#include <unordered_set>

#include "lwtool2/lwtool2.h"

namespace {

const LWItemInfo &items() { return lw::itemInfo(); }

std::string text(const char *s) { return s ? s : ""; }

// Group 1 or 2 of the layered-name pattern on the item's name.
std::string layered_part(LWItemID id, std::size_t group) {
    static const std::regex pattern("^([^:]+):([^ ]+)( \\([0-9]+\\))?$", std::regex::ECMAScript);
    const std::string whole = item::name(id);
    std::smatch match;
    return std::regex_match(whole, match, pattern) ? match[group].str() : std::string();
}

} // namespace

namespace item {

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
        static const std::regex lwo("^.*\\.lwo$", std::regex::ECMAScript);
        const char *file = lw::objectInfo().filename(id);
        return file && std::regex_match(file, lwo) ? kLwoObject : kObject;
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
    for (const LWItemID *id = info->selItems; id && *id; ++id)
        if (seen.insert(*id).second)
            out.push_back(*id);
    return out;
}

bool select(const std::vector<LWItemID> &ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(ids[ids.size() - 1 - i]));
        lw::evalf("%s 0x%x", i == 0 ? "SelectItem" : "AddToSelection", id);
    }
    lw::interface_info();
    return true;
}

std::string name_head(LWItemID id) { return layered_part(id, 1); }
std::string name_tail(LWItemID id) { return layered_part(id, 2); }

std::vector<LWChannelID> channels(LWItemID id) {
    const LWChanGroupID root = items().chanGroup(id);
    if (!root)
        return {};
    return channel::list(root, names(bones(id)));
}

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
