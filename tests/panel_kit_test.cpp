// The panel kit: rows described and placed as the host expects, and callbacks that reach the
// host only when lw::callback made them, in the slot of their own kind.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "lwtool2/panel_kit.h"
#include "sim/host.h"

namespace {

using lw::panel::Anchor;
using lw::panel::ControlRow;

// An unguarded function, or a callback of another kind, is not taken.
static_assert(!std::is_convertible_v<LWCtlEventFunc, lw::panel::ControlEvent>);
static_assert(!std::is_convertible_v<LWPanHookFunc, lw::panel::PanelHook>);
// Kinds must not convert into each other in either direction, so a draw callback cannot end up in
// a slot the host calls with other arguments.
static_assert(!std::is_convertible_v<lw::panel::PanelDraw, lw::panel::PanelHook>);
static_assert(!std::is_convertible_v<lw::panel::PanelHook, lw::panel::PanelDraw>);
static_assert(!std::is_convertible_v<lw::panel::PanelMouse, lw::panel::PanelResize>);
// Stricter than the checks above: is_convertible covers implicit conversions only, while this also
// rules out building a PanelHook explicitly from a raw function.
static_assert(!std::is_constructible_v<lw::panel::PanelHook, LWPanHookFunc>);

// Ended by nullptr. The test compares the pointer itself, so describe has to pass this array on
// and not a copy.
const char *kItems[] = {"One", "Two", nullptr};

TEST(PanelKit, TakesWhatCallbackMakes) {
    // The kind is worked out from the lambda's parameters: a panel ID and a data pointer make a
    // PanelHook. A default-made hook holds nothing and tests false.
    auto hook = lw::callback("MST_Test", 3, [](LWPanelID, void *) {});
    static_assert(std::is_same_v<decltype(hook), lw::panel::PanelHook>);
    EXPECT_TRUE(hook);
    EXPECT_FALSE(lw::panel::PanelHook{});
}

TEST(PanelKit, RowsDescribeTheirType) {
    // The values after the anchor are x, y, width and height. Rows may stop early, and a text
    // field needs only the width, here 33.
    const auto edit = lw::panel::describe({"EditControl", Anchor::Value, 0, 0, 33});
    EXPECT_EQ(edit.string.type, LWT_STRING);
    EXPECT_EQ(edit.string.width, 33);
    for (const char *type : {"ButtonControl", "BoolButtonControl", "BorderControl", "OpenGLControl"}) {
        const auto area = lw::panel::describe({type, Anchor::Left, 0, 0, 80, 30});
        EXPECT_EQ(area.area.type, LWT_AREA) << type;
        EXPECT_EQ(area.area.width, 80) << type;
        EXPECT_EQ(area.area.height, 30) << type;
    }
    EXPECT_EQ(lw::panel::describe({"BoolControl"}).type, LWT_BOOLEAN);
    ControlRow popup{"PopupControl", Anchor::Value, 0, 0, 140};
    popup.items = kItems;
    const auto choice = lw::panel::describe(popup);
    EXPECT_EQ(choice.choice.type, LWT_CHOICE);
    EXPECT_EQ(choice.choice.items, kItems);
    EXPECT_EQ(choice.choice.width, 140);
    EXPECT_EQ(choice.choice.vertical, 0);
    for (const char *type :
         {"MiniSliderControl", "PercentControl", "MiniFloatControl", "MiniDistanceControl", "AngleControl"}) {
        ControlRow row{type, Anchor::Value, 0, 0, 20};
        row.max = 100;
        const auto range = lw::panel::describe(row);
        EXPECT_EQ(range.range.type, LWT_RANGE) << type;
        EXPECT_EQ(range.range.width, 20) << type;
        EXPECT_EQ(range.range.max, 100) << type;
    }
    ControlRow custom{"CustomPopupControl", Anchor::Value, 0, 0, 20};
    custom.count = lw::callback("MST_Test", 1, [](void *) { return 2; });
    // The cast gives the third argument the type the lambda returns, const char *. A bare nullptr
    // would have the type std::nullptr_t.
    custom.name = lw::callback("MST_Test", 2, static_cast<const char *>(nullptr),
                               [](void *, int index) { return index == 0 ? "A" : "B"; });
    const auto desc = lw::panel::describe(custom);
    EXPECT_EQ(desc.popup.type, LWT_POPUP);
    ASSERT_NE(desc.popup.countFn, nullptr);
    // Calls the functions through the descriptor's raw pointers, as a host would. Both ignore
    // their data argument, so null will do, and index 1 gives "B".
    EXPECT_EQ(desc.popup.countFn(nullptr), 2);
    EXPECT_STREQ(desc.popup.nameFn(nullptr, 1), "B");
    EXPECT_EQ(lw::panel::describe({"NumInfoControl"}).integer.type, LWT_INTEGER);
    EXPECT_EQ(lw::panel::describe({"TextControl"}).text.text, nullptr);
}

// The members depend on each other in order: the host answers with the table, and the table
// creates the panel. Each test gets a new fixture, so no controls carry over.
struct Kit : ::testing::Test {
    sim::Host host{sim::App::Modeler};
    LWPanelFuncs &funcs = *static_cast<LWPanelFuncs *>(host.answer(LWPANELFUNCS_GLOBAL));
    LWPanelID panel = funcs.create("Kit");
};

TEST_F(Kit, ControlsArePlacedByTheirAnchor) {
    int left = -1;
    LWControl *field =
        lw::panel::add_control(funcs, panel, {"EditControl", Anchor::Value, 100, 24, 20}, "Name", &left);
    ASSERT_NE(field, nullptr);
    // The host decides the label's width, so it is read back instead of assumed. With
    // Anchor::Value the given x of 100 is where the value starts and the label lies to its left: a
    // label 40 wide would put the control at 60.
    const int labelWidth = lw::ctl_get_int(field, CTL_LABELWIDTH);
    EXPECT_GT(labelWidth, 0);
    EXPECT_EQ(left, 100 - labelWidth);
    EXPECT_EQ(lw::ctl_get_int(field, CTL_X), 100 - labelWidth);
    EXPECT_EQ(lw::ctl_get_int(field, CTL_Y), 24);

    LWControl *button =
        lw::panel::add_control(funcs, panel, {"ButtonControl", Anchor::Left, 7, 50, 60}, "Go", &left);
    // With Anchor::Left the given x is the control's own left edge, so the label's width plays no
    // part.
    EXPECT_EQ(left, 7);
    EXPECT_EQ(lw::ctl_get_int(button, CTL_X), 7);
    EXPECT_EQ(lw::ctl_get_int(button, CTL_Y), 50);

    // Left where the host put it; the left edge is not written.
    left = -1;
    // Starting from -1 shows that left was not touched, and an x of 300 is asked for so that it
    // can be told from the host's own placement.
    LWControl *later =
        lw::panel::add_control(funcs, panel, {"ButtonControl", Anchor::Later, 300, 300, 60}, "", &left);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(left, -1);
    EXPECT_NE(lw::ctl_get_int(later, CTL_X), 300);
}

TEST_F(Kit, CallbacksReachTheHostGuarded) {
    LWControl *button = lw::panel::add_control(funcs, panel, {"ButtonControl", Anchor::Left, 0, 0, 60}, "Go");
    // Static, so that the lambda can count without a capture.
    static int pressed = 0;
    int data = 0;
    lw::panel::set_event(button,
                         lw::callback("MST_Test", 40,
                                      [](LWControl *, void *d) {
                                          ++pressed;
                                          // Throws only when the data pointer arrives, so the
                                          // error recorded below also proves that &data was handed
                                          // on.
                                          if (d)
                                              throw std::runtime_error("pressed badly");
                                      }),
                         &data);
    LWValue value{};
    value.ptr.type = LWT_POINTER;
    button->get(button, CTL_USERDATA, &value);
    EXPECT_EQ(value.ptr.ptr, &data);
    // Reads the function back from the control and calls it directly, which takes the same way in
    // as the host does.
    button->get(button, CTL_USEREVENT, &value);
    auto event = reinterpret_cast<LWCtlEventFunc>(value.ptr.ptr);
    ASSERT_NE(event, nullptr);
    event(button, &data); // raises inside; nothing reaches the caller
    // The count shows that the callback's body ran, and the report shows that its exception was
    // caught and kept rather than lost.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(lw::last_error_report().message, "pressed badly");

    static int closed = 0;
    lw::panel::on_close(funcs, panel, lw::callback("MST_Test", 41, [](LWPanelID, void *) { ++closed; }));
    lw::panel::set_size(funcs, panel, 200, 100);
    // The panel must be open before close can run the hook. The hook is set beforehand and must
    // run exactly once.
    ASSERT_NE(funcs.open(panel, PANF_NOBUTT), 0);
    funcs.close(panel);
    EXPECT_EQ(closed, 1);
    int width = 0;
    funcs.get(panel, PAN_W, &width);
    EXPECT_EQ(width, 200);
}

} // namespace
