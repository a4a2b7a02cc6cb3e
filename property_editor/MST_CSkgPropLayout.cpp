// The property panel's controls: type, place and setting of every control position.
#include "property_editor/MST_CSkgPropLayout.h"

namespace {

constexpr int kNone = kNoChoiceList;
constexpr int list(ChoiceListNumber number) { return int(number); }
using L = ChoiceListNumber;

// Position, type, x, y, width (characters for text fields and sliders, pixels otherwise),
// height (the border), choice list, range.
constexpr PropertyControlSpec kSpecs[kControlCount] = {
    {0, nullptr, 0, 0, 0, 0, kNone, 0, 0},
    {1, "BorderControl", 5, 660, 375, 30, kNone, 0, 0},
    {2, "ButtonControl", 95, 665, 70, 0, kNone, 0, 0},
    {3, "ButtonControl", 165, 665, 70, 0, kNone, 0, 0},
    {4, "ButtonControl", 275, 665, 80, 0, kNone, 0, 0},
    {5, "TabChoiceControl", 10, 45, 0, 0, list(L::TabNames), 0, 0},
    {6, "TabChoiceControl", 10, 130, 0, 0, list(L::ChannelGroups), 0, 0},
    {7, "EditControl", 100, 5, 35, 0, kNone, 0, 0},
    {8, "CustomPopupControl", 100, 5, 180, 0, kNone, 0, 0},
    {9, "EditControl", 135, 70, 35, 0, kNone, 0, 0},
    {10, "PopupControl", 115, 90, 160, 0, list(L::FalloffTypes), 0, 0},
    {11, "PopupControl", 115, 110, 160, 0, list(L::BoneCalcModes), 0, 0},
    {12, "MiniSliderControl", 115, 130, 35, 0, kNone, 0, 100},
    {13, "PopupControl", 115, 70, 100, 0, list(L::BoneTypes), 0, 0},
    {14, "BoolControl", 15, 90, 0, 0, kNone, 0, 0},
    {15, "EditControl", 115, 110, 34, 0, kNone, 0, 0},
    {16, "CustomPopupControl", 324, 110, 20, 0, kNone, 0, 0},
    {17, "ButtonControl", 344, 110, 20, 0, kNone, 0, 0},
    {18, "BoolControl", 15, 130, 0, 0, kNone, 0, 0},
    {19, "BoolControl", 155, 130, 0, 0, kNone, 0, 0},
    {20, "PercentControl", 205, 150, 20, 0, kNone, 0, 100},
    {21, "BoolControl", 15, 170, 0, 0, kNone, 0, 0},
    {22, "BoolControl", 15, 190, 0, 0, kNone, 0, 0},
    {23, "MiniDistanceControl", 205, 190, 20, 0, kNone, 0, 100},
    {24, "MiniDistanceControl", 205, 210, 20, 0, kNone, 0, 100},
    {25, "BoolControl", 15, 230, 0, 0, kNone, 0, 0},
    {26, "PercentControl", 205, 230, 20, 0, kNone, 0, 100},
    {27, "BoolControl", 15, 250, 0, 0, kNone, 0, 0},
    {28, "PercentControl", 205, 250, 20, 0, kNone, 0, 100},
    {29, "BoolControl", 15, 270, 0, 0, kNone, 0, 0},
    {30, "PercentControl", 205, 270, 20, 0, kNone, 0, 100},
    {31, "BoolControl", 15, 290, 0, 0, kNone, 0, 0},
    {32, "PercentControl", 205, 290, 20, 0, kNone, 0, 100},
    {33, "BoolControl", 15, 310, 0, 0, kNone, 0, 0},
    {34, "PercentControl", 205, 310, 20, 0, kNone, 0, 100},
    {35, "BoolControl", 15, 330, 0, 0, kNone, 0, 0},
    {36, "PercentControl", 205, 330, 20, 0, kNone, 0, 100},
    {37, "BoolControl", 15, 350, 0, 0, kNone, 0, 0},
    {38, "PercentControl", 205, 350, 20, 0, kNone, 0, 100},
    {39, "PercentControl", 115, 370, 20, 0, kNone, 0, 100},
    {40, "PopupControl", 115, 390, 100, 0, list(L::OffOn), 0, 0},
    {41, "PopupControl", 115, 410, 100, 0, list(L::Colours), 0, 0},
    {42, "EditControl", 115, 430, 34, 0, kNone, 0, 0},
    {43, "ButtonControl", 324, 430, 20, 0, kNone, 0, 0},
    {44, "BoolButtonControl", 115, 450, 30, 0, kNone, 0, 0},
    {45, "PopupControl", 185, 450, 50, 0, list(L::OffOn), 0, 0},
    {46, "PopupControl", 265, 450, 100, 0, list(L::Colours), 0, 0},
    {47, "EditControl", 115, 70, 37, 0, kNone, 0, 0},
    {48, "CustomPopupControl", 345, 70, 20, 0, kNone, 0, 0},
    {49, "EditControl", 115, 90, 37, 0, kNone, 0, 0},
    {50, "ButtonControl", 345, 90, 20, 0, kNone, 0, 0},
    {51, "BoolButtonControl", 115, 110, 30, 0, kNone, 0, 0},
    {52, "PopupControl", 185, 110, 50, 0, list(L::OffOn), 0, 0},
    {53, "PopupControl", 265, 110, 100, 0, list(L::Colours), 0, 0},
    {54, "EditControl", 115, 130, 37, 0, kNone, 0, 0},
    {55, "CustomPopupControl", 345, 130, 20, 0, kNone, 0, 0},
    {56, "EditControl", 115, 150, 37, 0, kNone, 0, 0},
    {57, "ButtonControl", 345, 150, 20, 0, kNone, 0, 0},
    {58, "BoolButtonControl", 115, 170, 30, 0, kNone, 0, 0},
    {59, "PopupControl", 185, 170, 50, 0, list(L::OffOn), 0, 0},
    {60, "PopupControl", 265, 170, 100, 0, list(L::Colours), 0, 0},
    {61, "EditControl", 115, 190, 37, 0, kNone, 0, 0},
    {62, "CustomPopupControl", 345, 190, 20, 0, kNone, 0, 0},
    {63, "PopupControl", 115, 210, 100, 0, list(L::RotationOrders), 0, 0},
    {64, "BoolControl", 115, 230, 0, 0, kNone, 0, 0},
    {65, "EditControl", 115, 250, 37, 0, kNone, 0, 0},
    {66, "ButtonControl", 345, 250, 20, 0, kNone, 0, 0},
    {67, "BoolButtonControl", 115, 270, 30, 0, kNone, 0, 0},
    {68, "PopupControl", 185, 270, 50, 0, list(L::OffOn), 0, 0},
    {69, "PopupControl", 265, 270, 100, 0, list(L::Colours), 0, 0},
    {70, "EditControl", 115, 290, 37, 0, kNone, 0, 0},
    {71, "CustomPopupControl", 345, 290, 20, 0, kNone, 0, 0},
    {72, "PopupControl", 115, 310, 100, 0, list(L::GoalObjectives), 0, 0},
    {73, "PopupControl", 115, 330, 100, 0, list(L::IKInitialStates), 0, 0},
    {74, "MiniSliderControl", 265, 330, 20, 0, kNone, 0, 100},
    {75, "BoolControl", 15, 350, 0, 0, kNone, 0, 0},
    {76, "PercentControl", 265, 350, 20, 0, kNone, 0, 100},
    {77, "MiniFloatControl", 115, 370, 20, 0, kNone, 0, 100},
    {78, "PopupControl", 115, 390, 100, 0, list(L::SoftIKModes), 0, 0},
    {79, "PopupControl", 115, 410, 100, 0, list(L::SoftIKDistanceTypes), 0, 0},
    {80, "PercentControl", 115, 430, 20, 0, kNone, 0, 100},
    {81, "PercentControl", 265, 430, 20, 0, kNone, 0, 100},
    {82, "BoolControl", 15, 450, 0, 0, kNone, 0, 0},
    {83, "BoolControl", 155, 450, 0, 0, kNone, 0, 0},
    {84, "BoolControl", 15, 470, 0, 0, kNone, 0, 0},
    {85, "MiniFloatControl", 155, 70, 20, 0, kNone, 0, 100},
    {86, "MiniFloatControl", 155, 90, 20, 0, kNone, 0, 100},
    {87, "MiniDistanceControl", 155, 110, 20, 0, kNone, 0, 100},
    {88, "ButtonControl", 10, 624, 80, 0, kNone, 0, 0},
    {89, "ButtonControl", 90, 624, 80, 0, kNone, 0, 0},
    {90, "ButtonControl", 170, 624, 80, 0, kNone, 0, 0},
    {91, "BoolControl", 15, 154, 0, 0, kNone, 0, 0},
    {92, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {93, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {94, "BoolButtonControl", 115, 194, 30, 0, kNone, 0, 0},
    {95, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {96, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {97, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {98, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {99, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {100, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {101, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {102, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {103, "MiniFloatControl", 115, 294, 20, 0, kNone, 0, 100},
    {104, "MiniFloatControl", 265, 294, 20, 0, kNone, 0, 100},
    {105, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {106, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {107, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {108, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {109, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {110, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {111, "MiniFloatControl", 115, 414, 20, 0, kNone, 0, 100},
    {112, "MiniFloatControl", 265, 414, 20, 0, kNone, 0, 100},
    {113, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {114, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {115, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {116, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {117, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {118, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {119, "MiniFloatControl", 115, 534, 20, 0, kNone, 0, 100},
    {120, "MiniFloatControl", 265, 534, 20, 0, kNone, 0, 100},
    {121, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {122, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {123, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {124, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
    {125, "BoolControl", 15, 154, 0, 0, kNone, 0, 0},
    {126, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {127, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {128, "BoolButtonControl", 115, 194, 30, 0, kNone, 0, 0},
    {129, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {130, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {131, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {132, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {133, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {134, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {135, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {136, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {137, "AngleControl", 115, 294, 20, 0, kNone, 0, 360},
    {138, "AngleControl", 265, 294, 20, 0, kNone, 0, 360},
    {139, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {140, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {141, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {142, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {143, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {144, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {145, "AngleControl", 115, 414, 20, 0, kNone, 0, 360},
    {146, "AngleControl", 265, 414, 20, 0, kNone, 0, 360},
    {147, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {148, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {149, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {150, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {151, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {152, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {153, "AngleControl", 115, 534, 20, 0, kNone, 0, 360},
    {154, "AngleControl", 265, 534, 20, 0, kNone, 0, 360},
    {155, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {156, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {157, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {158, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
    {159, "EditControl", 115, 174, 35, 0, kNone, 0, 0},
    {160, "ButtonControl", 337, 174, 20, 0, kNone, 0, 0},
    {161, "BoolButtonControl", 115, 194, 30, 0, kNone, 0, 0},
    {162, "PopupControl", 185, 194, 50, 0, list(L::OffOn), 0, 0},
    {163, "PopupControl", 280, 194, 100, 0, list(L::Colours), 0, 0},
    {164, "EditControl", 115, 214, 35, 0, kNone, 0, 0},
    {165, "CustomPopupControl", 337, 214, 20, 0, kNone, 0, 0},
    {166, "PopupControl", 115, 234, 100, 0, list(L::BlendMethods), 0, 0},
    {167, "PercentControl", 265, 234, 20, 0, kNone, 0, 100},
    {168, "PopupControl", 115, 254, 100, 0, list(L::Controllers), 0, 0},
    {169, "BoolControl", 115, 274, 0, 0, kNone, 0, 0},
    {170, "MiniFloatControl", 115, 294, 20, 0, kNone, 0, 100},
    {171, "MiniFloatControl", 265, 294, 20, 0, kNone, 0, 100},
    {172, "PopupControl", 115, 314, 60, 0, list(L::Channels), 0, 0},
    {173, "MiniFloatControl", 115, 334, 20, 0, kNone, 0, 100},
    {174, "MiniFloatControl", 265, 334, 20, 0, kNone, 0, 100},
    {175, "MiniFloatControl", 265, 354, 20, 0, kNone, 0, 100},
    {176, "PopupControl", 115, 374, 100, 0, list(L::Controllers), 0, 0},
    {177, "BoolControl", 115, 394, 0, 0, kNone, 0, 0},
    {178, "MiniFloatControl", 115, 414, 20, 0, kNone, 0, 100},
    {179, "MiniFloatControl", 265, 414, 20, 0, kNone, 0, 100},
    {180, "PopupControl", 115, 434, 60, 0, list(L::Channels), 0, 0},
    {181, "MiniFloatControl", 115, 454, 20, 0, kNone, 0, 100},
    {182, "MiniFloatControl", 265, 454, 20, 0, kNone, 0, 100},
    {183, "MiniFloatControl", 265, 474, 20, 0, kNone, 0, 100},
    {184, "PopupControl", 115, 494, 100, 0, list(L::Controllers), 0, 0},
    {185, "BoolControl", 115, 514, 0, 0, kNone, 0, 0},
    {186, "MiniFloatControl", 115, 534, 20, 0, kNone, 0, 100},
    {187, "MiniFloatControl", 265, 534, 20, 0, kNone, 0, 100},
    {188, "PopupControl", 115, 554, 60, 0, list(L::Channels), 0, 0},
    {189, "MiniFloatControl", 115, 574, 20, 0, kNone, 0, 100},
    {190, "MiniFloatControl", 265, 574, 20, 0, kNone, 0, 100},
    {191, "MiniFloatControl", 265, 594, 20, 0, kNone, 0, 100},
};

} // namespace

const PropertyControlSpec &propertyControlSpec(ControlPosition position) {
    return kSpecs[position >= 0 && position < kControlCount ? position : 0];
}

int pageOfControl(ControlPosition position) {
    if (position >= 9 && position <= 12)
        return 0;
    if (position >= 13 && position <= 46)
        return 1;
    if (position >= 47 && position <= 84)
        return 2;
    if ((position >= 85 && position <= 90) || position == 6 || (position >= 91 && position <= 191))
        return 3;
    return -1;
}

int channelGroupOfControl(ControlPosition position) {
    if (position >= 91 && position <= 124)
        return 0;
    if (position >= 125 && position <= 158)
        return 1;
    if (position >= 159 && position <= 191)
        return 2;
    return -1;
}

const std::array<ControlPosition, kControlCount - 1> &propertyControlOrder() {
    static const std::array<ControlPosition, kControlCount - 1> order = [] {
        std::array<ControlPosition, kControlCount - 1> o{};
        std::size_t n = 0;
        auto add = [&](int from, int to) {
            for (int p = from; p <= to; ++p)
                o[n++] = p;
        };
        add(7, 8);
        add(5, 5);
        add(9, 87);
        add(6, 6);
        add(91, 191);
        add(88, 90);
        add(1, 4);
        return o;
    }();
    return order;
}
