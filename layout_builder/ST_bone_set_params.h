// The bone builder's bone settings: the 187 property texts stored on a skelegon, applied to the
// Layout bone of the same name by Layout commands, then the parenting and the look of the
// bone's auxiliary items.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "host/lwlayout.h"
#include "layout_builder/ST_bone_steps.h"
#include "layout_builder/ST_lwo_reader.h"
#include "skelegon/catalogue.h"

// Each property's tag, else its default (BoneColor: 'COLR', else its own tag, else empty), with
// "[file]:" replaced by the object name and ":" in every text.
BonePropertyValues read_bone_properties(const LwoBonePolygon &bone, const std::vector<std::string> &tags,
                                        const std::string &objectName);
BonePropertyValues read_bone_properties(const LwoPolygonTag *polygonTags, std::size_t count,
                                        const std::vector<std::string> &tags, const std::string &objectName);

// True when every name of the values that a command or status line carries can be sent: no
// control character, and the command stays within the formatter's 511 characters.
bool bone_names_sendable(const BonePropertyValues &values);

// The bone's own settings, the steps of boneSteps() in order, and its target, pole, goal,
// position, rotation, scale and initial position items found or created. False (reported) when
// a step failed.
bool bone_set_params(LWItemID bone, const BoneSettings &settings);
bool bone_set_params(LWItemID bone, const BonePropertyValues &values);

// The items the bone builder parents, in the order it parents them: the child's setting, then
// its parent's. The initial position item takes the position item's parent.
struct ParentPair {
    PropertyIndex child, parent;
};
inline constexpr ParentPair kParentPairs[] = {
    {prop::SkelegonName, prop::ParentItem},         {prop::TargetItem, prop::TargetItemParent},
    {prop::PoleItem, prop::PoleItemParent},         {prop::GoalItem, prop::GoalItemParent},
    {prop::PositionItem, prop::PositionItemParent}, {prop::RotationItem, prop::RotationItemParent},
    {prop::ScaleItem, prop::ScaleItemParent},       {prop::InitialPositionItem, prop::PositionItemParent}};

// Parents the bone and its auxiliary items as kParentPairs name; false at the first failure.
bool set_item_parent(const BoneSettings &settings);
bool set_item_parent(const BonePropertyValues &values);
// The child is looked up among bones only when it is a bone's own name.
bool parent_by_names(const std::string &child, const std::string &parent, bool childIsBone = false);

// Visibility, colour and shape of the auxiliary items that exist.
bool set_item_shape(const BoneSettings &settings);
bool set_item_shape(const BonePropertyValues &values);
bool set_item_look(LWItemID item, bool visible, int colour, bool shape);
// Gives the item the "LW_ItemShape" custom object unless it has it already.
bool apply_item_shape(LWItemID item);
