/*
 * Runs the Layout window as a session whose actions go through the shared LayoutActions, so that
 * undo and redo cover a script run first as well. Menus and keys turn into script lines, except
 * for quitting, fitting the view, opening the tool and exporting, which are handled here directly.
 * While the module works, its status commands come back through a host handler, which updates the
 * status line and redraws the main window at a limited rate. The question about a second run also
 * comes back from the actions, and is answered by a dialog.
 */
#include "tools/skelhost/window/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "sim/context_menu.h"
#include "sim/escape.h"
#include "sim/host.h"
#include "sim/picture.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/layout_actions.h"
#include "tools/skelhost/window/frame_pacer.h"
#include "tools/skelhost/window/layout_scene.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/status_words.h"

namespace skelhost::window {

namespace {

using namespace detail;

class LayoutSession : public Session {
public:
    LayoutSession(sim::Host &host, sim::Layout &layout, LayoutActions &actions, const WindowOptions &options)
        : Session(Mode::Layout, host, options), layout_(layout), actions_(actions) {
        // Both callbacks hold this session's address, so the destructor has to take them back: the
        // host and the actions are passed in by reference and outlive the session.
        actions_.askRunAgain = [this] { return askRunAgain(); };
        // The builder's status line and progress as its commands arrive, drawn at once.
        handler_ = host_.addCommandHandler([this](const std::string &command) { commandSent(command); });
    }
    ~LayoutSession() override {
        actions_.askRunAgain = nullptr;
        host_.removeCommandHandler(handler_);
    }

protected:
    std::string title() override { return "skelhost Layout - " + sim::escaped(options_.objectPath); }

    // The panel actions of the script language, on the Layout session's panels; the Run once
    // more question asked here, its answer recorded before the press.
    bool perform(const std::string &line, std::string &error) override {
        if (!actions_.perform(line, error))
            return false;
        // After a step through the history the progress of the earlier run no longer applies, so
        // it is reset to -1, the value used for no progress.
        if (actions_.stepped()) {
            progress_ = -1;
            status(line == "undo" ? "Undo: the bone builder's run" : "Redo: the bone builder's run");
        }
        return true;
    }
    bool askRunAgain() {
        const bool ok = dialog("Run",
                               {"The bones of this scene were built by an earlier run.",
                                "Run once more, from the bones as they are now?"},
                               {"OK", "Cancel"}) == 0;
        // The answer is added to the taken lines in the script's own form, so that a replay can
        // give it without a dialog.
        taken_.push_back(ok ? "answer ok" : "answer cancel");
        return ok;
    }

    // Picks the status messages out of the commands the host receives and ignores the others. A
    // number in braces at the start is the progress: "StatusMsg {40}Building" sets progress_ to 40
    // and shows "Building". Without a closing brace the whole text is shown and the progress stays
    // at -1.
    void commandSent(const std::string &command) {
        const std::string word = "StatusMsg ";
        if (command.compare(0, word.size(), word) != 0)
            return;
        std::string message = command.substr(word.size());
        progress_ = -1;
        if (message.size() > 2 && message[0] == '{') {
            const std::size_t close = message.find('}');
            if (close != std::string::npos) {
                progress_ = std::atof(message.substr(1, close - 1).c_str());
                message = message.substr(close + 1);
            }
        }
        status(message);
        const auto now = FramePacer::Clock::now();
        // The main window may not exist yet when a command arrives. The time is taken before the
        // view is answered, so that this work counts as drawing too: with the pacer's defaults,
        // 100 ms spent here hold the next frame back for 400 ms.
        if (main_ && pacer_.due(now)) {
            answerView();
            redrawMain();
            pacer_.drawn(now, FramePacer::Clock::now());
        }
    }

    void buildScene() override {
        // Nothing in the Layout view can be picked, so the list is left empty.
        pickable_.clear();
        buildLayoutScene(layout_, scene_);
    }

    std::vector<std::string> menuTitles() override {
        return options_.openTool ? std::vector<std::string>{"File", "View", "Tools", "Edit"}
                                 : std::vector<std::string>{"File", "View", "Edit"};
    }
    std::vector<std::string> menuEntries(std::size_t menu) override {
        // The position of a menu depends on whether there is a tool: Edit is at 2 without one and
        // at 3 with one. Entries and choices therefore go by the title, and a position past the
        // end throws.
        const std::string title = menuTitles().at(menu);
        if (title == "File")
            return options_.exportGltf ? std::vector<std::string>{"Export glTF...", "Quit   Ctrl+Q"}
                                       : std::vector<std::string>{"Quit   Ctrl+Q"};
        if (title == "Edit")
            return {"Undo   Ctrl+Z", "Redo   Ctrl+Shift+Z"};
        if (title == "Tools")
            return {options_.toolName};
        return {"Fit   F"};
    }
    void menuChosen(std::size_t menu, std::size_t entry) override {
        const std::string title = menuTitles().at(menu);
        // Entry 0 of File is the export only when an exporter was given; otherwise it is Quit and
        // falls to the next branch.
        if (title == "File" && options_.exportGltf && entry == 0)
            exportGltf();
        else if (title == "File")
            quit_ = true;
        else if (title == "Edit")
            act(entry == 0 ? "undo" : "redo");
        else if (title == "Tools")
            openTool();
        else
            fitScene();
    }
    // The tool's panel brought to the front, or opened again once closed.
    void openTool() {
        // Only the start of the title is compared, so a panel that adds more text after the tool's
        // name is still found and no second one is opened.
        for (sim::Panel *panel : panels_.openPanels())
            if (panel->title().rfind(options_.toolName, 0) == 0) {
                panels_.bringToFront(*panel);
                if (auto it = std::find_if(desktop_.windows().begin(), desktop_.windows().end(),
                                           [&](const auto &w) { return w->panel == panel; });
                    it != desktop_.windows().end())
                    glfwFocusWindow((*it)->glfw);
                return;
            }
        std::string message;
        // The counter is raised just for the call into the tool and is down again before the
        // outcome is shown.
        ++inModule_;
        const bool opened = options_.openTool(message);
        --inModule_;
        if (!opened)
            status("error: " + message);
        dirtyAll();
    }
    // The scene as it is now, to a file the person names (the object's, as .glb, at first).
    void exportGltf() {
        TextEdit field;
        const std::string &object = options_.objectPath;
        const std::size_t dot = object.rfind('.');
        // The suggestion replaces the ending, so "arm.lwo" becomes "arm.glb"; a name without a dot
        // gets the ending added.
        field.text = (dot == std::string::npos ? object : object.substr(0, dot)) + ".glb";
        field.selectAll();
        if (dialog("Export glTF", {"Export the scene as glTF (.glb or .gltf):"}, {"Export", "Cancel"},
                   &field) != 0 ||
            field.text.empty())
            return;
        std::string message;
        const bool done = options_.exportGltf(field.text, message);
        status(done ? message : "error: " + message);
    }
    bool key(int key, int mods) override {
        if (key != GLFW_KEY_Z || !(mods & GLFW_MOD_CONTROL))
            return false;
        act(mods & GLFW_MOD_SHIFT ? "redo" : "undo");
        return true;
    }

private:
    sim::Layout &layout_;
    LayoutActions &actions_;
    // The handler's number from the host, needed to remove it again.
    int handler_ = 0;
    FramePacer pacer_;
};

} // namespace

int runLayoutWindow(sim::Host &host, sim::Layout &layout, LayoutActions &actions,
                    const WindowOptions &options) {
    // The session lives only for this call; on return its destructor detaches it from the host and
    // the actions.
    LayoutSession session(host, layout, actions, options);
    return session.run();
}

} // namespace skelhost::window
