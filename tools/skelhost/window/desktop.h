// The test host as a desktop application: Modeler or Layout in a window of its own, the
// module's panels as windows, driven by mouse and keyboard. Every action on the module goes
// through the script language's lines, so that a session by hand can be recorded and replayed.
#pragma once

#include <functional>
#include <string>

#include "sim/host.h"
#include "sim/layout.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "tools/skelhost/layout_actions.h"
#include "tools/skelhost/modeler_script.h"

namespace skelhost::window {

struct WindowOptions {
    std::string objectPath; // shown in the title
    std::string savePath;   // where Ctrl+S writes: --save, else the object file
    std::string recordPath; // where every action is written as a script line (empty: nowhere)
    // Layout's File > Export glTF: writes the scene to the path, a one-line message either way.
    std::function<bool(const std::string &path, std::string &message)> exportGltf;
    // Layout's Tools menu: the tool of the window (its name), opened again; false with a message.
    std::string toolName;
    std::function<bool(std::string &message)> openTool;
};

// Runs the Modeler window until the user quits; the exit code.
int runModelerWindow(sim::Host &host, sim::Modeler &modeler, sim::Module &module, ModelerScript &script,
                     const WindowOptions &options);

// Runs the Layout window over the session (the bone builder's panel open in it): the scene, and
// the panels as windows, the person's actions run by `actions` (whose history a script run
// first shares); the exit code.
int runLayoutWindow(sim::Host &host, sim::Layout &layout, LayoutActions &actions,
                    const WindowOptions &options);

} // namespace skelhost::window
