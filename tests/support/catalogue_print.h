// Slots and control positions as their numbers in test messages.
#pragma once

#include <ostream>

#include "skelegon/catalogue.h"

inline std::ostream &operator<<(std::ostream &out, PropertyIndex index) { return out << toInt(index); }
inline std::ostream &operator<<(std::ostream &out, ControlPosition position) {
    return out << toInt(position);
}
