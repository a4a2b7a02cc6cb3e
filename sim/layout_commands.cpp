// The commands the test host's Layout carries out: one table from command word to handler,
// the selection's commands and the bone builder's rigging commands alike. Each changes the
// scene state that the item, bone and object tables report back, so that a run of the builder
// can be checked by what the scene holds afterwards. Every command is recorded by the host; one
// with no row is accepted without effect.
//
// To carry out another command, add its row to the table in LayoutCommands::table().
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sim/layout.h"
#include "sim/validator.h"

namespace sim {

namespace {

struct FlagCommand {
    const char *word;
    unsigned bit;
};

const FlagCommand kBoneToggles[] = {
    {"BoneActive", LWBONEF_ACTIVE},
    {"BoneLimitedRange", LWBONEF_LIMITED_RANGE},
    {"BoneStrengthMultiply", LWBONEF_SCALE_STRENGTH},
    {"BoneWeightMapOnly", LWBONEF_WEIGHT_MAP_ONLY},
    {"BoneNormalization", LWBONEF_WEIGHT_NORM},
    {"BoneJointComp", LWBONEF_JOINT_COMP},
    {"BoneJointCompParent", LWBONEF_JOINT_COMP_PAR},
    {"BoneMuscleFlex", LWBONEF_MUSCLE_FLEX},
    {"BoneMuscleFlexParent", LWBONEF_MUSCLE_FLEX_PAR},
    {"BoneTwist", LWBONEF_TWIST},
    {"BoneBulge", LWBONEF_MUSCLE_BULGE},
    {"BoneBulgeParent", LWBONEF_MUSCLE_BULGE_PAR},
};

const FlagCommand kItemToggles[] = {
    {"UnaffectedByIK", LWITEMF_UNAFFECT_BY_IK},    {"FullTimeIK", LWITEMF_FULLTIME_IK},
    {"MatchGoalOrientation", LWITEMF_GOAL_ORIENT}, {"KeepGoalWithinReach", LWITEMF_REACH_GOAL},
    {"UseIKChainVals", LWITEMF_USE_IKCHAIN},
};

// The nine motion channels as the commands name them: group, bit.
const char *const kChannels[9] = {"X", "Y", "Z", "H", "P", "B", "SX", "SY", "SZ"};

// Settings kept as sent, on every selected item.
const std::set<std::string> &settingWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> w = {"BoneFalloffType",
                                   "BoneMode",
                                   "NumLimitedBones",
                                   "BoneType",
                                   "BoneStrength",
                                   "BoneMinRange",
                                   "BoneMaxRange",
                                   "BoneJointCompAmounts",
                                   "BoneMuscleFlexAmounts",
                                   "BoneBulgeAmount",
                                   "BoneBulgeParentAmount",
                                   "BoneTwistAmount",
                                   "ItemIconScale",
                                   "RotationOrder",
                                   "IKInitialStateFrame",
                                   "IKFKBlending",
                                   "GoalStrength",
                                   "SoftIKDistanceType",
                                   "SoftIKMin",
                                   "SoftIKMax",
                                   "PositionItemWorld",
                                   "PositionItemBlendMethod",
                                   "PositionItemBlend",
                                   "RotationItemWorld",
                                   "RotationItemBlendMethod",
                                   "RotationItemBlend",
                                   "ScaleItemBlendMethod",
                                   "ScaleItemBlend",
                                   "PathAlignLookAhead",
                                   "PathAlignMaxLookSteps",
                                   "PathAlignReliableDist",
                                   "ItemVisibility",
                                   "ItemColor"};
        for (const char *c : kChannels)
            for (const char *what : {"Limits", "Follow", "Transform", "Stiffness"})
                w.insert(std::string(c) + what);
        return w;
    }();
    return words;
}

// Item references kept by the name of the item they name.
const std::set<std::string> kReferenceWords = {"BoneSource", "TargetItem", "PoleItem"};

const std::set<std::string> kSwitchWords = {"EnableIK", "EnableMC", "EnableDeformations", "AutoConfirm"};

// A command's argument ends its text, so its characters end with the text's terminator.
int intOf(std::string_view argument) { return static_cast<int>(std::strtol(argument.data(), nullptr, 10)); }

} // namespace

// The handlers; a friend of Layout, so that a command may change whatever the scene keeps.
struct LayoutCommands {
    using Item = Layout::Item;
    using Command = Layout::Command;
    using Handler = std::function<void(Layout &, const Command &)>;

    // The item id of a text "0x%x", or none when the text is not of that form.
    static std::optional<std::uintptr_t> idIn(std::string_view argument) {
        if (argument.size() < 3 || argument.compare(0, 2, "0x") != 0)
            return std::nullopt;
        char *end = nullptr; // the argument ends the command's text: its terminator ends it
        const unsigned long long value = std::strtoull(argument.data() + 2, &end, 16);
        if (*end != '\0')
            return std::nullopt;
        return static_cast<std::uintptr_t>(value);
    }

    // The item the command's argument names by id. A selection command must name one; a
    // reference may name none (no id, or 0). An id the host never gave out is a misuse.
    static Item *itemNamed(Layout &layout, const Command &command, bool required) {
        const auto id = idIn(command.argument);
        if (!required && (!id || *id == 0))
            return nullptr;
        Item *found = id ? layout.item(reinterpret_cast<LWItemID>(*id)) : nullptr;
        if (!found)
            validator::misuse("\"" + command.text + "\" names an item id the host never gave out");
        return found;
    }

    // Calls `each` with the selected items that still exist, in selection order. No change a
    // command makes to its items alters the selection; the walk goes by place all the same.
    template <class Each>
    static void forSelected(Layout &layout, Each each) {
        for (std::size_t k = 0; k < layout.selection_.size(); ++k)
            if (Item *found = layout.item(layout.selection_[k]))
                each(*found);
    }

    // A handler that applies `change` to every selected item.
    template <class Change>
    static Handler onSelected(Change change) {
        return [change](Layout &layout, const Command &command) {
            forSelected(layout, [&](Item &i) { change(layout, command, i); });
        };
    }

    // "SelectItem 0x%x": the item alone is selected.
    static void selectItem(Layout &layout, const Command &command) {
        if (Item *target = itemNamed(layout, command, true)) {
            layout.selection_.clear();
            layout.selection_.insert(layout.selection_.begin(), target->id);
        }
    }

    // "AddToSelection 0x%x": the item goes to the front of the selection.
    static void addToSelection(Layout &layout, const Command &command) {
        if (Item *target = itemNamed(layout, command, true)) {
            auto &selection = layout.selection_;
            selection.erase(std::remove(selection.begin(), selection.end(), target->id), selection.end());
            selection.insert(selection.begin(), target->id);
        }
    }

    // "AddNull <name>": a new null, alone selected ("Null" when the name is empty).
    static void addNull(Layout &layout, const Command &command) {
        layout.selection_.clear();
        if (!layout.addNullSelectsNothing_)
            layout.selection_.push_back(
                layout.addNull(command.argument.empty() ? "Null" : std::string(command.argument)).id);
    }

    // A reference to another item, kept on every selected item.
    template <class Field>
    static Handler reference(Field field) {
        return [field](Layout &layout, const Command &command) {
            Item *target = itemNamed(layout, command, false);
            forSelected(layout, [&](Item &i) { field(i, target); });
        };
    }

    // By command word; the words are kept in `words`, which the keys look at.
    static const std::unordered_map<std::string_view, Handler> &table() {
        static std::deque<std::string> words;
        static const std::unordered_map<std::string_view, Handler> rows = [] {
            std::unordered_map<std::string_view, Handler> t;
            auto row = [&t](const std::string &word, Handler handler) {
                if (!t.emplace(words.emplace_back(word), std::move(handler)).second)
                    throw std::logic_error("two rows for the Layout command " + word);
            };
            row("SelectItem", selectItem);
            row("AddToSelection", addToSelection);
            row("AddNull", addNull);
            for (const std::string &word : kSwitchWords)
                row(word, [](Layout &layout, const Command &c) {
                    layout.switches_[std::string(c.word)] = c.argument;
                });
            row("SkelegonsToBones", onSelected([](Layout &layout, const Command &, Item &i) {
                    if (i.type == LWI_OBJECT)
                        layout.skelegonsToBones(i);
                }));
            for (const FlagCommand &toggle : kBoneToggles)
                row(toggle.word, onSelected([bit = toggle.bit](Layout &, const Command &, Item &i) {
                        if (i.type == LWI_BONE)
                            i.boneFlags ^= bit;
                    }));
            for (const FlagCommand &toggle : kItemToggles)
                row(toggle.word, onSelected([bit = toggle.bit](Layout &, const Command &, Item &i) {
                        i.itemFlags ^= bit;
                    }));
            for (int c = 0; c < 9; ++c) {
                const std::string channel = kChannels[c];
                row("Limit" + channel, onSelected([c](Layout &, const Command &, Item &i) {
                        i.limits[c / 3] ^= 1u << (c % 3);
                    }));
                row(channel + "Controller", onSelected([c](Layout &, const Command &command, Item &i) {
                        i.controllers[c / 3][c % 3] = intOf(command.argument);
                    }));
            }
            row("BoneWeightMapName", onSelected([](Layout &, const Command &command, Item &i) {
                    if (i.type == LWI_BONE)
                        i.weightMap = command.argument == "(none)" ? std::string_view() : command.argument;
                }));
            row("GoalItem", reference([](Item &i, Item *target) { i.goal = target; }));
            row("PositionItem", reference([](Item &i, Item *target) { i.sameItem[0] = target; }));
            row("RotationItem", reference([](Item &i, Item *target) { i.sameItem[1] = target; }));
            row("ScaleItem", reference([](Item &i, Item *target) { i.sameItem[2] = target; }));
            row("GoalObjective", onSelected([](Layout &, const Command &command, Item &i) {
                    i.goalObjective = intOf(command.argument);
                }));
            row("IKInitialState", onSelected([](Layout &, const Command &command, Item &i) {
                    i.ikInitialState = intOf(command.argument);
                }));
            row("SoftIK", onSelected([](Layout &, const Command &command, Item &i) {
                    i.softIK = intOf(command.argument);
                }));
            row("ParentItem", reference([](Item &i, Item *parent) {
                    bool loops = false;
                    for (Item *p = parent; p; p = p->parent)
                        loops = loops || p == &i;
                    if (!loops) // Layout does not parent an item under itself
                        i.parent = parent;
                }));
            row("ApplyServer", onSelected([](Layout &, const Command &command, Item &i) {
                    const std::string_view argument = command.argument;
                    const auto space = argument.find(' ');
                    const std::pair<std::string, std::string> server = {
                        std::string(argument.substr(0, space)),
                        std::string(space == std::string::npos ? std::string_view()
                                                               : argument.substr(space + 1))};
                    if (std::find(i.servers.begin(), i.servers.end(), server) == i.servers.end())
                        i.servers.push_back(server);
                }));
            row("RecordPivotRotation", onSelected([](Layout &layout, const Command &, Item &i) {
                    i.pivotRotation = {layout.value(i, "Rotation.H"), layout.value(i, "Rotation.P"),
                                       layout.value(i, "Rotation.B")};
                }));
            for (const std::string &word : kReferenceWords)
                row(word, reference([word](Item &i, Item *target) {
                        i.settings.set(word, target ? target->name : "");
                    }));
            for (const std::string &word : settingWords())
                row(word, onSelected([](Layout &, const Command &command, Item &i) {
                        i.settings.set(command.word, command.argument);
                    }));
            return t;
        }();
        return rows;
    }
};

void Layout::command(const std::string &text) {
    const std::string_view whole = text;
    const auto space = whole.find(' ');
    // Without a blank the argument is the empty end of the text, still ended by its terminator.
    const Command command{text, whole.substr(0, space),
                          whole.substr(space == std::string_view::npos ? whole.size() : space + 1)};
    const auto &table = LayoutCommands::table();
    if (auto row = table.find(command.word); row != table.end())
        row->second(*this, command);
}

} // namespace sim
