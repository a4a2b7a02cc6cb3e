// The property panel's controls: type, place and setting of every control position.
#include "property_editor/MST_CSkgPropLayout.h"

namespace {

// The no-list mark in a short form for the table's choices column. rowOf in the panel code tests
// for this value and then leaves the row's items unset. Text fields, sliders, buttons and check
// boxes carry it, and so do the custom popups, whose entries come from count and name functions
// instead.
constexpr int kNone = kNoChoiceList;
// The choices column is a plain int because it holds either a list number or kNone, so the
// enumerator is converted here. The same number later picks both the catalogue's list and its
// cached copy in shownChoices, so one list can serve many rows: L::Channels feeds the Follow
// popups of nine channels.
constexpr int list(ChoiceListNumber number) { return int(number); }
using L = ChoiceListNumber;

// Position, type, x, y, width (characters for text fields and sliders, pixels otherwise),
// height (the border), choice list, range.
constexpr PropertyControlPlace kPlaces[kControlCount] = {
    {ctl::Unused, nullptr, 0, 0, 0, 0, kNone, 0, 0},
    {ctl::Border, "BorderControl", 5, 660, 375, 30, kNone, 0, 0},
    {ctl::Reset, "ButtonControl", 95, 665, 70, 0, kNone, 0, 0},
    {ctl::ResetAll, "ButtonControl", 165, 665, 70, 0, kNone, 0, 0},
    {ctl::Sync, "ButtonControl", 275, 665, 80, 0, kNone, 0, 0},
    {ctl::Pages, "TabChoiceControl", 10, 45, 0, 0, list(L::TabNames), 0, 0},
    {ctl::ChannelGroups, "TabChoiceControl", 10, 130, 0, 0, list(L::ChannelGroups), 0, 0},
    {ctl::NameField, "EditControl", 100, 5, 35, 0, kNone, 0, 0},
    {ctl::SelectionList, "CustomPopupControl", 100, 5, 180, 0, kNone, 0, 0},
    {ctl::BonesFromObject, "EditControl", 135, 70, 35, 0, kNone, 0, 0},
    {ctl::FalloffType, "PopupControl", 115, 90, 160, 0, list(L::FalloffTypes), 0, 0},
    {ctl::BoneCalc, "PopupControl", 115, 110, 160, 0, list(L::BoneCalcModes), 0, 0},
    {ctl::LimitBoneNum, "MiniSliderControl", 115, 130, 35, 0, kNone, 0, 100},
    {ctl::BoneType, "PopupControl", 115, 70, 100, 0, list(L::BoneTypes), 0, 0},
    {ctl::BoneActive, "BoolControl", 15, 90, 0, 0, kNone, 0, 0},
    {ctl::BoneWeightMap, "EditControl", 115, 110, 34, 0, kNone, 0, 0},
    {ctl::WeightMapChooser, "CustomPopupControl", 324, 110, 20, 0, kNone, 0, 0},
    {ctl::WeightMapByName, "ButtonControl", 344, 110, 20, 0, kNone, 0, 0},
    {ctl::UseWeightMapOnly, "BoolControl", 15, 130, 0, 0, kNone, 0, 0},
    {ctl::WeightNormalization, "BoolControl", 155, 130, 0, 0, kNone, 0, 0},
    {ctl::Strength, "PercentControl", 205, 150, 20, 0, kNone, 0, 100},
    {ctl::MultiplyByRestLength, "BoolControl", 15, 170, 0, 0, kNone, 0, 0},
    {ctl::LimitedRange, "BoolControl", 15, 190, 0, 0, kNone, 0, 0},
    {ctl::LimitedRangeMin, "MiniDistanceControl", 205, 190, 20, 0, kNone, 0, 100},
    {ctl::LimitedRangeMax, "MiniDistanceControl", 205, 210, 20, 0, kNone, 0, 100},
    {ctl::JointComp, "BoolControl", 15, 230, 0, 0, kNone, 0, 0},
    {ctl::JointCompAmount, "PercentControl", 205, 230, 20, 0, kNone, 0, 100},
    {ctl::JointCompParent, "BoolControl", 15, 250, 0, 0, kNone, 0, 0},
    {ctl::JointCompParentAmount, "PercentControl", 205, 250, 20, 0, kNone, 0, 100},
    {ctl::MuscleFlex, "BoolControl", 15, 270, 0, 0, kNone, 0, 0},
    {ctl::MuscleFlexAmount, "PercentControl", 205, 270, 20, 0, kNone, 0, 100},
    {ctl::MuscleFlexParent, "BoolControl", 15, 290, 0, 0, kNone, 0, 0},
    {ctl::MuscleFlexParentAmount, "PercentControl", 205, 290, 20, 0, kNone, 0, 100},
    {ctl::MuscleBulge, "BoolControl", 15, 310, 0, 0, kNone, 0, 0},
    {ctl::MuscleBulgeAmount, "PercentControl", 205, 310, 20, 0, kNone, 0, 100},
    {ctl::MuscleBulgeParent, "BoolControl", 15, 330, 0, 0, kNone, 0, 0},
    {ctl::MuscleBulgeParentAmount, "PercentControl", 205, 330, 20, 0, kNone, 0, 100},
    {ctl::Twist, "BoolControl", 15, 350, 0, 0, kNone, 0, 0},
    {ctl::TwistAmount, "PercentControl", 205, 350, 20, 0, kNone, 0, 100},
    {ctl::BoneIconSize, "PercentControl", 115, 370, 20, 0, kNone, 0, 100},
    {ctl::BoneVisibility, "PopupControl", 115, 390, 100, 0, list(L::OffOn), 0, 0},
    {ctl::BoneColor, "PopupControl", 115, 410, 100, 0, list(L::Colours), 0, 0},
    {ctl::InitialPositionItem, "EditControl", 115, 430, 34, 0, kNone, 0, 0},
    {ctl::InitialPositionItemArrow, "ButtonControl", 324, 430, 20, 0, kNone, 0, 0},
    {ctl::InitialPositionItemShape, "BoolButtonControl", 85, 450, 30, 0, kNone, 0, 0},
    {ctl::InitialPositionItemVisibility, "PopupControl", 185, 450, 50, 0, list(L::OffOn), 0, 0},
    {ctl::InitialPositionItemColor, "PopupControl", 265, 450, 100, 0, list(L::Colours), 0, 0},
    {ctl::ParentItem, "EditControl", 115, 70, 37, 0, kNone, 0, 0},
    {ctl::ParentItemPicker, "CustomPopupControl", 345, 70, 20, 0, kNone, 0, 0},
    {ctl::TargetItem, "EditControl", 115, 90, 37, 0, kNone, 0, 0},
    {ctl::TargetItemArrow, "ButtonControl", 345, 90, 20, 0, kNone, 0, 0},
    {ctl::TargetItemShape, "BoolButtonControl", 85, 110, 30, 0, kNone, 0, 0},
    {ctl::TargetItemVisibility, "PopupControl", 185, 110, 50, 0, list(L::OffOn), 0, 0},
    {ctl::TargetItemColor, "PopupControl", 265, 110, 100, 0, list(L::Colours), 0, 0},
    {ctl::TargetItemParent, "EditControl", 115, 130, 37, 0, kNone, 0, 0},
    {ctl::TargetItemParentPicker, "CustomPopupControl", 345, 130, 20, 0, kNone, 0, 0},
    {ctl::PoleItem, "EditControl", 115, 150, 37, 0, kNone, 0, 0},
    {ctl::PoleItemArrow, "ButtonControl", 345, 150, 20, 0, kNone, 0, 0},
    {ctl::PoleItemShape, "BoolButtonControl", 85, 170, 30, 0, kNone, 0, 0},
    {ctl::PoleItemVisibility, "PopupControl", 185, 170, 50, 0, list(L::OffOn), 0, 0},
    {ctl::PoleItemColor, "PopupControl", 265, 170, 100, 0, list(L::Colours), 0, 0},
    {ctl::PoleItemParent, "EditControl", 115, 190, 37, 0, kNone, 0, 0},
    {ctl::PoleItemParentPicker, "CustomPopupControl", 345, 190, 20, 0, kNone, 0, 0},
    {ctl::RotationOrder, "PopupControl", 115, 210, 100, 0, list(L::RotationOrders), 0, 0},
    {ctl::UnaffectedByIK, "BoolControl", 115, 230, 0, 0, kNone, 0, 0},
    {ctl::GoalItem, "EditControl", 115, 250, 37, 0, kNone, 0, 0},
    {ctl::GoalItemArrow, "ButtonControl", 345, 250, 20, 0, kNone, 0, 0},
    {ctl::GoalItemShape, "BoolButtonControl", 85, 270, 30, 0, kNone, 0, 0},
    {ctl::GoalItemVisibility, "PopupControl", 185, 270, 50, 0, list(L::OffOn), 0, 0},
    {ctl::GoalItemColor, "PopupControl", 265, 270, 100, 0, list(L::Colours), 0, 0},
    {ctl::GoalItemParent, "EditControl", 115, 290, 37, 0, kNone, 0, 0},
    {ctl::GoalItemParentPicker, "CustomPopupControl", 345, 290, 20, 0, kNone, 0, 0},
    {ctl::GoalObjective, "PopupControl", 115, 310, 100, 0, list(L::GoalObjectives), 0, 0},
    {ctl::IKInitialState, "PopupControl", 115, 330, 140, 0, list(L::IKInitialStates), 0, 0},
    {ctl::IKInitialStateFrame, "MiniSliderControl", 305, 330, 12, 0, kNone, 0, 100},
    {ctl::UseIKChain, "BoolControl", 15, 350, 0, 0, kNone, 0, 0},
    {ctl::IKFKBlending, "PercentControl", 265, 350, 20, 0, kNone, 0, 100},
    {ctl::GoalStrength, "MiniFloatControl", 115, 370, 20, 0, kNone, 0, 100},
    {ctl::SoftIK, "PopupControl", 115, 390, 100, 0, list(L::SoftIKModes), 0, 0},
    {ctl::SoftIKDistanceType, "PopupControl", 115, 410, 100, 0, list(L::SoftIKDistanceTypes), 0, 0},
    {ctl::SoftIKMin, "PercentControl", 115, 430, 20, 0, kNone, 0, 100},
    {ctl::SoftIKMax, "PercentControl", 265, 430, 20, 0, kNone, 0, 100},
    {ctl::MatchGoalOrientation, "BoolControl", 15, 450, 0, 0, kNone, 0, 0},
    {ctl::KeepGoalInReach, "BoolControl", 155, 450, 0, 0, kNone, 0, 0},
    {ctl::FullTimeIK, "BoolControl", 15, 470, 0, 0, kNone, 0, 0},
    {ctl::PathLookAhead, "MiniFloatControl", 155, 70, 20, 0, kNone, 0, 100},
    {ctl::PathMaxSteps, "MiniFloatControl", 155, 90, 20, 0, kNone, 0, 100},
    {ctl::PathReliableDistance, "MiniDistanceControl", 155, 110, 20, 0, kNone, 0, 100},
    {ctl::KeyFramePreset, "ButtonControl", 10, 624, 80, 0, kNone, 0, 0},
    {ctl::IKPreset, "ButtonControl", 90, 624, 80, 0, kNone, 0, 0},
    {ctl::SameAsItemPreset, "ButtonControl", 170, 624, 80, 0, kNone, 0, 0},
    {ctl::PositionItemWorld, "BoolControl", 15, 154, 0, 0, kNone, 0, 0},
    {ctl::PositionItem, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {ctl::PositionItemArrow, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {ctl::PositionItemShape, "BoolButtonControl", 85, 194, 30, 0, kNone, 0, 0},
    {ctl::PositionItemVisibility, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {ctl::PositionItemColor, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {ctl::PositionItemParent, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {ctl::PositionItemParentPicker, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {ctl::PositionItemBlendMethod, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {ctl::PositionItemBlend, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {ctl::XController, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {ctl::XLimits, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {ctl::XLimitMin, "MiniFloatControl", 115, 294, 20, 0, kNone, 0, 100},
    {ctl::XLimitMax, "MiniFloatControl", 265, 294, 20, 0, kNone, 0, 100},
    {ctl::XFollow, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {ctl::XTransformFactor, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {ctl::XTransformOffset, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {ctl::XChannelStiffness, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {ctl::YController, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {ctl::YLimits, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {ctl::YLimitMin, "MiniFloatControl", 115, 414, 20, 0, kNone, 0, 100},
    {ctl::YLimitMax, "MiniFloatControl", 265, 414, 20, 0, kNone, 0, 100},
    {ctl::YFollow, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {ctl::YTransformFactor, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {ctl::YTransformOffset, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {ctl::YChannelStiffness, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {ctl::ZController, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {ctl::ZLimits, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {ctl::ZLimitMin, "MiniFloatControl", 115, 534, 20, 0, kNone, 0, 100},
    {ctl::ZLimitMax, "MiniFloatControl", 265, 534, 20, 0, kNone, 0, 100},
    {ctl::ZFollow, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {ctl::ZTransformFactor, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {ctl::ZTransformOffset, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {ctl::ZChannelStiffness, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
    {ctl::RotationItemWorld, "BoolControl", 15, 154, 0, 0, kNone, 0, 0},
    {ctl::RotationItem, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {ctl::RotationItemArrow, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {ctl::RotationItemShape, "BoolButtonControl", 85, 194, 30, 0, kNone, 0, 0},
    {ctl::RotationItemVisibility, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {ctl::RotationItemColor, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {ctl::RotationItemParent, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {ctl::RotationItemParentPicker, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {ctl::RotationItemBlendMethod, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {ctl::RotationItemBlend, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {ctl::HController, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {ctl::HLimits, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {ctl::HLimitMin, "AngleControl", 115, 294, 20, 0, kNone, 0, 360},
    {ctl::HLimitMax, "AngleControl", 265, 294, 20, 0, kNone, 0, 360},
    {ctl::HFollow, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {ctl::HTransformFactor, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {ctl::HTransformOffset, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {ctl::HChannelStiffness, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {ctl::PController, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {ctl::PLimits, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {ctl::PLimitMin, "AngleControl", 115, 414, 20, 0, kNone, 0, 360},
    {ctl::PLimitMax, "AngleControl", 265, 414, 20, 0, kNone, 0, 360},
    {ctl::PFollow, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {ctl::PTransformFactor, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {ctl::PTransformOffset, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {ctl::PChannelStiffness, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {ctl::BController, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {ctl::BLimits, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {ctl::BLimitMin, "AngleControl", 115, 534, 20, 0, kNone, 0, 360},
    {ctl::BLimitMax, "AngleControl", 265, 534, 20, 0, kNone, 0, 360},
    {ctl::BFollow, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {ctl::BTransformFactor, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {ctl::BTransformOffset, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {ctl::BChannelStiffness, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
    {ctl::ScaleItem, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {ctl::ScaleItemArrow, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {ctl::ScaleItemShape, "BoolButtonControl", 85, 194, 30, 0, kNone, 0, 0},
    {ctl::ScaleItemVisibility, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {ctl::ScaleItemColor, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {ctl::ScaleItemParent, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {ctl::ScaleItemParentPicker, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {ctl::ScaleItemBlendMethod, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {ctl::ScaleItemBlend, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {ctl::SXController, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {ctl::SXLimits, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {ctl::SXLimitMin, "MiniFloatControl", 115, 294, 20, 0, kNone, 0, 100},
    {ctl::SXLimitMax, "MiniFloatControl", 265, 294, 20, 0, kNone, 0, 100},
    {ctl::SXFollow, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {ctl::SXTransformFactor, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {ctl::SXTransformOffset, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {ctl::SXChannelStiffness, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {ctl::SYController, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {ctl::SYLimits, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {ctl::SYLimitMin, "MiniFloatControl", 115, 414, 20, 0, kNone, 0, 100},
    {ctl::SYLimitMax, "MiniFloatControl", 265, 414, 20, 0, kNone, 0, 100},
    {ctl::SYFollow, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {ctl::SYTransformFactor, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {ctl::SYTransformOffset, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {ctl::SYChannelStiffness, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {ctl::SZController, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {ctl::SZLimits, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {ctl::SZLimitMin, "MiniFloatControl", 115, 534, 20, 0, kNone, 0, 100},
    {ctl::SZLimitMax, "MiniFloatControl", 265, 534, 20, 0, kNone, 0, 100},
    {ctl::SZFollow, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {ctl::SZTransformFactor, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {ctl::SZTransformOffset, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {ctl::SZChannelStiffness, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
};

} // namespace

// Uses the position number itself as the index into kPlaces, with no search and no check of the
// row's own position member. This works only while the rows stand in the order of the position
// numbers with none left out: Pages is position 5 and must stay the sixth row. A row inserted
// elsewhere would give the controls after it the type and place of their neighbours.
const PropertyControlPlace &propertyControlPlace(ControlPosition position) {
    // The range test comes before the conversion to an index, so a position outside the table
    // yields row 0, with a null type and zero sizes. The caller gets a valid reference either way,
    // and rowOf tests the type for null before it compares its name.
    return kPlaces[isControlPosition(position) ? toInt(position) : 0];
}

// Derives the page from where the position falls in the numbering. Each range includes both its
// ends, and the ranges do not overlap, so the order of the tests does not matter. A new position
// at the edge of a range needs the bound moved here; otherwise it gets -1, and showRange, which is
// asked for pages 0 to 3, neither draws nor erases it.
int pageOfControl(ControlPosition position) {
    // Positions 9 to 12, at y 70 to 130. The other pages reuse the same area below the tabs,
    // BoneType for example also starting at y 70, so a wrong page number would put two controls on
    // top of each other.
    if (position >= ctl::BonesFromObject && position <= ctl::LimitBoneNum)
        return 0;
    // Positions 13 to 46. The range takes in helpers such as WeightMapChooser at 16 and
    // InitialPositionItemArrow at 43, which fill the text field beside them and so must appear and
    // vanish together with it.
    if (position >= ctl::BoneType && position <= ctl::InitialPositionItemColor)
        return 1;
    // Positions 47 to 84. The target, pole and goal blocks have the same seven controls in the
    // same order, at 49 to 55, 56 to 62 and 65 to 71, and the single controls between them belong
    // to this page too, so one range is enough.
    if (position >= ctl::ParentItem && position <= ctl::FullTimeIK)
        return 2;
    // This page needs three tests because its controls are not numbered in one run: 85 to 90, then
    // the group chooser at 6, then 91 to 191. The chooser's number lies among those of the
    // controls shown on every page, so without its own test it would get -1.
    if ((position >= ctl::PathLookAhead && position <= ctl::SameAsItemPreset) ||
        position == ctl::ChannelGroups ||
        (position >= ctl::PositionItemWorld && position <= ctl::SZChannelStiffness))
        return kChannelPage;
    // Reached by 1 to 5, 7 and 8, and by position 0 or a number outside the table. SelectionList,
    // for example, is 8, just below the first range. No page switch asks for page -1, so these
    // controls stay as they are when the page changes.
    return -1;
}

// The three groups share one area of the page: PositionItem, RotationItem and ScaleItem are all at
// x 115, y 174. The result tells showRange which of them to draw. The bounds depend on the
// numbering just as those of pageOfControl do, and together they must cover the same run, 91 to
// 191, without a gap.
int channelGroupOfControl(ControlPosition position) {
    // Positions 91 to 124: ten controls for the item as a whole, then eight for each of the X, Y
    // and Z channels, which makes 10 + 3 * 8 = 34.
    if (position >= ctl::PositionItemWorld && position <= ctl::ZChannelStiffness)
        return 0;
    // Positions 125 to 158, numbered in the same pattern as the first group: YLimitMin at 111 and
    // PLimitMin at 145 both lie 20 after the start of their group. The limits differ in type,
    // being angle controls with a range up to 360.
    if (position >= ctl::RotationItemWorld && position <= ctl::BChannelStiffness)
        return 1;
    // Positions 159 to 191, which is 33 and not 34, because this group has no World check box and
    // starts with ScaleItem itself. An offset taken from another group is therefore one too large
    // here: HController lies 10 after the start of its group, SXController 9.
    if (position >= ctl::ScaleItem && position <= ctl::SZChannelStiffness)
        return 2;
    // Also the answer for controls on the channel page that belong to no group: 85 to 90 and the
    // group chooser at 6. switchPropertyPage asks for group -1, so 85 to 90 are drawn whichever
    // group is chosen.
    return -1;
}

// The order of creation differs from the numbering, so it is put together from runs of positions.
// buildPanel walks this array to create the controls but stores each one under its position, so a
// change here alters the order in which the host receives them and not how they are found
// afterwards.
const std::array<ControlPosition, kControlCount - 1> &propertyControlOrder() {
    // The lambda is called on the spot and fills the array at the first call; later calls return
    // the same array. Since it is static, the reference handed out stays valid after the function
    // returns.
    static const std::array<ControlPosition, kControlCount - 1> order = [] {
        // One slot for each position except the unused 0, so 191 slots for 192 positions.
        std::array<ControlPosition, kControlCount - 1> o{};
        std::size_t n = 0;
        // Appends a run with both ends included, so a single control is given as the same position
        // twice. o[n++] has no bounds check: the seven runs must add up to the array's length, 2 +
        // 1 + 79 + 1 + 101 + 3 + 4 = 191. A run that is widened or repeated without a larger
        // kControlCount would write past the end.
        auto add = [&](ControlPosition from, ControlPosition to) {
            for (int p = toInt(from); p <= toInt(to); ++p)
                o[n++] = ControlPosition{p};
        };
        add(ctl::NameField, ctl::SelectionList);
        add(ctl::Pages, ctl::Pages);
        // Positions 9 to 87: the first three pages, followed by the three Path fields at the top
        // of the channel page.
        add(ctl::BonesFromObject, ctl::PathReliableDistance);
        // The group chooser, numbered 6, is held back until just before the controls of the groups
        // it switches between.
        add(ctl::ChannelGroups, ctl::ChannelGroups);
        add(ctl::PositionItemWorld, ctl::SZChannelStiffness);
        // Positions 88 to 90 come after the channels although their numbers come before them. The
        // run above starts at 91, so none is created twice.
        add(ctl::KeyFramePreset, ctl::SameAsItemPreset);
        // The bottom row comes last, the border at y 660 to 690 first and then the three buttons
        // at y 665 inside it.
        add(ctl::Border, ctl::Sync);
        return o;
    }();
    return order;
}
