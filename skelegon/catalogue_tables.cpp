// The catalogue's constant tables and the lookups over them. Every row is part of the stored
// format: the Modeler tools write tags by these rows and the Layout builder reads them back.
#include <iterator>

#include "skelegon/catalogue.h"

namespace {

constexpr PropertyKind None = PropertyKind::None, Int = PropertyKind::Int, Float = PropertyKind::Float,
                       Text = PropertyKind::Text, Colour = PropertyKind::Colour;
constexpr ValueDomain AnyText = ValueDomain::AnyText, ItemName = ValueDomain::ItemName,
                      WeightMapName = ValueDomain::WeightMapName, Popup = ValueDomain::Popup,
                      OnOff = ValueDomain::OnOff, Slider = ValueDomain::Slider,
                      Percent = ValueDomain::Percent, Number = ValueDomain::Number,
                      Distance = ValueDomain::Distance, Angle = ValueDomain::Angle;
constexpr int FalloffTypes = int(ChoiceListNumber::FalloffTypes),
              BoneCalcModes = int(ChoiceListNumber::BoneCalcModes),
              BoneTypes = int(ChoiceListNumber::BoneTypes),
              GoalObjectives = int(ChoiceListNumber::GoalObjectives), OffOn = int(ChoiceListNumber::OffOn),
              IKInitialStates = int(ChoiceListNumber::IKInitialStates),
              SoftIKModes = int(ChoiceListNumber::SoftIKModes),
              SoftIKDistanceTypes = int(ChoiceListNumber::SoftIKDistanceTypes),
              BlendMethods = int(ChoiceListNumber::BlendMethods),
              Controllers = int(ChoiceListNumber::Controllers), Channels = int(ChoiceListNumber::Channels),
              Colours = int(ChoiceListNumber::Colours),
              RotationOrders = int(ChoiceListNumber::RotationOrders);

// ---- The slots in use -------------------------------------------------------------------------
// Index, name, kind, default text, control, English label, Japanese label, value domain.
// The odd defaults are the format's own: 37 "100.0", 60 "0", 70 "10" and 120 "0" are not
// written with six decimals, and 84, 120 and 121 differ from their sister rows.
constexpr PropertyRow kRows[] = {
    {6, "SkelegonName", Text, "", 7, "Skelegon", "スケルゴン", AnyText},
    {12, "BonesFromObject", Text, "", 9, "Use Bones From Object", "別オブジェクトを使用", ItemName},
    {13, "FalloffType", Int, "4", 10, "Falloff Type", "フォールオフ種", Popup, FalloffTypes},
    {16, "BoneCalc", Int, "2", 11, "Bone Calc", "ボーン処理", Popup, BoneCalcModes},
    {17, "LimitBoneNum", Int, "4", 12, "Limit Bone Num", "制限ボーンの数", Slider},
    {26, "BoneType", Int, "0", 13, "Bone Type", "ボーン種", Popup, BoneTypes},
    {27, "BoneActive", Int, "1", 14, "Bone Active", "ボーン有効", OnOff},
    {28, "BoneWeightMap", Text, "", 15, "Bone Weight Map", "ボーンウェイトマップ", WeightMapName},
    {29, "UseWeightMapOnly", Int, "0", 18, "Use Weight Map Only", "ウェイトのみ使用", OnOff},
    {30, "WeightNormalization", Int, "0", 19, "Weight Normalization", "ウェイト正規化", OnOff},
    {31, "Strength", Float, "100.000000", 20, "Strength", "強さ", Percent},
    {32, "MultiplyByRestLength", Int, "1", 21, "Multiply Strength by Rest Length", "固定長の強さで乗算",
     OnOff},
    {33, "LimitedRange", Int, "0", 22, "Limited Range", "影響範囲限定", OnOff},
    {34, "LimitedRangeMin", Float, "0.000000", 23, "Min", "開始", Distance},
    {35, "LimitedRangeMax", Float, "1.000000", 24, "Max", "終了", Distance},
    {36, "JointComp", Int, "0", 25, "Joint Compensation", "接合部補正", OnOff},
    {37, "JointCompAmount", Float, "100.0", 26, "", "", Percent},
    {38, "JointCompParent", Int, "0", 27, "Joint Comp for Parent", "接合部補正(親)", OnOff},
    {39, "JointCompParentAmount", Float, "100.000000", 28, "", "", Percent},
    {40, "MuscleFlex", Int, "0", 29, "Muscle Flexing", "筋肉の発生", OnOff},
    {41, "MuscleFlexAmount", Float, "100.000000", 30, "", "", Percent},
    {42, "MuscleFlexParent", Int, "0", 31, "Parental Muscle Flexing", "筋肉の発生(親)", OnOff},
    {43, "MuscleFlexParentAmount", Float, "100.000000", 32, "", "", Percent},
    {44, "MuscleBulge", Int, "0", 33, "Muscle Bulge", "筋肉の隆起", OnOff},
    {45, "MuscleBulgeAmount", Float, "100.000000", 34, "", "", Percent},
    {46, "MuscleBulgeParent", Int, "0", 35, "Parent Muscle Bulge", "筋肉の隆起(親)", OnOff},
    {47, "MuscleBulgeParentAmount", Float, "100.000000", 36, "", "", Percent},
    {48, "Twist", Int, "0", 37, "Twist", "ツイスト", OnOff},
    {49, "TwistAmount", Float, "100.000000", 38, "", "", Percent},
    {50, "BoneIconSize", Float, "100.000000", 39, "Bone Icon Size", "ボーンアイコンサイズ", Percent},
    {51, "ParentItem", Text, "", 47, "Parent Item", "親アイテム", ItemName},
    {52, "TargetItem", Text, "", 49, "Target Item", "目標アイテム", ItemName},
    {53, "PoleItem", Text, "", 56, "Pole Item", "極ベクトルアイテム", ItemName},
    {54, "UnaffectedByIK", Int, "0", 64, "Unaffected by IK of Descendants", "子孫のIK効果を及ぼさない",
     OnOff},
    {55, "GoalItem", Text, "", 65, "Goal Object", "ゴールオブジェクト", ItemName},
    {56, "GoalObjective", Int, "0", 72, "Objective", "オブジェクティブ", Popup, GoalObjectives},
    {57, "IKInitialState", Int, "0", 73, "", "", Popup, IKInitialStates},
    {58, "IKInitialStateFrame", Int, "0", 74, "Frame", "フレーム", Slider},
    {59, "UseIKChain", Int, "1", 75, "Chain", "チェーン", OnOff},
    {60, "IKFKBlending", Float, "0", 76, "IK/FK Blending", "IK/FKブレンディグ", Percent},
    {61, "GoalStrength", Float, "1.000000", 77, "Goal Strength", "ゴールの強さ", Number},
    {62, "SoftIK", Int, "0", 78, "Soft IK", "ソフトIK", Popup, SoftIKModes},
    {63, "SoftIKDistanceType", Int, "0", 79, "Distance Type", "距離タイプ", Popup, SoftIKDistanceTypes},
    {64, "SoftIKMin", Float, "25.000000", 80, "Min", "最小", Percent},
    {65, "SoftIKMax", Float, "75.000000", 81, "Max", "最大", Percent},
    {66, "MatchGoalOrientation", Int, "0", 82, "Match Goal Orientation", "ゴール回転と同期", OnOff},
    {67, "KeepGoalInReach", Int, "0", 83, "Keep Goal In Reach", "ゴールを接着", OnOff},
    {68, "FullTimeIK", Int, "1", 84, "Full-time IK", "フルタイムIK", OnOff},
    {69, "PathLookAhead", Float, "0.033000", 85, "Align to Path Look-ahead", "パス進行方向に向く", Number},
    {70, "PathMaxSteps", Float, "10", 86, "Max Steps", "最大ステップ", Number},
    {71, "PathReliableDistance", Float, "0.001000", 87, "Reliable Distance", "距離確定", Distance},
    {72, "PositionItemWorld", Int, "0", 91, "World", "ワールド", OnOff},
    {73, "PositionItem", Text, "", 92, "Position Item", "位置アイテム", ItemName},
    {74, "PositionItemBlendMethod", Int, "0", 99, "", "", Popup, BlendMethods},
    {75, "PositionItemBlend", Float, "100.000000", 100, "", "", Percent},
    {76, "XController", Int, "0", 101, "X Position Controller", "X位置制御", Popup, Controllers},
    {77, "XLimits", Int, "0", 102, "X Pos Limits", "X位置制限", OnOff},
    {78, "XLimitMin", Float, "-1.000000", 103, "Min", "最小", Number},
    {79, "XLimitMax", Float, "1.000000", 104, "Max", "最大", Number},
    {80, "XChannelStiffness", Float, "1.000000", 108, "X Position Stiffness", "X位置粘性", Number},
    {81, "YController", Int, "0", 109, "Y Position Controller", "Y位置制御", Popup, Controllers},
    {82, "YLimits", Int, "0", 110, "Y Pos Limits", "Y位置制限", OnOff},
    {83, "YLimitMin", Float, "-1.000000", 111, "Min", "最小", Number},
    {84, "YLimitMax", Float, "0.000000", 112, "Max", "最大", Number},
    {85, "YChannelStiffness", Float, "1.000000", 116, "Y Position Stiffness", "Y位置粘性", Number},
    {86, "ZController", Int, "0", 117, "Z Position Controller", "Z位置制御", Popup, Controllers},
    {87, "ZLimits", Int, "0", 118, "Z Pos Limits", "Z位置制限", OnOff},
    {88, "ZLimitMin", Float, "-1.000000", 119, "Min", "最小", Number},
    {89, "ZLimitMax", Float, "1.000000", 120, "Max", "最大", Number},
    {90, "ZChannelStiffness", Float, "1.000000", 124, "Z Position Stiffness", "Z位置粘性", Number},
    {91, "RotationItemWorld", Int, "0", 125, "World", "ワールド", OnOff},
    {92, "RotationItem", Text, "", 126, "Rotation Item", "回転アイテム", ItemName},
    {93, "RotationItemBlendMethod", Int, "0", 133, "", "", Popup, BlendMethods},
    {94, "RotationItemBlend", Float, "100.000000", 134, "", "", Percent},
    {95, "HController", Int, "0", 135, "Heading Controller", "ヘディング制御", Popup, Controllers},
    {96, "HLimits", Int, "0", 136, "Heading Limits", "ヘディング制限", OnOff},
    {97, "HLimitMin", Float, "-3.141592", 137, "Min", "最小", Angle},
    {98, "HLimitMax", Float, "3.141592", 138, "Max", "最大", Angle},
    {99, "HChannelStiffness", Float, "1.000000", 142, "Heading Stiffness", "ヘディング粘性", Number},
    {100, "PController", Int, "0", 143, "Pitch Controller", "ピッチ制御", Popup, Controllers},
    {101, "PLimits", Int, "0", 144, "Pitch Limits", "ピッチ制限", OnOff},
    {102, "PLimitMin", Float, "-3.141592", 145, "Min", "最小", Angle},
    {103, "PLimitMax", Float, "3.141592", 146, "Max", "最大", Angle},
    {104, "PChannelStiffness", Float, "1.000000", 150, "Pitch Stiffness", "ピッチ粘性", Number},
    {105, "BController", Int, "0", 151, "Bank Controller", "バンク制御", Popup, Controllers},
    {106, "BLimits", Int, "0", 152, "Bank Limits", "バンク制限", OnOff},
    {107, "BLimitMin", Float, "-3.141592", 153, "Min", "最小", Angle},
    {108, "BLimitMax", Float, "3.141592", 154, "Max", "最大", Angle},
    {109, "BChannelStiffness", Float, "1.000000", 158, "Bank Stiffness", "バンク粘性", Number},
    {110, "ScaleItem", Text, "", 159, "Scale Item", "スケールアイテム", ItemName},
    {111, "ScaleItemBlendMethod", Int, "0", 166, "", "", Popup, BlendMethods},
    {112, "ScaleItemBlend", Float, "100.000000", 167, "", "", Percent},
    {113, "SXController", Int, "0", 168, "X Scale Controller", "Xスケール制御", Popup, Controllers},
    {114, "SXLimits", Int, "0", 169, "X Scale Limits", "Xスケール制限", OnOff},
    {115, "SXLimitMin", Float, "0.000000", 170, "Min", "最小", Number},
    {116, "SXLimitMax", Float, "1.000000", 171, "Max", "最大", Number},
    {117, "SXChannelStiffness", Float, "1.000000", 175, "X Scale Stiffness", "Xスケール粘性", Number},
    {118, "SYController", Int, "0", 176, "Y Scale Controller", "Yスケール制御", Popup, Controllers},
    {119, "SYLimits", Int, "0", 177, "Y Scale Limits", "Yスケール制限", OnOff},
    {120, "SYLimitMin", Float, "0", 178, "Min", "最小", Number},
    {121, "SYLimitMax", Float, "0.000000", 179, "Max", "最大", Number},
    {122, "SYChannelStiffness", Float, "1.000000", 183, "Y Scale Stiffness", "Yスケール粘性", Number},
    {123, "SZController", Int, "0", 184, "Z Scale Controller", "Zスケール制御", Popup, Controllers},
    {124, "SZLimits", Int, "0", 185, "Z Scale Limits", "Zスケール制限", OnOff},
    {125, "SZLimitMin", Float, "0.000000", 186, "Min", "最小", Number},
    {126, "SZLimitMax", Float, "1.000000", 187, "Max", "最大", Number},
    {127, "SZChannelStiffness", Float, "1.000000", 191, "Z Scale Stiffness", "Zスケール粘性", Number},
    {128, "BoneVisibility", Int, "1", 40, "Visibility", "表示", Popup, OffOn},
    {129, "BoneColor", Colour, "Modeler", 41, "Color", "色", Popup, Colours},
    {130, "TargetItemParent", Text, "", 54, "Target Item Parent", "目標アイテム親", ItemName},
    {131, "PoleItemParent", Text, "", 61, "Pole Item Parent", "極ベクトルアイテム親", ItemName},
    {132, "GoalItemParent", Text, "", 70, "Goal Object Parent", "ゴールオブジェクト親", ItemName},
    {133, "PositionItemParent", Text, "", 97, "Position Item Parent", "位置アイテム親", ItemName},
    {134, "RotationItemParent", Text, "", 131, "Rotation Item Parent", "回転アイテム親", ItemName},
    {135, "ScaleItemParent", Text, "", 164, "Scale Item Parent", "スケールアイテム親", ItemName},
    {136, "TargetItemShape", Int, "0", 51, "Shp", "Shp", OnOff},
    {137, "PoleItemShape", Int, "0", 58, "Shp", "Shp", OnOff},
    {138, "GoalItemShape", Int, "0", 67, "Shp", "Shp", OnOff},
    {139, "PositionItemShape", Int, "0", 94, "Shp", "Shp", OnOff},
    {140, "RotationItemShape", Int, "0", 128, "Shp", "Shp", OnOff},
    {141, "ScaleItemShape", Int, "0", 161, "Shp", "Shp", OnOff},
    {142, "InitialPositionItem", Text, "", 42, "Initial Position Item", "初期位置アイテム", ItemName},
    {143, "InitialPositionItemShape", Int, "0", 44, "Shp", "Shp", OnOff},
    {144, "InitialPositionItemParent", Text, "", kNoControl, "", "", ItemName},
    {145, "TargetItemVisibility", Int, "1", 52, "Visibility", "表示", Popup, OffOn},
    {146, "PoleItemVisibility", Int, "1", 59, "Visibility", "表示", Popup, OffOn},
    {147, "GoalItemVisibility", Int, "1", 68, "Visibility", "表示", Popup, OffOn},
    {148, "PositionItemVisibility", Int, "1", 95, "Visibility", "表示", Popup, OffOn},
    {149, "RotationItemVisibility", Int, "1", 129, "Visibility", "表示", Popup, OffOn},
    {150, "ScaleItemVisibility", Int, "1", 162, "Visibility", "表示", Popup, OffOn},
    {151, "InitialPositionItemVisibility", Int, "1", 45, "Visibility", "表示", Popup, OffOn},
    {152, "TargetItemColor", Colour, "Modeler", 53, "Color", "色", Popup, Colours},
    {153, "PoleItemColor", Colour, "Modeler", 60, "Color", "色", Popup, Colours},
    {154, "GoalItemColor", Colour, "Modeler", 69, "Color", "色", Popup, Colours},
    {155, "PositionItemColor", Colour, "Modeler", 96, "Color", "色", Popup, Colours},
    {156, "RotationItemColor", Colour, "Modeler", 130, "Color", "色", Popup, Colours},
    {157, "ScaleItemColor", Colour, "Modeler", 163, "Color", "色", Popup, Colours},
    {158, "InitialPositionItemColor", Colour, "Modeler", 46, "Color", "色", Popup, Colours},
    {159, "XFollow", Int, "0", 105, "Follow", "追跡", Popup, Channels},
    {160, "XTransformFactor", Float, "1.000000", 106, "x/+", "x/+", Number},
    {161, "XTransformOffset", Float, "0.000000", 107, "", "", Number},
    {162, "YFollow", Int, "1", 113, "Follow", "追跡", Popup, Channels},
    {163, "YTransformFactor", Float, "1.000000", 114, "x/+", "x/+", Number},
    {164, "YTransformOffset", Float, "0.000000", 115, "", "", Number},
    {165, "ZFollow", Int, "2", 121, "Follow", "追跡", Popup, Channels},
    {166, "ZTransformFactor", Float, "1.000000", 122, "x/+", "x/+", Number},
    {167, "ZTransformOffset", Float, "0.000000", 123, "", "", Number},
    {168, "HFollow", Int, "3", 139, "Follow", "追跡", Popup, Channels},
    {169, "HTransformFactor", Float, "1.000000", 140, "x/+", "x/+", Number},
    {170, "HTransformOffset", Float, "0.000000", 141, "", "", Number},
    {171, "PFollow", Int, "4", 147, "Follow", "追跡", Popup, Channels},
    {172, "PTransformFactor", Float, "1.000000", 148, "x/+", "x/+", Number},
    {173, "PTransformOffset", Float, "0.000000", 149, "", "", Number},
    {174, "BFollow", Int, "5", 155, "Follow", "追跡", Popup, Channels},
    {175, "BTransformFactor", Float, "1.000000", 156, "x/+", "x/+", Number},
    {176, "BTransformOffset", Float, "0.000000", 157, "", "", Number},
    {177, "SXFollow", Int, "6", 172, "Follow", "追跡", Popup, Channels},
    {178, "SXTransformFactor", Float, "1.000000", 173, "x/+", "x/+", Number},
    {179, "SXTransformOffset", Float, "0.000000", 174, "", "", Number},
    {180, "SYFollow", Int, "7", 180, "Follow", "追跡", Popup, Channels},
    {181, "SYTransformFactor", Float, "1.000000", 181, "x/+", "x/+", Number},
    {182, "SYTransformOffset", Float, "0.000000", 182, "", "", Number},
    {183, "SZFollow", Int, "8", 188, "Follow", "追跡", Popup, Channels},
    {184, "SZTransformFactor", Float, "1.000000", 189, "x/+", "x/+", Number},
    {185, "SZTransformOffset", Float, "0.000000", 190, "", "", Number},
    {186, "RotationOrder", Int, "3", 63, "Rotation Order", "回転順序", Popup, RotationOrders},
};
static_assert(std::size(kRows) == kPropertiesInUse);

// The reserved slots: no control shows them and nothing reads them.
struct ReservedSlot {
    PropertyIndex index;
    const char *defaultText;
};
constexpr ReservedSlot kReserved[] = {
    {0, ""},  {1, ""},  {2, ""},  {3, ""},  {4, ""},   {5, ""},   {7, ""},
    {8, ""},  {9, ""},  {10, ""}, {11, ""}, {14, "0"}, {15, "0"}, {18, ""},
    {19, ""}, {20, ""}, {21, ""}, {22, ""}, {23, ""},  {24, ""},  {25, ""},
};

// Where each slot's row is: its place in kRows, or -1 - its place in kReserved.
constexpr std::array<int, kPropertyCount> kSlots = [] {
    std::array<int, kPropertyCount> slots{};
    for (int &s : slots)
        s = kPropertyCount; // not yet seen
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        slots[kRows[i].index] = int(i);
    for (std::size_t i = 0; i < std::size(kReserved); ++i)
        slots[kReserved[i].index] = -1 - int(i);
    return slots;
}();

constexpr bool rowsInOrderAndEverySlotOnce() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].index >= kRows[i].index)
            return false;
    for (std::size_t i = 1; i < std::size(kReserved); ++i)
        if (kReserved[i - 1].index >= kReserved[i].index)
            return false;
    for (int s : kSlots)
        if (s == kPropertyCount)
            return false;
    return std::size(kRows) + std::size(kReserved) == kPropertyCount;
}
static_assert(rowsInOrderAndEverySlotOnce());

// ---- The control table ------------------------------------------------------------------------
// Position, kind, property. Position 7, the name field, has a handler of its own.
struct ControlEntry {
    ControlPosition position;
    PropertyKind kind;
    PropertyIndex property;
};
constexpr ControlEntry kControls[] = {
    {0, None, kNoProperty},   // no control
    {1, None, kNoProperty},   // BorderControl
    {2, None, kNoProperty},   // ButtonControl
    {3, None, kNoProperty},   // ButtonControl
    {4, None, kNoProperty},   // ButtonControl
    {5, None, kNoProperty},   // TabChoiceControl
    {6, None, kNoProperty},   // TabChoiceControl
    {7, None, kNoProperty},   // EditControl
    {8, None, kNoProperty},   // CustomPopupControl
    {9, Text, 12},            // EditControl
    {10, Int, 13},            // PopupControl
    {11, Int, 16},            // PopupControl
    {12, Int, 17},            // MiniSliderControl
    {13, Int, 26},            // PopupControl
    {14, Int, 27},            // BoolControl
    {15, Text, 28},           // EditControl
    {16, None, kNoProperty},  // CustomPopupControl
    {17, None, kNoProperty},  // ButtonControl
    {18, Int, 29},            // BoolControl
    {19, Int, 30},            // BoolControl
    {20, Float, 31},          // PercentControl
    {21, Int, 32},            // BoolControl
    {22, Int, 33},            // BoolControl
    {23, Float, 34},          // MiniDistanceControl
    {24, Float, 35},          // MiniDistanceControl
    {25, Int, 36},            // BoolControl
    {26, Float, 37},          // PercentControl
    {27, Int, 38},            // BoolControl
    {28, Float, 39},          // PercentControl
    {29, Int, 40},            // BoolControl
    {30, Float, 41},          // PercentControl
    {31, Int, 42},            // BoolControl
    {32, Float, 43},          // PercentControl
    {33, Int, 44},            // BoolControl
    {34, Float, 45},          // PercentControl
    {35, Int, 46},            // BoolControl
    {36, Float, 47},          // PercentControl
    {37, Int, 48},            // BoolControl
    {38, Float, 49},          // PercentControl
    {39, Float, 50},          // PercentControl
    {40, Int, 128},           // PopupControl
    {41, Colour, 129},        // PopupControl
    {42, Text, 142},          // EditControl
    {43, None, kNoProperty},  // ButtonControl
    {44, Int, 143},           // BoolButtonControl
    {45, Int, 151},           // PopupControl
    {46, Colour, 158},        // PopupControl
    {47, Text, 51},           // EditControl
    {48, None, kNoProperty},  // CustomPopupControl
    {49, Text, 52},           // EditControl
    {50, None, kNoProperty},  // ButtonControl
    {51, Int, 136},           // BoolButtonControl
    {52, Int, 145},           // PopupControl
    {53, Colour, 152},        // PopupControl
    {54, Text, 130},          // EditControl
    {55, None, kNoProperty},  // CustomPopupControl
    {56, Text, 53},           // EditControl
    {57, None, kNoProperty},  // ButtonControl
    {58, Int, 137},           // BoolButtonControl
    {59, Int, 146},           // PopupControl
    {60, Colour, 153},        // PopupControl
    {61, Text, 131},          // EditControl
    {62, None, kNoProperty},  // CustomPopupControl
    {63, Int, 186},           // PopupControl
    {64, Int, 54},            // BoolControl
    {65, Text, 55},           // EditControl
    {66, None, kNoProperty},  // ButtonControl
    {67, Int, 138},           // BoolButtonControl
    {68, Int, 147},           // PopupControl
    {69, Colour, 154},        // PopupControl
    {70, Text, 132},          // EditControl
    {71, None, kNoProperty},  // CustomPopupControl
    {72, Int, 56},            // PopupControl
    {73, Int, 57},            // PopupControl
    {74, Int, 58},            // MiniSliderControl
    {75, Int, 59},            // BoolControl
    {76, Float, 60},          // PercentControl
    {77, Float, 61},          // MiniFloatControl
    {78, Int, 62},            // PopupControl
    {79, Int, 63},            // PopupControl
    {80, Float, 64},          // PercentControl
    {81, Float, 65},          // PercentControl
    {82, Int, 66},            // BoolControl
    {83, Int, 67},            // BoolControl
    {84, Int, 68},            // BoolControl
    {85, Float, 69},          // MiniFloatControl
    {86, Float, 70},          // MiniFloatControl
    {87, Float, 71},          // MiniDistanceControl
    {88, None, kNoProperty},  // ButtonControl
    {89, None, kNoProperty},  // ButtonControl
    {90, None, kNoProperty},  // ButtonControl
    {91, Int, 72},            // BoolControl
    {92, Text, 73},           // EditControl
    {93, None, kNoProperty},  // ButtonControl
    {94, Int, 139},           // BoolButtonControl
    {95, Int, 148},           // PopupControl
    {96, Colour, 155},        // PopupControl
    {97, Text, 133},          // EditControl
    {98, None, kNoProperty},  // CustomPopupControl
    {99, Int, 74},            // PopupControl
    {100, Float, 75},         // PercentControl
    {101, Int, 76},           // PopupControl
    {102, Int, 77},           // BoolControl
    {103, Float, 78},         // MiniFloatControl
    {104, Float, 79},         // MiniFloatControl
    {105, Int, 159},          // PopupControl
    {106, Float, 160},        // MiniFloatControl
    {107, Float, 161},        // MiniFloatControl
    {108, Float, 80},         // MiniFloatControl
    {109, Int, 81},           // PopupControl
    {110, Int, 82},           // BoolControl
    {111, Float, 83},         // MiniFloatControl
    {112, Float, 84},         // MiniFloatControl
    {113, Int, 162},          // PopupControl
    {114, Float, 163},        // MiniFloatControl
    {115, Float, 164},        // MiniFloatControl
    {116, Float, 85},         // MiniFloatControl
    {117, Int, 86},           // PopupControl
    {118, Int, 87},           // BoolControl
    {119, Float, 88},         // MiniFloatControl
    {120, Float, 89},         // MiniFloatControl
    {121, Int, 165},          // PopupControl
    {122, Float, 166},        // MiniFloatControl
    {123, Float, 167},        // MiniFloatControl
    {124, Float, 90},         // MiniFloatControl
    {125, Int, 91},           // BoolControl
    {126, Text, 92},          // EditControl
    {127, None, kNoProperty}, // ButtonControl
    {128, Int, 140},          // BoolButtonControl
    {129, Int, 149},          // PopupControl
    {130, Colour, 156},       // PopupControl
    {131, Text, 134},         // EditControl
    {132, None, kNoProperty}, // CustomPopupControl
    {133, Int, 93},           // PopupControl
    {134, Float, 94},         // PercentControl
    {135, Int, 95},           // PopupControl
    {136, Int, 96},           // BoolControl
    {137, Float, 97},         // AngleControl
    {138, Float, 98},         // AngleControl
    {139, Int, 168},          // PopupControl
    {140, Float, 169},        // MiniFloatControl
    {141, Float, 170},        // MiniFloatControl
    {142, Float, 99},         // MiniFloatControl
    {143, Int, 100},          // PopupControl
    {144, Int, 101},          // BoolControl
    {145, Float, 102},        // AngleControl
    {146, Float, 103},        // AngleControl
    {147, Int, 171},          // PopupControl
    {148, Float, 172},        // MiniFloatControl
    {149, Float, 173},        // MiniFloatControl
    {150, Float, 104},        // MiniFloatControl
    {151, Int, 105},          // PopupControl
    {152, Int, 106},          // BoolControl
    {153, Float, 107},        // AngleControl
    {154, Float, 108},        // AngleControl
    {155, Int, 174},          // PopupControl
    {156, Float, 175},        // MiniFloatControl
    {157, Float, 176},        // MiniFloatControl
    {158, Float, 109},        // MiniFloatControl
    {159, Text, 110},         // EditControl
    {160, None, kNoProperty}, // ButtonControl
    {161, Int, 141},          // BoolButtonControl
    {162, Int, 150},          // PopupControl
    {163, Colour, 157},       // PopupControl
    {164, Text, 135},         // EditControl
    {165, None, kNoProperty}, // CustomPopupControl
    {166, Int, 111},          // PopupControl
    {167, Float, 112},        // PercentControl
    {168, Int, 113},          // PopupControl
    {169, Int, 114},          // BoolControl
    {170, Float, 115},        // MiniFloatControl
    {171, Float, 116},        // MiniFloatControl
    {172, Int, 177},          // PopupControl
    {173, Float, 178},        // MiniFloatControl
    {174, Float, 179},        // MiniFloatControl
    {175, Float, 117},        // MiniFloatControl
    {176, Int, 118},          // PopupControl
    {177, Int, 119},          // BoolControl
    {178, Float, 120},        // MiniFloatControl
    {179, Float, 121},        // MiniFloatControl
    {180, Int, 180},          // PopupControl
    {181, Float, 181},        // MiniFloatControl
    {182, Float, 182},        // MiniFloatControl
    {183, Float, 122},        // MiniFloatControl
    {184, Int, 123},          // PopupControl
    {185, Int, 124},          // BoolControl
    {186, Float, 125},        // MiniFloatControl
    {187, Float, 126},        // MiniFloatControl
    {188, Int, 183},          // PopupControl
    {189, Float, 184},        // MiniFloatControl
    {190, Float, 185},        // MiniFloatControl
    {191, Float, 127},        // MiniFloatControl
};
static_assert(std::size(kControls) == kControlCount);

constexpr bool controlsInPositionOrder() {
    for (std::size_t i = 0; i < std::size(kControls); ++i)
        if (kControls[i].position != int(i))
            return false;
    return true;
}
static_assert(controlsInPositionOrder());

// ---- Labels -----------------------------------------------------------------------------------
// The labels of controls without a property; every other such label is empty. The arrow is a
// host icon escape: the byte 0x03, then the icon.
constexpr const char *kArrow = "\x03(i:MIMG_LEFTARROW)";
struct OtherLabel {
    ControlPosition position;
    const char *en, *ja;
};
constexpr OtherLabel kOtherLabels[] = {
    {2, "Reset", "Reset"}, {3, "ResetAll", "ResetAll"},  {4, "Sync", "Sync"},   {8, "Skelegon", "スケルゴン"},
    {17, kArrow, kArrow},  {43, kArrow, kArrow},         {50, kArrow, kArrow},  {57, kArrow, kArrow},
    {66, kArrow, kArrow},  {88, "KeyFrame", "KeyFrame"}, {89, "IK", "IK"},      {90, "Item", "Item"},
    {93, kArrow, kArrow},  {127, kArrow, kArrow},        {160, kArrow, kArrow},
};

template <bool japanese>
constexpr std::array<const char *, kControlCount> controlLabels() {
    std::array<const char *, kControlCount> labels{};
    for (const char *&label : labels)
        label = "";
    for (const PropertyRow &row : kRows)
        if (row.control != kNoControl)
            labels[row.control] = japanese ? row.labelJa : row.labelEn;
    for (const OtherLabel &other : kOtherLabels)
        labels[other.position] = japanese ? other.ja : other.en;
    return labels;
}
constexpr auto kLabelsEn = controlLabels<false>();
constexpr auto kLabelsJa = controlLabels<true>();

// A label is given either by a row or by kOtherLabels, never by both.
constexpr bool labelsGivenOnce() {
    for (const OtherLabel &other : kOtherLabels)
        for (const PropertyRow &row : kRows)
            if (row.control == other.position)
                return false;
    return true;
}
static_assert(labelsGivenOnce());

// ---- Choice lists -----------------------------------------------------------------------------
// Each list ends in an empty entry that is not shown, and a null after it for hosts that end
// string lists with a null.
constexpr const char *kTabNamesEn[] = {
    "Group", "Bone Property", "IK Option", "Controllers and Limits", "", nullptr,
};
constexpr const char *kTabNamesJa[] = {
    "グループ", "ボーンプロパティ", "IKオプション", "制御と制限", "", nullptr,
};
constexpr const char *kFalloffTypesEn[] = {
    "Inverse Distance",
    "Inverse Distance^2",
    "Inverse Distance^4",
    "Inverse Distance^8",
    "Inverse Distance^16",
    "Inverse Distance^32",
    "Inverse Distance^64",
    "Inverse Distance^128",
    "",
    nullptr,
};
constexpr const char *kFalloffTypesJa[] = {
    "反比例",    "反比例^2",  "反比例^4",   "反比例^8", "反比例^16",
    "反比例^32", "反比例^64", "反比例^128", "",         nullptr,
};
constexpr const char *kBoneCalcModesEn[] = {
    "All Bone", "All Bone(After Morph)", "Fast Bone", "Limited Bone", "", nullptr,
};
constexpr const char *kBoneCalcModesJa[] = {
    "全ボーン", "全ボーン(モーフ後の位置)", "高速ボーン", "制限ボーン", "", nullptr,
};
constexpr const char *kBoneTypesEn[] = {"Z axis", "Joint", "", nullptr};
constexpr const char *kBoneTypesJa[] = {"Z軸", "ジョイント", "", nullptr};
constexpr const char *kGoalObjectivesEn[] = {
    "Go to Goal", "Point at Goal", "YZ Plane through Goal", "", nullptr,
};
constexpr const char *kGoalObjectivesJa[] = {"ゴールへ", "ゴールを注視", "YZ平面へ", "", nullptr};
constexpr const char *kOffOnEn[] = {"Off", "On", "", nullptr};
constexpr const char *kOffOnJa[] = {"オフ", "オン", "", nullptr};
constexpr const char *kIKInitialStatesEn[] = {
    "Base on First Keyframe",
    "Base on Most Recent Keyframe",
    "Base on Current Time",
    "Base on Frame",
    "",
    nullptr,
};
constexpr const char *kIKInitialStatesJa[] = {
    "最初のキーフレームを基準", "最近のキーフレームを基準", "現在の時間を基準", "フレーム基準", "", nullptr,
};
constexpr const char *kSoftIKModesEn[] = {
    "No Soft IK", "Soft IK (exponential)", "Soft IK (linear)", "Soft IK (clamp)", "", nullptr,
};
constexpr const char *kSoftIKModesJa[] = {"なし", "指数", "リニア", "固定", "", nullptr};
constexpr const char *kSoftIKDistanceTypesEn[] = {
    "Chain Chord", "Chain Length", "Given Lengths", "", nullptr,
};
constexpr const char *kSoftIKDistanceTypesJa[] = {"チェーンコード", "チェーン長", "固定", "", nullptr};
constexpr const char *kChannelGroupsEn[] = {"Position", "Rotation", "Scale", "", nullptr};
constexpr const char *kChannelGroupsJa[] = {"位置", "回転", "スケール", "", nullptr};
constexpr const char *kBlendMethodsEn[] = {"Interpolate", "Compensate", "", nullptr};
constexpr const char *kBlendMethodsJa[] = {"補完", "補正", "", nullptr};
constexpr const char *kControllersEn[] = {
    "Key Frames",    "Point at Target", "Align to Velocity", "Inverse Kinematics",
    "Align to Path", "Align to Pole",   "Same as Item",      "",
    nullptr,
};
constexpr const char *kControllersJa[] = {
    "キーフレーム", "目標を注視",       "速度に沿う",     "インバースキネマティクス",
    "パスに沿う",   "極ベクトルに沿う", "アイテムと同じ", "",
    nullptr,
};
constexpr const char *kChannelsEn[] = {"X", "Y", "Z", "H", "P", "B", "SX", "SY", "SZ", "", nullptr};
constexpr const char *kChannelsJa[] = {"X", "Y", "Z", "H", "P", "B", "SX", "SY", "SZ", "", nullptr};
constexpr const char *kRotationOrdersEn[] = {
    "XYZ / PHB", "YZX / HBP", "ZXY / BPH", "YXZ / HPB", "XZY / PBH", "ZYX / BHP", "", nullptr,
};
constexpr const char *kRotationOrdersJa[] = {
    "XYZ / PHB", "YZX / HBP", "ZXY / BPH", "YXZ / HPB", "XZY / PBH", "ZYX / BHP", "", nullptr,
};

// ---- Colours ----------------------------------------------------------------------------------
// Popup texts (the byte 0x03 starts a host icon escape that paints a swatch) and the colour the
// selector paints with, in value order; the stored names are lw::colourNames.
struct ColourRow {
    const char *popupEn;
    const char *popupJa; // null: as in English
    DisplayColour display;
};
constexpr ColourRow kColours[] = {
    {"\x03(i:BLOCK8, 16777216)Black", nullptr, {0, 0, 0}},         // "Black"
    {"\x03(i:BLOCK8, 16809992)Dark Blue", nullptr, {0, 8, 128}},   // "DkBlu"
    {"\x03(i:BLOCK8, 16777312)Dark Green", nullptr, {0, 96, 0}},   // "DkGrn"
    {"\x03(i:BLOCK8, 18903136)Dark Cyan", nullptr, {32, 96, 112}}, // "DkCyn"
    {"\x03(i:BLOCK8, 24117248)Dark Red", nullptr, {112, 0, 0}},    // "DkRed"
    {"\x03(i:BLOCK8, 24145952)Purple", nullptr, {112, 32, 112}},   // "Purple"
    {"\x03(i:BLOCK8, 24117328)Brown", nullptr, {112, 80, 0}},      // "Brown"
    {"\x03(i:BLOCK8, 28356784)Grey", nullptr, {176, 176, 176}},    // "Gray"
    {"\x03(i:BLOCK8, 18935968)Blue", nullptr, {32, 160, 240}},     // "Blue"
    {"\x03(i:BLOCK8, 18882784)Green", nullptr, {32, 224, 32}},     // "Green"
    {"\x03(i:BLOCK8, 23130336)Cyan", nullptr, {96, 224, 240}},     // "Cyan"
    {"\x03(i:BLOCK8, 32514080)Red", nullptr, {240, 32, 32}},       // "Red"
    {"\x03(i:BLOCK8, 32567392)Magenda", nullptr, {240, 96, 240}},  // "Magen"
    {"\x03(i:BLOCK8, 32514240)Orange", nullptr, {240, 192, 32}},   // "Orang"
    {"\x03(i:BLOCK8, 33554431)White", nullptr, {240, 240, 240}},   // "White"
    {"Modeler Setting", "モデラー設定", {255, 255, 255}},          // "Modeler"
};
static_assert(std::size(kColours) == 16);

template <bool japanese>
constexpr std::array<const char *, 18> colourPopupTexts() {
    std::array<const char *, 18> texts{};
    for (std::size_t i = 0; i < std::size(kColours); ++i)
        texts[i] = japanese && kColours[i].popupJa ? kColours[i].popupJa : kColours[i].popupEn;
    texts[16] = "";
    texts[17] = nullptr;
    return texts;
}
constexpr auto kColoursEn = colourPopupTexts<false>();
constexpr auto kColoursJa = colourPopupTexts<true>();

struct ChoiceListTexts {
    const char *name;
    const char *const *en, *const *ja;
    int count;
};

// The count includes the empty entry but not the null.
template <std::size_t N>
constexpr ChoiceListTexts list(const char *name, const char *const (&en)[N], const char *const (&ja)[N]) {
    return {name, en, ja, int(N) - 1};
}
constexpr ChoiceListTexts list(const char *name, const std::array<const char *, 18> &en,
                               const std::array<const char *, 18> &ja) {
    return {name, en.data(), ja.data(), 17};
}

// In the order of ChoiceListNumber.
constexpr ChoiceListTexts kChoiceLists[] = {
    list("TabNames", kTabNamesEn, kTabNamesJa),
    list("FalloffTypes", kFalloffTypesEn, kFalloffTypesJa),
    list("BoneCalcModes", kBoneCalcModesEn, kBoneCalcModesJa),
    list("BoneTypes", kBoneTypesEn, kBoneTypesJa),
    list("GoalObjectives", kGoalObjectivesEn, kGoalObjectivesJa),
    list("OffOn", kOffOnEn, kOffOnJa),
    list("IKInitialStates", kIKInitialStatesEn, kIKInitialStatesJa),
    list("SoftIKModes", kSoftIKModesEn, kSoftIKModesJa),
    list("SoftIKDistanceTypes", kSoftIKDistanceTypesEn, kSoftIKDistanceTypesJa),
    list("ChannelGroups", kChannelGroupsEn, kChannelGroupsJa),
    list("BlendMethods", kBlendMethodsEn, kBlendMethodsJa),
    list("Controllers", kControllersEn, kControllersJa),
    list("Channels", kChannelsEn, kChannelsJa),
    list("Colours", kColoursEn, kColoursJa),
    list("RotationOrders", kRotationOrdersEn, kRotationOrdersJa),
};
static_assert(std::size(kChoiceLists) == kChoiceListCount);

template <bool japanese>
constexpr LocaleLabels localeTexts() {
    LocaleLabels texts{japanese ? kLabelsJa.data() : kLabelsEn.data(), {}};
    for (int i = 0; i < kChoiceListCount; ++i)
        texts.choices[i] = japanese ? kChoiceLists[i].ja : kChoiceLists[i].en;
    return texts;
}
constexpr LocaleLabels kEnglish = localeTexts<false>();
constexpr LocaleLabels kJapanese = localeTexts<true>();

} // namespace

const char *propertyKindName(PropertyKind kind) {
    switch (kind) {
    case PropertyKind::None: return "None";
    case PropertyKind::Int: return "Int";
    case PropertyKind::Float: return "Float";
    case PropertyKind::Text: return "Text";
    case PropertyKind::Colour: return "Colour";
    }
    return "";
}

const PropertyRow *propertyRows(std::size_t &count) {
    count = std::size(kRows);
    return kRows;
}

const PropertyRow *propertyRow(PropertyIndex index) {
    if (index < 0 || index >= kPropertyCount || kSlots[index] < 0)
        return nullptr;
    return &kRows[kSlots[index]];
}

PropertyTagCode plainPropertyTagCode(PropertyIndex index) {
    if (index < 0 || index >= kPropertyCount)
        return kNoTagCode;
    return kPlainTagBase + PropertyTagCode(index);
}

PropertyTagCode propertyTagCode(PropertyIndex index) {
    switch (index) {
    case 6: return kBoneTag;
    case 28: return kWeightMapTag;
    case 129: return kColourTag;
    default: return plainPropertyTagCode(index);
    }
}

const char *propertyDefault(PropertyIndex index) {
    if (index < 0 || index >= kPropertyCount)
        return "";
    const int slot = kSlots[index];
    return slot >= 0 ? kRows[slot].defaultText : kReserved[-1 - slot].defaultText;
}

PropertyKind controlKind(ControlPosition position) {
    return position >= 0 && position < kControlCount ? kControls[position].kind : PropertyKind::None;
}

PropertyIndex propertyOfControl(ControlPosition position) {
    return position >= 0 && position < kControlCount ? kControls[position].property : kNoProperty;
}

const LocaleLabels &localeLabels(Locale locale) { return locale == Locale::Japanese ? kJapanese : kEnglish; }

int choiceCount(int number) {
    return number >= 0 && number < kChoiceListCount ? kChoiceLists[number].count : 0;
}

const char *choiceListName(int number) {
    return number >= 0 && number < kChoiceListCount ? kChoiceLists[number].name : "";
}

DisplayColour displayColour(int value) {
    const int modeler = int(ColourName::Modeler);
    return kColours[value >= 0 && value < int(std::size(kColours)) ? value : modeler].display;
}
