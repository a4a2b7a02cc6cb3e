// The host library's Layout channels: an item's channel tree, channel paths, and values set on
// a channel at the current time.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/lwlayout.h"

namespace channel {

std::string name(LWChannelID channel);
std::string group_name(LWChanGroupID group);

// The channel's path below the item's root group, e.g. "Position.X".
std::string path(LWChannelID channel, LWItemID item);

// The channels of a group and of its subgroups, depth first, leaving out the direct
// subgroups named in `leaveOut`.
std::vector<LWChannelID> list(LWChanGroupID group, const std::vector<std::string> &leaveOut = {});

std::vector<LWEnvKeyframeID> keys(LWEnvelopeID envelope);

// Sets the item's channel at the current time: a channel with exactly one key has that key
// changed wherever it stands, any other gets a key at the current time. A missing channel or
// a refused key change is shown and raises lw::ex::CBaseEx.
void set_key(LWItemID item, const std::string &path, double value);
// set_key on three channels in order, the item's channels walked once for the three.
void set_keys(LWItemID item, const std::array<const char *, 3> &paths, const std::array<double, 3> &values);

} // namespace channel

// The item's channel of that path, or null.
LWChannelID getChannelByPathName(LWItemID item, const std::string &path);
