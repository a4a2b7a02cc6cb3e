/*
 * Swaps side markers in names and works out what one setting becomes on the other side.
 * mirroredText picks one of three paths for a property: names go through swapSides, the mirrored
 * limits trade places and change sign, and other values pass through unchanged. swapSides walks
 * the name once and asks markerAt at each position whether a marker stands there on its own. The
 * functions keep no state between calls; the caller supplies the markers and the value texts.
 */
#include "mirror/MST_CSkgMirrorNames.h"

#include <algorithm>
#include <cctype>

namespace {

// The cast is needed because the character tests are undefined for the negative values a plain
// char can give for non-ASCII bytes.
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

// Whether the marker at `at` stands on its own: the letters around it do not carry its word
// on ("_Lower", "Cleft"), though a capital may begin a new word after it ("leftArm") and a
// marker's capital may begin one after a small letter ("armLeft").
bool markerAt(const std::string &name, std::size_t at, const std::string &marker) {
    if (marker.empty() || name.compare(at, marker.size(), marker) != 0)
        return false;
    // For "left" in "Cleft" the l follows a letter and is no capital itself, so the match is
    // refused. A marker starting with "_" or "." skips this test.
    if (at > 0 && letter(marker.front()) && letter(name[at - 1]) &&
        !(upper(marker.front()) && lower(name[at - 1])))
        return false;
    const std::size_t end = at + marker.size();
    if (end < name.size() && letter(marker.back()) && letter(name[end]) &&
        !(lower(marker.back()) && upper(name[end])))
        return false;
    return true;
}

// The limits a mirror across X turns round: X position, heading, bank.
bool mirroredLimit(PropertyIndex index, PropertyIndex &minimum, PropertyIndex &maximum) {
    // Either limit of a channel fills in both indices, so the caller can read the opposite one; on
    // false they stay untouched.
    for (const int channel : {0, 3, 5}) {
        const ChannelBlock &block = ChannelBlocks[channel];
        if (index == block.limitMin || index == block.limitMax) {
            minimum = block.limitMin;
            maximum = block.limitMax;
            return true;
        }
    }
    return false;
}

bool holdsItemName(PropertyIndex index) {
    return std::find(ItemReferenceProperties.begin(), ItemReferenceProperties.end(), index) !=
           ItemReferenceProperties.end();
}

} // namespace

const std::array<SideMarkers, 5> &commonSideMarkers() {
    static const std::array<SideMarkers, 5> pairs = {{
        {"_L", "_R"},
        {"L_", "R_"},
        {".L", ".R"},
        {"Left", "Right"},
        {"left", "right"},
    }};
    return pairs;
}

bool usableMarkers(const SideMarkers &markers) {
    return !markers.left.empty() && !markers.right.empty() &&
           markers.left.find(markers.right) == std::string::npos &&
           markers.right.find(markers.left) == std::string::npos;
}

SideSwap swapSides(const std::string &name, const SideMarkers &markers) {
    SideSwap swap;
    if (!usableMarkers(markers)) {
        swap.name = name;
        return swap;
    }
    swap.name.reserve(name.size() + 8);
    // Replaced text is appended and never read again, so a marker just swapped cannot swap back:
    // "Foot_L_goal" gives "Foot_R_goal" with only left set.
    for (std::size_t at = 0; at < name.size();) {
        if (markerAt(name, at, markers.left)) {
            swap.name += markers.right;
            swap.left = true;
            at += markers.left.size();
        } else if (markerAt(name, at, markers.right)) {
            swap.name += markers.left;
            swap.right = true;
            at += markers.right.size();
        } else {
            swap.name += name[at++];
        }
    }
    return swap;
}

std::string mirroredText(PropertyIndex index, const std::string *values, const SideMarkers &markers,
                         bool mirrorLimits) {
    const std::string &text = values[toInt(index)];
    if (holdsItemName(index) || index == prop::BoneWeightMap)
        return swapSides(text, markers).name;
    PropertyIndex minimum = kNoProperty, maximum = kNoProperty;
    if (!mirrorLimits || !mirroredLimit(index, minimum, maximum))
        return text;
    PropertyValue value;
    // The new minimum comes from the old maximum and the reverse: limits -10 and 45 become -45 and
    // 10. Subtracting from 0.0 keeps a zero limit positive, where a plain negation would give -0.
    value.number = 0.0 - propertyFloat(values[toInt(index == minimum ? maximum : minimum)]); // never -0
    return formatPropertyValue(PropertyKind::Float, value);
}
