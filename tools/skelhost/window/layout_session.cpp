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
#include "tools/skelhost/window/frame_pacer.h"
#include "tools/skelhost/window/layout_scene.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/status_words.h"

namespace skelhost::window {

namespace {

using namespace detail;

class LayoutSession : public Session {
public:
    LayoutSession(sim::Host &host, sim::Layout &layout, const WindowOptions &options)
        : Session(Mode::Layout, host, options), layout_(layout) {
        // The builder's status line and progress as its commands arrive, drawn at once.
        handler_ = host_.addCommandHandler([this](const std::string &command) { commandSent(command); });
    }
    ~LayoutSession() override { host_.removeCommandHandler(handler_); }

protected:
    std::string title() override { return "skelhost Layout - " + sim::escaped(options_.objectPath); }

    // The panel actions of the script language, on the Layout session's panels.
    bool perform(const std::string &line, std::string &error) override {
        std::vector<std::string> w;
        if (!splitWords(line, w, error) || w.empty())
            return false;
        if (w[0] == "answer" && w.size() == 2) {
            panels_.answerNext(w[1] == "ok");
            return true;
        }
        if (w[0] == "menu" && w.size() == 2) {
            host_.contextMenus().chooseNext(w[1]);
            return true;
        }
        if (w[0] == "panel" && w.size() == 2) {
            sim::Panel *p = panels_.findOpen(w[1], error);
            if (p)
                panels_.bringToFront(*p);
            return p != nullptr;
        }
        sim::Panel *panel = panels_.front();
        if (!panel) {
            error = "no panel is open";
            return false;
        }
        auto number = [](const std::string &s) { return std::atoi(s.c_str()); };
        if (w[0] == "close") {
            panels_.close(*panel);
            return true;
        }
        if (w[0] == "resize" && w.size() == 3) {
            panels_.resize(*panel, std::max(number(w[1]), 1), std::max(number(w[2]), 1));
            return true;
        }
        if (w[0] == "click" && w.size() >= 3) {
            int button = MOUSE_LEFT, keys = 0;
            for (std::size_t i = 3; i < w.size(); ++i) {
                button = w[i] == "right" ? MOUSE_RIGHT : w[i] == "middle" ? MOUSE_MIDDLE : button;
                keys |= w[i] == "ctrl"    ? MOUSE_CTRL
                        : w[i] == "shift" ? MOUSE_SHIFT
                        : w[i] == "alt"   ? MOUSE_ALT
                                          : 0;
            }
            panels_.mouseButton(*panel, MOUSE_DOWN | button | keys, number(w[1]), number(w[2]));
            panels_.mouseButton(*panel, button | keys, number(w[1]), number(w[2]));
            return true;
        }
        if (w[0] == "drag" && w.size() == 5) {
            panels_.mouseButton(*panel, MOUSE_DOWN | MOUSE_LEFT, number(w[1]), number(w[2]));
            panels_.mouseMove(*panel, MOUSE_DOWN | MOUSE_LEFT, number(w[3]), number(w[4]));
            panels_.mouseButton(*panel, MOUSE_LEFT, number(w[3]), number(w[4]));
            return true;
        }
        sim::Control *control = w.size() >= 2 ? panels_.find(*panel, w[1], error) : nullptr;
        if (w[0] == "press" && w.size() == 2) {
            if (control && control->type() == "ButtonControl" && builtBefore() &&
                dialog("Run",
                       {"The bones of this scene were built by an earlier run.",
                        "Run once more, from the bones as they are now?"},
                       {"OK", "Cancel"}) != 0)
                return true; // nothing done, as the person chose
            return control && panels_.press(*control, error);
        }
        if (w[0] == "set" && w.size() == 3)
            return control && panels_.set(*control, w[2], error);
        error = "not an action of the Layout window: " + line;
        return false;
    }

    // Whether an earlier run made bones: a run on them records their turned pivots again.
    bool builtBefore() const {
        for (const auto &item : layout_.items())
            if (item->type == LWI_BONE)
                return true;
        return false;
    }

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
        if (main_ && pacer_.due(now)) {
            answerView();
            redrawMain();
            pacer_.drawn(now, FramePacer::Clock::now());
        }
    }

    void buildScene() override {
        pickable_.clear();
        buildLayoutScene(layout_, scene_);
    }

    std::vector<std::string> menuTitles() override {
        return options_.openTool ? std::vector<std::string>{"File", "View", "Tools"}
                                 : std::vector<std::string>{"File", "View"};
    }
    std::vector<std::string> menuEntries(std::size_t menu) override {
        if (menu == 0)
            return options_.exportGltf ? std::vector<std::string>{"Export glTF...", "Quit   Ctrl+Q"}
                                       : std::vector<std::string>{"Quit   Ctrl+Q"};
        if (menu == 2)
            return {options_.toolName};
        return {"Fit   F"};
    }
    void menuChosen(std::size_t menu, std::size_t entry) override {
        if (menu == 0 && options_.exportGltf && entry == 0)
            exportGltf();
        else if (menu == 0)
            quit_ = true;
        else if (menu == 2)
            openTool();
        else
            fitScene();
    }
    // The tool's panel brought to the front, or opened again once closed.
    void openTool() {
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
    bool key(int, int) override { return false; }

private:
    sim::Layout &layout_;
    int handler_ = 0;
    FramePacer pacer_;
};

} // namespace

int runLayoutWindow(sim::Host &host, sim::Layout &layout, const WindowOptions &options) {
    LayoutSession session(host, layout, options);
    return session.run();
}

} // namespace skelhost::window
