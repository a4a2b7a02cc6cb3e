// The test host's panels and messages, through the tables the module gets: placement, finding
// controls as a user does, driving them, popups, panel callbacks, questions and the validator.
#include <gtest/gtest.h>

#include <cmath>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/panels.h"
#include "sim/validator.h"

namespace {

// What the test panel's callbacks saw.
struct Log {
    // The event callback adds one entry to this list and one to values on each run, so either size
    // counts how many events fired.
    std::vector<std::string> events; // labels of the controls whose event fired
    int closes = 0, opens = 0, draws = 0;
    std::vector<std::string> values; // a text read back by the event, through the host
};

// The list carries no count, so the nullptr must stay last. Entries count from 0: "Inverse
// Distance ^2" is 1, and 3 is already out of range.
const char *kFalloff[] = {"Inverse Distance", "Inverse Distance ^2", "Inverse Distance ^4", nullptr};
const char *kPages[] = {"Group", "Bone Property", "IK Option", nullptr};

// A small panel as a tool builds one, through the host's tables only.
struct TestPanel {
    // The host must stay declared above pf and mf, since members are initialised in declaration
    // order and both tables are asked of it.
    sim::Host host;
    LWPanelFuncs *pf = static_cast<LWPanelFuncs *>(host.answer(LWPANELFUNCS_GLOBAL));
    LWMessageFuncs *mf = static_cast<LWMessageFuncs *>(host.answer(LWMESSAGEFUNCS_GLOBAL));
    Log log;
    LWPanelID panel = nullptr;

    // A static member, because the control takes a plain function pointer. The data argument is
    // what CTL_USERDATA was given, here the address of log.
    static void onEvent(LWControl *control, void *data) {
        auto *log = static_cast<Log *>(data);
        char text[64] = "";
        LWValue value{};
        // The caller names the kind it wants and lends the buffer. As text starts out empty, a
        // control that writes nothing logs an empty string rather than stray bytes.
        value.str.type = LWT_STRING;
        value.str.buf = text;
        value.str.bufLen = sizeof text;
        control->get(control, CTL_VALUE, &value);
        log->values.emplace_back(text);
        log->events.emplace_back(text);
    }

    // Builds one control and wires it to the log. The caller's x is where the value part begins,
    // not the left edge, so controls with labels of different length still line up.
    LWControl *add(const char *type, LWPanControlDesc desc, const char *label, int x, int y) {
        LWControl *c = pf->addControl(panel, type, &desc, label);
        if (!c)
            return nullptr;
        LWValue v{};
        v.intv.type = LWT_INTEGER;
        // The label width is known only once the control exists, so it is read back before
        // placing. For "Skelegon" at 100 it is 48, which puts the left edge at 100 - 48 = 52.
        c->get(c, CTL_LABELWIDTH, &v);
        const int labelWidth = v.intv.value;
        v.intv.value = x - labelWidth; // value parts line up at x
        c->set(c, CTL_X, &v);
        v.intv.value = y;
        c->set(c, CTL_Y, &v);
        // The value is reused for pointers from here on, so its type has to change before the user
        // data and the event go in.
        v.ptr.type = LWT_POINTER;
        v.ptr.ptr = &log;
        c->set(c, CTL_USERDATA, &v);
        // The table takes the callback as a void pointer, which relies on a platform where
        // function and data pointers convert to each other.
        v.ptr.ptr = reinterpret_cast<void *>(&TestPanel::onEvent);
        c->set(c, CTL_USEREVENT, &v);
        return c;
    }

    static LWPanControlDesc string(int width) {
        LWPanControlDesc d{};
        d.string = {LWT_STRING, width};
        return d;
    }
    static LWPanControlDesc area(int w, int h) {
        LWPanControlDesc d{};
        d.area = {LWT_AREA, w, h};
        return d;
    }
    // Only the address of the items is stored here, so the array has to outlive the description.
    // The file's static lists do.
    static LWPanControlDesc choice(const char **items, int width) {
        LWPanControlDesc d{};
        d.choice = {LWT_CHOICE, items, 0, width};
        return d;
    }
    static LWPanControlDesc range(int width, int min, int max) {
        LWPanControlDesc d{};
        d.range = {LWT_RANGE, width, min, max};
        return d;
    }
    static LWPanControlDesc boolean() {
        LWPanControlDesc d{};
        d.type = LWT_BOOLEAN;
        return d;
    }

    // Left unset until the constructor body fills them in. The last eight arguments of a test case
    // refer to these handles, never to copies of a control.
    LWControl *name, *falloff, *strength, *active, *reset, *border, *tabs, *minA, *minB, *hidden;

    // The panel comes first because add() puts its controls on it. The order of the add() calls
    // shows in the tests: the labels listed by a failed search begin with "Skelegon", "Falloff
    // Type", "Strength", while the tabs and their empty label are not among them.
    TestPanel() {
        panel = pf->create("Test Panel(1.20) ");
        tabs = add("TabChoiceControl", choice(kPages, 0), "", 10, 45);
        name = add("EditControl", string(35), "Skelegon", 100, 5);
        falloff = add("PopupControl", choice(kFalloff, 160), "Falloff Type", 115, 90);
        strength = add("PercentControl", range(20, 0, 100), "Strength", 205, 150);
        active = add("BoolControl", boolean(), "Bone Active", 15, 170);
        // Two controls share the label "Min" on purpose, so that a search by label alone is
        // ambiguous and needs "Min#1" or "Min#2".
        minA = add("MiniDistanceControl", range(20, 0, 100), "Min", 115, 190);
        minB = add("MiniDistanceControl", range(20, 0, 100), "Min", 265, 190);
        border = add("BorderControl", area(375, 30), "", 5, 660);
        reset = add("ButtonControl", area(70, 0), "Reset", 95, 665);
        hidden = add("EditControl", string(10), "Hidden", 100, 300);
        // Erasing keeps the control on the panel but takes it out of what is shown, which the
        // search for "Hidden" depends on.
        hidden->draw(hidden, DR_ERASE);
        pf->set(panel, PAN_USERDATA, &log);
        // The size goes in through pointers to int. It has to hold the lowest control, the border
        // ending at 660 + 30 = 690, and it is what makes an x of 800 lie outside.
        int w = 385, h = 700;
        pf->set(panel, PAN_W, &w);
        pf->set(panel, PAN_H, &h);
    }

    sim::Panels &panels() { return host.panels(); }
    // Takes the first panel of the list, which is this one while no other came before it. The list
    // must not be empty, as front() is not checked.
    sim::Panel &shown() { return *panels().all().front(); }
    sim::Control &control(LWControl *handle) { return *static_cast<sim::Control *>(handle->priv_data); }
    // ASSERT_NE needs a function returning void, and on failure it leaves only open(); the test
    // that called it runs on.
    void open() { ASSERT_NE(pf->open(panel, PANF_NOBUTT), 0); }
};

TEST(SimPanels, ControlsAreSizedAndPlacedByTheDocumentedRule) {
    TestPanel t;
    struct Case {
        LWControl *control;
        int labelWidth;
        sim::Rect rect;
    };
    // Each rect starts at the x given to add() less the label width, and its width covers label
    // and value. For "Falloff Type", 12 x 5 + 8 = 68, so x is 115 - 68 = 47 and the width 68 + 160
    // = 228.
    const Case cases[] = {
        // "Skelegon": 8 characters x 5 + 8; an edit field of 35 characters is 35 x 5 + 8.
        {t.name, 48, {52, 5, 48 + 183, 20}},
        {t.falloff, 68, {47, 90, 68 + 160, 20}},
        {t.strength, 48, {157, 150, 48 + 120, 20}},
        // A check box carries its label: no label width, the box and the text.
        {t.active, 0, {15, 170, 20 + 55, 20}},
        {t.border, 0, {5, 660, 375, 30}},
        {t.reset, 0, {95, 665, 70, 20}},
        // Horizontal tabs: each entry's text + 16.
        {t.tabs, 0, {10, 45, (25 + 16) + (65 + 16) + (45 + 16), 20}},
    };
    for (const Case &c : cases) {
        const sim::Control &control = t.control(c.control);
        EXPECT_EQ(control.labelWidth(), c.labelWidth) << control.label();
        EXPECT_EQ(control.rect(), c.rect) << control.label();
        // CTL_W has to report the whole width, label included, the same as the control's own rect.
        LWValue v{};
        c.control->get(c.control, CTL_W, &v);
        EXPECT_EQ(v.intv.value, c.rect.w) << control.label();
    }
    // Wide characters count twice, an icon label as one icon.
    EXPECT_EQ(sim::textWidth("\xe3\x82\xb9\xe3\x82\xb1"), 20); // スケ
    // Added without add(), so the host's own placement stays visible. The border reaches lowest,
    // to 660 + 30 = 690, past the Reset button's 685, so the new button starts at 690.
    LWPanControlDesc d = TestPanel::area(20, 0);
    LWControl *arrow = t.pf->addControl(t.panel, "ButtonControl", &d, "\x03(i:MIMG_LEFTARROW)");
    EXPECT_EQ(t.control(arrow).shownLabel(), "(i:MIMG_LEFTARROW)");
    // A new control stands under the lowest one so far.
    EXPECT_EQ(t.control(arrow).rect().y, 690);
    // An OpenGL window is its area.
    d = TestPanel::area(340, 240);
    // The arrow button above it runs from 690 to 710, so this one starts at 710.
    LWControl *view = t.pf->addControl(t.panel, "OpenGLControl", &d, "");
    EXPECT_EQ(t.control(view).rect(), (sim::Rect{0, 710, 340, 240}));
}

TEST(SimPanels, AnAngleShowsAndTakesDegreesAndHoldsRadians) {
    TestPanel t;
    LWControl *angle = t.add("AngleControl", TestPanel::range(20, 0, 360), "Turn", 100, 620);
    t.open();
    sim::Control &control = t.control(angle);
    std::string error;
    // Input goes in as the text a user would type, in degrees: 90 is stored as half of pi, which
    // acos(0.0) gives.
    ASSERT_TRUE(t.panels().set(control, "90", error)) << error;
    EXPECT_NEAR(control.floatValue(), std::acos(0.0), 1e-12);
    EXPECT_EQ(control.shownValue(), "90");
    LWValue v{};
    v.flt = {LWT_FLOAT, 0.5};
    angle->set(angle, CTL_VALUE, &v); // the module sets radians
    // 0.5 radians is 28.6478... degrees. Only the first five characters are compared, so the
    // number of further digits is free, but a value rounded to 28.65 would fail.
    EXPECT_EQ(control.shownValue().substr(0, 5), "28.64");
}

TEST(SimPanels, FindsShownControlsByLabelNumberAndPoint) {
    TestPanel t;
    t.open();
    sim::Panel &panel = t.shown();
    std::string error;
    struct Case {
        const char *name;
        LWControl *expected;
    };
    // "Min#1" counts from 1, in contrast to the "#1" that picks a popup entry. For the last point,
    // "Min" is 3 x 5 + 8 = 23 wide, so the second one starts at 265 - 23 = 242 and its label
    // covers x = 250.
    const Case found[] = {
        {"Falloff Type", t.falloff},
        {"Min#1", t.minA},
        {"Min#2", t.minB},
        {"@120,95", t.falloff},
        // In the Reset button's face, inside the border: the button.
        {"@100,670", t.reset},
        // On the border alone.
        {"@7,662", t.border},
        // In the second Min's label, which overlaps nothing else here.
        {"@250,195", t.minB},
    };
    for (const Case &c : found) {
        EXPECT_EQ(t.panels().find(panel, c.name, error), &t.control(c.expected)) << c.name << ": " << error;
    }
    struct Missing {
        const char *name, *error;
        bool listsLabels;
    };
    const Missing missing[] = {
        {"Min", "\"Min\" names 2 shown controls (write \"Min#1\" to \"Min#2\")", true},
        {"Min#3", "\"Min\" names only 2 shown controls, not 3", true},
        {"Hidden", "\"Hidden\" names no shown control", true},
        {"@1000,1000", "no shown control at 1000,1000", true},
        {"@1,x", "\"@1,x\" is not a point", false},
    };
    for (const Missing &m : missing) {
        error.clear();
        EXPECT_EQ(t.panels().find(panel, m.name, error), nullptr) << m.name;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the expected text and leaves the rest, such as the label list, to
        // the next check.
        EXPECT_EQ(error.rfind(m.error, 0), 0u) << error;
        if (m.listsLabels) {
            EXPECT_NE(error.find("shown labels: \"Skelegon\", \"Falloff Type\", \"Strength\""),
                      std::string::npos)
                << error;
        }
    }
    // A control moved out of the panel is not shown.
    LWValue v{};
    // The panel is 385 wide, so a left edge at 800 puts the whole control outside it. Nothing
    // erases the control; its position alone hides it.
    v.intv.value = 800;
    t.falloff->set(t.falloff, CTL_X, &v);
    EXPECT_EQ(t.panels().find(panel, "Falloff Type", error), nullptr);
    EXPECT_FALSE(t.control(t.falloff).shown());
}

TEST(SimPanels, SettingAsTheUserFiresTheEventWithTheNewValue) {
    TestPanel t;
    t.open();
    sim::Panel &panel = t.shown();
    struct Case {
        const char *control, *value, *readBack;
    };
    // The order matters, as the reads after the loop expect what the last case for each control
    // left behind: 12.5 in "Strength" and entry 1 in "Falloff Type". "#1" counts from 0 and so
    // means the second entry.
    const Case cases[] = {
        {"Skelegon", "Arm_L", "Arm_L"},
        {"Falloff Type", "Inverse Distance ^4", "Inverse Distance ^4"},
        {"Falloff Type", "#1", "Inverse Distance ^2"},
        {"Strength", "50", "50"},
        {"Strength", "12.5", "12.5"},
        {"Bone Active", "on", "on"},
    };
    for (const Case &c : cases) {
        std::string error;
        sim::Control *control = t.panels().find(panel, c.control, error);
        ASSERT_NE(control, nullptr) << error;
        // Cleared for each case, so that a size of 1 proves this one call fired exactly one event.
        t.log.values.clear();
        EXPECT_TRUE(t.panels().set(*control, c.value, error)) << error;
        ASSERT_EQ(t.log.values.size(), 1u) << c.control;
        EXPECT_EQ(control->shownValue(), c.readBack);
    }
    // The module reads the kind it asks for.
    LWValue v{};
    v.flt.type = LWT_FLOAT;
    // The type set beforehand selects the form of the answer: the event callback reads this same
    // control as text, here it comes back as a number.
    t.strength->get(t.strength, CTL_VALUE, &v);
    EXPECT_DOUBLE_EQ(v.flt.value, 12.5);
    v.intv.type = LWT_INTEGER;
    t.falloff->get(t.falloff, CTL_VALUE, &v);
    EXPECT_EQ(v.intv.value, 1);

    // Covers text that is no number, NaN, a word other than on or off, a missing entry, an index
    // one past the last (three entries are 0 to 2), and a button, which takes no value. The third
    // column is not used here.
    const Case refused[] = {
        {"Strength", "fifty", ""},      {"Strength", "nan", ""},    {"Bone Active", "yes", ""},
        {"Falloff Type", "Linear", ""}, {"Falloff Type", "#3", ""}, {"Reset", "1", ""},
    };
    t.log.values.clear();
    for (const Case &c : refused) {
        std::string error;
        sim::Control *control = t.panels().find(panel, c.control, error);
        ASSERT_NE(control, nullptr) << error;
        EXPECT_FALSE(t.panels().set(*control, c.value, error)) << c.control << " " << c.value;
        EXPECT_FALSE(error.empty());
    }
    // The list was emptied before the loop, so this shows that a refused value fires no event at
    // all.
    EXPECT_TRUE(t.log.values.empty());
}

TEST(SimPanels, GhostedControlsAreSeenButTakeNoInput) {
    TestPanel t;
    t.open();
    std::string error;
    t.reset->draw(t.reset, DR_GHOST);
    sim::Control &reset = t.control(t.reset);
    EXPECT_TRUE(reset.shown());
    EXPECT_TRUE(reset.ghosted());
    EXPECT_FALSE(t.panels().press(reset, error));
    EXPECT_NE(error.find("ghosted"), std::string::npos);
    t.reset->draw(t.reset, DR_REFRESH); // a refresh keeps the ghost
    EXPECT_TRUE(reset.ghosted());
    t.reset->draw(t.reset, DR_RENDER);
    EXPECT_TRUE(t.panels().press(reset, error)) << error;
    // One event for two presses: the press on the ghosted button must not have reached the
    // callback.
    EXPECT_EQ(t.log.events.size(), 1u);
}

// A custom popup whose entries come from the module.
struct Picker {
    std::vector<std::string> names{"(none)", "[file]:Layer1", "Arm_L"};
    void *seen = nullptr;
    static int count(void *data) { return static_cast<int>(static_cast<Picker *>(data)->names.size()); }
    // The returned text belongs to names and holds only until that list changes, which picked()
    // does. An index outside the list gives nullptr.
    static const char *name(void *data, int index) {
        auto *p = static_cast<Picker *>(data);
        // Kept so that the test can check that the control's user data is what reaches this
        // callback.
        p->seen = data;
        return index >= 0 && index < static_cast<int>(p->names.size()) ? p->names[index].c_str() : nullptr;
    }
    static void picked(LWControl *control, void *data) {
        LWValue v{};
        v.intv.type = LWT_INTEGER;
        control->get(control, CTL_VALUE, &v);
        // The new entry records which index the event saw, so the test can tell that it ran and
        // with what value.
        static_cast<Picker *>(data)->names.push_back("picked " + std::to_string(v.intv.value));
    }
};

TEST(SimPanels, CustomPopupsAskTheModuleForTheirEntries) {
    TestPanel t;
    Picker picker;
    LWPanControlDesc d{};
    d.popup = {LWT_POPUP, 20, Picker::count, Picker::name};
    // Goes around add(), which would make the log the user data; the callbacks here cast that
    // pointer to Picker.
    LWControl *c = t.pf->addControl(t.panel, "CustomPopupControl", &d, "");
    LWValue v{};
    v.ptr.type = LWT_POINTER;
    v.ptr.ptr = &picker;
    c->set(c, CTL_USERDATA, &v);
    v.ptr.ptr = reinterpret_cast<void *>(&Picker::picked);
    c->set(c, CTL_USEREVENT, &v);
    // Left where the host puts it, the popup would start at 690, right at the bottom of a panel
    // 700 high.
    v.intv.value = 400;
    c->set(c, CTL_Y, &v);
    t.open();
    sim::Control &control = t.control(c);
    EXPECT_EQ(control.entries(), (std::vector<std::string>{"(none)", "[file]:Layer1", "Arm_L"}));
    EXPECT_EQ(picker.seen, &picker);
    std::string error;
    ASSERT_TRUE(t.panels().set(control, "Arm_L", error)) << error;
    EXPECT_EQ(picker.names.back(), "picked 2");
    // Unlike the plain popup, which shows its entry's text, this one shows the index: "Arm_L" is
    // entry 2.
    EXPECT_EQ(control.shownValue(), "2");
}

TEST(SimPanels, TabsArePickedByTheirEntry) {
    TestPanel t;
    t.open();
    std::string error;
    ASSERT_TRUE(t.panels().pickTab(t.shown(), "IK Option", error)) << error;
    EXPECT_EQ(t.control(t.tabs).intValue(), 2);
    EXPECT_EQ(t.log.events.size(), 1u);
    // No tab has this entry, so the call fails and the error lists the entries there are.
    EXPECT_FALSE(t.panels().pickTab(t.shown(), "Scale", error));
    EXPECT_NE(error.find("\"Group\", \"Bone Property\", \"IK Option\""), std::string::npos) << error;
}

// Panel callbacks that count what the host reports.
void onOpen(LWPanelID, void *data) { static_cast<Log *>(data)->opens++; }
void onClose(LWPanelID, void *data) { static_cast<Log *>(data)->closes++; }
void onDraw(LWPanelID panel, void *data, int) {
    static_cast<Log *>(data)->draws++;
    // The callback receives only the log, so it reaches the tables through the current host. The
    // border it draws must match the one the test expects: 1, 0, 68, 385, 0.
    auto *pf = static_cast<LWPanelFuncs *>(sim::Host::current().answer(LWPANELFUNCS_GLOBAL));
    pf->drawFuncs->drawBorder(panel, 1, 0, 68, 385, 0);
}

TEST(SimPanels, PanelsOpenInFrontDrawAndCloseThroughTheirCallbacks) {
    TestPanel t;
    // The callbacks go in before the panel opens, since opening already runs both the open and the
    // draw callback once.
    t.pf->set(t.panel, PAN_USEROPEN, reinterpret_cast<void *>(&onOpen));
    t.pf->set(t.panel, PAN_USERCLOSE, reinterpret_cast<void *>(&onClose));
    t.pf->set(t.panel, PAN_USERDRAW, reinterpret_cast<void *>(&onDraw));
    t.open();
    EXPECT_EQ(t.log.opens, 1);
    EXPECT_EQ(t.log.draws, 1);
    // This reference is used again after the panel is closed, so closing must leave the panel
    // object alive.
    sim::Panel &first = t.shown();
    EXPECT_EQ(first.borders(), (std::vector<sim::Panel::Border>{{1, 0, 68, 385, 0}}));
    EXPECT_EQ(first.rect().w, 385);

    LWPanelID second = t.pf->create("Other(1.20) ");
    ASSERT_NE(t.pf->open(second, PANF_NOBUTT), 0);
    EXPECT_EQ(t.panels().front()->id(), second);
    std::string error;
    // Part of the title is enough to find an open panel. A failed search lists the titles of the
    // open ones.
    ASSERT_EQ(t.panels().findOpen("Test", error), &first) << error;
    EXPECT_EQ(t.panels().findOpen("Nothing", error), nullptr);
    EXPECT_NE(error.find("\"Test Panel(1.20) \", \"Other(1.20) \""), std::string::npos) << error;
    t.panels().bringToFront(first);
    EXPECT_EQ(t.panels().front(), &first);

    t.pf->draw(t.panel, DR_REFRESH);
    // One draw from opening and one from the refresh: opening the second panel and raising the
    // first add none.
    EXPECT_EQ(t.log.draws, 2);
    t.panels().close(first); // the user closes it
    EXPECT_EQ(t.log.closes, 1);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(t.panels().front()->id(), second);
    // The module closes a panel: its close callback runs too; closing it again does nothing.
    ASSERT_NE(t.pf->open(t.panel, PANF_NOBUTT), 0);
    t.pf->close(t.panel);
    t.pf->close(t.panel);
    EXPECT_EQ(t.log.closes, 2);
}

TEST(SimPanels, QuestionsTakeTheWaitingAnswerOrCancel) {
    TestPanel t;
    t.mf->info("Need select the skelegon!", "");
    // The answer serves one question only. The first okCancel uses it up and returns 1; the second
    // finds none waiting, returns 0 and is marked as defaulted.
    t.panels().answerNext(true);
    EXPECT_EQ(t.mf->okCancel("", "Reset selected skelegon's tag ?", nullptr), 1);
    EXPECT_EQ(t.mf->okCancel("", "Reset all skelegon's tag ?", nullptr), 0);
    const auto &m = t.panels().messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].kind, sim::Message::Kind::Info);
    EXPECT_EQ(m[0].line1, "Need select the skelegon!");
    EXPECT_TRUE(m[1].ok);
    EXPECT_FALSE(m[1].defaulted);
    EXPECT_FALSE(m[2].ok);
    EXPECT_TRUE(m[2].defaulted);
}

void throwing(LWControl *, void *) { throw std::runtime_error("out of the callback"); }
// Begins an edit and never ends it, which needs an object with a layer in the modeler.
void leavesEditOpen(LWControl *, void *) { sim::Host::current().modCommand()->editBegin(0, 0, 0, 0); }

TEST(SimPanels, CallbacksThatThrowOrLeaveAnEditOpenAreMisuses) {
    struct Case {
        LWCtlEventFunc event;
        const char *misuse;
    };
    const Case cases[] = {
        {throwing, "an exception left the event of control \"Reset\""},
        {leavesEditOpen, "a mesh edit was still open when the event of control \"Reset\""},
    };
    for (const Case &c : cases) {
        // A new panel and host for each case, so that an edit left open by one callback cannot
        // reach the next.
        TestPanel t;
        sim::Modeler &modeler = t.host.modeler();
        sim::Object object;
        object.addLayer(0);
        modeler.add(object);
        LWValue v{};
        v.ptr.type = LWT_POINTER;
        v.ptr.ptr = reinterpret_cast<void *>(c.event);
        t.reset->set(t.reset, CTL_USEREVENT, &v);
        t.open();
        std::string error;
        // The press counts as done even when the callback throws: the exception stops inside the
        // host and shows up only as a recorded misuse.
        EXPECT_TRUE(t.panels().press(t.control(t.reset), error));
        ASSERT_TRUE(sim::validator::first());
        EXPECT_EQ(sim::validator::first()->rfind(c.misuse, 0), 0u) << *sim::validator::first();
        // The record is not part of the host and would outlast it, so it is cleared before another
        // case or test reads it.
        sim::validator::reset();
    }
}

TEST(SimPanels, APanelOutlivesItsSessionAndTheNextSessionTakesItOver) {
    LWPanelID kept = nullptr;
    LWControl *name = nullptr;
    {
        // The inner scope ends the first host while the panel and control handles are kept outside
        // it.
        TestPanel t;
        t.open();
        kept = t.panel;
        name = t.name;
    }
    sim::Host host;
    auto *pf = static_cast<LWPanelFuncs *>(host.answer(LWPANELFUNCS_GLOBAL));
    LWValue v{};
    v.intv.type = LWT_INTEGER;
    // The old handle must still answer under the new host, with the place it got in the first
    // session: 100 - 48 = 52.
    name->get(name, CTL_X, &v);
    EXPECT_EQ(v.intv.value, 52);
    ASSERT_NE(pf->open(kept, PANF_NOBUTT), 0);
    ASSERT_EQ(host.panels().all().size(), 1u);
    EXPECT_EQ(host.panels().front()->id(), kept);
    EXPECT_EQ(host.panels().front()->title(), "Test Panel(1.20) ");
    EXPECT_FALSE(sim::validator::first());
    // An id the host never gave out is still a misuse.
    pf->open(reinterpret_cast<LWPanelID>(&host), PANF_NOBUTT);
    ASSERT_TRUE(sim::validator::first());
    EXPECT_NE(sim::validator::first()->find("never gave out"), std::string::npos);
    sim::validator::reset();
}

TEST(SimPanels, UnknownTypesAndMissingDescriptionsAreMisuses) {
    TestPanel t;
    LWPanControlDesc d{};
    // A string description suits neither call: the first type does not exist, and a popup needs a
    // list of choices. Clearing the record in between makes each call prove its own misuse.
    d.type = LWT_STRING;
    EXPECT_EQ(t.pf->addControl(t.panel, "NoSuchControl", &d, "x"), nullptr);
    EXPECT_TRUE(sim::validator::first());
    sim::validator::reset();
    EXPECT_EQ(t.pf->addControl(t.panel, "PopupControl", &d, "x"), nullptr);
    EXPECT_TRUE(sim::validator::first());
    sim::validator::reset();
}

} // namespace
