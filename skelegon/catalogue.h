// The skelegon property catalogue: the 187 property slots stored as polygon tags on skelegons,
// the property editor's control table, the labels and choice lists of both languages, and the
// colours. The Modeler tools write tags by it and the Layout builder reads them back by it, so
// it is a stored format: its codes, text forms and defaults define what a saved object means.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/lwmodule.h"

// ---- Slots, kinds, tag codes ----------------------------------------------------------------

using PropertyIndex = int;   // 0 to 186
using ControlPosition = int; // 0 to 191
// A host tag type: four characters, the first in the most significant byte.
using PropertyTagCode = std::uint32_t;

constexpr int kPropertyCount = 187;
constexpr int kPropertiesInUse = 166;
constexpr int kControlCount = 192;
constexpr int kChoiceListCount = 15;
constexpr PropertyIndex kNoProperty = -1;
constexpr ControlPosition kNoControl = -1;
constexpr PropertyTagCode kNoTagCode = 0xFFFFFFFFu;

constexpr PropertyTagCode fourCharCode(char a, char b, char c, char d) {
    return static_cast<PropertyTagCode>(static_cast<unsigned char>(a)) << 24 |
           static_cast<PropertyTagCode>(static_cast<unsigned char>(b)) << 16 |
           static_cast<PropertyTagCode>(static_cast<unsigned char>(c)) << 8 |
           static_cast<PropertyTagCode>(static_cast<unsigned char>(d));
}

// The host's own tag types on skelegon polygons.
constexpr PropertyTagCode kBoneTag = fourCharCode('B', 'O', 'N', 'E');      // the name
constexpr PropertyTagCode kPartTag = fourCharCode('P', 'A', 'R', 'T');      // the name again
constexpr PropertyTagCode kWeightMapTag = fourCharCode('B', 'N', 'W', 'T'); // the bone weight map
constexpr PropertyTagCode kColourTag = fourCharCode('C', 'O', 'L', 'R');    // the bone colour
// Property i is stored as 's','g','1',i unless it is one of the three above.
constexpr PropertyTagCode kPlainTagBase = fourCharCode('s', 'g', '1', 0);

enum class PropertyKind : int { None = 0, Int = 1, Float = 2, Text = 3, Colour = 4 };

// "None", "Int", "Float", "Text" or "Colour".
const char *propertyKindName(PropertyKind kind);

// How a value is entered in the editor.
enum class ValueDomain {
    AnyText,  // the skelegon's name
    ItemName, // a Layout item name or a layer reference
    WeightMapName,
    Popup,  // a value number of the row's choice list
    OnOff,  // 0 or 1
    Slider, // an integer from 0 to 100
    Percent,
    Number,
    Distance,
    Angle, // radians
};

// The choice lists, numbered in the order they are built.
enum class ChoiceListNumber : int {
    TabNames,
    FalloffTypes,
    BoneCalcModes,
    BoneTypes,
    GoalObjectives,
    OffOn,
    IKInitialStates,
    SoftIKModes,
    SoftIKDistanceTypes,
    ChannelGroups,
    BlendMethods,
    Controllers,
    Channels,
    Colours,
    RotationOrders,
};
constexpr int kNoChoiceList = -1;

// One slot in use.
struct PropertyRow {
    PropertyIndex index;
    const char *name;
    PropertyKind kind;
    const char *defaultText;
    ControlPosition control; // the editor control that shows it, or kNoControl
    const char *labelEn;
    const char *labelJa;
    ValueDomain domain;
    int choices = kNoChoiceList; // a ChoiceListNumber for Popup rows
};

// The 166 rows in use, in index order.
const PropertyRow *propertyRows(std::size_t &count);
// The row of a slot; null for a reserved slot or an index out of range.
const PropertyRow *propertyRow(PropertyIndex index);

// The tag type of a property: 'BONE' for 6, 'BNWT' for 28, 'COLR' for 129, otherwise
// 's','g','1',index; kNoTagCode for an index out of range.
PropertyTagCode propertyTagCode(PropertyIndex index);
// 's','g','1',index without the three exceptions; kNoTagCode out of range.
PropertyTagCode plainPropertyTagCode(PropertyIndex index);
// The text an absent tag stands for ("" for reserved slots but 14 and 15, and out of range).
const char *propertyDefault(PropertyIndex index);

// ---- Control table --------------------------------------------------------------------------

// The kind and the property written by an editor control; None and kNoProperty for controls
// without a property (the name field at 7 has a handler of its own) and for positions out of
// range.
PropertyKind controlKind(ControlPosition position);
PropertyIndex propertyOfControl(ControlPosition position);

// ---- Labels, choice lists, locale -----------------------------------------------------------

enum class Locale { English, Japanese };

// One language's texts (UTF-8).
struct LocaleLabels {
    const char *const *controls;                  // kControlCount control labels
    const char *const *choices[kChoiceListCount]; // each ended by an empty entry and a null
};

const LocaleLabels &localeLabels(Locale locale);

// Picks the language for the Modeler tools from the host's "Locale Info": Japanese when its
// low 16 bits are 0x0411, English otherwise. Runs at every Modeler activation.
void selectLocale(GlobalFunc *global);
Locale activeLocale();

// A control's label in the active language; "" out of range.
const char *controlLabel(ControlPosition position);
// A choice list in the active language, ended by an empty entry and a null; out of range, the
// empty list.
const char *const *choiceList(int number);
// The entries of a list including the ending empty one; 0 out of range.
int choiceCount(int number);
// The list's name, e.g. "FalloffTypes"; "" out of range.
const char *choiceListName(int number);

// ---- Colours --------------------------------------------------------------------------------

// Values of a Colour property; the stored names are lw::colourNames.
enum class ColourName : int {
    Black,
    DkBlu,
    DkGrn,
    DkCyn,
    DkRed,
    Purple,
    Brown,
    Gray,
    Blue,
    Green,
    Cyan,
    Red,
    Magen,
    Orang,
    White,
    Modeler,
};

// The stored name of colour value 0 to 15; "" for any other value.
const char *colourName(int value);

// The colour in which the selector paints a skelegon's marker.
struct DisplayColour {
    std::uint8_t r, g, b;
};
// Out of range, the colour of "Modeler" (no colour set).
DisplayColour displayColour(int value);

// ---- Value texts ----------------------------------------------------------------------------

// A control's value: the kind picks the field (Int: integer, Float: number, Text: text,
// Colour: integer, the popup value).
struct PropertyValue {
    int integer = 0;
    double number = 0.0;
    std::string text;
};

// "%d" for Int, "%.6f" for Float, the text for Text, the colour name for Colour; "" for None.
std::string formatPropertyValue(PropertyKind kind, const PropertyValue &value);

// ---- Property sets ---------------------------------------------------------------------------

// Properties holding item names, which a rename carries into stored references.
inline constexpr std::array<PropertyIndex, 16> ItemReferenceProperties = {
    12, 51, 52, 130, 53, 131, 55, 132, 73, 133, 92, 134, 110, 135, 142, 144};

// The name, the weight map and the item references.
inline constexpr std::array<PropertyIndex, 18> TextProperties = {6,   12, 28,  51, 52,  130, 53,  131, 55,
                                                                 132, 73, 133, 92, 134, 110, 135, 142, 144};

// Properties of the whole object, the slots 12 to 17 (in use 12, 13, 16 and 17, the "Group"
// page): a write goes to every skelegon of each layer that holds a selected skelegon.
constexpr bool isObjectLevelProperty(PropertyIndex index) { return index >= 12 && index <= 17; }
inline constexpr std::array<PropertyIndex, 4> ObjectLevelProperties = {12, 13, 16, 17};

// The items made for a bone besides the bone itself.
struct AuxiliaryItem {
    const char *item;
    PropertyIndex name, parent, shape, visibility, colour;
    const char *nameSuffix;
};

inline constexpr std::array<AuxiliaryItem, 7> AuxiliaryItems = {{
    {"target", 52, 130, 136, 145, 152, "_tar"},
    {"pole", 53, 131, 137, 146, 153, "_pole"},
    {"goal", 55, 132, 138, 147, 154, "_goal"},
    {"position", 73, 133, 139, 148, 155, "_pos"},
    {"rotation", 92, 134, 140, 149, 156, "_rot"},
    {"scale", 110, 135, 141, 150, 157, "_scl"},
    {"initial position", 142, 144, 143, 151, 158, "_initpos"},
}};

// The eight properties of one motion channel; a channel follows itself by default.
struct ChannelBlock {
    const char *channel;
    PropertyIndex controller, limits, limitMin, limitMax, stiffness, follow, transformFactor, transformOffset;
};

// In the order of the Channels list.
inline constexpr std::array<ChannelBlock, 9> ChannelBlocks = {{
    {"X", 76, 77, 78, 79, 80, 159, 160, 161},
    {"Y", 81, 82, 83, 84, 85, 162, 163, 164},
    {"Z", 86, 87, 88, 89, 90, 165, 166, 167},
    {"H", 95, 96, 97, 98, 99, 168, 169, 170},
    {"P", 100, 101, 102, 103, 104, 171, 172, 173},
    {"B", 105, 106, 107, 108, 109, 174, 175, 176},
    {"SX", 113, 114, 115, 116, 117, 177, 178, 179},
    {"SY", 118, 119, 120, 121, 122, 180, 181, 182},
    {"SZ", 123, 124, 125, 126, 127, 183, 184, 185},
}};

// The position, rotation and scale groups: three channels each, and the group's own item.
struct ChannelGroupBlock {
    const char *group;
    int firstChannel;                              // into ChannelBlocks
    PropertyIndex item, blendMethod, blend, world; // scale has no world flag (kNoProperty)
};

inline constexpr std::array<ChannelGroupBlock, 3> ChannelGroupBlocks = {{
    {"Position", 0, 73, 74, 75, 72},
    {"Rotation", 3, 92, 93, 94, 91},
    {"Scale", 6, 110, 111, 112, kNoProperty},
}};
