// The host library's Layout items: scene items by name, their kind and selection, layered object
// names, and the position, rotation and scale set through their channels.
#pragma once

#include <string>
#include <vector>

#include "host/lwlayout.h"
#include "lwtool2/layout_channels.h"

namespace item {

// Kinds answered by kind().
enum Kind {
    kObject = 0,    // an object not loaded from an ".lwo" file (a null among them)
    kLwoObject = 1, // an object whose file name ends in ".lwo"
    kBone = 2,
    kLight = 3,
    kCamera = 4,
    kOther = 5,
};

// The first item named exactly so: each object followed by its bones, then the lights, then
// the cameras. Null when there is none.
LWItemID getByName(const std::string &name);

// The first bone named exactly so, in the same walk (objects, lights and cameras of that name
// are passed over). Null when there is none.
LWItemID getBoneByName(const std::string &name);

// While one lives, findByName and findBoneByName answer as getByName and getBoneByName would,
// through an index of the scene's names made at the first lookup, instead of a walk over every
// item each time. The tool tells it of the items it makes (noteBonesAdded, noteItemAdded); where
// it cannot place a new item in the walk's order it walks the scene again at the next lookup.
class NameIndex {
public:
    NameIndex();
    ~NameIndex();
    NameIndex(const NameIndex &) = delete;
    NameIndex &operator=(const NameIndex &) = delete;
    struct Table;
    Table *table() const { return table_; }

private:
    NameIndex *outer_;
    Table *table_;
};

// getByName and getBoneByName, through the open index when there is one.
LWItemID findByName(const std::string &name);
LWItemID findBoneByName(const std::string &name);
// The host made bones for the object, or made the item (a null): the open index, if any, takes
// them in.
void noteBonesAdded(LWItemID object);
void noteItemAdded(LWItemID item);

std::string name(LWItemID item);
std::vector<std::string> names(const std::vector<LWItemID> &items);

// An object's bones, in host order.
std::vector<LWItemID> bones(LWItemID object);

int kind(LWItemID item);

// The selected items, in selection order, each once (the host's list is read afresh).
std::vector<LWItemID> selected();

// Makes the items the selection: the last one selected, the others added going backwards.
bool select(const std::vector<LWItemID> &items);

// "Robot" and "Arm" of the item name "Robot:Arm (2)"; false (both left alone) when the name is
// not of that form.
bool split_layered_name(const std::string &name, std::string &head, std::string &tail);
// The same of an item's name; empty when it is not of that form.
std::string name_head(LWItemID item);
std::string name_tail(LWItemID item);

// Every channel of the item's own channel tree (its bones' groups left out).
std::vector<LWChannelID> channels(LWItemID item);

// Each sets the three channels of its group, X Y Z or H P B, and answers true; a failure
// raises lw::ex::CBaseEx after showing it.
bool set_position(LWItemID item, double x, double y, double z);
bool set_rotation(LWItemID item, double h, double p, double b);
bool set_scale(LWItemID item, double x, double y, double z);
bool reset_rotation(LWItemID item);
bool reset_scale(LWItemID item);

} // namespace item
