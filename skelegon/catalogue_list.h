// The catalogue's two lists, from which its tables and the names of slots and controls are made.
// Part of the stored format: an index or a text here is what a saved object means.
#pragma once

// The slots, in index order: SLOT(index, name, kind, default text, control, English label,
// Japanese label, value domain, choice list) for the slots in use, RESERVED(index, name, default
// text) for the others. The odd defaults are the format's own: JointCompAmount "100.0",
// IKFKBlending "0", PathMaxSteps "10" and SYLimitMin "0" are not written with six decimals, and
// YLimitMax, SYLimitMin and SYLimitMax differ from their sister rows.
#define SKELEGON_PROPERTY_SLOTS(SLOT, RESERVED)                                                              \
    RESERVED(0, Reserved0, "")                                                                               \
    RESERVED(1, Reserved1, "")                                                                               \
    RESERVED(2, Reserved2, "")                                                                               \
    RESERVED(3, Reserved3, "")                                                                               \
    RESERVED(4, Reserved4, "")                                                                               \
    RESERVED(5, Reserved5, "")                                                                               \
    SLOT(6, SkelegonName, Text, "", NameField, "Skelegon", "スケルゴン", AnyText, NoChoices)                 \
    RESERVED(7, Reserved7, "")                                                                               \
    RESERVED(8, Reserved8, "")                                                                               \
    RESERVED(9, Reserved9, "")                                                                               \
    RESERVED(10, Reserved10, "")                                                                             \
    RESERVED(11, Reserved11, "")                                                                             \
    SLOT(12, BonesFromObject, Text, "", BonesFromObject, "Use Bones From Object", "別オブジェクトを使用",    \
         ItemName, NoChoices)                                                                                \
    SLOT(13, FalloffType, Int, "4", FalloffType, "Falloff Type", "フォールオフ種", Popup, FalloffTypes)      \
    RESERVED(14, Reserved14, "0")                                                                            \
    RESERVED(15, Reserved15, "0")                                                                            \
    SLOT(16, BoneCalc, Int, "2", BoneCalc, "Bone Calc", "ボーン処理", Popup, BoneCalcModes)                  \
    SLOT(17, LimitBoneNum, Int, "4", LimitBoneNum, "Limit Bone Num", "制限ボーンの数", Slider, NoChoices)    \
    RESERVED(18, Reserved18, "")                                                                             \
    RESERVED(19, Reserved19, "")                                                                             \
    RESERVED(20, Reserved20, "")                                                                             \
    RESERVED(21, Reserved21, "")                                                                             \
    RESERVED(22, Reserved22, "")                                                                             \
    RESERVED(23, Reserved23, "")                                                                             \
    RESERVED(24, Reserved24, "")                                                                             \
    RESERVED(25, Reserved25, "")                                                                             \
    SLOT(26, BoneType, Int, "0", BoneType, "Bone Type", "ボーン種", Popup, BoneTypes)                        \
    SLOT(27, BoneActive, Int, "1", BoneActive, "Bone Active", "ボーン有効", OnOff, NoChoices)                \
    SLOT(28, BoneWeightMap, Text, "", BoneWeightMap, "Bone Weight Map", "ボーンウェイトマップ",              \
         WeightMapName, NoChoices)                                                                           \
    SLOT(29, UseWeightMapOnly, Int, "0", UseWeightMapOnly, "Use Weight Map Only", "ウェイトのみ使用", OnOff, \
         NoChoices)                                                                                          \
    SLOT(30, WeightNormalization, Int, "0", WeightNormalization, "Weight Normalization", "ウェイト正規化",   \
         OnOff, NoChoices)                                                                                   \
    SLOT(31, Strength, Float, "100.000000", Strength, "Strength", "強さ", Percent, NoChoices)                \
    SLOT(32, MultiplyByRestLength, Int, "1", MultiplyByRestLength, "Multiply Strength by Rest Length",       \
         "固定長の強さで乗算", OnOff, NoChoices)                                                             \
    SLOT(33, LimitedRange, Int, "0", LimitedRange, "Limited Range", "影響範囲限定", OnOff, NoChoices)        \
    SLOT(34, LimitedRangeMin, Float, "0.000000", LimitedRangeMin, "Min", "開始", Distance, NoChoices)        \
    SLOT(35, LimitedRangeMax, Float, "1.000000", LimitedRangeMax, "Max", "終了", Distance, NoChoices)        \
    SLOT(36, JointComp, Int, "0", JointComp, "Joint Compensation", "接合部補正", OnOff, NoChoices)           \
    SLOT(37, JointCompAmount, Float, "100.0", JointCompAmount, "", "", Percent, NoChoices)                   \
    SLOT(38, JointCompParent, Int, "0", JointCompParent, "Joint Comp for Parent", "接合部補正(親)", OnOff,   \
         NoChoices)                                                                                          \
    SLOT(39, JointCompParentAmount, Float, "100.000000", JointCompParentAmount, "", "", Percent, NoChoices)  \
    SLOT(40, MuscleFlex, Int, "0", MuscleFlex, "Muscle Flexing", "筋肉の発生", OnOff, NoChoices)             \
    SLOT(41, MuscleFlexAmount, Float, "100.000000", MuscleFlexAmount, "", "", Percent, NoChoices)            \
    SLOT(42, MuscleFlexParent, Int, "0", MuscleFlexParent, "Parental Muscle Flexing", "筋肉の発生(親)",      \
         OnOff, NoChoices)                                                                                   \
    SLOT(43, MuscleFlexParentAmount, Float, "100.000000", MuscleFlexParentAmount, "", "", Percent,           \
         NoChoices)                                                                                          \
    SLOT(44, MuscleBulge, Int, "0", MuscleBulge, "Muscle Bulge", "筋肉の隆起", OnOff, NoChoices)             \
    SLOT(45, MuscleBulgeAmount, Float, "100.000000", MuscleBulgeAmount, "", "", Percent, NoChoices)          \
    SLOT(46, MuscleBulgeParent, Int, "0", MuscleBulgeParent, "Parent Muscle Bulge", "筋肉の隆起(親)", OnOff, \
         NoChoices)                                                                                          \
    SLOT(47, MuscleBulgeParentAmount, Float, "100.000000", MuscleBulgeParentAmount, "", "", Percent,         \
         NoChoices)                                                                                          \
    SLOT(48, Twist, Int, "0", Twist, "Twist", "ツイスト", OnOff, NoChoices)                                  \
    SLOT(49, TwistAmount, Float, "100.000000", TwistAmount, "", "", Percent, NoChoices)                      \
    SLOT(50, BoneIconSize, Float, "100.000000", BoneIconSize, "Bone Icon Size", "ボーンアイコンサイズ",      \
         Percent, NoChoices)                                                                                 \
    SLOT(51, ParentItem, Text, "", ParentItem, "Parent Item", "親アイテム", ItemName, NoChoices)             \
    SLOT(52, TargetItem, Text, "", TargetItem, "Target Item", "目標アイテム", ItemName, NoChoices)           \
    SLOT(53, PoleItem, Text, "", PoleItem, "Pole Item", "極ベクトルアイテム", ItemName, NoChoices)           \
    SLOT(54, UnaffectedByIK, Int, "0", UnaffectedByIK, "Unaffected by IK of Descendants",                    \
         "子孫のIK効果を及ぼさない", OnOff, NoChoices)                                                       \
    SLOT(55, GoalItem, Text, "", GoalItem, "Goal Object", "ゴールオブジェクト", ItemName, NoChoices)         \
    SLOT(56, GoalObjective, Int, "0", GoalObjective, "Objective", "オブジェクティブ", Popup, GoalObjectives) \
    SLOT(57, IKInitialState, Int, "0", IKInitialState, "", "", Popup, IKInitialStates)                       \
    SLOT(58, IKInitialStateFrame, Int, "0", IKInitialStateFrame, "Frame", "フレーム", Slider, NoChoices)     \
    SLOT(59, UseIKChain, Int, "1", UseIKChain, "Chain", "チェーン", OnOff, NoChoices)                        \
    SLOT(60, IKFKBlending, Float, "0", IKFKBlending, "IK/FK Blending", "IK/FKブレンディグ", Percent,         \
         NoChoices)                                                                                          \
    SLOT(61, GoalStrength, Float, "1.000000", GoalStrength, "Goal Strength", "ゴールの強さ", Number,         \
         NoChoices)                                                                                          \
    SLOT(62, SoftIK, Int, "0", SoftIK, "Soft IK", "ソフトIK", Popup, SoftIKModes)                            \
    SLOT(63, SoftIKDistanceType, Int, "0", SoftIKDistanceType, "Distance Type", "距離タイプ", Popup,         \
         SoftIKDistanceTypes)                                                                                \
    SLOT(64, SoftIKMin, Float, "25.000000", SoftIKMin, "Min", "最小", Percent, NoChoices)                    \
    SLOT(65, SoftIKMax, Float, "75.000000", SoftIKMax, "Max", "最大", Percent, NoChoices)                    \
    SLOT(66, MatchGoalOrientation, Int, "0", MatchGoalOrientation, "Match Goal Orientation",                 \
         "ゴール回転と同期", OnOff, NoChoices)                                                               \
    SLOT(67, KeepGoalInReach, Int, "0", KeepGoalInReach, "Keep Goal In Reach", "ゴールを接着", OnOff,        \
         NoChoices)                                                                                          \
    SLOT(68, FullTimeIK, Int, "1", FullTimeIK, "Full-time IK", "フルタイムIK", OnOff, NoChoices)             \
    SLOT(69, PathLookAhead, Float, "0.033000", PathLookAhead, "Align to Path Look-ahead",                    \
         "パス進行方向に向く", Number, NoChoices)                                                            \
    SLOT(70, PathMaxSteps, Float, "10", PathMaxSteps, "Max Steps", "最大ステップ", Number, NoChoices)        \
    SLOT(71, PathReliableDistance, Float, "0.001000", PathReliableDistance, "Reliable Distance", "距離確定", \
         Distance, NoChoices)                                                                                \
    SLOT(72, PositionItemWorld, Int, "0", PositionItemWorld, "World", "ワールド", OnOff, NoChoices)          \
    SLOT(73, PositionItem, Text, "", PositionItem, "Position Item", "位置アイテム", ItemName, NoChoices)     \
    SLOT(74, PositionItemBlendMethod, Int, "0", PositionItemBlendMethod, "", "", Popup, BlendMethods)        \
    SLOT(75, PositionItemBlend, Float, "100.000000", PositionItemBlend, "", "", Percent, NoChoices)          \
    SLOT(76, XController, Int, "0", XController, "X Position Controller", "X位置制御", Popup, Controllers)   \
    SLOT(77, XLimits, Int, "0", XLimits, "X Pos Limits", "X位置制限", OnOff, NoChoices)                      \
    SLOT(78, XLimitMin, Float, "-1.000000", XLimitMin, "Min", "最小", Number, NoChoices)                     \
    SLOT(79, XLimitMax, Float, "1.000000", XLimitMax, "Max", "最大", Number, NoChoices)                      \
    SLOT(80, XChannelStiffness, Float, "1.000000", XChannelStiffness, "X Position Stiffness", "X位置粘性",   \
         Number, NoChoices)                                                                                  \
    SLOT(81, YController, Int, "0", YController, "Y Position Controller", "Y位置制御", Popup, Controllers)   \
    SLOT(82, YLimits, Int, "0", YLimits, "Y Pos Limits", "Y位置制限", OnOff, NoChoices)                      \
    SLOT(83, YLimitMin, Float, "-1.000000", YLimitMin, "Min", "最小", Number, NoChoices)                     \
    SLOT(84, YLimitMax, Float, "0.000000", YLimitMax, "Max", "最大", Number, NoChoices)                      \
    SLOT(85, YChannelStiffness, Float, "1.000000", YChannelStiffness, "Y Position Stiffness", "Y位置粘性",   \
         Number, NoChoices)                                                                                  \
    SLOT(86, ZController, Int, "0", ZController, "Z Position Controller", "Z位置制御", Popup, Controllers)   \
    SLOT(87, ZLimits, Int, "0", ZLimits, "Z Pos Limits", "Z位置制限", OnOff, NoChoices)                      \
    SLOT(88, ZLimitMin, Float, "-1.000000", ZLimitMin, "Min", "最小", Number, NoChoices)                     \
    SLOT(89, ZLimitMax, Float, "1.000000", ZLimitMax, "Max", "最大", Number, NoChoices)                      \
    SLOT(90, ZChannelStiffness, Float, "1.000000", ZChannelStiffness, "Z Position Stiffness", "Z位置粘性",   \
         Number, NoChoices)                                                                                  \
    SLOT(91, RotationItemWorld, Int, "0", RotationItemWorld, "World", "ワールド", OnOff, NoChoices)          \
    SLOT(92, RotationItem, Text, "", RotationItem, "Rotation Item", "回転アイテム", ItemName, NoChoices)     \
    SLOT(93, RotationItemBlendMethod, Int, "0", RotationItemBlendMethod, "", "", Popup, BlendMethods)        \
    SLOT(94, RotationItemBlend, Float, "100.000000", RotationItemBlend, "", "", Percent, NoChoices)          \
    SLOT(95, HController, Int, "0", HController, "Heading Controller", "ヘディング制御", Popup, Controllers) \
    SLOT(96, HLimits, Int, "0", HLimits, "Heading Limits", "ヘディング制限", OnOff, NoChoices)               \
    SLOT(97, HLimitMin, Float, "-3.141592", HLimitMin, "Min", "最小", Angle, NoChoices)                      \
    SLOT(98, HLimitMax, Float, "3.141592", HLimitMax, "Max", "最大", Angle, NoChoices)                       \
    SLOT(99, HChannelStiffness, Float, "1.000000", HChannelStiffness, "Heading Stiffness", "ヘディング粘性", \
         Number, NoChoices)                                                                                  \
    SLOT(100, PController, Int, "0", PController, "Pitch Controller", "ピッチ制御", Popup, Controllers)      \
    SLOT(101, PLimits, Int, "0", PLimits, "Pitch Limits", "ピッチ制限", OnOff, NoChoices)                    \
    SLOT(102, PLimitMin, Float, "-3.141592", PLimitMin, "Min", "最小", Angle, NoChoices)                     \
    SLOT(103, PLimitMax, Float, "3.141592", PLimitMax, "Max", "最大", Angle, NoChoices)                      \
    SLOT(104, PChannelStiffness, Float, "1.000000", PChannelStiffness, "Pitch Stiffness", "ピッチ粘性",      \
         Number, NoChoices)                                                                                  \
    SLOT(105, BController, Int, "0", BController, "Bank Controller", "バンク制御", Popup, Controllers)       \
    SLOT(106, BLimits, Int, "0", BLimits, "Bank Limits", "バンク制限", OnOff, NoChoices)                     \
    SLOT(107, BLimitMin, Float, "-3.141592", BLimitMin, "Min", "最小", Angle, NoChoices)                     \
    SLOT(108, BLimitMax, Float, "3.141592", BLimitMax, "Max", "最大", Angle, NoChoices)                      \
    SLOT(109, BChannelStiffness, Float, "1.000000", BChannelStiffness, "Bank Stiffness", "バンク粘性",       \
         Number, NoChoices)                                                                                  \
    SLOT(110, ScaleItem, Text, "", ScaleItem, "Scale Item", "スケールアイテム", ItemName, NoChoices)         \
    SLOT(111, ScaleItemBlendMethod, Int, "0", ScaleItemBlendMethod, "", "", Popup, BlendMethods)             \
    SLOT(112, ScaleItemBlend, Float, "100.000000", ScaleItemBlend, "", "", Percent, NoChoices)               \
    SLOT(113, SXController, Int, "0", SXController, "X Scale Controller", "Xスケール制御", Popup,            \
         Controllers)                                                                                        \
    SLOT(114, SXLimits, Int, "0", SXLimits, "X Scale Limits", "Xスケール制限", OnOff, NoChoices)             \
    SLOT(115, SXLimitMin, Float, "0.000000", SXLimitMin, "Min", "最小", Number, NoChoices)                   \
    SLOT(116, SXLimitMax, Float, "1.000000", SXLimitMax, "Max", "最大", Number, NoChoices)                   \
    SLOT(117, SXChannelStiffness, Float, "1.000000", SXChannelStiffness, "X Scale Stiffness",                \
         "Xスケール粘性", Number, NoChoices)                                                                 \
    SLOT(118, SYController, Int, "0", SYController, "Y Scale Controller", "Yスケール制御", Popup,            \
         Controllers)                                                                                        \
    SLOT(119, SYLimits, Int, "0", SYLimits, "Y Scale Limits", "Yスケール制限", OnOff, NoChoices)             \
    SLOT(120, SYLimitMin, Float, "0", SYLimitMin, "Min", "最小", Number, NoChoices)                          \
    SLOT(121, SYLimitMax, Float, "0.000000", SYLimitMax, "Max", "最大", Number, NoChoices)                   \
    SLOT(122, SYChannelStiffness, Float, "1.000000", SYChannelStiffness, "Y Scale Stiffness",                \
         "Yスケール粘性", Number, NoChoices)                                                                 \
    SLOT(123, SZController, Int, "0", SZController, "Z Scale Controller", "Zスケール制御", Popup,            \
         Controllers)                                                                                        \
    SLOT(124, SZLimits, Int, "0", SZLimits, "Z Scale Limits", "Zスケール制限", OnOff, NoChoices)             \
    SLOT(125, SZLimitMin, Float, "0.000000", SZLimitMin, "Min", "最小", Number, NoChoices)                   \
    SLOT(126, SZLimitMax, Float, "1.000000", SZLimitMax, "Max", "最大", Number, NoChoices)                   \
    SLOT(127, SZChannelStiffness, Float, "1.000000", SZChannelStiffness, "Z Scale Stiffness",                \
         "Zスケール粘性", Number, NoChoices)                                                                 \
    SLOT(128, BoneVisibility, Int, "1", BoneVisibility, "Visibility", "表示", Popup, OffOn)                  \
    SLOT(129, BoneColor, Colour, "Modeler", BoneColor, "Color", "色", Popup, Colours)                        \
    SLOT(130, TargetItemParent, Text, "", TargetItemParent, "Target Item Parent", "目標アイテム親",          \
         ItemName, NoChoices)                                                                                \
    SLOT(131, PoleItemParent, Text, "", PoleItemParent, "Pole Item Parent", "極ベクトルアイテム親",          \
         ItemName, NoChoices)                                                                                \
    SLOT(132, GoalItemParent, Text, "", GoalItemParent, "Goal Object Parent", "ゴールオブジェクト親",        \
         ItemName, NoChoices)                                                                                \
    SLOT(133, PositionItemParent, Text, "", PositionItemParent, "Position Item Parent", "位置アイテム親",    \
         ItemName, NoChoices)                                                                                \
    SLOT(134, RotationItemParent, Text, "", RotationItemParent, "Rotation Item Parent", "回転アイテム親",    \
         ItemName, NoChoices)                                                                                \
    SLOT(135, ScaleItemParent, Text, "", ScaleItemParent, "Scale Item Parent", "スケールアイテム親",         \
         ItemName, NoChoices)                                                                                \
    SLOT(136, TargetItemShape, Int, "0", TargetItemShape, "Shp", "Shp", OnOff, NoChoices)                    \
    SLOT(137, PoleItemShape, Int, "0", PoleItemShape, "Shp", "Shp", OnOff, NoChoices)                        \
    SLOT(138, GoalItemShape, Int, "0", GoalItemShape, "Shp", "Shp", OnOff, NoChoices)                        \
    SLOT(139, PositionItemShape, Int, "0", PositionItemShape, "Shp", "Shp", OnOff, NoChoices)                \
    SLOT(140, RotationItemShape, Int, "0", RotationItemShape, "Shp", "Shp", OnOff, NoChoices)                \
    SLOT(141, ScaleItemShape, Int, "0", ScaleItemShape, "Shp", "Shp", OnOff, NoChoices)                      \
    SLOT(142, InitialPositionItem, Text, "", InitialPositionItem, "Initial Position Item",                   \
         "初期位置アイテム", ItemName, NoChoices)                                                            \
    SLOT(143, InitialPositionItemShape, Int, "0", InitialPositionItemShape, "Shp", "Shp", OnOff, NoChoices)  \
    SLOT(144, InitialPositionItemParent, Text, "", NoControl, "", "", ItemName, NoChoices)                   \
    SLOT(145, TargetItemVisibility, Int, "1", TargetItemVisibility, "Visibility", "表示", Popup, OffOn)      \
    SLOT(146, PoleItemVisibility, Int, "1", PoleItemVisibility, "Visibility", "表示", Popup, OffOn)          \
    SLOT(147, GoalItemVisibility, Int, "1", GoalItemVisibility, "Visibility", "表示", Popup, OffOn)          \
    SLOT(148, PositionItemVisibility, Int, "1", PositionItemVisibility, "Visibility", "表示", Popup, OffOn)  \
    SLOT(149, RotationItemVisibility, Int, "1", RotationItemVisibility, "Visibility", "表示", Popup, OffOn)  \
    SLOT(150, ScaleItemVisibility, Int, "1", ScaleItemVisibility, "Visibility", "表示", Popup, OffOn)        \
    SLOT(151, InitialPositionItemVisibility, Int, "1", InitialPositionItemVisibility, "Visibility", "表示",  \
         Popup, OffOn)                                                                                       \
    SLOT(152, TargetItemColor, Colour, "Modeler", TargetItemColor, "Color", "色", Popup, Colours)            \
    SLOT(153, PoleItemColor, Colour, "Modeler", PoleItemColor, "Color", "色", Popup, Colours)                \
    SLOT(154, GoalItemColor, Colour, "Modeler", GoalItemColor, "Color", "色", Popup, Colours)                \
    SLOT(155, PositionItemColor, Colour, "Modeler", PositionItemColor, "Color", "色", Popup, Colours)        \
    SLOT(156, RotationItemColor, Colour, "Modeler", RotationItemColor, "Color", "色", Popup, Colours)        \
    SLOT(157, ScaleItemColor, Colour, "Modeler", ScaleItemColor, "Color", "色", Popup, Colours)              \
    SLOT(158, InitialPositionItemColor, Colour, "Modeler", InitialPositionItemColor, "Color", "色", Popup,   \
         Colours)                                                                                            \
    SLOT(159, XFollow, Int, "0", XFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(160, XTransformFactor, Float, "1.000000", XTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(161, XTransformOffset, Float, "0.000000", XTransformOffset, "", "", Number, NoChoices)              \
    SLOT(162, YFollow, Int, "1", YFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(163, YTransformFactor, Float, "1.000000", YTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(164, YTransformOffset, Float, "0.000000", YTransformOffset, "", "", Number, NoChoices)              \
    SLOT(165, ZFollow, Int, "2", ZFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(166, ZTransformFactor, Float, "1.000000", ZTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(167, ZTransformOffset, Float, "0.000000", ZTransformOffset, "", "", Number, NoChoices)              \
    SLOT(168, HFollow, Int, "3", HFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(169, HTransformFactor, Float, "1.000000", HTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(170, HTransformOffset, Float, "0.000000", HTransformOffset, "", "", Number, NoChoices)              \
    SLOT(171, PFollow, Int, "4", PFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(172, PTransformFactor, Float, "1.000000", PTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(173, PTransformOffset, Float, "0.000000", PTransformOffset, "", "", Number, NoChoices)              \
    SLOT(174, BFollow, Int, "5", BFollow, "Follow", "追跡", Popup, Channels)                                 \
    SLOT(175, BTransformFactor, Float, "1.000000", BTransformFactor, "x/+", "x/+", Number, NoChoices)        \
    SLOT(176, BTransformOffset, Float, "0.000000", BTransformOffset, "", "", Number, NoChoices)              \
    SLOT(177, SXFollow, Int, "6", SXFollow, "Follow", "追跡", Popup, Channels)                               \
    SLOT(178, SXTransformFactor, Float, "1.000000", SXTransformFactor, "x/+", "x/+", Number, NoChoices)      \
    SLOT(179, SXTransformOffset, Float, "0.000000", SXTransformOffset, "", "", Number, NoChoices)            \
    SLOT(180, SYFollow, Int, "7", SYFollow, "Follow", "追跡", Popup, Channels)                               \
    SLOT(181, SYTransformFactor, Float, "1.000000", SYTransformFactor, "x/+", "x/+", Number, NoChoices)      \
    SLOT(182, SYTransformOffset, Float, "0.000000", SYTransformOffset, "", "", Number, NoChoices)            \
    SLOT(183, SZFollow, Int, "8", SZFollow, "Follow", "追跡", Popup, Channels)                               \
    SLOT(184, SZTransformFactor, Float, "1.000000", SZTransformFactor, "x/+", "x/+", Number, NoChoices)      \
    SLOT(185, SZTransformOffset, Float, "0.000000", SZTransformOffset, "", "", Number, NoChoices)            \
    SLOT(186, RotationOrder, Int, "3", RotationOrder, "Rotation Order", "回転順序", Popup, RotationOrders)

// The editor controls, in position order: CONTROL(position, name, kind, property). A control
// that writes a property has its name; the name field has a handler of its own.
#define SKELEGON_CONTROLS(CONTROL)                                                                           \
    CONTROL(0, Unused, None, NoProperty)                                                                     \
    CONTROL(1, Border, None, NoProperty)                                                                     \
    CONTROL(2, Reset, None, NoProperty)                                                                      \
    CONTROL(3, ResetAll, None, NoProperty)                                                                   \
    CONTROL(4, Sync, None, NoProperty)                                                                       \
    CONTROL(5, Pages, None, NoProperty)                                                                      \
    CONTROL(6, ChannelGroups, None, NoProperty)                                                              \
    CONTROL(7, NameField, None, NoProperty)                                                                  \
    CONTROL(8, SelectionList, None, NoProperty)                                                              \
    CONTROL(9, BonesFromObject, Text, BonesFromObject)                                                       \
    CONTROL(10, FalloffType, Int, FalloffType)                                                               \
    CONTROL(11, BoneCalc, Int, BoneCalc)                                                                     \
    CONTROL(12, LimitBoneNum, Int, LimitBoneNum)                                                             \
    CONTROL(13, BoneType, Int, BoneType)                                                                     \
    CONTROL(14, BoneActive, Int, BoneActive)                                                                 \
    CONTROL(15, BoneWeightMap, Text, BoneWeightMap)                                                          \
    CONTROL(16, WeightMapChooser, None, NoProperty)                                                          \
    CONTROL(17, WeightMapByName, None, NoProperty)                                                           \
    CONTROL(18, UseWeightMapOnly, Int, UseWeightMapOnly)                                                     \
    CONTROL(19, WeightNormalization, Int, WeightNormalization)                                               \
    CONTROL(20, Strength, Float, Strength)                                                                   \
    CONTROL(21, MultiplyByRestLength, Int, MultiplyByRestLength)                                             \
    CONTROL(22, LimitedRange, Int, LimitedRange)                                                             \
    CONTROL(23, LimitedRangeMin, Float, LimitedRangeMin)                                                     \
    CONTROL(24, LimitedRangeMax, Float, LimitedRangeMax)                                                     \
    CONTROL(25, JointComp, Int, JointComp)                                                                   \
    CONTROL(26, JointCompAmount, Float, JointCompAmount)                                                     \
    CONTROL(27, JointCompParent, Int, JointCompParent)                                                       \
    CONTROL(28, JointCompParentAmount, Float, JointCompParentAmount)                                         \
    CONTROL(29, MuscleFlex, Int, MuscleFlex)                                                                 \
    CONTROL(30, MuscleFlexAmount, Float, MuscleFlexAmount)                                                   \
    CONTROL(31, MuscleFlexParent, Int, MuscleFlexParent)                                                     \
    CONTROL(32, MuscleFlexParentAmount, Float, MuscleFlexParentAmount)                                       \
    CONTROL(33, MuscleBulge, Int, MuscleBulge)                                                               \
    CONTROL(34, MuscleBulgeAmount, Float, MuscleBulgeAmount)                                                 \
    CONTROL(35, MuscleBulgeParent, Int, MuscleBulgeParent)                                                   \
    CONTROL(36, MuscleBulgeParentAmount, Float, MuscleBulgeParentAmount)                                     \
    CONTROL(37, Twist, Int, Twist)                                                                           \
    CONTROL(38, TwistAmount, Float, TwistAmount)                                                             \
    CONTROL(39, BoneIconSize, Float, BoneIconSize)                                                           \
    CONTROL(40, BoneVisibility, Int, BoneVisibility)                                                         \
    CONTROL(41, BoneColor, Colour, BoneColor)                                                                \
    CONTROL(42, InitialPositionItem, Text, InitialPositionItem)                                              \
    CONTROL(43, InitialPositionItemArrow, None, NoProperty)                                                  \
    CONTROL(44, InitialPositionItemShape, Int, InitialPositionItemShape)                                     \
    CONTROL(45, InitialPositionItemVisibility, Int, InitialPositionItemVisibility)                           \
    CONTROL(46, InitialPositionItemColor, Colour, InitialPositionItemColor)                                  \
    CONTROL(47, ParentItem, Text, ParentItem)                                                                \
    CONTROL(48, ParentItemPicker, None, NoProperty)                                                          \
    CONTROL(49, TargetItem, Text, TargetItem)                                                                \
    CONTROL(50, TargetItemArrow, None, NoProperty)                                                           \
    CONTROL(51, TargetItemShape, Int, TargetItemShape)                                                       \
    CONTROL(52, TargetItemVisibility, Int, TargetItemVisibility)                                             \
    CONTROL(53, TargetItemColor, Colour, TargetItemColor)                                                    \
    CONTROL(54, TargetItemParent, Text, TargetItemParent)                                                    \
    CONTROL(55, TargetItemParentPicker, None, NoProperty)                                                    \
    CONTROL(56, PoleItem, Text, PoleItem)                                                                    \
    CONTROL(57, PoleItemArrow, None, NoProperty)                                                             \
    CONTROL(58, PoleItemShape, Int, PoleItemShape)                                                           \
    CONTROL(59, PoleItemVisibility, Int, PoleItemVisibility)                                                 \
    CONTROL(60, PoleItemColor, Colour, PoleItemColor)                                                        \
    CONTROL(61, PoleItemParent, Text, PoleItemParent)                                                        \
    CONTROL(62, PoleItemParentPicker, None, NoProperty)                                                      \
    CONTROL(63, RotationOrder, Int, RotationOrder)                                                           \
    CONTROL(64, UnaffectedByIK, Int, UnaffectedByIK)                                                         \
    CONTROL(65, GoalItem, Text, GoalItem)                                                                    \
    CONTROL(66, GoalItemArrow, None, NoProperty)                                                             \
    CONTROL(67, GoalItemShape, Int, GoalItemShape)                                                           \
    CONTROL(68, GoalItemVisibility, Int, GoalItemVisibility)                                                 \
    CONTROL(69, GoalItemColor, Colour, GoalItemColor)                                                        \
    CONTROL(70, GoalItemParent, Text, GoalItemParent)                                                        \
    CONTROL(71, GoalItemParentPicker, None, NoProperty)                                                      \
    CONTROL(72, GoalObjective, Int, GoalObjective)                                                           \
    CONTROL(73, IKInitialState, Int, IKInitialState)                                                         \
    CONTROL(74, IKInitialStateFrame, Int, IKInitialStateFrame)                                               \
    CONTROL(75, UseIKChain, Int, UseIKChain)                                                                 \
    CONTROL(76, IKFKBlending, Float, IKFKBlending)                                                           \
    CONTROL(77, GoalStrength, Float, GoalStrength)                                                           \
    CONTROL(78, SoftIK, Int, SoftIK)                                                                         \
    CONTROL(79, SoftIKDistanceType, Int, SoftIKDistanceType)                                                 \
    CONTROL(80, SoftIKMin, Float, SoftIKMin)                                                                 \
    CONTROL(81, SoftIKMax, Float, SoftIKMax)                                                                 \
    CONTROL(82, MatchGoalOrientation, Int, MatchGoalOrientation)                                             \
    CONTROL(83, KeepGoalInReach, Int, KeepGoalInReach)                                                       \
    CONTROL(84, FullTimeIK, Int, FullTimeIK)                                                                 \
    CONTROL(85, PathLookAhead, Float, PathLookAhead)                                                         \
    CONTROL(86, PathMaxSteps, Float, PathMaxSteps)                                                           \
    CONTROL(87, PathReliableDistance, Float, PathReliableDistance)                                           \
    CONTROL(88, KeyFramePreset, None, NoProperty)                                                            \
    CONTROL(89, IKPreset, None, NoProperty)                                                                  \
    CONTROL(90, SameAsItemPreset, None, NoProperty)                                                          \
    CONTROL(91, PositionItemWorld, Int, PositionItemWorld)                                                   \
    CONTROL(92, PositionItem, Text, PositionItem)                                                            \
    CONTROL(93, PositionItemArrow, None, NoProperty)                                                         \
    CONTROL(94, PositionItemShape, Int, PositionItemShape)                                                   \
    CONTROL(95, PositionItemVisibility, Int, PositionItemVisibility)                                         \
    CONTROL(96, PositionItemColor, Colour, PositionItemColor)                                                \
    CONTROL(97, PositionItemParent, Text, PositionItemParent)                                                \
    CONTROL(98, PositionItemParentPicker, None, NoProperty)                                                  \
    CONTROL(99, PositionItemBlendMethod, Int, PositionItemBlendMethod)                                       \
    CONTROL(100, PositionItemBlend, Float, PositionItemBlend)                                                \
    CONTROL(101, XController, Int, XController)                                                              \
    CONTROL(102, XLimits, Int, XLimits)                                                                      \
    CONTROL(103, XLimitMin, Float, XLimitMin)                                                                \
    CONTROL(104, XLimitMax, Float, XLimitMax)                                                                \
    CONTROL(105, XFollow, Int, XFollow)                                                                      \
    CONTROL(106, XTransformFactor, Float, XTransformFactor)                                                  \
    CONTROL(107, XTransformOffset, Float, XTransformOffset)                                                  \
    CONTROL(108, XChannelStiffness, Float, XChannelStiffness)                                                \
    CONTROL(109, YController, Int, YController)                                                              \
    CONTROL(110, YLimits, Int, YLimits)                                                                      \
    CONTROL(111, YLimitMin, Float, YLimitMin)                                                                \
    CONTROL(112, YLimitMax, Float, YLimitMax)                                                                \
    CONTROL(113, YFollow, Int, YFollow)                                                                      \
    CONTROL(114, YTransformFactor, Float, YTransformFactor)                                                  \
    CONTROL(115, YTransformOffset, Float, YTransformOffset)                                                  \
    CONTROL(116, YChannelStiffness, Float, YChannelStiffness)                                                \
    CONTROL(117, ZController, Int, ZController)                                                              \
    CONTROL(118, ZLimits, Int, ZLimits)                                                                      \
    CONTROL(119, ZLimitMin, Float, ZLimitMin)                                                                \
    CONTROL(120, ZLimitMax, Float, ZLimitMax)                                                                \
    CONTROL(121, ZFollow, Int, ZFollow)                                                                      \
    CONTROL(122, ZTransformFactor, Float, ZTransformFactor)                                                  \
    CONTROL(123, ZTransformOffset, Float, ZTransformOffset)                                                  \
    CONTROL(124, ZChannelStiffness, Float, ZChannelStiffness)                                                \
    CONTROL(125, RotationItemWorld, Int, RotationItemWorld)                                                  \
    CONTROL(126, RotationItem, Text, RotationItem)                                                           \
    CONTROL(127, RotationItemArrow, None, NoProperty)                                                        \
    CONTROL(128, RotationItemShape, Int, RotationItemShape)                                                  \
    CONTROL(129, RotationItemVisibility, Int, RotationItemVisibility)                                        \
    CONTROL(130, RotationItemColor, Colour, RotationItemColor)                                               \
    CONTROL(131, RotationItemParent, Text, RotationItemParent)                                               \
    CONTROL(132, RotationItemParentPicker, None, NoProperty)                                                 \
    CONTROL(133, RotationItemBlendMethod, Int, RotationItemBlendMethod)                                      \
    CONTROL(134, RotationItemBlend, Float, RotationItemBlend)                                                \
    CONTROL(135, HController, Int, HController)                                                              \
    CONTROL(136, HLimits, Int, HLimits)                                                                      \
    CONTROL(137, HLimitMin, Float, HLimitMin)                                                                \
    CONTROL(138, HLimitMax, Float, HLimitMax)                                                                \
    CONTROL(139, HFollow, Int, HFollow)                                                                      \
    CONTROL(140, HTransformFactor, Float, HTransformFactor)                                                  \
    CONTROL(141, HTransformOffset, Float, HTransformOffset)                                                  \
    CONTROL(142, HChannelStiffness, Float, HChannelStiffness)                                                \
    CONTROL(143, PController, Int, PController)                                                              \
    CONTROL(144, PLimits, Int, PLimits)                                                                      \
    CONTROL(145, PLimitMin, Float, PLimitMin)                                                                \
    CONTROL(146, PLimitMax, Float, PLimitMax)                                                                \
    CONTROL(147, PFollow, Int, PFollow)                                                                      \
    CONTROL(148, PTransformFactor, Float, PTransformFactor)                                                  \
    CONTROL(149, PTransformOffset, Float, PTransformOffset)                                                  \
    CONTROL(150, PChannelStiffness, Float, PChannelStiffness)                                                \
    CONTROL(151, BController, Int, BController)                                                              \
    CONTROL(152, BLimits, Int, BLimits)                                                                      \
    CONTROL(153, BLimitMin, Float, BLimitMin)                                                                \
    CONTROL(154, BLimitMax, Float, BLimitMax)                                                                \
    CONTROL(155, BFollow, Int, BFollow)                                                                      \
    CONTROL(156, BTransformFactor, Float, BTransformFactor)                                                  \
    CONTROL(157, BTransformOffset, Float, BTransformOffset)                                                  \
    CONTROL(158, BChannelStiffness, Float, BChannelStiffness)                                                \
    CONTROL(159, ScaleItem, Text, ScaleItem)                                                                 \
    CONTROL(160, ScaleItemArrow, None, NoProperty)                                                           \
    CONTROL(161, ScaleItemShape, Int, ScaleItemShape)                                                        \
    CONTROL(162, ScaleItemVisibility, Int, ScaleItemVisibility)                                              \
    CONTROL(163, ScaleItemColor, Colour, ScaleItemColor)                                                     \
    CONTROL(164, ScaleItemParent, Text, ScaleItemParent)                                                     \
    CONTROL(165, ScaleItemParentPicker, None, NoProperty)                                                    \
    CONTROL(166, ScaleItemBlendMethod, Int, ScaleItemBlendMethod)                                            \
    CONTROL(167, ScaleItemBlend, Float, ScaleItemBlend)                                                      \
    CONTROL(168, SXController, Int, SXController)                                                            \
    CONTROL(169, SXLimits, Int, SXLimits)                                                                    \
    CONTROL(170, SXLimitMin, Float, SXLimitMin)                                                              \
    CONTROL(171, SXLimitMax, Float, SXLimitMax)                                                              \
    CONTROL(172, SXFollow, Int, SXFollow)                                                                    \
    CONTROL(173, SXTransformFactor, Float, SXTransformFactor)                                                \
    CONTROL(174, SXTransformOffset, Float, SXTransformOffset)                                                \
    CONTROL(175, SXChannelStiffness, Float, SXChannelStiffness)                                              \
    CONTROL(176, SYController, Int, SYController)                                                            \
    CONTROL(177, SYLimits, Int, SYLimits)                                                                    \
    CONTROL(178, SYLimitMin, Float, SYLimitMin)                                                              \
    CONTROL(179, SYLimitMax, Float, SYLimitMax)                                                              \
    CONTROL(180, SYFollow, Int, SYFollow)                                                                    \
    CONTROL(181, SYTransformFactor, Float, SYTransformFactor)                                                \
    CONTROL(182, SYTransformOffset, Float, SYTransformOffset)                                                \
    CONTROL(183, SYChannelStiffness, Float, SYChannelStiffness)                                              \
    CONTROL(184, SZController, Int, SZController)                                                            \
    CONTROL(185, SZLimits, Int, SZLimits)                                                                    \
    CONTROL(186, SZLimitMin, Float, SZLimitMin)                                                              \
    CONTROL(187, SZLimitMax, Float, SZLimitMax)                                                              \
    CONTROL(188, SZFollow, Int, SZFollow)                                                                    \
    CONTROL(189, SZTransformFactor, Float, SZTransformFactor)                                                \
    CONTROL(190, SZTransformOffset, Float, SZTransformOffset)                                                \
    CONTROL(191, SZChannelStiffness, Float, SZChannelStiffness)
