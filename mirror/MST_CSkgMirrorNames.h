// The mirror's rule for names and values, which the rig lint follows too: the side markers,
// how a name's sides swap, and what a mirror across X makes of one setting.
#pragma once

#include <array>
#include <string>

#include "skelegon/catalogue.h"

// The texts that mark a name's side, such as "_L" and "_R".
struct SideMarkers {
    std::string left, right;
};
// The common pairs of the markers popup, in its order; its last entry is a pair of the user's.
const std::array<SideMarkers, 5> &commonSideMarkers();
// Two markers the tool can tell apart: both given, and neither within the other.
bool usableMarkers(const SideMarkers &markers);

// A name with its sides swapped: every left marker made the right one and every right one the
// left one. A marker counts where it does not run on into a word ("Arm_L", "L_Arm", "armLeft",
// "Foot_L_goal"; not "Arm_Lower" or "Cleft").
struct SideSwap {
    std::string name;
    bool left = false, right = false; // the markers it carried
};
SideSwap swapSides(const std::string &name, const SideMarkers &markers);

// What a setting becomes on the other side: item names and the weight map with their sides
// swapped, and with `mirrorLimits` the heading, bank and X position limits turned round
// (min' = -max, max' = -min); any other value as it is. `values` holds a skelegon's 187 texts,
// absent ones their defaults.
std::string mirroredText(PropertyIndex index, const std::string *values, const SideMarkers &markers,
                         bool mirrorLimits);
