// The bone builder's steps as one table: for each, the command and its format, the settings it
// reads, how their texts become the command's arguments, when it is sent and the flag it
// toggles. The builder (ST_bone_set_params.cpp) runs the table in its order; the rig lint reads
// it to foresee what the builder sends. A skelegon's stored texts are decoded by the catalogue's
// kinds into the typed settings both read, each text once, when it is first read.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "skelegon/catalogue.h"

// The property texts of one skelegon, by PropertyIndex.
using BonePropertyValues = std::array<std::string, kPropertyCount>;

// ---- Typed settings --------------------------------------------------------------------------

// Why a stored text does not read as its property's kind.
enum class SettingFault {
    None,
    NotInteger,    // an Int text that is not all an integer
    NotNumber,     // a Float text that is not all a number
    BeyondInteger, // an Int text whose integer is beyond an int
};

// One stored text, read every way a step may take it (left undecoded, it holds nothing).
struct BoneSetting {
    const std::string *text;
    int integer;   // the lenient integer reading, clamped to int
    double number; // the lenient number reading
    int colour;    // lw::colour_index of a Colour text, else 13
    SettingFault fault;
    bool on() const { return integer != 0; }
    bool empty() const { return text->empty(); }
};

// A skelegon's settings, each text decoded when it is first asked for; the texts stay with the
// values they were decoded from.
class BoneSettings {
public:
    explicit BoneSettings(const BonePropertyValues &values) : values_(values) {}
    BoneSettings(BonePropertyValues &&) = delete; // it keeps the texts by reference
    const BoneSetting &operator[](PropertyIndex index) const {
        const std::size_t at = static_cast<std::size_t>(index);
        if (!decoded_[at]) {
            settings_[at] = decodeSetting(index, values_[at]);
            decoded_[at] = true;
        }
        return settings_[at];
    }
    const std::string &text(PropertyIndex index) const { return values_[static_cast<std::size_t>(index)]; }
    const BonePropertyValues &values() const { return values_; }

private:
    // The text read by the property's kind.
    static BoneSetting decodeSetting(PropertyIndex index, const std::string &text);

    const BonePropertyValues &values_;
    mutable std::array<BoneSetting, kPropertyCount> settings_;
    mutable std::bitset<kPropertyCount> decoded_;
};

// ---- The steps -------------------------------------------------------------------------------

// The most characters the formatter holds: a longer command is not sent.
inline constexpr std::size_t kCommandLimit = 511;

// The Layout command that flips a bone's weight normalization.
inline constexpr const char *kWeightNormalizationCommand = "BoneNormalization";

// How a step's settings become its command's arguments.
enum class StepConversion {
    Int,           // "%d" of the integer
    IntPlusOne,    // "%lld" of the integer plus one
    OnOff,         // 1 when on, else 0
    Float,         // "%.10f" of the number
    Percent,       // the number times 0.01
    Degrees,       // the number (radians) in degrees
    Colour,        // the colour value
    ItemName,      // the id ("0x%x") of the item of that name; none fails the step
    Null,          // the id of the item of that name, else of a null made on the bone
    WeightMapName, // the text, "(none)" when empty
};

// When a step is sent, as the builder finds the bone at that moment.
enum class StepCondition {
    Always,
    Named,           // the first setting is not empty
    HasWeightMap,    // Layout reports a weight map on the bone
    WeightMapOnly,   // a weight map, and the bone's weight-map-only flag set
    BoneFlags,       // any of the step's flag bits set on the bone
    JointType,       // BoneType on
    JointTypeFlags,  // BoneType on and the step's flag bit set
    HasGoal,         // the bone has a goal item
    GoalToGoal,      // a goal, and its objective 0
    SoftIK,          // Layout's soft IK query for the bone not 0
    FromFrame,       // Layout reports IK initial state 3
    ParentMovedByIK, // the bone's parent is a bone that IK moves
    SameItem,        // the channel group has a "same as" item
    PathAlign,       // a rotation controller with bit 0x4
    Limited,         // the channel's limit flag set
    Follows,         // the channel's controller is 6
    Stiffness,       // the channel's controller is 3 or 6
    ColourSet,       // the colour is not "Modeler"
};

// The flags a toggle flips and a condition reads: the bone's, the item's, or a channel group's
// limits.
enum class StepFlags { None, Bone, Item, Limits };

// What the builder reads again from Layout once the step is sent.
enum class StepRefresh { None, Goal, GoalObjective, SameItem };

struct BoneStep {
    const char *format; // printf format ("%s" first for a channel's name); null: no command
    PropertyIndex first, second;
    StepConversion conversion;
    StepCondition when;
    StepFlags flags = StepFlags::None; // a toggle's, or a condition's
    unsigned bits = 0;
    bool toggle = false; // sent only when the setting's on-state differs from the flag
    int group = -1;      // into ChannelGroupBlocks
    int channel = -1;    // into ChannelBlocks
    bool matchRotation = false, matchScale = false; // a null made for the step
    bool noneFails = true;                          // an item step without an item fails
    StepRefresh refresh = StepRefresh::None;
};

// The bone's own settings, in the order they are sent.
const std::vector<BoneStep> &boneSteps();

// The step's argument from a setting, as sent.
double stepNumber(const BoneStep &step, const BoneSetting &setting);

// Integer arguments, item ids and texts of a command.
struct StepArguments {
    long long integer = 0;
    double first = 0, second = 0;
    unsigned id = 0;
    const char *text = "";
};

// The command of a step with these arguments; empty when the formatter cannot hold it.
std::string stepCommand(const BoneStep &step, const StepArguments &arguments);
// The command an integer step sends for this integer (its conversion applied).
std::string stepCommand(const BoneStep &step, int integer);
// The length of a number step's command with these arguments, however long.
int stepCommandLength(const BoneStep &step, double first, double second);
// The command's first word ("XLimits" for the X channel's limits).
std::string stepWord(const BoneStep &step);
