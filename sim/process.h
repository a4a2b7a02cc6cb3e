// The test host's process-wide state, in one place: what every session shares and what
// outlives a session (the module keeps its panels, controls and menus for its own lifetime, as
// it would in a host that never ends). The graphics resources (fonts, offscreen OpenGL surfaces)
// stay beside the libraries that hold them, in sim/gdi.cpp and sim/opengl*.cpp, which order
// their own ending.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/lwpanel.h"
#include "sim/validator.h"

namespace sim {

class Host;
class Panel;
class Panels;

struct Process {
    // Every living host, oldest first.
    std::vector<Host *> sessions;
    // The number the next edit begun on any Modeler gets.
    std::uintptr_t nextEdit = 0;
    // Panel ids are numbers, never addresses, so that an id of an ended session finds nothing.
    std::uintptr_t nextPanel = 0x30000000u;
    // Controls the module may call: every control ever made, since panels outlive their session.
    std::set<const LWControl *> liveControls;
    // Every session's panels: a panel id finds its own session's panels, whichever is newest.
    std::vector<Panels *> livingPanels;
    // Panels whose session ended; the next session that touches one takes it over.
    std::vector<std::unique_ptr<Panel>> orphanPanels;
    // Every context menu made, for the module's lifetime.
    std::vector<std::unique_ptr<void, void (*)(void *)>> madeMenus;
    // The validator's first misuse, and the checks run when a call into the module returns.
    validator::Record validation;
};

Process &process();

} // namespace sim
