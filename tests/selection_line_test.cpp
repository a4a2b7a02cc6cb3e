// The selection the desktop window records: few words at any size, and each line selects, run
// as a script, exactly the skelegons chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/modeler.h"
#include "tools/skelhost/modeler_script.h"
#include "tools/skelhost/window/selection_line.h"

namespace {

using skelhost::window::selectionLine;

// Polygons 0-1 faces, 2-21 skelegons of layer 1 ("S2" ... "S21"; 5 and 6 both "Twin", 7
// unnamed, 8 "#8" in name), 22 a face, 23-42 skelegons of layer 2 ("T23" ...), 43 deleted.
sim::Object rig() {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Arms");
    o.addLayer(2, "Legs");
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}), c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c});
    o.addPolygon(sim::kFace, 0, {a, c, b});
    for (int i = 2; i < 22; ++i) {
        const float y = float(i);
        if (i == 7)
            o.addSkelegon(1, {0, y, 0}, {0, y + 1, 0});
        else
            o.addSkelegon(1, {0, y, 0}, {0, y + 1, 0},
                          i == 5 || i == 6 ? "Twin"
                          : i == 8         ? "#8 name"
                                           : "S" + std::to_string(i));
    }
    o.addPolygon(sim::kFace, 0, {b, c, a});
    for (int i = 23; i < 44; ++i)
        o.addSkelegon(2, {1, float(i), 0}, {1, float(i) + 1, 0}, "T" + std::to_string(i));
    o.polygons[43].flags |= sim::kDeleted;
    return o;
}

// The polygons selected once the line ran as a script (none when it failed, which is reported).
std::vector<std::size_t> selectedBy(sim::Host &host, const std::string &line) {
    sim::Modeler &modeler = host.modeler();
    skelhost::ModelerScript script(host, modeler, nullptr, "");
    EXPECT_TRUE(script.run(line + "\n")) << line << ": " << script.error();
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < modeler.current()->polygons.size(); ++i)
        if (modeler.current()->polygons[i].flags & sim::kSelected)
            selected.push_back(i);
    return selected;
}

std::vector<std::size_t> span(std::size_t from, std::size_t to) {
    std::vector<std::size_t> out;
    for (std::size_t i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST(SelectionLine, FewWordsThatSelectExactlyTheChosen) {
    std::vector<std::size_t> gap = span(2, 21);
    gap.erase(gap.begin() + 3); // polygon 5 left out
    std::vector<std::size_t> both = span(2, 21);
    for (std::size_t i : span(23, 42))
        both.push_back(i);
    std::vector<std::size_t> across = span(10, 21);
    for (std::size_t i : span(23, 30))
        across.push_back(i);
    std::vector<std::size_t> allButOne = both;
    allButOne.pop_back();
    const struct {
        std::vector<std::size_t> chosen;
        std::string line;
    } cases[] = {
        {{}, "select none"},
        {both, "select all"},
        {{3, 24}, "select S3 T24"},
        {{5, 7, 8, 9}, "select \"#5\" \"#7\" \"#8\" S9"}, // a shared name, none, one that reads as a number
        {span(2, 21), "select \"#2-21\""},                // a whole layer: one word
        {gap, "select \"#2-4\" \"#6-21\""},
        {across, "select \"#10-30\""}, // the face between the two layers breaks no run
        {allButOne, "select \"#2-41\""},
    };
    for (const auto &c : cases) {
        sim::Host host(sim::App::Modeler);
        sim::Modeler &modeler = host.modeler();
        modeler.add(rig());
        const std::string line = selectionLine(*modeler.current(), c.chosen);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(selectedBy(host, line), c.chosen) << line;
    }
}

TEST(SelectionLine, ARunOutsideTheObjectIsRefused) {
    sim::Host host(sim::App::Modeler);
    sim::Modeler &modeler = host.modeler();
    modeler.add(rig());
    skelhost::ModelerScript script(host, modeler, nullptr, "");
    for (const char *line : {"select \"#40-44\"\n", "select \"#9-3\"\n"}) {
        EXPECT_FALSE(script.run(line)) << line;
        EXPECT_NE(script.error().find("are not of the object"), std::string::npos) << script.error();
    }
}

// Names a person may meet, each recorded in a line and read back by the script reader as the
// same word: the window's quoting is the reader's rule.
TEST(SelectionLine, AwkwardNamesReadBackAsRecorded) {
    const struct {
        std::string name;
        bool byName; // recorded by its name, else as its polygon number
    } cases[] = {
        {"two words", true},
        {" lead and trail ", true},
        {"tab\there", true},
        {"cr\rin", true},
        {"say \"hi\"", true},
        {"\"", true},
        {"back\\slash", true},
        {"ends in \\", true},
        {"\\\"", true},
        {"a#b", true},
        {"#hash first", false}, // a word that begins with # reads as a number or a
                                // comment
        {"#12", false},
        {"Ünïcödé 骨", true},
        {"", false},
        {"line\nbreak", false}, // a line break ends the line: no word holds one
    };
    for (const auto &c : cases) {
        if (skelhost::writableWord(c.name)) {
            std::vector<std::string> words;
            std::string error;
            ASSERT_TRUE(skelhost::splitWords("set " + skelhost::scriptWord(c.name) + " # note", words, error))
                << c.name;
            EXPECT_EQ(words, (std::vector<std::string>{"set", c.name})) << c.name;
        }
        sim::Host host(sim::App::Modeler);
        sim::Modeler &modeler = host.modeler();
        sim::Object o = rig();
        o.addSkelegon(1, {5, 0, 0}, {5, 1, 0}, c.name);
        const std::size_t awkward = o.polygons.size() - 1;
        modeler.add(std::move(o));
        const std::string line = selectionLine(*modeler.current(), {awkward});
        EXPECT_EQ(line, "select " + (c.byName ? skelhost::scriptWord(c.name)
                                              : "\"#" + std::to_string(awkward) + "\""))
            << c.name;
        EXPECT_EQ(selectedBy(host, line), std::vector<std::size_t>{awkward}) << line;
    }
}

} // namespace
