// The property panel on the test host's panels, driven as a user drives it: what it shows after
// opening and after a rescan, its pages and channel groups, and the tags its events write.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lwtool2/lwtool2.h"
#include "property_editor/MST_CSkgPropPanel.h"
#include "registry/CSkgPanelRegistry.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/panels.h"

namespace {

// The fourth character of the base code is zero, which leaves room for the index: sg1(31) is that
// code plus 31. The tests use it for the numbered settings of a skelegon.
constexpr std::uint32_t sg1(int index) { return sim::fourcc("sg1\0") + std::uint32_t(index); }
const std::uint32_t kBnwt = sim::fourcc("BNWT"), kColr = sim::fourcc("COLR");

// Polygon indices into the mesh, in the order in which rig() adds the skelegons. The two must
// change together, or the tests read the tags of the wrong skelegon.
enum : std::size_t { kHips, kSpine, kArm, kLeg };

// Three skelegons on the layer "Skeleton" and one on an unnamed layer; weight maps "Hips", "Arm".
sim::Object rig() {
    sim::Object o;
    o.filename = "/objects/rig.lwo";
    o.addLayer(0, "Skeleton");
    // Left unnamed on purpose: the item pickers must make up a name for it, "Layer2".
    o.addLayer(1, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Hips");
    o.addSkelegon(0, {0, 1, 0}, {0, 2, 0}, "Spine");
    o.addSkelegon(0, {0, 2, 0}, {1, 2, 0}, "Arm");
    o.addSkelegon(1, {0, 0, 0}, {0, -1, 0}, "Leg");
    o.weightMap("Hips");
    o.weightMap("Arm");
    return o;
}

// The codes that reach the stand-by receiver below, in order. It plays another open panel, so this
// shows what the property panel tells the rest.
std::vector<int> heard;
// Only its address matters: it identifies the receiver in the registry, and as a sender it keeps a
// notification from coming back to itself.
int otherPanel;

class PropertyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        mesh = &modeler.add(rig());
        // The registry is shared by all tests of the program, so this runs against entries of
        // earlier tests. The address and the callback are the same each time and such a pair is
        // kept once, so a code is not heard twice.
        CSkgPanelRegistry::instance().add(&otherPanel,
                                          [](void *, PanelChange code) { heard.push_back(int(code)); });
    }

    // Runs the command as the host does: services, texts of the locale, the panel.
    void open(std::vector<std::string> selected, std::uint32_t locale = 0x0409) {
        // The selection comes first because the panel reads it while opening. Services and texts
        // must also be in place before the panel is built from them.
        select(std::move(selected));
        host.setLocale(locale);
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
        selectLocale(host.global());
        ASSERT_NE(openPropertyPanel(), 0);
        panel = panels().front();
        ASSERT_NE(panel, nullptr);
        // Drops whatever opening sent, so that a test sees only the notifications of its own
        // steps.
        heard.clear();
    }
    // Changes the selection in the modeler alone. The open panel is not told and keeps showing the
    // old one until Sync or a notification makes it rescan.
    void select(std::vector<std::string> names) {
        std::string error;
        ASSERT_TRUE(modeler.selectSkelegons(names, error)) << error;
    }

    sim::Panels &panels() { return host.panels(); }
    sim::Control &find(const std::string &name) {
        std::string error;
        sim::Control *c = panels().find(*panel, name, error);
        if (!c)
            ADD_FAILURE() << error;
        static sim::Control *none = nullptr;
        return c ? *c : *none;
    }
    bool shown(const std::string &name) {
        std::string error;
        return panels().find(*panel, name, error) != nullptr;
    }
    // Acts as a user's edit, so the panel's event runs and writes tags. For a chooser the value is
    // an entry's text or "#" and its index from zero: "#1" in the parent picker is
    // "[file]:Skeleton".
    void set(const std::string &name, const std::string &value) {
        std::string error;
        EXPECT_TRUE(panels().set(find(name), value, error)) << error;
    }
    void press(const std::string &name) {
        std::string error;
        EXPECT_TRUE(panels().press(find(name), error)) << error;
    }
    // Reaches the pages and also the channel groups inside a page. A group can be picked only
    // while its page, "Controllers and Limits", is shown.
    void tab(const std::string &entry) {
        std::string error;
        EXPECT_TRUE(panels().pickTab(*panel, entry, error)) << error;
    }
    std::vector<std::string> labels() { return sim::Panels::shownLabels(*panel); }
    bool hasLabel(const std::string &label) {
        const auto all = labels();
        return std::find(all.begin(), all.end(), label) != all.end();
    }
    // Keeps two states apart that the tests rely on: no value means that the skelegon has no such
    // tag, an empty string that the tag is there without text.
    std::optional<std::string> tag(std::size_t polygon, std::uint32_t type) const {
        const auto tags = mesh->tags(polygon);
        auto it = tags.find(type);
        return it == tags.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    sim::Host host{sim::App::Modeler};
    // Refers into the host, so the host must stay declared before it: members are initialized in
    // the order of declaration.
    sim::Modeler &modeler = host.modeler();
    sim::Object *mesh = nullptr;
    sim::Panel *panel = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(PropertyPanelTest, OpensNonModalWithItsTitleSizeAndTheGroupPage) {
    open({"Hips"});
    EXPECT_EQ(panel->title(), "VX:SkelegonProperty(1.20) ");
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->openFlags(), PANF_NOBUTT);
    EXPECT_EQ(panel->rect().w, 385);
    EXPECT_EQ(panel->rect().h, 700);
    EXPECT_EQ(labels(), (Texts{"Skelegon", "Use Bones From Object", "Falloff Type", "Bone Calc",
                               "Limit Bone Num", "Reset", "ResetAll", "Sync"}));
    EXPECT_EQ(find("Skelegon").type(), "EditControl");
    EXPECT_EQ(find("Skelegon").text(), "Hips");
    // No skelegon of the rig has a falloff tag, so the panel shows its default, the entry with
    // index 4.
    EXPECT_EQ(find("Falloff Type").shownValue(), "Inverse Distance^16"); // the default, 4
}

TEST_F(PropertyPanelTest, ValuePartsLineUpAtTheirPlaces) {
    open({"Hips"});
    struct Case {
        std::string control;
        int x, y;
    } cases[] = {{"Skelegon", 100, 5},      {"Use Bones From Object", 135, 70},
                 {"Falloff Type", 115, 90}, {"Limit Bone Num", 115, 130},
                 {"Sync", 275, 665},        {"Reset", 95, 665}};
    for (const Case &c : cases) {
        // The hot area is the part that takes the value, without the label, so these places show
        // whether the fields line up whatever the length of their labels.
        const sim::Rect hot = find(c.control).hot();
        EXPECT_EQ(hot.x, c.x) << c.control;
        EXPECT_EQ(hot.y, c.y) << c.control;
    }
    tab("Bone Property");
    EXPECT_EQ(find("Strength").hot().x, 205);
    EXPECT_EQ(find("Strength").hot().y, 150);
    // A name of the form "@x,y" finds the control under a point. This point lies five pixels right
    // of and below the corner (205, 150) checked above, so it must hit the same field.
    EXPECT_EQ(find("@210,155").shownLabel(), "Strength");
}

TEST_F(PropertyPanelTest, TheSelectionDecidesBetweenNameFieldAndSelectionList) {
    open({"Spine", "Hips", "Arm"});
    sim::Control &list = find("Skelegon");
    EXPECT_EQ(list.type(), "CustomPopupControl");
    // The list follows the order of the mesh, not the order of selecting: Spine was named first
    // above, yet Hips comes first.
    EXPECT_EQ(list.entries(), (Texts{"Hips", "Spine", "Arm"}));
    EXPECT_EQ(list.intValue(), 0);
    set("Skelegon", "Arm"); // only shows which skelegons are selected
    EXPECT_EQ(find("Skelegon").intValue(), 0);

    select({});
    // With nothing selected the panel also uses the list, now empty. The name field is for exactly
    // one skelegon, as there is then one name to edit.
    press("Sync");
    EXPECT_EQ(find("Skelegon").type(), "CustomPopupControl");
    EXPECT_TRUE(find("Skelegon").entries().empty());
    EXPECT_EQ(find("Falloff Type").intValue(), 4); // the default
}

TEST_F(PropertyPanelTest, TheChannelPageShowsItsGroupsBorderAndChangesTheWidthByOne) {
    open({"Hips"});
    const int width = panel->rect().w;
    EXPECT_EQ(panel->borders(), (std::vector<sim::Panel::Border>{{1, 0, 68, 385, 0}}));
    tab("Controllers and Limits");
    EXPECT_TRUE(hasLabel("X Position Controller"));
    EXPECT_FALSE(hasLabel("Heading Controller"));
    EXPECT_TRUE(hasLabel("KeyFrame"));
    // The group chooser brings a second border at y 154, which must go again when a page without
    // groups is picked.
    EXPECT_EQ(panel->borders(), (std::vector<sim::Panel::Border>{{1, 0, 68, 385, 0}, {1, 0, 154, 385, 0}}));
    // Either direction is accepted, one pixel wider or narrower.
    EXPECT_EQ(std::abs(panel->rect().w - width), 1);
    tab("Rotation");
    EXPECT_TRUE(hasLabel("Heading Controller"));
    EXPECT_FALSE(hasLabel("X Position Controller"));
    tab("IK Option");
    // The last two names are the entries of the group chooser itself, so this also checks that the
    // chooser goes with its page.
    for (const char *gone : {"Heading Controller", "KeyFrame", "Position", "Rotation"})
        EXPECT_FALSE(hasLabel(gone)) << gone;
    EXPECT_TRUE(hasLabel("Parent Item"));
    EXPECT_EQ(panel->borders(), (std::vector<sim::Panel::Border>{{1, 0, 68, 385, 0}}));
}

TEST_F(PropertyPanelTest, EventsWriteTheSelectedSkelegonsTags) {
    // Two of the four are selected: each event must write to both, and Spine, which lies between
    // them, must stay without a tag.
    open({"Hips", "Arm"});
    tab("Bone Property");
    set("Strength", "50");
    // Numbers are stored as text with six decimals, so an entry of 50 becomes "50.000000".
    EXPECT_EQ(tag(kHips, sg1(31)), "50.000000");
    EXPECT_EQ(tag(kArm, sg1(31)), "50.000000");
    set("Color#1", "#10"); // Cyan
    EXPECT_EQ(tag(kHips, sg1(129)), "Cyan");
    // A named colour is kept in its own numbered tag and leaves COLR empty. The modeler's setting
    // writes "Modeler" to both.
    EXPECT_EQ(tag(kHips, kColr), "");
    set("Color#1", "Modeler Setting");
    EXPECT_EQ(tag(kArm, sg1(129)), "Modeler");
    EXPECT_EQ(tag(kArm, kColr), "Modeler");
    set("Bone Active", "off");
    EXPECT_EQ(tag(kArm, sg1(27)), "0");
    EXPECT_EQ(tag(kSpine, sg1(31)), std::nullopt);
    // Four edits give four notifications with the code for property values, one for each edit and
    // not one for each skelegon written.
    EXPECT_EQ(heard, (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(PropertyPanelTest, RenameWritesTheNameOfTheOneSelectedSkelegon) {
    open({"Spine"});
    set("Skelegon", "Chest");
    // The name is held in two tags, BONE and PART, and a rename must keep them equal. The others
    // hear code 1, for names, and not code 2.
    EXPECT_EQ(tag(kSpine, sim::fourcc("BONE")), "Chest");
    EXPECT_EQ(tag(kSpine, sim::fourcc("PART")), "Chest");
    EXPECT_EQ(heard, (std::vector<int>{1}));
}

TEST_F(PropertyPanelTest, ParentPickerListsNoneLayersAndSkelegons) {
    open({"Arm"});
    // Written straight to the mesh, past the panel, so Sync is needed before the field can show
    // it.
    mesh->setTag(kArm, sg1(51), "Hips");
    press("Sync");
    tab("IK Option");
    EXPECT_EQ(find("Parent Item").text(), "Hips");
    sim::Control &picker = find("@350,75");
    // Layers carry the prefix "[file]:", and the unnamed one is called by its number counted from
    // one. All skelegons follow, whatever layer they are on, the selected Arm included.
    EXPECT_EQ(picker.entries(),
              (Texts{"(none)", "[file]:Skeleton", "[file]:Layer2", "Hips", "Spine", "Arm", "Leg"}));
    set("@350,75", "#1");
    EXPECT_EQ(find("Parent Item").text(), "[file]:Skeleton");
    EXPECT_EQ(tag(kArm, sg1(51)), "[file]:Skeleton");
    set("@350,75", "(none)");
    EXPECT_EQ(find("Parent Item").text(), "");
    // Choosing "(none)" takes the tag away instead of leaving an empty one.
    EXPECT_EQ(tag(kArm, sg1(51)), std::nullopt);
}

TEST_F(PropertyPanelTest, WeightMapChooserAndShortcutSetBoneActiveAndTheMap) {
    open({"Arm"});
    tab("Bone Property");
    sim::Control &chooser = find("@330,115");
    EXPECT_EQ(chooser.entries(), (Texts{"(none)", "Hips", "Arm"}));
    set("@330,115", "Hips");
    EXPECT_EQ(find("Bone Active").shownValue(), "on");
    EXPECT_EQ(find("Bone Weight Map").text(), "Hips");
    // The control shows "on", yet no tag was written for it. Only after "(none)" has stored "0"
    // does switching it on again store "1", as the arrow does below.
    EXPECT_EQ(tag(kArm, sg1(27)), std::nullopt);
    EXPECT_EQ(tag(kArm, kBnwt), "Hips");
    set("@330,115", "(none)");
    EXPECT_EQ(find("Bone Active").shownValue(), "off");
    EXPECT_EQ(tag(kArm, sg1(27)), "0");
    // Unlike the item pickers, which remove their tag, "(none)" here leaves a weight map tag with
    // empty text.
    EXPECT_EQ(tag(kArm, kBnwt), "");

    press("@350,115"); // the arrow: the map named like the skelegon
    EXPECT_EQ(find("Bone Active").shownValue(), "on");
    EXPECT_EQ(find("Bone Weight Map").text(), "Arm");
    EXPECT_EQ(tag(kArm, sg1(27)), "1");
    // The name comes from the selected skelegon, Arm, and the rig has a weight map of that name.
    EXPECT_EQ(tag(kArm, kBnwt), "Arm");
}

TEST_F(PropertyPanelTest, ArrowAndPresetsFillTheirControls) {
    open({"Leg"});
    tab("IK Option");
    press("@350,95"); // the arrow of "Target Item"
    EXPECT_EQ(find("Target Item").text(), "Leg_tar");
    EXPECT_EQ(tag(kLeg, sg1(52)), "Leg_tar");

    tab("Controllers and Limits");
    tab("Rotation");
    // A preset acts on the group that is shown, so Rotation is opened first. It sets the
    // controllers of that group and writes their tags, 95, 100 and 105.
    press("KeyFrame");
    for (const char *controller : {"Heading Controller", "Pitch Controller", "Bank Controller"})
        EXPECT_EQ(find(controller).intValue(), 0) << controller;
    for (int index : {95, 100, 105})
        EXPECT_EQ(tag(kLeg, sg1(index)), "0") << index;
    press("IK");
    EXPECT_EQ(find("Pitch Controller").intValue(), 3);
    EXPECT_EQ(tag(kLeg, sg1(100)), "3");
    // Slot 81 belongs to the Position group, which neither preset may touch while Rotation is
    // shown.
    EXPECT_EQ(tag(kLeg, sg1(81)), std::nullopt); // the Position group stays
}

// The other six item pickers fill their own fields as the parent picker does: "(none)", the
// layers as file references, then the skelegons.
TEST_F(PropertyPanelTest, EveryItemPickerFillsItsField) {
    // The group is null on pages without channel groups, and the slot is the index for sg1(). The
    // three groups have their picker at the same point, so the group must be opened before
    // "@342,219" means the right one.
    struct Case {
        const char *tab, *group, *picker, *field;
        int slot;
    } cases[] = {
        {"IK Option", nullptr, "@350,135", "Target Item Parent", 130},
        {"IK Option", nullptr, "@350,195", "Pole Item Parent", 131},
        {"IK Option", nullptr, "@350,295", "Goal Object Parent", 132},
        {"Controllers and Limits", "Position", "@342,219", "Position Item Parent", 133},
        {"Controllers and Limits", "Rotation", "@342,219", "Rotation Item Parent", 134},
        {"Controllers and Limits", "Scale", "@342,219", "Scale Item Parent", 135},
    };
    open({"Arm"});
    for (const Case &c : cases) {
        tab(c.tab);
        if (c.group)
            tab(c.group);
        EXPECT_EQ(find(c.picker).entries(),
                  (Texts{"(none)", "[file]:Skeleton", "[file]:Layer2", "Hips", "Spine", "Arm", "Leg"}))
            << c.field;
        set(c.picker, "#1");
        EXPECT_EQ(find(c.field).text(), "[file]:Skeleton");
        EXPECT_EQ(tag(kArm, sg1(c.slot)), "[file]:Skeleton") << c.field;
        set(c.picker, "Leg");
        // A skelegon is stored by its bare name, a layer with its "[file]:" prefix.
        EXPECT_EQ(tag(kArm, sg1(c.slot)), "Leg") << c.field;
        set(c.picker, "(none)");
        EXPECT_EQ(find(c.field).text(), "");
        EXPECT_EQ(tag(kArm, sg1(c.slot)), std::nullopt) << c.field;
    }
}

// The other six arrows name their item after each selected skelegon with their own suffix.
TEST_F(PropertyPanelTest, EveryArrowNamesItsItemAfterTheSkelegon) {
    // Each name is the selected skelegon's name and the suffix of that arrow: Leg and "_pole" give
    // "Leg_pole". The arrows of the three channel groups share one point, so the group decides
    // which is pressed.
    struct Case {
        const char *tab, *group, *arrow, *field;
        int slot;
        const char *name;
    } cases[] = {
        {"Bone Property", nullptr, "@329,435", "Initial Position Item", 142, "Leg_initpos"},
        {"IK Option", nullptr, "@350,155", "Pole Item", 53, "Leg_pole"},
        {"IK Option", nullptr, "@350,255", "Goal Object", 55, "Leg_goal"},
        {"Controllers and Limits", "Position", "@342,179", "Position Item", 73, "Leg_pos"},
        {"Controllers and Limits", "Rotation", "@342,179", "Rotation Item", 92, "Leg_rot"},
        {"Controllers and Limits", "Scale", "@342,179", "Scale Item", 110, "Leg_scl"},
    };
    open({"Leg"});
    for (const Case &c : cases) {
        tab(c.tab);
        if (c.group)
            tab(c.group);
        press(c.arrow);
        EXPECT_EQ(find(c.field).text(), c.name);
        // The field and the tag are both checked, since an arrow has to fill the one and write the
        // other.
        EXPECT_EQ(tag(kLeg, sg1(c.slot)), c.name) << c.field;
    }
}

TEST_F(PropertyPanelTest, ResetsAskFirstAndCancelChangesNothing) {
    open({"Hips"});
    mesh->setTag(kHips, sg1(31), "50.000000");
    mesh->setTag(kLeg, sg1(31), "20.000000");
    press("Reset");
    // No answer was prepared for this question, which counts as cancelling it, so the tag must
    // survive.
    ASSERT_EQ(panels().messages().size(), 1u);
    EXPECT_EQ(panels().messages()[0].line1, "Reset selected skelegon's tag ?");
    EXPECT_EQ(panels().messages()[0].title, "");
    EXPECT_EQ(tag(kHips, sg1(31)), "50.000000");

    // Confirms only the next question. ResetAll then clears the setting on Leg too, which is not
    // selected.
    panels().answerNext(true);
    press("ResetAll");
    EXPECT_EQ(panels().messages().back().line1, "Reset all skelegon's tag ?");
    EXPECT_EQ(tag(kHips, sg1(31)), std::nullopt);
    EXPECT_EQ(tag(kLeg, sg1(31)), std::nullopt);
    // A reset removes settings but keeps the name of the skelegon.
    EXPECT_EQ(tag(kLeg, sim::fourcc("BONE")), "Leg");
    EXPECT_TRUE(heard.empty());
}

TEST_F(PropertyPanelTest, SyncShowsTheNewSelectionAndTellsTheOthers) {
    open({"Hips"});
    // Slot 13 holds the falloff type. It is set on Spine before Spine is selected, so the value 1
    // can show only after the panel has read the new selection.
    mesh->setTag(kSpine, sg1(13), "1");
    select({"Spine"});
    EXPECT_EQ(find("Skelegon").text(), "Hips");
    press("Sync");
    EXPECT_EQ(find("Skelegon").text(), "Spine");
    EXPECT_EQ(find("Falloff Type").intValue(), 1);
    // One notification with code 5, so that other panels rescan as well.
    EXPECT_EQ(heard, (std::vector<int>{5}));
}

TEST_F(PropertyPanelTest, NotificationsRescanForTheirCodesOnlyWhileOpen) {
    open({"Hips"});
    select({"Spine"});
    // The selection has already moved to Spine, so a rescan on one of these codes would show at
    // once in the name field.
    for (int code : {3, 4, 6}) {
        CSkgPanelRegistry::instance().notifyOthers(&otherPanel, PanelChange(code));
        EXPECT_EQ(find("Skelegon").text(), "Hips") << code;
    }
    CSkgPanelRegistry::instance().notifyOthers(&otherPanel, PanelChange(0));
    EXPECT_EQ(find("Skelegon").text(), "Spine");
    // The stand-by receiver is skipped as the sender of this wave, so an entry here could come
    // only from the property panel's own notification at the end of its rescan.
    EXPECT_TRUE(heard.empty()); // its own code 5 is dropped: no chain

    // The closed panel can still be read. Its field keeps "Spine" although Arm is selected and
    // code 2 would make an open panel rescan.
    panels().close(*panel);
    select({"Arm"});
    CSkgPanelRegistry::instance().notifyOthers(&otherPanel, PanelChange(2));
    EXPECT_EQ(find("Skelegon").text(), "Spine");
}

TEST_F(PropertyPanelTest, JapaneseLabels) {
    // The language takes effect when the panel is opened, as open() selects the texts before
    // building it.
    open({"Hips"}, 0x0411);
    EXPECT_TRUE(hasLabel("スケルゴン"));
    EXPECT_TRUE(hasLabel("フォールオフ種"));
    EXPECT_FALSE(hasLabel("Falloff Type"));
}

TEST_F(PropertyPanelTest, AHostFailureInAnEventIsContainedAndTheMeshKept) {
    open({"Hips", "Spine", "Arm"});
    // A full copy, taken after opening, to compare the whole mesh and not just the tag that the
    // event writes.
    const sim::Object before = *mesh;
    modeler.faults.polTag = EDERR_BADARGS;
    // The fault strikes one of three selected skelegons. The edit must then fail as a whole: tags
    // on Hips or Arm alone would leave the selection half changed.
    modeler.faults.polTagOn = kSpine;
    tab("Bone Property");
    set("Strength", "50");
    EXPECT_TRUE(mesh->sameContent(before));
    // The edit must also be closed, or the next event could not start its own. The second value,
    // set once the fault is gone, shows that the panel still works.
    EXPECT_FALSE(modeler.editOpen());
    EXPECT_TRUE(heard.empty());
    modeler.faults = {};
    set("Strength", "40");
    EXPECT_EQ(tag(kArm, sg1(31)), "40.000000");
}

TEST_F(PropertyPanelTest, ASecondOpeningKeepsOneWindow) {
    open({"Hips"});
    // Kept before the second call, because open() overwrites the member with the new panel.
    sim::Panel *first = panel;
    open({"Spine"});
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(panels().openPanels().size(), 1u);
    EXPECT_EQ(find("Skelegon").text(), "Spine");
}

} // namespace
