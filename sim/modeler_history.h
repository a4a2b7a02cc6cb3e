// The test host's Modeler's undo history: each edit that changed an object, as the polygons it
// changed were before it and are after it (selection flags and tag lists), with the names of
// the weight maps when the edit renamed one. Undo puts the polygons back as they were before
// the edit, redo as they were after; an edit after an undo drops what could be redone.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "sim/modeler.h"

namespace sim {

class EditHistory {
public:
    // An edit has ended with success: `before` its polygons as at its begin, `maps` the weight
    // maps' names then; the object as it is now. Kept when it changed anything.
    void ended(std::size_t objectIndex, const Object &object, Modeler::EditBefore before,
               std::vector<std::string> maps);
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Undoes (redoes) the last edit (the last undone) on its object; what it changed as it was
    // before, for telling; false when there is nothing to undo (redo).
    bool undo(std::deque<Object> &objects, Modeler::EditBefore &changed);
    bool redo(std::deque<Object> &objects, Modeler::EditBefore &changed);

    // The weight maps' names of an object, in order.
    static std::vector<std::string> mapNames(const Object &object);

private:
    // One edit, holding one side of it: as before it while it is done, as after it once undone
    // (the object holds the other side then, as the steps are walked in order).
    struct Step {
        std::size_t object = 0;
        Modeler::EditBefore state;
        std::vector<bool> flags; // a polygon's: whether the edit changed its flags
        std::vector<std::string> maps;
    };
    // The polygons' states in `like`, as they are in the object now.
    static Modeler::EditBefore now(const Object &object, const Modeler::EditBefore &like);
    // Puts the step's side into the object and keeps the object's in the step.
    static void swap(std::deque<Object> &objects, Step &step, Modeler::EditBefore &changed);
    std::vector<Step> steps_;
    std::size_t done_ = 0; // steps_ before this are done; the rest undone
};

} // namespace sim
