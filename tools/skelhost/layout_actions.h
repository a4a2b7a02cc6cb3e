// The Layout session's actions, one line of the script language each, on its panels: the
// person's in the Layout window, a script's with `layout --script`. A run of the bone builder
// is a step of the session's history, which `undo` takes back whole and `redo` puts back.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/layout.h"
#include "sim/panels.h"

namespace skelhost {

class LayoutActions {
public:
    LayoutActions(sim::Host &host, sim::Layout &layout)
        : host_(host), layout_(layout), panels_(host.panels()) {}

    // Runs one line; false with `error` when it cannot be done.
    bool perform(const std::string &line, std::string &error);
    // Runs a script's lines in order (blank lines and comments pass); false at the first that
    // fails, with "N: " (its line number) and its error.
    bool run(const std::string &script, std::string &error);

    // Whether the scene has bones an earlier run made: a run on them records their turned pivots
    // again, so a run then asks first.
    bool builtBefore() const;
    // Asked before such a run when no `answer` line waits: true runs. Unset, the run is not made.
    std::function<bool()> askRunAgain;
    // The last line run was an undo or a redo.
    bool stepped() const { return stepped_; }

private:
    struct Run {
        std::unique_ptr<sim::Layout::Saved> before, after; // the one the scene is not in
    };
    bool step(bool back, std::string &error);
    bool press(sim::Control &control, std::string &error);

    sim::Host &host_;
    sim::Layout &layout_;
    sim::Panels &panels_;
    std::optional<bool> answer_; // the answer given for the next question
    std::vector<Run> runs_;      // the runs made, the first `done_` of them not undone
    std::size_t done_ = 0;
    bool stepped_ = false;
};

} // namespace skelhost
