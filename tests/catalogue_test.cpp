// The skelegon property catalogue: tag codes, defaults and the default rule, the control table,
// labels and choice lists in both languages, colours, value texts and the property sets.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/module.h"
#include "skelegon/catalogue.h"
#include "tests/support/catalogue_print.h"

namespace {

// Turns the catalogue's contiguous row array into a list of pointers for the loops below. The
// pointers aim at the catalogue's own rows, not at copies, and NameTheirRowsAndControls relies on
// that when it compares them by address with the result of propertyRow().
std::vector<const PropertyRow *> rows() {
    std::size_t count = 0;
    const PropertyRow *first = propertyRows(count);
    std::vector<const PropertyRow *> all;
    for (std::size_t i = 0; i < count; ++i)
        all.push_back(first + i);
    return all;
}

// Looks up a row whose fields the caller reads straight away. EXPECT_NE records a failure but does
// not leave the function, so a missing row is answered with a blank one: the test carries on and
// its later comparisons fail instead of dereferencing null. The blank row is static because the
// returned reference has to outlive the call.
const PropertyRow &row(PropertyIndex index) {
    const PropertyRow *found = propertyRow(index);
    EXPECT_NE(found, nullptr) << index;
    static const PropertyRow none{kNoProperty, "", PropertyKind::None,  "", kNoControl,
                                  "",          "", ValueDomain::AnyText};
    return found ? *found : none;
}

// Rows hold their choice list as an int, and localeLabels().choices is indexed by number, so the
// enumerator is converted here once for both uses.
constexpr int list(ChoiceListNumber number) { return static_cast<int>(number); }

// The plain code is 0x73673100 plus the slot number: slot 28 is 0x1C, which gives 0x7367311C.
// Slots 6, 28 and 129 have a host tag as their tag code and still keep a distinct plain code;
// slots 0, 13 and 186 get the same value from both functions. Slot 186 is the last one, and any
// number tested outside the range gives 0xFFFFFFFF.
TEST(PropertyTagCode, HostTagsPlainTagsAndNone) {
    struct {
        PropertyIndex index;
        PropertyTagCode tag, plain;
    } cases[] = {
        {PropertyIndex{6}, fourCharCode('B', 'O', 'N', 'E'), 0x73673106u},
        {PropertyIndex{28}, fourCharCode('B', 'N', 'W', 'T'), 0x7367311Cu},
        {PropertyIndex{129}, fourCharCode('C', 'O', 'L', 'R'), 0x73673181u},
        {PropertyIndex{0}, 0x73673100u, 0x73673100u},
        {PropertyIndex{13}, fourCharCode('s', 'g', '1', 0x0D), 0x7367310Du},
        {PropertyIndex{186}, 0x736731BAu, 0x736731BAu},
        {PropertyIndex{187}, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {PropertyIndex{255}, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {PropertyIndex{-1}, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(propertyTagCode(c.index), c.tag) << c.index;
        EXPECT_EQ(plainPropertyTagCode(c.index), c.plain) << c.index;
    }
    // Written as numbers to fix the byte order: the first character sits in the highest byte, so
    // 'B' (0x42) leads and 'E' (0x45) comes last.
    EXPECT_EQ(kBoneTag, 0x424F4E45u);
    EXPECT_EQ(kPartTag, 0x50415254u);
}

// A reserved slot is a valid index without a row. The 21 reserved slots and the 166 rows together
// make the 187 slots 0 to 186, so giving a reserved slot a row changes both the set and the count
// expected here.
TEST(PropertySlots, ReservedSlotsAndTheirDefaults) {
    std::set<int> reserved;
    for (PropertyIndex index : propertyIndices())
        if (!propertyRow(index))
            reserved.insert(toInt(index));
    EXPECT_EQ(reserved,
              (std::set<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25}));
    // Slots 14 and 15 have the default "0" although they have no row, so a default cannot be
    // obtained from the row alone.
    for (int index : reserved)
        EXPECT_STREQ(propertyDefault(PropertyIndex{index}), index == 14 || index == 15 ? "0" : "") << index;
    EXPECT_EQ(rows().size(), 166u);
    // Indexes outside the range answer like a reserved slot, with a null row and an empty default.
    // A caller cannot tell the two apart from these results.
    EXPECT_EQ(propertyRow(PropertyIndex{187}), nullptr);
    EXPECT_EQ(propertyRow(PropertyIndex{-1}), nullptr);
    EXPECT_STREQ(propertyDefault(PropertyIndex{187}), "");
    EXPECT_STREQ(propertyDefault(PropertyIndex{-5}), "");
}

// The exact spelling matters, because a value counts as default only when its text is identical.
// Similar slots differ: YLimitMax is "0.000000" while XLimitMax and ZLimitMax are "1.000000", and
// SYLimitMin is "0" while SXLimitMin is "0.000000". Making them uniform would change which values
// are stored.
TEST(PropertyDefault, OddDefaultsAndTheirSisters) {
    struct {
        PropertyIndex index;
        const char *name, *defaultText;
    } cases[] = {
        {PropertyIndex{37}, "JointCompAmount", "100.0"},
        {PropertyIndex{39}, "JointCompParentAmount", "100.000000"},
        {PropertyIndex{60}, "IKFKBlending", "0"},
        {PropertyIndex{70}, "PathMaxSteps", "10"},
        {PropertyIndex{79}, "XLimitMax", "1.000000"},
        {PropertyIndex{84}, "YLimitMax", "0.000000"},
        {PropertyIndex{89}, "ZLimitMax", "1.000000"},
        {PropertyIndex{115}, "SXLimitMin", "0.000000"},
        {PropertyIndex{116}, "SXLimitMax", "1.000000"},
        {PropertyIndex{120}, "SYLimitMin", "0"},
        {PropertyIndex{121}, "SYLimitMax", "0.000000"},
        {PropertyIndex{125}, "SZLimitMin", "0.000000"},
        {PropertyIndex{126}, "SZLimitMax", "1.000000"},
        {PropertyIndex{97}, "HLimitMin", "-3.141592"},
        {PropertyIndex{108}, "BLimitMax", "3.141592"},
        {PropertyIndex{31}, "Strength", "100.000000"},
        {PropertyIndex{13}, "FalloffType", "4"},
        {PropertyIndex{16}, "BoneCalc", "2"},
        {PropertyIndex{129}, "BoneColor", "Modeler"},
        {PropertyIndex{186}, "RotationOrder", "3"},
        {PropertyIndex{6}, "SkelegonName", ""},
        {PropertyIndex{69}, "PathLookAhead", "0.033000"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(row(c.index).name, c.name) << c.index;
        EXPECT_STREQ(propertyDefault(c.index), c.defaultText) << c.index;
    }
}

// The default test is on the text: a written value equal in number but not in text is kept.
TEST(PropertyDefault, OnlyFourFloatDefaultsAreNotWrittenValues) {
    // Each default is parsed into a typed value and formatted again as a writer would do it. Slots
    // whose text does not survive that trip are collected; for them, setting the default number
    // still produces a text that differs from the default.
    std::set<int> odd;
    for (const PropertyRow *r : rows()) {
        const std::string written = [&] {
            switch (r->kind) {
            case PropertyKind::Int: return formatPropertyValue(r->kind, {std::atoi(r->defaultText), 0.0, {}});
            case PropertyKind::Float:
                return formatPropertyValue(r->kind, {0, std::strtod(r->defaultText, nullptr), {}});
            case PropertyKind::Colour:
                return formatPropertyValue(r->kind, {lw::colour_index(r->defaultText), 0.0, {}});
            // Text rows hold no number, so their default stands for the written value and cannot
            // end up in the odd set.
            default: return std::string(r->defaultText);
            }
        }();
        if (written != r->defaultText)
            odd.insert(toInt(r->index));
    }
    // Slot 37 turns "100.0" into "100.000000", slot 70 turns "10" into "10.000000", and slots 60
    // and 120 turn "0" into "0.000000". All four are floats; an int default of "10" would have
    // come back unchanged.
    EXPECT_EQ(odd, (std::set<int>{37, 60, 70, 120}));
    EXPECT_EQ(formatPropertyValue(PropertyKind::Float, {0, 0.0, {}}), "0.000000");
    EXPECT_NE(formatPropertyValue(PropertyKind::Float, {0, 0.0, {}}), propertyDefault(PropertyIndex{60}));
    EXPECT_EQ(formatPropertyValue(PropertyKind::Float, {0, 100.0, {}}), propertyDefault(PropertyIndex{31}));
}

TEST(PropertyDefault, PopupSliderAndOnOffDefaultsAreValidValues) {
    for (const PropertyRow *r : rows()) {
        // atoi stops at the first character that is not part of an integer, so a default such as
        // "100.000000" counts as 100, and a colour name counts as 0.
        const int value = std::atoi(r->defaultText);
        // Colour rows are popups as well, but their default is a name and not an entry number, so
        // only int popups take this check. choiceCount() includes the empty ending entry, hence
        // the minus one: FalloffType has a count of 9, valid values 0 to 7 and the default 4.
        if (r->domain == ValueDomain::Popup && r->kind == PropertyKind::Int) {
            EXPECT_GE(value, 0) << r->name;
            EXPECT_LT(value, choiceCount(r->choices) - 1) << r->name;
        }
        if (r->domain == ValueDomain::OnOff) {
            EXPECT_TRUE(std::string(r->defaultText) == "0" || std::string(r->defaultText) == "1") << r->name;
        }
        if (r->domain == ValueDomain::Slider) {
            EXPECT_TRUE(value >= 0 && value <= 100) << r->name;
        }
        if (r->kind == PropertyKind::Colour) {
            EXPECT_STREQ(r->defaultText, "Modeler") << r->name;
            EXPECT_EQ(r->choices, list(ChoiceListNumber::Colours)) << r->name;
        }
        if (r->kind == PropertyKind::Text) {
            EXPECT_STREQ(r->defaultText, "") << r->name;
        }
        // Holds in both directions: a popup row must name a choice list, and a row of another
        // domain must not have one.
        EXPECT_EQ(r->domain == ValueDomain::Popup, r->choices != kNoChoiceList) << r->name;
    }
}

// Goes from rows to controls and then checks the positions that are left. Of the 166 rows, slot 6
// (the name field) and slot 144 (no control) are left out, which makes 164 pairs.
TEST(ControlTable, IsTheInverseOfTheControlColumn) {
    std::set<ControlPosition> named;
    for (const PropertyRow *r : rows()) {
        // Position 7 is kept out of the set on purpose, so the second loop expects it to answer
        // kNoProperty even though row 6 points at it.
        if (r->control == kNoControl || r->control == ControlPosition{7})
            continue;
        // insert() reports false for a position already present, so two rows sharing one control
        // fail here. The reverse lookup could return only one of them.
        EXPECT_TRUE(named.insert(r->control).second) << r->control;
        EXPECT_EQ(propertyOfControl(r->control), r->index) << r->control;
        EXPECT_EQ(controlKind(r->control), r->kind) << r->control;
    }
    EXPECT_EQ(named.size(), 164u);
    for (ControlPosition position : controlPositions()) {
        if (named.count(position))
            continue;
        EXPECT_EQ(propertyOfControl(position), kNoProperty) << position;
        EXPECT_EQ(controlKind(position), PropertyKind::None) << position;
    }
    // The name field shows property 6 but is written by its own handler.
    EXPECT_EQ(row(PropertyIndex{6}).control, ControlPosition{7});
    EXPECT_EQ(row(PropertyIndex{144}).control, kNoControl);
    for (ControlPosition outside : {ControlPosition{-1}, ControlPosition{192}, ControlPosition{1000}}) {
        EXPECT_EQ(propertyOfControl(outside), kNoProperty);
        EXPECT_EQ(controlKind(outside), PropertyKind::None);
    }
}

// Checks the label tables of both languages directly, without changing the active one. Some
// positions have the same text in both, such as "Reset" and the arrow icon, and positions without
// a label hold an empty string.
TEST(ControlLabels, BothLanguages) {
    // The \x03 escape ends at the parenthesis because that is no hex digit. A digit or a letter
    // from a to f placed right after it would become part of the escape.
    const std::string arrow = "\x03(i:MIMG_LEFTARROW)";
    struct {
        ControlPosition position;
        std::string en, ja;
    } cases[] = {
        {ControlPosition{0}, "", ""},
        {ControlPosition{1}, "", ""},
        {ControlPosition{2}, "Reset", "Reset"},
        {ControlPosition{3}, "ResetAll", "ResetAll"},
        {ControlPosition{4}, "Sync", "Sync"},
        {ControlPosition{5}, "", ""},
        {ControlPosition{7}, "Skelegon", "スケルゴン"},
        {ControlPosition{8}, "Skelegon", "スケルゴン"},
        {ControlPosition{16}, "", ""},
        {ControlPosition{17}, arrow, arrow},
        {ControlPosition{20}, "Strength", "強さ"},
        {ControlPosition{26}, "", ""}, // a percent control without a label
        {ControlPosition{60}, "Color", "色"},
        {ControlPosition{88}, "KeyFrame", "KeyFrame"},
        {ControlPosition{89}, "IK", "IK"},
        {ControlPosition{90}, "Item", "Item"},
        {ControlPosition{160}, arrow, arrow},
        {ControlPosition{165}, "", ""},
        {ControlPosition{191}, "Z Scale Stiffness", "Zスケール粘性"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(localeLabels(Locale::English).controls[toInt(c.position)], c.en) << c.position;
        EXPECT_EQ(localeLabels(Locale::Japanese).controls[toInt(c.position)], c.ja) << c.position;
    }
    for (int position : {43, 50, 57, 66, 93, 127})
        EXPECT_EQ(localeLabels(Locale::English).controls[position], arrow) << position;
    // controlLabel() checks its range and gives an empty string outside it, whereas the tables
    // above are indexed directly and need a valid position.
    EXPECT_STREQ(controlLabel(ControlPosition{-1}), "");
    EXPECT_STREQ(controlLabel(ControlPosition{192}), "");
}

// A list is stored as its choices, then an empty entry, then a null pointer, and the count
// includes the empty entry but not the null. OffOn has a count of 3: two choices at 0 and 1, the
// empty text at 2 and null at 3. Code that derives the largest valid value from the count has to
// subtract two.
TEST(ChoiceLists, NamesCountsAndEndingEntry) {
    const std::vector<std::string> names = {"TabNames",        "FalloffTypes",   "BoneCalcModes",
                                            "BoneTypes",       "GoalObjectives", "OffOn",
                                            "IKInitialStates", "SoftIKModes",    "SoftIKDistanceTypes",
                                            "ChannelGroups",   "BlendMethods",   "Controllers",
                                            "Channels",        "Colours",        "RotationOrders"};
    const std::vector<int> counts = {5, 9, 5, 3, 4, 3, 5, 5, 4, 4, 3, 8, 10, 17, 7};
    for (int number = 0; number < kChoiceListCount; ++number) {
        EXPECT_EQ(choiceListName(number), names[number]);
        EXPECT_EQ(choiceCount(number), counts[number]) << names[number];
        for (Locale locale : {Locale::English, Locale::Japanese}) {
            const char *const *entries = localeLabels(locale).choices[number];
            for (int value = 0; value + 1 < counts[number]; ++value)
                EXPECT_STRNE(entries[value], "") << names[number] << " " << value;
            EXPECT_STREQ(entries[counts[number] - 1], "") << names[number];
            EXPECT_EQ(entries[counts[number]], nullptr) << names[number];
        }
    }
    // An unknown list number still gives a terminated list, so a caller can walk it without a null
    // check. Its count is 0, although its one empty entry would count as 1 in a real list.
    for (int outside : {-1, 15}) {
        EXPECT_STREQ(choiceList(outside)[0], "");
        EXPECT_EQ(choiceList(outside)[1], nullptr);
        EXPECT_EQ(choiceCount(outside), 0);
        EXPECT_STREQ(choiceListName(outside), "");
    }
}

TEST(ChoiceLists, EntriesInBothLanguages) {
    struct {
        ChoiceListNumber list;
        int value;
        const char *en, *ja;
    } cases[] = {
        {ChoiceListNumber::TabNames, 3, "Controllers and Limits", "制御と制限"},
        {ChoiceListNumber::FalloffTypes, 7, "Inverse Distance^128", "反比例^128"},
        {ChoiceListNumber::BoneCalcModes, 1, "All Bone(After Morph)", "全ボーン(モーフ後の位置)"},
        {ChoiceListNumber::SoftIKDistanceTypes, 2, "Given Lengths", "固定"},
        {ChoiceListNumber::Controllers, 6, "Same as Item", "アイテムと同じ"},
        {ChoiceListNumber::Channels, 8, "SZ", "SZ"},
        {ChoiceListNumber::Colours, 7, "\x03(i:BLOCK8, 28356784)Grey", "\x03(i:BLOCK8, 28356784)Grey"},
        {ChoiceListNumber::Colours, 12, "\x03(i:BLOCK8, 32567392)Magenda", "\x03(i:BLOCK8, 32567392)Magenda"},
        {ChoiceListNumber::Colours, 15, "Modeler Setting", "モデラー設定"},
        {ChoiceListNumber::RotationOrders, 5, "ZYX / BHP", "ZYX / BHP"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(localeLabels(Locale::English).choices[list(c.list)][c.value], c.en);
        EXPECT_STREQ(localeLabels(Locale::Japanese).choices[list(c.list)][c.value], c.ja);
    }
    // Falloff type n is the inverse distance to the power 2^n.
    const int falloff = list(ChoiceListNumber::FalloffTypes);
    // Starts at 1 because entry 0 carries no power in its text. Entry 7 gives 1 << 7 = 128, the
    // "^128" of the table above.
    for (int n = 1; n < 8; ++n) {
        const std::string power = "^" + std::to_string(1 << n);
        EXPECT_EQ(localeLabels(Locale::English).choices[falloff][n], "Inverse Distance" + power);
        EXPECT_EQ(localeLabels(Locale::Japanese).choices[falloff][n], "反比例" + power);
    }
}

// The stored name and the value must convert into each other for all of 0 to 15, since files hold
// the name while the popup works with the value.
TEST(Colours, StoredNamesPopupTextsAndDisplayColours) {
    for (int value = 0; value < 16; ++value) {
        EXPECT_STREQ(colourName(value), lw::colourNames[value]);
        EXPECT_EQ(lw::colour_index(colourName(value)), value);
    }
    EXPECT_STREQ(colourName(static_cast<int>(ColourName::Gray)), "Gray");
    EXPECT_STREQ(colourName(static_cast<int>(ColourName::Modeler)), "Modeler");
    EXPECT_STREQ(colourName(16), "");
    EXPECT_STREQ(colourName(-1), "");
    // The popup texts are not the stored names.
    EXPECT_EQ(lw::colour_index("Grey"), 13);
    // Values outside 0 to 15 are displayed as white, the same as value 15; value 14 is the
    // slightly darker 240.
    struct {
        int value;
        DisplayColour colour;
    } cases[] = {{0, {0, 0, 0}},        {1, {0, 8, 128}},      {3, {32, 96, 112}},    {12, {240, 96, 240}},
                 {14, {240, 240, 240}}, {15, {255, 255, 255}}, {16, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const auto &c : cases) {
        const DisplayColour d = displayColour(c.value);
        EXPECT_EQ((std::vector<int>{d.r, d.g, d.b}), (std::vector<int>{c.colour.r, c.colour.g, c.colour.b}))
            << c.value;
    }
}

// Each kind reads just its own member of the value, so the other members are filled with
// misleading data: {-5, 9.9, "7"} as Int must give "-5". Floats are rounded to six decimals, which
// makes -3.14159265 "-3.141593" and therefore not the "-3.141592" that is the default of
// HLimitMin.
TEST(FormatPropertyValue, EachKind) {
    struct {
        PropertyKind kind;
        PropertyValue value;
        std::string text;
    } cases[] = {
        {PropertyKind::Int, {-5, 9.9, "7"}, "-5"},
        {PropertyKind::Int, {INT_MIN, 0.0, {}}, "-2147483648"},
        {PropertyKind::Float, {3, 50.0, "x"}, "50.000000"},
        {PropertyKind::Float, {0, -3.14159265, {}}, "-3.141593"},
        {PropertyKind::Float, {0, 1e20, {}}, "100000000000000000000.000000"},
        {PropertyKind::Text, {1, 1.0, "Arm_L"}, "Arm_L"},
        {PropertyKind::Text, {0, 0.0, "%s%n %d"}, "%s%n %d"}, // a name is never a format
        {PropertyKind::Text, {0, 0.0, std::string(2000, 'a')}, std::string(2000, 'a')},
        {PropertyKind::Colour, {10, 0.0, "Red"}, "Cyan"},
        {PropertyKind::Colour, {15, 0.0, {}}, "Modeler"},
        {PropertyKind::Colour, {16, 0.0, {}}, ""},
        {PropertyKind::Colour, {-1, 0.0, {}}, ""},
        {PropertyKind::None, {1, 1.0, "x"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPropertyValue(c.kind, c.value), c.text) << propertyKindName(c.kind);
    // 1e300 has 301 digits before the point, and the point and six decimals bring it to 308. The
    // length shows that long numbers are not cut off.
    EXPECT_EQ(formatPropertyValue(PropertyKind::Float, {0, 1e300, {}}).size(), 308u);
}

// The set comparisons show that the lists agree with the rows' domain and kind, but sets hide
// order and duplicates. The vector comparison further down covers those for the text properties.
TEST(PropertySets, ItemReferencesTextsAndObjectLevel) {
    std::set<PropertyIndex> itemNames, texts;
    for (const PropertyRow *r : rows()) {
        if (r->domain == ValueDomain::ItemName)
            itemNames.insert(r->index);
        if (r->kind == PropertyKind::Text)
            texts.insert(r->index);
    }
    EXPECT_EQ(std::set<PropertyIndex>(ItemReferenceProperties.begin(), ItemReferenceProperties.end()),
              itemNames);
    EXPECT_EQ(std::set<PropertyIndex>(TextProperties.begin(), TextProperties.end()), texts);
    // The text set is the name, the first item reference, the weight map, then the other references.
    std::vector<PropertyIndex> expected = {PropertyIndex{6}, PropertyIndex{12}, PropertyIndex{28}};
    // Slot 12, the first item reference, is already placed ahead of the weight map slot 28, so
    // copying starts at the second reference.
    expected.insert(expected.end(), ItemReferenceProperties.begin() + 1, ItemReferenceProperties.end());
    EXPECT_EQ(std::vector<PropertyIndex>(TextProperties.begin(), TextProperties.end()), expected);
    EXPECT_EQ(ItemReferenceProperties.front(), PropertyIndex{12});
    EXPECT_EQ(ItemReferenceProperties.back(), PropertyIndex{144});
    // The predicate is a plain range from 12 to 17 and so includes the reserved slots 14 and 15.
    // The ObjectLevelProperties list checked next may hold only slots that have a row.
    for (PropertyIndex index : propertyIndices())
        EXPECT_EQ(isObjectLevelProperty(index), toInt(index) >= 12 && toInt(index) <= 17) << index;
    for (PropertyIndex index : ObjectLevelProperties) {
        EXPECT_TRUE(isObjectLevelProperty(index));
        EXPECT_NE(propertyRow(index), nullptr) << index;
        EXPECT_LT(toInt(row(index).control), 13) << index; // the "Group" page
    }
}

// The slots of one auxiliary item are tied together by name: the parent, shape, visibility and
// colour rows must be called like the item's name row plus a suffix. An index that slipped to a
// neighbouring item fails on the name even where its kind and domain would match.
TEST(PropertySets, AuxiliaryItemsNameTheirRows) {
    for (const AuxiliaryItem &item : AuxiliaryItems) {
        const std::string name = row(item.name).name;
        EXPECT_EQ(row(item.parent).name, name + "Parent") << item.item;
        EXPECT_EQ(row(item.shape).name, name + "Shape") << item.item;
        EXPECT_EQ(row(item.visibility).name, name + "Visibility") << item.item;
        EXPECT_EQ(row(item.colour).name, name + "Color") << item.item;
        EXPECT_EQ(row(item.name).domain, ValueDomain::ItemName) << item.item;
        EXPECT_EQ(row(item.shape).domain, ValueDomain::OnOff) << item.item;
        EXPECT_EQ(row(item.visibility).choices, list(ChoiceListNumber::OffOn)) << item.item;
        EXPECT_EQ(row(item.colour).kind, PropertyKind::Colour) << item.item;
    }
    EXPECT_STREQ(AuxiliaryItems[0].nameSuffix, "_tar");
    EXPECT_STREQ(AuxiliaryItems[6].nameSuffix, "_initpos");
}

// The position in ChannelBlocks is itself data. It must match the order of the Channels popup, and
// the default of each Follow property is the channel's own position: SZ is popup entry 8, so its
// default is "8". Reordering the blocks breaks both.
TEST(PropertySets, ChannelBlocksNameTheirRowsAndFollowThemselves) {
    for (std::size_t channel = 0; channel < ChannelBlocks.size(); ++channel) {
        const ChannelBlock &block = ChannelBlocks[channel];
        const std::string c = block.channel;
        EXPECT_STREQ(localeLabels(Locale::English).choices[list(ChoiceListNumber::Channels)][channel],
                     block.channel);
        EXPECT_EQ(row(block.controller).name, c + "Controller");
        EXPECT_EQ(row(block.controller).choices, list(ChoiceListNumber::Controllers));
        EXPECT_EQ(row(block.limits).name, c + "Limits");
        EXPECT_EQ(row(block.limitMin).name, c + "LimitMin");
        EXPECT_EQ(row(block.limitMax).name, c + "LimitMax");
        EXPECT_EQ(row(block.stiffness).name, c + "ChannelStiffness");
        EXPECT_EQ(row(block.follow).name, c + "Follow");
        EXPECT_EQ(propertyDefault(block.follow), std::to_string(channel));
        EXPECT_EQ(row(block.transformFactor).name, c + "TransformFactor");
        EXPECT_EQ(row(block.transformOffset).name, c + "TransformOffset");
        // Compared in both directions: the limits of H, P and B must be angles and those of the
        // other channels must not be. The angle defaults are in radians, such as "-3.141592" for
        // HLimitMin.
        const bool rotation = c == "H" || c == "P" || c == "B";
        EXPECT_EQ(row(block.limitMin).domain == ValueDomain::Angle, rotation) << c;
    }
    for (const ChannelGroupBlock &group : ChannelGroupBlocks) {
        const std::string item = row(group.item).name;
        EXPECT_EQ(item, std::string(group.group) + "Item");
        EXPECT_EQ(row(group.blendMethod).name, item + "BlendMethod");
        EXPECT_EQ(row(group.blend).name, item + "Blend");
        // The third group has no world property. Calling row() with kNoProperty would record a
        // failure, so the name is compared only where a slot exists.
        if (group.world != kNoProperty) {
            EXPECT_EQ(row(group.world).name, item + "World");
        }
    }
    EXPECT_EQ(ChannelGroupBlocks[2].world, kNoProperty);
}

// Walks the text one character at a time: the lead byte gives the length, and each byte after it
// must have 10 as its top two bits. For "強", stored as E5 BC B7, 0xE5 >> 4 is 14, so the length is
// 3. The check covers the byte structure and not the value of the character.
bool validUtf8(const std::string &text) {
    for (std::size_t i = 0; i < text.size();) {
        // char may be signed, in which case a byte such as 0xE5 would be negative and pass the
        // test for plain ASCII below.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        // Must come before the inner loop, which reads up to text[i + length - 1]. A length of 0
        // marks a byte that cannot start a character, and accepting it would leave i standing
        // still forever.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

TEST(LocaleLabels, EveryTextIsUtf8) {
    for (Locale locale : {Locale::English, Locale::Japanese}) {
        const LocaleLabels &texts = localeLabels(locale);
        for (ControlPosition position : controlPositions())
            EXPECT_TRUE(validUtf8(texts.controls[toInt(position)])) << position;
        // choiceCount() takes in the empty ending entry and stops before the null pointer, from
        // which no std::string may be built.
        for (int number = 0; number < kChoiceListCount; ++number)
            for (int value = 0; value < choiceCount(number); ++value)
                EXPECT_TRUE(validUtf8(texts.choices[number][value])) << number << " " << value;
    }
}

// The language follows "Locale Info" at every Modeler activation.
struct Activation {
    const char *server;
    sim::App app;
    // Passed to the simulated host as its locale. 0x0411, 0x10411 and 0xFFFF0411 all select
    // Japanese, so the upper 16 bits do not count, while 0x0412 and 0x4110 select English.
    std::uint32_t locale;
    // The language active after the step, which can come from an earlier step and not from this
    // step's locale.
    Locale expected;
};

TEST(SelectLocale, EachModelerActivationChoosesTheLanguage) {
    // One module serves all the steps, so the language chosen by one activation is still there at
    // the next.
    sim::Module module(&_mod_descrip);
    EXPECT_EQ(activeLocale(), Locale::English); // before any activation
    // The order matters. The Layout step reports 0x0409 but expects Japanese, and that proves
    // something only because the Modeler step before it selected Japanese; after an English step
    // it would pass even if Layout did change the language.
    const Activation steps[] = {
        {"VX:SkelegonProperty", sim::App::Modeler, 0x0411, Locale::Japanese},
        {"VX:SkelegonProperty", sim::App::Modeler, 0x0409, Locale::English},
        {"VX:SkelegonSelector", sim::App::Modeler, 0x10411, Locale::Japanese},
        {"VX:SkelegonOptimize", sim::App::Layout, 0x0409, Locale::Japanese}, // Layout leaves it
        {"VX:SkelegonRenamer", sim::App::Modeler, 0x0412, Locale::English},
        {"VX:SkelegonRenamer", sim::App::Modeler, 0xFFFF0411u, Locale::Japanese},
        {"VX:SkelegonSelector", sim::App::Modeler, 0x4110, Locale::English},
    };
    const int falloff = list(ChoiceListNumber::FalloffTypes);
    for (const Activation &step : steps) {
        // Each step has a new host, whose locale must be set before the activation that reads it.
        // A failed activation ends the test, because the later steps build on the language left by
        // the earlier ones.
        sim::Host host(step.app);
        host.setLocale(step.locale);
        ASSERT_EQ(module.activate(host, step.server), AFUNC_OK) << step.server;
        const bool japanese = step.expected == Locale::Japanese;
        EXPECT_EQ(activeLocale(), step.expected) << step.server << std::hex << step.locale;
        EXPECT_STREQ(choiceList(falloff)[0], japanese ? "反比例" : "Inverse Distance")
            << std::hex << step.locale;
        EXPECT_STREQ(choiceList(list(ChoiceListNumber::Colours))[15],
                     japanese ? "モデラー設定" : "Modeler Setting");
        EXPECT_STREQ(controlLabel(ControlPosition{7}), japanese ? "スケルゴン" : "Skelegon");
        EXPECT_STREQ(controlLabel(ControlPosition{2}), "Reset");
        EXPECT_EQ(choiceCount(falloff), 9);
        // The stored values are the same words in both languages.
        EXPECT_EQ(formatPropertyValue(PropertyKind::Colour, {7, 0.0, {}}), "Gray");
    }
}

// A control position is no slot and a slot no control position; neither is a number, nor a
// number either, unless the code says so.
static_assert(!std::is_convertible_v<ControlPosition, PropertyIndex>);
static_assert(!std::is_convertible_v<PropertyIndex, ControlPosition>);
static_assert(!std::is_convertible_v<int, PropertyIndex> && !std::is_convertible_v<PropertyIndex, int>);
static_assert(!std::is_convertible_v<int, ControlPosition> && !std::is_convertible_v<ControlPosition, int>);
// Both namespaces have a Strength, slot 31 in one and position 20 in the other. Separate types
// make the compiler reject one used in place of the other, which plain integers would allow.
static_assert(std::is_same_v<decltype(prop::Strength), const PropertyIndex> &&
              std::is_same_v<decltype(ctl::Strength), const ControlPosition>);

TEST(SlotNames, NameTheirRowsAndControls) {
    // Indexes and positions of the stored format, by name.
    EXPECT_EQ(toInt(prop::SkelegonName), 6);
    EXPECT_EQ(toInt(prop::Strength), 31);
    EXPECT_EQ(toInt(prop::SXLimits), 114);
    EXPECT_EQ(toInt(prop::BoneColor), 129);
    EXPECT_EQ(toInt(prop::Reserved14), 14);
    EXPECT_EQ(toInt(ctl::NameField), 7);
    EXPECT_EQ(toInt(ctl::Strength), 20);
    EXPECT_EQ(toInt(ctl::BoneActive), 14);
    EXPECT_EQ(toInt(ctl::SZChannelStiffness), 191);
    for (const PropertyRow *r : rows()) {
        // Compares addresses: looking up a row's own index must lead back to that same row. It is
        // an assertion because the checks after it make no sense once a row is filed under the
        // wrong index.
        ASSERT_EQ(propertyRow(r->index), r);
        if (r->index != prop::SkelegonName && r->control != kNoControl) {
            EXPECT_EQ(propertyOfControl(r->control), r->index) << r->name;
        }
    }
}

// Reading takes the leading number and ignores the rest, so "7abc" is 7 and an empty text is 0.
// Integers drop the fraction and stop at INT_MAX or INT_MIN when the text is too large, while the
// float reading keeps 1e20.
TEST(StoredTexts, ReadBackAsTheyWereWritten) {
    struct Case {
        const char *text;
        int integer;
        double number;
        bool on;
    };
    const Case cases[] = {
        {"1", 1, 1.0, true},
        {"0", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"100.000000", 100, 100.0, true},
        {"-3.141592", -3, -3.141592, true},
        {"7abc", 7, 7.0, true},
        {"99999999999999999999", INT_MAX, 1e20, true},
        {"-99999999999999999999", INT_MIN, -1e20, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(propertyInt(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(propertyFloat(c.text), c.number) << c.text;
        EXPECT_EQ(propertyOn(c.text), c.on) << c.text;
    }
    EXPECT_DOUBLE_EQ(propertyPercent("100.000000"), 1.0);
    // The factor is 180 divided by pi. As the stored limit is cut to "3.141592", the result is
    // just under 180 degrees and must not be compared with 180 exactly.
    EXPECT_DOUBLE_EQ(propertyDegrees("3.141592"), 3.141592 * 57.29577951308232);
    EXPECT_EQ(propertyColour("Red"), int(ColourName::Red));
    // An empty text parses as Orang and not as the default Modeler. Callers have to replace an
    // absent or empty text by the default, as propertyTextOrDefault() does, before they parse the
    // colour.
    EXPECT_EQ(propertyColour(""), int(ColourName::Orang));
    // A written value reads back as itself.
    EXPECT_EQ(propertyInt(formatPropertyValue(PropertyKind::Int, {-42, 0.0, {}})), -42);
    // 0.25 fits into the six decimals that are written. A number that needs more of them would
    // come back rounded.
    EXPECT_DOUBLE_EQ(propertyFloat(formatPropertyValue(PropertyKind::Float, {0, 0.25, {}})), 0.25);
    EXPECT_EQ(propertyColour(formatPropertyValue(PropertyKind::Colour, {int(ColourName::DkCyn), 0.0, {}})),
              int(ColourName::DkCyn));
}

// Follows a value through writing and reading. For Strength, "100.000000" equals the default and
// becomes an empty text, an empty text removes the plain tag, and reading an absent tag gives the
// default back. "50.000000" differs from the default and is stored as it is.
TEST(StoredForm, TheEditorsWritesAndReadingAsEveryWriterUsesThem) {
    // The default test compares texts: 100 is the default of Strength, "0.000000" is not that of
    // IKFKBlending ("0").
    EXPECT_EQ(storedPropertyText(prop::Strength, "100.000000"), "");
    EXPECT_EQ(storedPropertyText(prop::Strength, "50.000000"), "50.000000");
    EXPECT_EQ(storedPropertyText(prop::IKFKBlending, "0.000000"), "0.000000");
    EXPECT_EQ(storedPropertyText(prop::BoneWeightMap, ""), "");
    // An empty text removes a property tag but sets the host's own tags empty.
    EXPECT_TRUE(lw::mod::poly::empty_removes(plainPropertyTagCode(prop::Strength)));
    // These tags remain in place with an empty text, so a reader must treat empty the same as
    // absent.
    for (PropertyTagCode tag : {kBoneTag, kPartTag, kWeightMapTag, kColourTag})
        EXPECT_FALSE(lw::mod::poly::empty_removes(tag));
    // The bone colour's two tags, without a default test.
    const auto cyan = boneColourWrites(int(ColourName::Cyan));
    EXPECT_EQ(cyan[0].tag, plainPropertyTagCode(prop::BoneColor));
    EXPECT_EQ(cyan[0].text, "Cyan");
    EXPECT_EQ(cyan[1].tag, kColourTag);
    EXPECT_EQ(cyan[1].text, "");
    EXPECT_EQ(boneColourWrites(int(ColourName::DkCyn))[1].text, "");
    EXPECT_EQ(boneColourWrites(int(ColourName::Modeler))[1].text, "Modeler");
    EXPECT_EQ(boneColourWrites(16)[0].text, "");
    // The reading: 'COLR' when it holds text, an absent or empty tag as the default.
    const std::string red = "Red", empty, cyanText = "Cyan";
    // The result is one of the two pointers passed in, so it is valid only as long as that string.
    // The empty colour tag written for Cyan is skipped and the plain tag supplies "Cyan". With
    // neither tag the result is null, which propertyTextOrDefault() accepts.
    EXPECT_EQ(boneColourText(&red, &cyanText), &red);
    EXPECT_EQ(boneColourText(&empty, &cyanText), &cyanText);
    EXPECT_EQ(boneColourText(nullptr, nullptr), nullptr);
    EXPECT_STREQ(propertyTextOrDefault(prop::YLimitMax, nullptr), "0.000000");
    EXPECT_STREQ(propertyTextOrDefault(prop::BoneColor, &empty), "Modeler");
    // A text that is present is returned unchecked, even when it does not suit the property's
    // kind. Parsing is left to the caller.
    EXPECT_STREQ(propertyTextOrDefault(prop::Strength, &red), "Red");
}

} // namespace
