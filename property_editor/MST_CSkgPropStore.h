// The property editor's model: the skelegons of the edited object, which of them are selected,
// and the reads and writes of their property tags. Values live only in the tags and in the
// panel's controls; the store keeps none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lwtool2/lwmod.h"
#include "skelegon/SkelegonEntry.h"
#include "skelegon/catalogue.h"

struct PropertyStore {
    SkelegonEntryArray all;                  // every skelegon, in scan order; owns the entries
    SkelegonRefArray selected;               // the selected ones among `all`, in the same order
    std::vector<std::string> layerNames;     // layer 1 first; "Layer<n>" for an unnamed one
    std::vector<std::string> weightMapNames; // "WMap<n>" for an unnamed one
};

// The store and the two choosers it depends on; the panel's PropertyPanelState extends it.
// The other panels are told of a change with this as the sender.
struct PropertyStoreState {
    PropertyStore store;
    int page = 0;         // 0 Group, 1 Bone Property, 2 IK Option, 3 Controllers and Limits
    int channelGroup = 0; // 0 Position, 1 Rotation, 2 Scale
};

// The writes of one change: parallel (polygon, tag, text) lists, written in one mesh edit.
struct PropertyTriples {
    lw::mod::PolygonList polygons;
    lw::mod::TagList tags;
    lw::mod::TextList texts;

    void add(LWPolID polygon, PropertyTagCode tag, std::string text);
};
// Writes the triples in one mesh edit; a host failure part-way raises and leaves the mesh as
// it was. Nothing is begun for none.
void writePropertyTriples(const PropertyTriples &triples);

// The skelegons a write of the property to these layers' chosen skelegons reaches: the chosen
// ones, or for an object-level property every skelegon of the chosen ones' layers.
lw::mod::PolygonList propertyWriteTargets(const PropertyStore &store, PropertyIndex index,
                                          const std::vector<const SkelegonEntry *> &chosen);
// The bone colour writer's two triples for colour value 0 to 15 (property 129 and 'COLR', which
// Cyan and DkCyn leave empty); nothing for another value.
void addBoneColour(PropertyTriples &triples, LWPolID polygon, int value);

// The 187 value texts of one skelegon, an absent or empty one replaced by its default.
std::vector<std::string> readPolygonValues(LWPolID polygon);
// The same from its 187 tag texts as read (`propertyTagCode`) and the colour's own tag
// ('s','g','1',129), which stands for an empty 'COLR'.
std::vector<std::string> propertyValuesOfTags(std::vector<std::string> texts, const std::string &colourOwn);

// Rebuilds the four lists from the mesh.
void rescanSkelegons(PropertyStoreState &state);

// The 187 value texts of the first selected skelegon, an absent or empty one replaced by its
// default; the defaults alone when nothing is selected.
std::vector<std::string> readSkelegonValues(const PropertyStoreState &state);

// The generic writer: stores a control's value into its property on every selected skelegon
// (every skelegon of their layers for the object-level properties), removing the tag when
// the text is the default. Tells the other panels (code 2) even when nothing was written.
void writeControlValue(PropertyStoreState &state, ControlPosition position, const PropertyValue &value);

// Sets 'BONE' and 'PART' of the selected skelegons to the name; code 1.
void writeSkelegonName(PropertyStoreState &state, const std::string &name);

// Stores colour value 0 to 15 as the bone colour (property 129 and 'COLR'); code 2.
void writeBoneColour(PropertyStoreState &state, int value);

// What the weight-map shortcut wrote on the first selected skelegon.
struct WeightMapChoice {
    bool boneActive = false;
    std::string weightMap;
};
// Gives each selected skelegon the weight map named like it (or none); no notification.
std::optional<WeightMapChoice> applyWeightMapByName(PropertyStoreState &state);

// Sets the item name property shown by the text control at `position` to each selected
// skelegon's name followed by the suffix; the first one's new text, if any is selected. Code 2.
std::optional<std::string> fillAuxiliaryItemNames(PropertyStoreState &state, ControlPosition position,
                                                  const char *suffix);

// The three controller properties of a channel group (0 Position, 1 Rotation, 2 Scale).
std::vector<PropertyIndex> channelControllerProperties(int group);
// Sets the shown channel group's three controllers to 0, 3 or 6 on the selected skelegons;
// false (nothing done) unless the "Controllers and Limits" page is shown. Code 2.
bool setChannelControllers(PropertyStoreState &state, int value);

// Removes every 's','g','1' property tag of the polygons; names, weight maps and 'COLR' stay.
void resetPropertyTags(const lw::mod::PolygonList &polygons);
// Ask first ("Reset selected skelegon's tag ?" / "Reset all skelegon's tag ?"); true when the
// user answered OK and the tags were removed.
bool resetSelectedSkelegons(PropertyStoreState &state);
bool resetAllSkelegons(PropertyStoreState &state);

// The polygons of the selected list and of the whole list.
lw::mod::PolygonList selectedPolygons(PropertyStoreState &state);
lw::mod::PolygonList allPolygons(PropertyStoreState &state);
