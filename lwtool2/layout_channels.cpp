/*
 * Finds an item's channels by dotted path and writes values into their envelopes at Layout's
 * current time. A lookup takes the channels item::channels gives, which come from list here,
 * rebuilds each one's path by climbing its parent groups, and compares it as text. set_key and
 * set_keys both end in setChannelKey, which chooses between changing a lone key and creating one.
 * Nothing is cached, so each call walks the item afresh.
 */
#include "lwtool2/layout_channels.h"

#include <algorithm>

#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"

namespace {

const LWChannelInfo &channels() { return lw::channelInfo(); }
const LWEnvelopeFuncs &envelopes() { return lw::envelopeFuncs(); }

std::string text(const char *s) { return s ? s : ""; }

} // namespace

namespace channel {

std::string name(LWChannelID id) { return text(channels().channelName(id)); }
std::string group_name(LWChanGroupID group) { return text(channels().groupName(group)); }

std::string path(LWChannelID id, LWItemID owner) {
    const LWChannelInfo &info = channels();
    std::string result = name(id);
    const LWChanGroupID root = lw::itemInfo().chanGroup(owner);
    // Group names go in front as the climb moves outwards: X, then Position.X. The null test ends
    // the climb for a channel that does not lie under this owner's root.
    for (LWChanGroupID group = info.channelParent(id); group && group != root;
         group = info.groupParent(group))
        result = group_name(group) + "." + result;
    return result;
}

std::vector<LWChannelID> list(LWChanGroupID group, const std::vector<std::string> &leaveOut) {
    const LWChannelInfo &info = channels();
    std::vector<LWChannelID> out;
    for (LWChannelID c = info.nextChannel(group, nullptr); c; c = info.nextChannel(group, c))
        out.push_back(c);
    for (LWChanGroupID sub = info.nextGroup(group, nullptr); sub; sub = info.nextGroup(group, sub)) {
        if (std::find(leaveOut.begin(), leaveOut.end(), group_name(sub)) != leaveOut.end())
            continue;
        // leaveOut is not passed down, so a deeper group with one of those names is still listed.
        const std::vector<LWChannelID> inner = list(sub);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

std::vector<LWEnvKeyframeID> keys(LWEnvelopeID envelope) {
    std::vector<LWEnvKeyframeID> out;
    for (LWEnvKeyframeID key = envelopes().nextKey(envelope, nullptr); key;
         key = envelopes().nextKey(envelope, key))
        out.push_back(key);
    return out;
}

namespace {

// set_key on a channel already looked up (null when none has the path).
void setChannelKey(LWChannelID c, const std::string &pathName, double value) {
    if (!c)
        lw::fail(lw::sformat("getChannelByPathName() returned NULL !(%s)", pathName.c_str()));
    const LWEnvelopeID envelope = channels().channelEnvelope(c);
    const std::vector<LWEnvKeyframeID> existing = keys(envelope);
    // A lone key is a constant value and stays one: with its key at time 0 and the current time 2,
    // the key at 0 takes the new value and no second key appears.
    if (existing.size() == 1) {
        if (!envelopes().keySet(envelope, existing.front(), LWKEY_VALUE, &value))
            lw::fail(lw::sformat("g_envf->keySet() !(%s)", pathName.c_str()));
        return;
    }
    envelopes().createKey(envelope, lw::timeInfo().time, value);
}

} // namespace

void set_key(LWItemID id, const std::string &pathName, double value) {
    setChannelKey(getChannelByPathName(id, pathName), pathName, value);
}

void set_keys(LWItemID id, const std::array<const char *, 3> &paths, const std::array<double, 3> &values) {
    std::array<LWChannelID, 3> found{};
    std::size_t left = paths.size();
    for (LWChannelID c : item::channels(id)) {
        const std::string at = path(c, id);
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!found[i] && at == paths[i]) {
                found[i] = c; // the first of the path, as getChannelByPathName finds it
                --left;
            }
        if (left == 0)
            break;
    }
    // Writing starts only after the walk. If the second path was not found, the first is already
    // set when the failure is raised, and the third stays untouched.
    for (std::size_t i = 0; i < paths.size(); ++i)
        setChannelKey(found[i], paths[i], values[i]);
}

} // namespace channel

LWChannelID getChannelByPathName(LWItemID id, const std::string &pathName) {
    if (pathName.empty())
        return nullptr;
    for (LWChannelID c : item::channels(id))
        if (channel::path(c, id) == pathName)
            return c;
    return nullptr;
}
