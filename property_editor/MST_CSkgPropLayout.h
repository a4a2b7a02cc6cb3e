// The property panel's layout: every control's type, place and setting, its page and channel
// group, and the order in which the controls are created.
#pragma once

#include <array>

#include "skelegon/catalogue.h"

// The "Controllers and Limits" page, the only one with channel groups.
constexpr int kChannelPage = 3;

struct PropertyControlPlace {
    ControlPosition position;
    const char *type; // the host's control type name; null for the unused position 0
    int x, y;         // where the value part starts (the label lies left of x), and the top
    int width;        // text fields and sliders: characters; popups and buttons: pixels
    int height;       // the border only
    int choices;      // a ChoiceListNumber, or kNoChoiceList
    int min, max;     // sliders and number fields
};

// The control at a position; position 0's empty entry for any other.
const PropertyControlPlace &propertyControlPlace(ControlPosition position);

// The page (0 to 3) a control belongs to; -1 for those shown on every page (1 to 5, 7, 8).
int pageOfControl(ControlPosition position);
// The channel group (0 to 2) of a control of the "Controllers and Limits" page; -1 otherwise.
int channelGroupOfControl(ControlPosition position);

// Positions 1 to 191 in creation order: 7, 8, 5, 9 to 87, 6, 91 to 191, 88, 89, 90, 1 to 4.
const std::array<ControlPosition, kControlCount - 1> &propertyControlOrder();
