// The test host's device contexts and fonts behind the platform calls of host/lwgl.h.
#pragma once

#include "host/lwgl.h"

namespace sim {
class GLSurface;
}

namespace sim::gdi {

// The device context of a surface's window; its font is the system font until the module
// selects another.
HDC createDeviceContext(GLSurface *surface);
void destroyDeviceContext(HDC dc);

// Makes the record of device contexts and fonts now: a module-lifetime object that keeps
// surfaces calls this first, so that the record outlives it.
void prepare();

} // namespace sim::gdi
