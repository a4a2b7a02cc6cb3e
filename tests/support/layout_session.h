// A Layout session whose module side has acquired its services, as after an activation of the
// bone builder: the wrappers under test run against the simulated scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "lwtool2/lwtool2.h"
#include "sim/host.h"
#include "sim/layout.h"

namespace support {

struct LayoutSession {
    LayoutSession() { EXPECT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr)); }
    sim::Host host{sim::App::Layout};
    sim::Layout &layout = host.layout();
};

// The "0x%x" form of an item id in commands.
inline std::string hex(LWItemID id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)));
    return text;
}

} // namespace support
