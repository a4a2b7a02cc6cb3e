// The catalogue's constant tables and the lookups over them. Every row is part of the stored
// format: the Modeler tools write tags by these rows and the Layout builder reads them back.
#include <iterator>

#include "skelegon/catalogue.h"

namespace {

// The row and control macros below paste their kind, domain and choices arguments in as written,
// so a bare name such as Int in those lists is looked up here. The aliases sit in the unnamed
// namespace, which keeps such short names out of other translation units.
constexpr PropertyKind None = PropertyKind::None, Int = PropertyKind::Int, Float = PropertyKind::Float,
                       Text = PropertyKind::Text, Colour = PropertyKind::Colour;
constexpr ValueDomain AnyText = ValueDomain::AnyText, ItemName = ValueDomain::ItemName,
                      WeightMapName = ValueDomain::WeightMapName, Popup = ValueDomain::Popup,
                      OnOff = ValueDomain::OnOff, Slider = ValueDomain::Slider,
                      Percent = ValueDomain::Percent, Number = ValueDomain::Number,
                      Distance = ValueDomain::Distance, Angle = ValueDomain::Angle;
// Each number is the place of its list in kChoiceLists, held as an int because the lookups there
// index with plain ints. TabNames and ChannelGroups are in that table too but have no alias here.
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
constexpr int NoChoices = kNoChoiceList;
// The slot list is expanded twice with the macro roles swapped. In this pass SKELEGON_SKIP
// swallows the reserved slots, so kRows holds just the slots in use, in list order. The control
// argument is written without its namespace, since the macro adds ctl:: itself.
constexpr PropertyRow kRows[] = {
#define SKELEGON_ROW(index, name, kind, defaultText, control, en, ja, domain, choices)                       \
    {PropertyIndex{index}, #name, kind, defaultText, ctl::control, en, ja, domain, choices},
#define SKELEGON_SKIP(...)
    SKELEGON_PROPERTY_SLOTS(SKELEGON_ROW, SKELEGON_SKIP)
#undef SKELEGON_ROW
};
// Adding a slot in use, or turning a reserved one into one, means changing kPropertiesInUse as
// well, or the build stops here.
static_assert(std::size(kRows) == kPropertiesInUse);

// The reserved slots: no control shows them and nothing reads them.
struct ReservedSlot {
    PropertyIndex index;
    // Still handed out by propertyDefault, so a reserved slot has a default text even though
    // propertyRow returns null for it.
    const char *defaultText;
};
// The second pass over the same list: now the rows in use are swallowed and the reserved slots are
// kept.
constexpr ReservedSlot kReserved[] = {
#define SKELEGON_RESERVED(index, name, defaultText) {PropertyIndex{index}, defaultText},
    SKELEGON_PROPERTY_SLOTS(SKELEGON_SKIP, SKELEGON_RESERVED)
#undef SKELEGON_RESERVED
#undef SKELEGON_SKIP
};

// Where each slot's row is: its place in kRows, or -1 - its place in kReserved.
constexpr std::array<int, kPropertyCount> kSlots = [] {
    std::array<int, kPropertyCount> slots{};
    // kPropertyCount can serve as the mark because no real entry can equal it: a place in kRows
    // stays below it, and a place in kReserved is stored as a negative number.
    for (int &s : slots)
        s = kPropertyCount; // not yet seen
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        slots[toInt(kRows[i].index)] = int(i);
    // The extra -1 keeps reserved place 0 apart from row place 0: places 0, 1, 2 are stored as -1,
    // -2, -3. The sign alone then tells which table a slot is in, and applying -1 - s again gives
    // the place back.
    for (std::size_t i = 0; i < std::size(kReserved); ++i)
        slots[toInt(kReserved[i].index)] = -1 - int(i);
    return slots;
}();

// Strictly rising indices rule out duplicates inside one table. An index present in both tables
// would be caught by the last two checks together, since one slot filled twice leaves another
// unseen when the sizes add up to kPropertyCount.
constexpr bool rowsInOrderAndEverySlotOnce() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].index >= kRows[i].index)
            return false;
    for (std::size_t i = 1; i < std::size(kReserved); ++i)
        if (kReserved[i - 1].index >= kReserved[i].index)
            return false;
    // A slot that neither table names still carries the mark set when kSlots was filled.
    for (int s : kSlots)
        if (s == kPropertyCount)
            return false;
    return std::size(kRows) + std::size(kReserved) == kPropertyCount;
}
static_assert(rowsInOrderAndEverySlotOnce());

// ---- The control table ------------------------------------------------------------------------
// Position, kind, property. The name field has a handler of its own.
struct ControlEntry {
    ControlPosition position;
    PropertyKind kind;
    // kNoProperty for a control that stands for no property, such as a button.
    PropertyIndex property;
};
constexpr ControlEntry kControls[] = {
#define SKELEGON_CONTROL(position, name, kind, property) {ControlPosition{position}, kind, prop::property},
    SKELEGON_CONTROLS(SKELEGON_CONTROL)
#undef SKELEGON_CONTROL
};
static_assert(std::size(kControls) == kControlCount);

// controlKind and propertyOfControl index kControls by position without searching, so an entry's
// position must equal its place in the table.
constexpr bool controlsInPositionOrder() {
    for (std::size_t i = 0; i < std::size(kControls); ++i)
        if (toInt(kControls[i].position) != int(i))
            return false;
    return true;
}
static_assert(controlsInPositionOrder());

// The control table is the inverse of the rows' control column (but for the name field).
constexpr bool controlsMatchRows() {
    // The walk goes from controls to rows. As a row names one control and positions are distinct,
    // two controls cannot claim the same property. A control that named a reserved slot would
    // index kRows with a negative number, which a constant expression rejects, so that fails to
    // compile too.
    for (const ControlEntry &control : kControls)
        if (control.property != kNoProperty &&
            (kRows[kSlots[toInt(control.property)]].control != control.position ||
             kRows[kSlots[toInt(control.property)]].kind != control.kind))
            return false;
    return true;
}
static_assert(controlsMatchRows());

// ---- Labels -----------------------------------------------------------------------------------
// The labels of controls without a property; every other such label is empty. The arrow is a
// host icon escape: the byte 0x03, then the icon.
constexpr const char *kArrow = "\x03(i:MIMG_LEFTARROW)";
struct OtherLabel {
    ControlPosition position;
    // The UTF-8 or escape text itself, not a key; both point at string literals and so stay valid
    // for the whole run.
    const char *en, *ja;
};
constexpr OtherLabel kOtherLabels[] = {
    {ctl::Reset, "Reset", "Reset"},
    {ctl::ResetAll, "ResetAll", "ResetAll"},
    {ctl::Sync, "Sync", "Sync"},
    {ctl::SelectionList, "Skelegon", "スケルゴン"},
    {ctl::WeightMapByName, kArrow, kArrow},
    {ctl::InitialPositionItemArrow, kArrow, kArrow},
    {ctl::TargetItemArrow, kArrow, kArrow},
    {ctl::PoleItemArrow, kArrow, kArrow},
    {ctl::GoalItemArrow, kArrow, kArrow},
    {ctl::KeyFramePreset, "KeyFrame", "KeyFrame"},
    {ctl::IKPreset, "IK", "IK"},
    {ctl::SameAsItemPreset, "Item", "Item"},
    {ctl::PositionItemArrow, kArrow, kArrow},
    {ctl::RotationItemArrow, kArrow, kArrow},
    {ctl::ScaleItemArrow, kArrow, kArrow},
};

// Builds one language's labels as an array indexed by control position, at compile time.
template <bool japanese>
constexpr std::array<const char *, kControlCount> controlLabels() {
    std::array<const char *, kControlCount> labels{};
    // Value initialisation leaves null pointers, so every label is set to an empty string first; a
    // control that gets no label below then still has a readable text.
    for (const char *&label : labels)
        label = "";
    // Rows without a control are skipped because kNoControl is not a position to index with.
    for (const PropertyRow &row : kRows)
        if (row.control != kNoControl)
            labels[toInt(row.control)] = japanese ? row.labelJa : row.labelEn;
    // These may be written after the rows without overwriting any, which labelsGivenOnce checks
    // below.
    for (const OtherLabel &other : kOtherLabels)
        labels[toInt(other.position)] = japanese ? other.ja : other.en;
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
// Entries must stand in the same order as in the English list, here and in each pair below: a
// choice is known by its place, and only the text changes with the locale.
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
    // Used by displayColour, apart from the swatch number inside the popup text; changing one does
    // not change the other.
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
// colourPopupTexts has fixed places 16 and 17 for its end entries, so a further colour would also
// need larger arrays and a new count in list().
static_assert(std::size(kColours) == 16);

template <bool japanese>
constexpr std::array<const char *, 18> colourPopupTexts() {
    std::array<const char *, 18> texts{};
    // Only a row with its own Japanese text differs between the languages: "Modeler Setting" is
    // replaced, while "Black" falls back to the English text.
    for (std::size_t i = 0; i < std::size(kColours); ++i)
        texts[i] = japanese && kColours[i].popupJa ? kColours[i].popupJa : kColours[i].popupEn;
    // The same ending as the hand-written lists: the sixteen colours fill places 0 to 15, then
    // come the empty entry and the null.
    texts[16] = "";
    texts[17] = nullptr;
    return texts;
}
constexpr auto kColoursEn = colourPopupTexts<false>();
constexpr auto kColoursJa = colourPopupTexts<true>();

// Holds pointers to the arrays, not copies, so the arrays must have static storage, as the ones
// above do.
struct ChoiceListTexts {
    const char *name;
    const char *const *en, *const *ja;
    int count;
};

// The count includes the empty entry but not the null.
template <std::size_t N>
constexpr ChoiceListTexts list(const char *name, const char *const (&en)[N], const char *const (&ja)[N]) {
    // Both languages share one count, and deducing N from both arrays makes lists of unequal
    // length fail to compile. For OffOn, N is 4 (Off, On, empty, null) and the count is 3.
    return {name, en, ja, int(N) - 1};
}
constexpr ChoiceListTexts list(const char *name, const std::array<const char *, 18> &en,
                               const std::array<const char *, 18> &ja) {
    // 18 places less the null: sixteen colours and the empty entry.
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
// This checks the number of lists only; their order has to be kept in step with ChoiceListNumber
// by hand.
static_assert(std::size(kChoiceLists) == kChoiceListCount);

template <bool japanese>
constexpr LocaleLabels localeTexts() {
    // The labels pointer is set here and the choices start out cleared, to be filled by list
    // number in the loop.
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
    // Reached only by a value outside the enumerators listed; without a default case, a compiler
    // can warn when a new kind is left out.
    return "";
}

// Gives the whole table, in rising index order and without the reserved slots, so a place in it is
// not in general a property index.
const PropertyRow *propertyRows(std::size_t &count) {
    count = std::size(kRows);
    return kRows;
}

const PropertyRow *propertyRow(PropertyIndex index) {
    // The range test must come first, as it guards the access to kSlots. A negative slot is a
    // reserved one, which has no row.
    if (!isPropertyIndex(index) || kSlots[toInt(index)] < 0)
        return nullptr;
    return &kRows[kSlots[toInt(index)]];
}

// The code is the base plus the index, so index 5 gives kPlainTagBase + 5. Reserved slots get a
// code as well, since only the range is tested.
PropertyTagCode plainPropertyTagCode(PropertyIndex index) {
    if (!isPropertyIndex(index))
        return kNoTagCode;
    return kPlainTagBase + PropertyTagCode(toInt(index));
}

// Three properties are kept under tags of their own; the rest, and the kNoTagCode answer for an
// index out of range, come from plainPropertyTagCode.
PropertyTagCode propertyTagCode(PropertyIndex index) {
    switch (index) {
    case prop::SkelegonName: return kBoneTag;
    case prop::BoneWeightMap: return kWeightMapTag;
    case prop::BoneColor: return kColourTag;
    default: return plainPropertyTagCode(index);
    }
}

const char *propertyDefault(PropertyIndex index) {
    if (!isPropertyIndex(index))
        return "";
    const int slot = kSlots[toInt(index)];
    // A slot of -3, for example, reads kReserved[2], undoing the encoding in kSlots.
    return slot >= 0 ? kRows[slot].defaultText : kReserved[-1 - slot].defaultText;
}

PropertyKind controlKind(ControlPosition position) {
    return isControlPosition(position) ? kControls[toInt(position)].kind : PropertyKind::None;
}

// kNoProperty covers two cases: a position out of range and a control that has no property.
PropertyIndex propertyOfControl(ControlPosition position) {
    return isControlPosition(position) ? kControls[toInt(position)].property : kNoProperty;
}

// Any locale other than Japanese gets the English texts. The reference is to a constant table, so
// callers may keep it.
const LocaleLabels &localeLabels(Locale locale) { return locale == Locale::Japanese ? kJapanese : kEnglish; }

// The count takes in the empty closing entry, so OffOn gives 3 and its last shown choice is at
// count - 2. An unknown number gives 0.
int choiceCount(int number) {
    return number >= 0 && number < kChoiceListCount ? kChoiceLists[number].count : 0;
}

const char *choiceListName(int number) {
    return number >= 0 && number < kChoiceListCount ? kChoiceLists[number].name : "";
}

// Values are places in kColours, so 11 gives the red {240, 32, 32}. Anything outside the table,
// negative or 16 and up, is painted as the Modeler entry instead of failing.
DisplayColour displayColour(int value) {
    const int modeler = int(ColourName::Modeler);
    return kColours[value >= 0 && value < int(std::size(kColours)) ? value : modeler].display;
}
