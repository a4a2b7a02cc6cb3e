/*
 * Runs the Modeler window: menus, keys, viewport picks and clicks on the layer bar become script
 * lines, which perform hands to the ModelerScript. The script reports back through its event
 * callback, from which the session learns of edits and takes words for the status line. The flag
 * for unsaved changes ties the parts together: edits raise it, a completed save or load clears it,
 * and opening or quitting asks the user while it is set. The choice of background layers belongs
 * to the window alone and is changed without a script line.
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
#include "tools/skelhost/window/frame_pacer.h"
#include "tools/skelhost/window/layout_scene.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/status_words.h"

namespace skelhost::window {

namespace {

using namespace detail;

class ModelerSession : public Session {
public:
    ModelerSession(sim::Host &host, sim::Modeler &modeler, sim::Module &module, ModelerScript &script,
                   const WindowOptions &options)
        : Session(Mode::Modeler, host, options), modeler_(modeler), module_(module), script_(script) {
        // The module's CommandSequence servers, in the module's order, fill the Tools menu and
        // take the function keys.
        for (const ServerRecord *r : module_.servers())
            if (std::string(r->className) == "CommandSequence")
                commands_.push_back(r->name);
        savePath_ = options.savePath;
        unsaved_ = script_.unsaved(); // the edits of a script run first count too
        // An event callback set earlier is kept, called first for each event, and put back by the
        // destructor, so the script never calls into a session that is gone.
        previous_ = script_.onEvent;
        script_.onEvent = [this](const nlohmann::json &event) {
            if (previous_)
                previous_(event);
            const std::string kind = event.value("kind", "");
            if (kind == "edit")
                unsaved_ = true;
            if (kind == "edit" || kind == "info" || kind == "question" || kind == "error" || kind == "save" ||
                kind == "notify") {
                if (const std::string words = statusWords(event); !words.empty())
                    status(words);
            }
        };
        // At the start every layer counts as background; buildScene leaves out those that are in
        // the foreground.
        if (sim::Object *object = modeler_.current())
            for (const sim::Layer &layer : object->layers)
                background_.insert(layer.number);
    }
    ~ModelerSession() override { script_.onEvent = previous_; }

protected:
    bool perform(const std::string &line, std::string &error) override {
        const bool ok = script_.run(line);
        if (!ok)
            error = script_.error();
        return ok;
    }

    // Where a save goes, and a star while there are changes it has not saved.
    std::string title() override {
        return "skelhost Modeler - " + sim::escaped(savePath_.empty() ? options_.objectPath : savePath_) +
               (unsaved_ ? " *" : "");
    }

    void buildScene() override {
        const sim::Object *object = modeler_.current();
        if (!object) {
            scene_.clear();
            pickable_.clear();
            return;
        }
        const std::set<int> fg = modeler_.foreground();
        std::set<int> bg;
        // A layer in both sets is drawn as foreground only: with background {0, 1, 2} and
        // foreground {1}, 0 and 2 are passed on. background_ itself is not changed, so layer 1 is
        // background again once it leaves the foreground.
        for (int n : background_)
            if (!fg.count(n))
                bg.insert(n);
        buildModelerScene(*object, fg, bg, scene_, pickable_);
    }

    std::vector<std::string> menuTitles() override { return {"File", "Tools", "View", "Edit"}; }
    std::vector<std::string> menuEntries(std::size_t menu) override {
        // menuChosen goes by position, so a change in the order of these entries has to be made
        // there too; Quit is entry 2, ahead of Open.
        if (menu == 0)
            return {"Save   Ctrl+S", "Save As...   Ctrl+Shift+S", "Quit   Ctrl+Q", "Open...   Ctrl+O"};
        if (menu == 1) {
            std::vector<std::string> out;
            // The label has to agree with key(): command 0 is on F2, command 1 on F3, and so on.
            for (std::size_t i = 0; i < commands_.size(); ++i)
                out.push_back(commands_[i] + "   F" + std::to_string(i + 2));
            return out;
        }
        if (menu == 3)
            return {"Undo   Ctrl+Z", "Redo   Ctrl+Shift+Z"};
        return {"Fit   F", "Select All   Ctrl+A", "Select None   Ctrl+D"};
    }
    void menuChosen(std::size_t menu, std::size_t entry) override {
        if (menu == 0 && entry == 0)
            save(false);
        else if (menu == 0 && entry == 1)
            save(true);
        else if (menu == 0 && entry == 2)
            quit_ = mayQuit();
        else if (menu == 0 && entry == 3)
            openAsked();
        else if (menu == 1 && entry < commands_.size())
            act("run " + word(commands_[entry]));
        else if (menu == 3)
            act(entry == 0 ? "undo" : "redo");
        else if (menu == 2 && entry == 0)
            fit();
        else if (menu == 2)
            act(entry == 1 ? "select all" : "select none");
    }
    // Returns true when the key was used here. Shift turns Ctrl+S into Save As and Ctrl+Z into
    // redo.
    bool key(int key, int mods) override {
        const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0, shift = (mods & GLFW_MOD_SHIFT) != 0;
        if (ctrl && key == GLFW_KEY_S) {
            save(shift);
            return true;
        }
        if (ctrl && key == GLFW_KEY_O) {
            openAsked();
            return true;
        }
        if (ctrl && key == GLFW_KEY_Z) {
            act(shift ? "redo" : "undo");
            return true;
        }
        if (ctrl && (key == GLFW_KEY_A || key == GLFW_KEY_D)) {
            act(key == GLFW_KEY_A ? "select all" : "select none");
            return true;
        }
        // The range ends with the last command: with three commands F2 to F4 are taken, and F5 is
        // left alone.
        if (key >= GLFW_KEY_F2 && key < GLFW_KEY_F2 + int(commands_.size())) {
            act("run " + word(commands_[std::size_t(key - GLFW_KEY_F2)]));
            return true;
        }
        return false;
    }
    // The scene is rebuilt first because its bounds may be those of an earlier state, for instance
    // just after a load. An empty scene has no bounds to fit, so the camera then stays where it
    // is.
    void fit() {
        sceneDirty_ = true;
        buildScene();
        sceneDirty_ = false;
        Session::mainDirty_ = true;
        if (!scene_.empty) {
            camera_.fit(scene_.lo, scene_.hi);
        }
    }

    // Turns a click or a dragged rectangle into one selection line. The pick functions return
    // positions in pickable_, which are translated into polygon indices of the object; a click
    // uses only the second point.
    void viewportPick(float x0, float y0, float x1, float y1, bool rectangle, bool add) override {
        sim::Object *object = modeler_.current();
        if (!object)
            return;
        std::vector<std::size_t> chosen;
        if (rectangle) {
            for (std::size_t i : pickRectangle(camera_, pickable_, x0, y0, x1, y1))
                chosen.push_back(pickable_[i].index);
        } else {
            const long hit = pickNearest(camera_, pickable_, x1, y1, 6);
            if (hit >= 0)
                chosen.push_back(pickable_[std::size_t(hit)].index);
        }
        // Adding keeps what is selected now: the selected bone polygons that are not deleted join
        // the new ones, each index once. With 2 and 5 selected, a pick of 5 and 9 gives 2, 5 and
        // 9.
        if (add)
            for (std::size_t i = 0; i < object->polygons.size(); ++i)
                if (object->polygons[i].type == sim::kBone && (object->polygons[i].flags & sim::kSelected) &&
                    !(object->polygons[i].flags & sim::kDeleted) &&
                    std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                    chosen.push_back(i);
        // An adding pick that finds nothing, with nothing selected, has no effect. Without add an
        // empty choice goes on, since a click beside the bones replaces the selection too.
        if (chosen.empty() && add)
            return;
        std::sort(chosen.begin(), chosen.end());
        if (act(selectionLine(*object, chosen))) {
            // Only the highlight changed: the rest of the view stands.
            buildModelerSelection(*object, pickable_, scene_);
            sceneDirty_ = false;
        }
    }

    void drawLayerBar(sim::Image &image) override {
        sim::Object *object = modeler_.current();
        text(image, 6, 2, "Layers", kText);
        if (!object)
            return;
        const std::set<int> fg = modeler_.foreground();
        int x = 50;
        // Boxes are 28 wide and start every 30 from x = 50; layerBarClick repeats these numbers,
        // so both must change together. Labels count from 1 while layer numbers count from 0.
        for (const sim::Layer &layer : object->layers) {
            const sim::Rect r{x, 2, 28, kLayerHeight - 4};
            fill(image, r, fg.count(layer.number) ? kFg : background_.count(layer.number) ? kBg : kFace);
            frame(image, r, kFrame, kFrame);
            fill(image, {r.x, r.y + r.h / 2, r.w, 1}, kFrame);
            text(image, r.x + 9, 2, std::to_string(layer.number + 1),
                 background_.count(layer.number) && !fg.count(layer.number) ? kLight : kText);
            x += 30;
        }
        text(image, x + 10, 2, "upper half: foreground (shift adds), lower half: background", {80, 80, 80});
    }

    // Finds the box by walking the same positions as the drawing: x = 85 lies in the second box
    // (80 to 107), while 78 and 79 fall in the gap and do nothing.
    void layerBarClick(int x, int y, int mods) override {
        sim::Object *object = modeler_.current();
        if (!object)
            return;
        int left = 50;
        for (const sim::Layer &layer : object->layers) {
            if (x >= left && x < left + 28) {
                if (y >= kLayerHeight / 2) {
                    // Erasing returns 0 if the layer was not in the set, and it is then inserted,
                    // so a click switches it either way. No script line runs here, so the scene
                    // has to be marked for rebuilding by hand.
                    if (!background_.erase(layer.number))
                        background_.insert(layer.number);
                    sceneDirty_ = true;
                    return;
                }
                std::set<int> fg = modeler_.foreground();
                if (mods & GLFW_MOD_SHIFT) {
                    if (!fg.erase(layer.number))
                        fg.insert(layer.number);
                } else {
                    fg = {layer.number};
                }
                // Shift on the only foreground layer would leave none, so that click is ignored.
                if (fg.empty())
                    return;
                // The line names the whole new foreground, not the change: shift on layer 2 while
                // 0 is in front gives "layers 0 2".
                std::string line = "layers";
                for (int n : fg)
                    line += " " + std::to_string(n);
                act(line);
                return;
            }
            left += 30;
        }
    }

    // Saves in two steps, the script's save line and then its commit, and either can fail. The
    // path, the star and the recorded line change only after both succeed, so callers can tell
    // from unsaved_ whether the save happened. The user is asked for a path for Save As, or when
    // none is known yet.
    void save(bool as) {
        std::string path = savePath_;
        if (as || path.empty()) {
            TextEdit field;
            field.text = path.empty() ? options_.objectPath : path;
            field.selectAll();
            if (dialog("Save As", {"Save the object as:"}, {"Save", "Cancel"}, &field) != 0 ||
                field.text.empty())
                return;
            path = field.text;
        }
        const std::string line = "save " + word(path);
        if (!act(line, nullptr, false)) {
            // The dialog has its own heading, so the 7 characters of "error: " are cut off:
            // "error: disk full" is shown as "disk full".
            const std::string why = status_.rfind("error: ", 0) == 0 ? status_.substr(7) : status_;
            dialog("Save", {"The object was not saved:", why}, {"OK"});
            return;
        }
        std::string error;
        if (!script_.commit(error)) {
            // Replayed, the save writes nothing either.
            record_.line("# failed: " + line + ": " + error);
            status("error: " + error);
            dialog("Save", {"The object was not saved:", error}, {"OK"});
            return;
        }
        record_.line(line);
        savePath_ = path;
        unsaved_ = false;
        status("saved " + path);
    }

    // File > Open: the path asked for, then opened.
    void openAsked() {
        TextEdit field;
        field.text = savePath_.empty() ? options_.objectPath : savePath_;
        field.selectAll();
        if (dialog("Open", {"Open the object:"}, {"Open", "Cancel"}, &field) == 0 && !field.text.empty())
            open(field.text);
    }
    // A dropped file takes the same way as File > Open, including the question about unsaved
    // changes.
    void dropped(const std::string &path) override { open(path); }
    // Another object in place of this one, asking first when this one has changes not saved.
    void open(const std::string &path) {
        if (unsaved_) {
            const int answer = dialog(
                "Open", {"The object has changes that are not saved.", "Save them before opening another?"},
                {"Save", "Discard", "Cancel"});
            if (answer == 2)
                return;
            if (answer == 0) {
                save(false);
                // Still unsaved means that the save failed or its path was not given; the load is
                // then given up, so the changes are not lost.
                if (unsaved_)
                    return;
            }
        }
        if (!act("load " + word(path))) {
            const std::string why = status_.rfind("error: ", 0) == 0 ? status_.substr(7) : status_;
            dialog("Open", {"The object was not opened:", why}, {"OK"});
            return;
        }
        // Reached only after a successful load; a failed one keeps the old path and star. The flag
        // is cleared after the load, so that an edit event during it does not leave the new object
        // marked as changed.
        savePath_ = path;
        unsaved_ = false;
        // Layer numbers of the former object mean nothing here, so the background starts again
        // with all layers of the new one.
        background_.clear();
        if (sim::Object *object = modeler_.current())
            for (const sim::Layer &layer : object->layers)
                background_.insert(layer.number);
        fit();
        status("opened " + path);
    }

    bool mayQuit() override {
        if (!unsaved_)
            return true;
        const int answer =
            dialog("Quit", {"The object has changes that are not saved.", "Save them before quitting?"},
                   {"Save", "Discard", "Cancel"});
        if (answer == 0) {
            save(false);
            return !unsaved_;
        }
        // Only Discard, answer 1, lets the window go without saving. After Save the result depends
        // on whether the changes were in fact saved.
        return answer == 1;
    }

private:
    sim::Modeler &modeler_;
    sim::Module &module_;
    ModelerScript &script_;
    std::vector<std::string> commands_;
    std::set<int> background_;
    std::string savePath_;
    bool unsaved_ = false;
    std::function<void(const nlohmann::json &)> previous_;
};

} // namespace

int runModelerWindow(sim::Host &host, sim::Modeler &modeler, sim::Module &module, ModelerScript &script,
                     const WindowOptions &options) {
    // The session's destructor gives the script its former event callback back before this
    // function returns.
    ModelerSession session(host, modeler, module, script, options);
    return session.run();
}

} // namespace skelhost::window
