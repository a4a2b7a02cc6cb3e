/*
 * Carries out script lines on the panels of a Layout session and keeps an undo history of the
 * button presses that ran the builder. run() feeds a script to perform() line by line; perform()
 * tries the actions that need no panel first, then sends the rest to the front panel. A press of a
 * button saves the scene beforehand and adds a step to the history, and step() later swaps saved
 * scenes with the current one.
 */
#include "tools/skelhost/layout_actions.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "host/lwpanel.h"
#include "sim/context_menu.h"
#include "tools/skelhost/script_words.h"

namespace skelhost {

bool LayoutActions::builtBefore() const {
    // Looks at the scene and not at runs_, so a bone item counts wherever it came from.
    for (const auto &item : layout_.items())
        if (item->type == LWI_BONE)
            return true;
    return false;
}

bool LayoutActions::run(const std::string &script, std::string &error) {
    std::istringstream in(script);
    std::string line;
    std::vector<std::string> words;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string why;
        // perform() answers false for a line without words, so blank lines must be passed over
        // here.
        if (!splitWords(line, words, why) || (!words.empty() && !perform(line, why))) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool LayoutActions::perform(const std::string &line, std::string &error) {
    // Cleared for every line, so stepped() speaks of the last one only.
    stepped_ = false;
    std::vector<std::string> w;
    if (!splitWords(line, w, error) || w.empty())
        return false;
    if (w[0] == "answer" && w.size() == 2 && (w[1] == "ok" || w[1] == "cancel")) {
        // Kept until a press has to ask; a later answer line replaces it.
        answer_ = w[1] == "ok";
        return true;
    }
    if ((w[0] == "undo" || w[0] == "redo") && w.size() == 1)
        return stepped_ = step(w[0] == "undo", error);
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
    // Everything below acts on the front panel, so even an unknown action fails here first when
    // none is open.
    sim::Panel *panel = panels_.front();
    if (!panel) {
        error = "no panel is open";
        return false;
    }
    // atoi gives 0 for a word that is no number, which resize then raises to 1.
    auto number = [](const std::string &s) { return std::atoi(s.c_str()); };
    if (w[0] == "close" && w.size() == 1) {
        panels_.close(*panel);
        return true;
    }
    if (w[0] == "resize" && w.size() == 3) {
        panels_.resize(*panel, std::max(number(w[1]), 1), std::max(number(w[2]), 1));
        return true;
    }
    if (w[0] == "click" && w.size() >= 3) {
        int button = MOUSE_LEFT, keys = 0;
        // The words may come in any order: the last button named wins, while the modifier keys add
        // up.
        for (std::size_t i = 3; i < w.size(); ++i) {
            button = w[i] == "right" ? MOUSE_RIGHT : w[i] == "middle" ? MOUSE_MIDDLE : button;
            keys |= w[i] == "ctrl"    ? MOUSE_CTRL
                    : w[i] == "shift" ? MOUSE_SHIFT
                    : w[i] == "alt"   ? MOUSE_ALT
                                      : 0;
        }
        // A press and a release at one point; the release is the same event without MOUSE_DOWN.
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
    if (w[0] == "press" && w.size() == 2)
        return control && press(*control, error);
    if (w[0] == "set" && w.size() == 3)
        return control && panels_.set(*control, w[2], error);
    // Replaces whatever error the control lookup above left.
    error = "not an action of the Layout session: " + line;
    return false;
}

bool LayoutActions::press(sim::Control &control, std::string &error) {
    const bool run = control.type() == "ButtonControl";
    if (run && builtBefore()) {
        // A waiting answer goes before the callback and serves for one question only.
        const bool again = answer_ ? *answer_ : askRunAgain && askRunAgain();
        answer_.reset();
        if (!again)
            return true; // nothing done, as the person chose
    }
    // A run is one step of the history: the scene before it kept.
    std::unique_ptr<sim::Layout::Saved> before = run ? layout_.save() : nullptr;
    // When the press fails, the saved scene is dropped and the history stays as it was.
    if (!panels_.press(control, error))
        return false;
    if (run) {
        // A new run discards the undone ones: with three runs and one done, two go and the new one
        // becomes runs_[1].
        runs_.resize(done_);
        runs_.push_back({std::move(before), nullptr});
        ++done_;
    }
    return true;
}

// Undoes or redoes a whole run of the builder: the scene as it was before it, or after it. A
// run keeps one copy, of the scene it is not in now: the one before it while it is done, the one
// after it while it is undone.
bool LayoutActions::step(bool back, std::string &error) {
    if (back ? done_ == 0 : done_ == runs_.size()) {
        error = back ? "there is no run to undo" : "there is no run to redo";
        return false;
    }
    // With done_ at 2, an undo takes runs_[1] and leaves 1; a redo then takes runs_[1] again and
    // makes it 2.
    Run &run = runs_[back ? --done_ : done_++];
    std::unique_ptr<sim::Layout::Saved> &to = back ? run.before : run.after;
    (back ? run.after : run.before) = layout_.save();
    // The scene being left had to be saved first, as restoring replaces it.
    layout_.restore(*to);
    to.reset();
    return true;
}

} // namespace skelhost
