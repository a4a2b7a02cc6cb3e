// The OpenGL windows of the test host's "OpenGLControl"s: one offscreen surface per control,
// kept as long as the control.
#pragma once

#include <functional>

#include "host/lwpanel.h"
#include "sim/opengl.h"

namespace sim {

// Draws the control: `fireEvent` (its event) runs with the control's window current at the size
// of its value part. A failing context draws nothing.
void drawOpenGLControl(LWControl *control, int width, int height, const std::function<void()> &fireEvent);

// What the control's window shows: its last drawing, or nothing (an empty image) before one.
Image openGLPicture(LWControl *control);

// Draws made in the control's window so far.
int openGLDraws(LWControl *control);

} // namespace sim
