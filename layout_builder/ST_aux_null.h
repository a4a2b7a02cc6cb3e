// Auxiliary items of a bone (target, pole, goal, position, rotation, scale, initial position):
// found by name, or created as nulls placed on the bone.
#pragma once

#include <string>

#include "host/lwlayout.h"
#include "layout_builder/ST_matrix.h"

// The item of that name as it is, or a new null of that name placed on the bone: its position,
// and with the flags its rotation and scale. Null when no item could be had.
LWItemID get_or_create_null(const std::string &name, LWItemID bone, bool matchRotation, bool matchScale);

// "AddNull <name>"; the new null is the first selected item afterwards. Null when nothing is
// selected then or the host refused the command.
LWItemID createNull(const std::string &name);

// Sets the null's channels from the target's transform; false when a channel refused.
bool matchTransform(LWItemID null, LWItemID target, bool matchRotation, bool matchScale);
