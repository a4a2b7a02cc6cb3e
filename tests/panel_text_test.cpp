// Every panel of the tools, every page, in English and in Japanese: each text the picture draws
// lies whole inside its own control, clear of every other control and of the panel's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/panels.h"
#include "sim/picture.h"

namespace {

// Applied to the left and right only: in a panel 385 wide a text may span x 4 to 381, while at the
// top and bottom it may reach the very edge.
constexpr int kEdge = 4; // the least room between a text and the panel's side

// Shared edges still count as inside, so a text that exactly fills its control passes.
bool inside(sim::Rect inner, sim::Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Strict comparisons: boxes that only share an edge do not meet. A box at x 0, 10 wide, and one at
// x 10 fail the test 10 < 10, so controls may sit side by side.
bool meet(sim::Rect a, sim::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string named(const sim::Control &c) {
    return c.type() + " " + std::to_string(c.number()) + " \"" + c.label() + "\"";
}

std::string boxText(sim::Rect r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

// What is wrong with the panel's texts as drawn now, one line a fault.
std::vector<std::string> faults(sim::Panel &panel, const std::string &where) {
    std::vector<std::string> out;
    // Only the size of this rectangle is used. The room starts at kEdge and 0, not at p.x and p.y,
    // because the text boxes are measured from the panel's own corner.
    const sim::Rect p = panel.rect();
    const sim::Rect room = {kEdge, 0, p.w - 2 * kEdge, p.h};
    const std::vector<sim::Control *> shown = panel.shownControls();
    for (const sim::TextBox &t : sim::panelTextBoxes(panel)) {
        // Built before the checks, because one text can break several rules and each broken rule
        // adds its own line with this same beginning.
        const std::string said =
            where + ": \"" + t.text + "\" " + boxText(t.box) + " of " + named(*t.control);
        // The clip is the area in which the text is really drawn, so a box that reaches past it
        // loses part of its letters.
        if (!inside(t.box, t.clip))
            out.push_back(said + " is cut to " + boxText(t.clip));
        if (!inside(t.box, t.control->rect()))
            out.push_back(said + " leaves its control " + boxText(t.control->rect()));
        if (!inside(t.box, room))
            out.push_back(said + " touches the panel's side");
        for (const sim::Control *other : shown)
            // A border frames the controls within it; only its own title must keep clear.
            if (other != t.control && other->type() != "BorderControl" && meet(t.box, other->rect()))
                out.push_back(said + " covers " + named(*other) + " " + boxText(other->rect()));
    }
    return out;
}

// Ghosted choosers are left out, since the caller goes on to pick the entries of those it gets.
// The order is that of the shown controls, and the caller takes the first as the outer chooser.
std::vector<sim::Control *> tabChoosers(sim::Panel &panel) {
    std::vector<sim::Control *> out;
    for (sim::Control *c : panel.shownControls())
        if (c->type() == "TabChoiceControl" && !c->ghosted())
            out.push_back(c);
    return out;
}

// The panel's faults on each page its tab choosers reach, one level of tabs inside another.
std::vector<std::string> faultsOnEveryPage(sim::Panels &panels, sim::Panel &panel, const std::string &where) {
    // The panel is checked as it opened, before any tab is picked. This is the whole result for a
    // panel without tabs. With tabs, the page open at the start is checked again under its own
    // name, so a fault there can be listed twice.
    std::vector<std::string> out = faults(panel, where);
    const std::vector<sim::Control *> top = tabChoosers(panel);
    if (top.empty())
        return out;
    for (const std::string &page : top.front()->entries()) {
        std::string error;
        EXPECT_TRUE(panels.pickTab(panel, page, error)) << error;
        for (const std::string &f : faults(panel, where + " page \"" + page + "\""))
            out.push_back(f);
        // The choosers are collected again after each pick, because the page decides which inner
        // ones are shown. The outer chooser is still among them and is skipped, or its pages would
        // be walked as groups.
        for (sim::Control *inner : tabChoosers(panel)) {
            if (inner == top.front())
                continue;
            for (const std::string &group : inner->entries()) {
                // Picking a group leaves it chosen, so the checks that follow see the panel with
                // that group's controls. A refused pick is reported but does not stop the walk
                // over the other pages.
                EXPECT_TRUE(panels.set(*inner, group, error)) << error;
                for (const std::string &f :
                     faults(panel, where + " page \"" + page + "\" / \"" + group + "\""))
                    out.push_back(f);
            }
        }
    }
    return out;
}

// One run of the test: the command that opens the panel, the application that offers it, and the
// language id, 0x409 for English or 0x411 for Japanese.
struct Case {
    const char *command;
    sim::App app;
    std::uint32_t locale;
};

class PanelTexts : public ::testing::TestWithParam<Case> {};

TEST_P(PanelTexts, LieInsideTheirControlsAndCoverNoOther) {
    const Case c = GetParam();
    sim::Host host{c.app};
    // Set before the command runs, so that the panel is built with the texts of this language.
    host.setLocale(c.locale);
    sim::Module module{&_mod_descrip};
    // The Modeler panels work on a mesh, so they get one with two named skelegons, a weight map
    // and a selection. The Layout command is run on an empty host.
    if (c.app == sim::App::Modeler) {
        sim::Object o;
        o.filename = "/objects/rig.lwo";
        o.addLayer(0, "Skeleton");
        o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Hips");
        o.addSkelegon(0, {0, 1, 0}, {0.5, 2, 0}, "Arm_L");
        o.weightMap("Hips");
        host.modeler().add(std::move(o));
        std::string error;
        ASSERT_TRUE(host.modeler().selectSkelegons({"Arm_L"}, error)) << error;
    }
    ASSERT_EQ(module.activate(host, c.command), AFUNC_OK);
    std::string error;
    // The panel is looked up by the command's own name, so the command must have left it open when
    // activate returns.
    sim::Panel *panel = host.panels().findOpen(c.command, error);
    ASSERT_NE(panel, nullptr) << error;
    const std::vector<std::string> found = faultsOnEveryPage(host.panels(), *panel, c.command);
    // The faults are joined into one message, so a single run shows each text that has to move and
    // not just the first.
    std::string all;
    for (const std::string &f : found)
        all += f + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PanelTexts,
                         ::testing::Values(Case{"VX:SkelegonProperty", sim::App::Modeler, 0x409},
                                           Case{"VX:SkelegonProperty", sim::App::Modeler, 0x411},
                                           Case{"VX:SkelegonSelector", sim::App::Modeler, 0x409},
                                           Case{"VX:SkelegonSelector", sim::App::Modeler, 0x411},
                                           Case{"VX:SkelegonRenamer", sim::App::Modeler, 0x409},
                                           Case{"VX:SkelegonRenamer", sim::App::Modeler, 0x411},
                                           Case{"VX:SkelegonMirror", sim::App::Modeler, 0x409},
                                           Case{"VX:SkelegonMirror", sim::App::Modeler, 0x411},
                                           Case{"VX:SkelegonOptimize", sim::App::Layout, 0x409},
                                           Case{"VX:SkelegonOptimize", sim::App::Layout, 0x411}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // three characters "VX:" are skipped. The language keeps the two runs
                             // of a command apart: "VX:SkelegonMirror" with 0x411 becomes
                             // "SkelegonMirrorJapanese".
                             return std::string(info.param.command + 3) +
                                    (info.param.locale == 0x411 ? "Japanese" : "English");
                         });

} // namespace
