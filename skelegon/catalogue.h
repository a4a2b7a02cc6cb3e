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
#include "skelegon/catalogue_list.h"

// ---- Slots, kinds, tag codes ----------------------------------------------------------------

// A property slot (0 to 186) and an editor control's position (0 to 191): two types, so that
// one never stands for the other. A number becomes one by naming the type (PropertyIndex{31}),
// and one reads back as its number by toInt(); a control's property is propertyOfControl.
enum class PropertyIndex : int {};
enum class ControlPosition : int {};
constexpr int toInt(PropertyIndex index) { return static_cast<int>(index); }
constexpr int toInt(ControlPosition position) { return static_cast<int>(position); }
// A host tag type: four characters, the first in the most significant byte.
using PropertyTagCode = std::uint32_t;

constexpr int kPropertyCount = 187;
constexpr int kPropertiesInUse = 166;
constexpr int kControlCount = 192;
constexpr int kChoiceListCount = 15;
constexpr PropertyIndex kNoProperty{-1};
constexpr ControlPosition kNoControl{-1};
constexpr PropertyTagCode kNoTagCode = 0xFFFFFFFFu;
constexpr bool isPropertyIndex(PropertyIndex index) {
    return toInt(index) >= 0 && toInt(index) < kPropertyCount;
}
constexpr bool isControlPosition(ControlPosition position) {
    return toInt(position) >= 0 && toInt(position) < kControlCount;
}

// The slots, or the control positions from `first` on, in order:
// for (PropertyIndex index : propertyIndices()).
template <class Number, int End>
struct NumberRange {
    struct Iterator {
        int at;
        constexpr Number operator*() const { return Number{at}; }
        constexpr Iterator &operator++() {
            ++at;
            return *this;
        }
        constexpr bool operator!=(Iterator other) const { return at != other.at; }
    };
    int first = 0;
    constexpr Iterator begin() const { return {first}; }
    constexpr Iterator end() const { return {End}; }
};
constexpr NumberRange<PropertyIndex, kPropertyCount> propertyIndices() { return {}; }
constexpr NumberRange<ControlPosition, kControlCount>
controlPositions(ControlPosition first = ControlPosition{0}) {
    return {toInt(first)};
}

// The slots by name: prop::Strength is slot 31.
namespace prop {
#define SKELEGON_SLOT_NAME(index, name, ...) inline constexpr PropertyIndex name{index};
SKELEGON_PROPERTY_SLOTS(SKELEGON_SLOT_NAME, SKELEGON_SLOT_NAME)
#undef SKELEGON_SLOT_NAME
inline constexpr PropertyIndex NoProperty = kNoProperty;
} // namespace prop

// The editor controls by name: a control that writes a property has the property's name
// (ctl::Strength is position 20, prop::Strength slot 31).
namespace ctl {
#define SKELEGON_CONTROL_NAME(position, name, ...) inline constexpr ControlPosition name{position};
SKELEGON_CONTROLS(SKELEGON_CONTROL_NAME)
#undef SKELEGON_CONTROL_NAME
inline constexpr ControlPosition NoControl = kNoControl;
} // namespace ctl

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

// The tag type of a property: 'BONE' for SkelegonName, 'BNWT' for BoneWeightMap, 'COLR' for
// BoneColor, otherwise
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

// The stored format's two halves: how a value is written, and how a stored text reads back.

// "%d" for Int, "%.6f" for Float, the text for Text, the colour name for Colour; "" for None.
std::string formatPropertyValue(PropertyKind kind, const PropertyValue &value);

// The lenient readings of a stored text: a number as far as it goes (0 for none), an integer
// clamped to int.
int propertyInt(const std::string &text);
double propertyFloat(const std::string &text);
// An on/off text: any integer but 0 is on.
inline bool propertyOn(const std::string &text) { return propertyInt(text) != 0; }
// A percent text as a fraction (100 is 1).
inline double propertyPercent(const std::string &text) { return propertyFloat(text) * 0.01; }
// An angle text (radians) in degrees.
inline double propertyDegrees(const std::string &text) { return propertyFloat(text) * 57.29577951308232; }
// A Colour text's value by lw::colour_index: 13 for an empty or unknown name.
int propertyColour(const std::string &text);

// ---- The editor's stored form ----------------------------------------------------------------

// What the property editor's writers store, and how its reader takes a stored text back. Every
// writer of settings goes through these, so that a setting is stored one way.

// A stored text as the editor reads it: the default (propertyDefault's own text) when the tag is
// absent or empty.
const char *propertyTextOrDefault(PropertyIndex index, const std::string *stored);

// The generic writer's text for a value text of the property: the empty text when it equals
// the default byte for byte (the tag is then removed, or set empty for 'BNWT').
std::string storedPropertyText(PropertyIndex index, std::string text);

// One tag of a write; an empty text removes it, but for the host's own tag types
// (lw::mod::poly::empty_removes).
struct PropertyTagWrite {
    PropertyTagCode tag;
    std::string text;
};

// The bone colour's two tags for colour value 0 to 15: the name in 's','g','1',129 and in
// 'COLR', but "" in 'COLR' for Cyan and DkCyn; no default test. Empty for any other value.
std::array<PropertyTagWrite, 2> boneColourWrites(int value);

// The bone colour text as the editor reads it: 'COLR' when it holds text, else
// 's','g','1',129 (either may be absent: null).
const std::string *boneColourText(const std::string *colr, const std::string *plain);

// ---- Property sets ---------------------------------------------------------------------------

// Properties holding item names, which a rename carries into stored references.
inline constexpr std::array<PropertyIndex, 16> ItemReferenceProperties = {prop::BonesFromObject,
                                                                          prop::ParentItem,
                                                                          prop::TargetItem,
                                                                          prop::TargetItemParent,
                                                                          prop::PoleItem,
                                                                          prop::PoleItemParent,
                                                                          prop::GoalItem,
                                                                          prop::GoalItemParent,
                                                                          prop::PositionItem,
                                                                          prop::PositionItemParent,
                                                                          prop::RotationItem,
                                                                          prop::RotationItemParent,
                                                                          prop::ScaleItem,
                                                                          prop::ScaleItemParent,
                                                                          prop::InitialPositionItem,
                                                                          prop::InitialPositionItemParent};

// The name, the weight map and the item references.
inline constexpr std::array<PropertyIndex, 18> TextProperties = {
    prop::SkelegonName,    prop::BonesFromObject,     prop::BoneWeightMap,
    prop::ParentItem,      prop::TargetItem,          prop::TargetItemParent,
    prop::PoleItem,        prop::PoleItemParent,      prop::GoalItem,
    prop::GoalItemParent,  prop::PositionItem,        prop::PositionItemParent,
    prop::RotationItem,    prop::RotationItemParent,  prop::ScaleItem,
    prop::ScaleItemParent, prop::InitialPositionItem, prop::InitialPositionItemParent};

// Properties of the whole object, the slots BonesFromObject to LimitBoneNum (the "Group" page): a write goes
// to every skelegon of each layer that holds a selected skelegon.
constexpr bool isObjectLevelProperty(PropertyIndex index) {
    return index >= prop::BonesFromObject && index <= prop::LimitBoneNum;
}
inline constexpr std::array<PropertyIndex, 4> ObjectLevelProperties = {
    prop::BonesFromObject, prop::FalloffType, prop::BoneCalc, prop::LimitBoneNum};

// The items made for a bone besides the bone itself.
struct AuxiliaryItem {
    const char *item;
    PropertyIndex name, parent, shape, visibility, colour;
    const char *nameSuffix;
};

inline constexpr std::array<AuxiliaryItem, 7> AuxiliaryItems = {{
    {"target", prop::TargetItem, prop::TargetItemParent, prop::TargetItemShape, prop::TargetItemVisibility,
     prop::TargetItemColor, "_tar"},
    {"pole", prop::PoleItem, prop::PoleItemParent, prop::PoleItemShape, prop::PoleItemVisibility,
     prop::PoleItemColor, "_pole"},
    {"goal", prop::GoalItem, prop::GoalItemParent, prop::GoalItemShape, prop::GoalItemVisibility,
     prop::GoalItemColor, "_goal"},
    {"position", prop::PositionItem, prop::PositionItemParent, prop::PositionItemShape,
     prop::PositionItemVisibility, prop::PositionItemColor, "_pos"},
    {"rotation", prop::RotationItem, prop::RotationItemParent, prop::RotationItemShape,
     prop::RotationItemVisibility, prop::RotationItemColor, "_rot"},
    {"scale", prop::ScaleItem, prop::ScaleItemParent, prop::ScaleItemShape, prop::ScaleItemVisibility,
     prop::ScaleItemColor, "_scl"},
    {"initial position", prop::InitialPositionItem, prop::InitialPositionItemParent,
     prop::InitialPositionItemShape, prop::InitialPositionItemVisibility, prop::InitialPositionItemColor,
     "_initpos"},
}};

// The eight properties of one motion channel; a channel follows itself by default.
struct ChannelBlock {
    const char *channel;
    PropertyIndex controller, limits, limitMin, limitMax, stiffness, follow, transformFactor, transformOffset;
};

// In the order of the Channels list.
inline constexpr std::array<ChannelBlock, 9> ChannelBlocks = {{
    {"X", prop::XController, prop::XLimits, prop::XLimitMin, prop::XLimitMax, prop::XChannelStiffness,
     prop::XFollow, prop::XTransformFactor, prop::XTransformOffset},
    {"Y", prop::YController, prop::YLimits, prop::YLimitMin, prop::YLimitMax, prop::YChannelStiffness,
     prop::YFollow, prop::YTransformFactor, prop::YTransformOffset},
    {"Z", prop::ZController, prop::ZLimits, prop::ZLimitMin, prop::ZLimitMax, prop::ZChannelStiffness,
     prop::ZFollow, prop::ZTransformFactor, prop::ZTransformOffset},
    {"H", prop::HController, prop::HLimits, prop::HLimitMin, prop::HLimitMax, prop::HChannelStiffness,
     prop::HFollow, prop::HTransformFactor, prop::HTransformOffset},
    {"P", prop::PController, prop::PLimits, prop::PLimitMin, prop::PLimitMax, prop::PChannelStiffness,
     prop::PFollow, prop::PTransformFactor, prop::PTransformOffset},
    {"B", prop::BController, prop::BLimits, prop::BLimitMin, prop::BLimitMax, prop::BChannelStiffness,
     prop::BFollow, prop::BTransformFactor, prop::BTransformOffset},
    {"SX", prop::SXController, prop::SXLimits, prop::SXLimitMin, prop::SXLimitMax, prop::SXChannelStiffness,
     prop::SXFollow, prop::SXTransformFactor, prop::SXTransformOffset},
    {"SY", prop::SYController, prop::SYLimits, prop::SYLimitMin, prop::SYLimitMax, prop::SYChannelStiffness,
     prop::SYFollow, prop::SYTransformFactor, prop::SYTransformOffset},
    {"SZ", prop::SZController, prop::SZLimits, prop::SZLimitMin, prop::SZLimitMax, prop::SZChannelStiffness,
     prop::SZFollow, prop::SZTransformFactor, prop::SZTransformOffset},
}};

// The position, rotation and scale groups: three channels each, and the group's own item.
struct ChannelGroupBlock {
    const char *group;
    int firstChannel;                              // into ChannelBlocks
    PropertyIndex item, blendMethod, blend, world; // scale has no world flag (kNoProperty)
};

inline constexpr std::array<ChannelGroupBlock, 3> ChannelGroupBlocks = {{
    {"Position", 0, prop::PositionItem, prop::PositionItemBlendMethod, prop::PositionItemBlend,
     prop::PositionItemWorld},
    {"Rotation", 3, prop::RotationItem, prop::RotationItemBlendMethod, prop::RotationItemBlend,
     prop::RotationItemWorld},
    {"Scale", 6, prop::ScaleItem, prop::ScaleItemBlendMethod, prop::ScaleItemBlend, kNoProperty},
}};
