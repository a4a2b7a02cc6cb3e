// The property editor through the built module and skelhost modeler, as a user runs it on the
// sample figure: the README's tour, questions, the Japanese panel, and scripts that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

// Runs the modeler of skelhost on the sample figure with a script of user steps, then checks the
// exit code, the lines it prints and the tags of the file it saves. has looks for a whole line in
// the printed text, and savedTags reads a saved object back through a second skelhost run, so a
// setting can be seen both as it is edited and after it went through the file. The output names
// are fixed, so a test that saves removes the old file before its run.
const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";
const std::string kTour = SKELEGON_SOURCE_DIR "/samples/property_tour.txt";

std::string outPath(const char *name) { return ::testing::TempDir() + "/" + name; }

// Compares whole lines, so an expected line with anything printed before or after it does not
// count.
bool has(const std::vector<std::string> &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The tags of a saved skelegon, by the catalogue's property name (or tag type).
std::map<std::string, std::string> savedTags(const std::string &file, const std::string &skelegon) {
    std::map<std::string, std::string> tags;
    const auto inspect = support::skelhost({"inspect", file, "--json"});
    // ASSERT_EQ cannot be used in a function that returns a value. After a failed run the parse
    // below throws if the output is not JSON.
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    const auto object = nlohmann::json::parse(inspect.out);
    for (const auto &s : object["skelegons"]) {
        // Skelegons that share a name end up in one map, where the later one's tags replace the
        // earlier one's.
        if (s["name"] != skelegon)
            continue;
        for (const auto &t : s["tags"]) {
            // A tag whose "property" is absent or null is kept under its type instead.
            const std::string key = t.contains("property") && t["property"].is_string()
                                        ? t["property"].get<std::string>()
                                        : t["type"].get<std::string>();
            tags[key] = t["text"].get<std::string>();
        }
    }
    return tags;
}

TEST(PropertyEditor, TheTourSetsBoneSettingsAndSavesThem) {
    const std::string out = outPath("property_tour.lwo");
    std::remove(out.c_str());
    const auto run = support::skelhost({"modeler", kFigure, "--script", kTour, "--save", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = support::lines(run.out);
    EXPECT_EQ(lines.front(), "open \"VX:SkelegonProperty(1.20) \"");
    for (const char *line : {
             "edit polygon 146 \"Foot_R\" 's','g','1',13 FalloffType (absent) -> \"3\"",
             "edit polygon 132 \"UpperArm_L\" 's','g','1',31 Strength (absent) -> \"80.000000\"",
             "edit polygon 133 \"LowerArm_L\" 's','g','1',105 BController (absent) -> \"3\"",
             "edit polygon 134 \"Hand_L\" 's','g','1',55 GoalItem (absent) -> \"Hand_L_goal\"",
             "edit polygon 134 \"Hand_L\" 's','g','1',67 KeepGoalInReach (absent) -> \"1\"",
         })
        EXPECT_TRUE(has(lines, line)) << line << "\n" << run.out;
    EXPECT_EQ(lines.back(), "save \"" + out + "\"");

    // Not const, since operator[] inserts a key it does not find. That is also why Strength is
    // looked up with count: hand["Strength"] would create the entry.
    auto hand = savedTags(out, "Hand_L");
    EXPECT_EQ(hand["GoalItem"], "Hand_L_goal");
    // The edit line above names polygon 146, Foot_R, yet Hand_L, polygon 134, holds the value too:
    // a falloff goes to the whole layer.
    EXPECT_EQ(hand["FalloffType"], "3");
    EXPECT_EQ(hand.count("Strength"), 0u);
    EXPECT_EQ(savedTags(out, "UpperArm_L")["Strength"], "80.000000");
    EXPECT_EQ(savedTags(out, "Chest")["Strength"], "50.000000"); // as the sample had it
}

TEST(PropertyEditor, AResetAsksAndAnUnansweredQuestionIsCancel) {
    // "answer ok" stands before the press it answers. The first press has no answer waiting and so
    // gets cancel.
    support::TempFile script("select Chest\nrun VX:SkelegonProperty\npress Reset\n"
                             "answer ok\npress Reset\nclose\n",
                             ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto events = nlohmann::json::parse(run.out)["events"];
    std::vector<nlohmann::json> kinds;
    for (const auto &e : events)
        kinds.push_back(e["kind"]);
    // Two questions but one edit: the cancelled Reset changed nothing.
    EXPECT_EQ(kinds, (std::vector<nlohmann::json>{"panel", "question", "question", "edit", "panel"}));
    EXPECT_EQ(events[1]["line1"], "Reset selected skelegon's tag ?");
    EXPECT_EQ(events[1]["answered"], false);
    EXPECT_EQ(events[1]["answer"], "cancel");
    EXPECT_EQ(events[2]["answer"], "ok");
    // "new" is null because the reset removes the tag; "old" is the 50 the sample gives Chest.
    EXPECT_EQ(events[3]["changes"], (nlohmann::json::array({{{"index", 31},
                                                             {"name", "Chest"},
                                                             {"new", nullptr},
                                                             {"old", 50.0},
                                                             {"polygon", 128},
                                                             {"property", "Strength"},
                                                             {"type", "sg1"}}})));
}

TEST(PropertyEditor, TheJapanesePanelIsDrivenByItsOwnLabels) {
    support::TempFile script("select Hips\nrun VX:SkelegonProperty\ntab ボーンプロパティ\nset 強さ 25\n",
                             ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--locale", "ja"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has(support::lines(run.out),
                    "edit polygon 126 \"Hips\" 's','g','1',31 Strength (absent) -> \"25.000000\""))
        << run.out;
}

TEST(PropertyEditor, AControlThatIsNotShownOrNotOneStopsTheScript) {
    struct Case {
        std::string lines, error;
    } cases[] = {
        // "Strength" is on the "Bone Property" page, not on the first one.
        {"set Strength 50\n", ":4: \"Strength\" names no shown control"},
        {"tab \"Controllers and Limits\"\nset Min 1\n", ":5: \"Min\" names 3 shown controls"},
    };
    for (const Case &c : cases) {
        support::TempFile script("layers 1\nselect Hips\nrun VX:SkelegonProperty\n" + c.lines + "save\n",
                                 ".txt");
        const std::string out = outPath("property_error.lwo");
        std::remove(out.c_str());
        const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--save", out});
        EXPECT_EQ(run.exitCode, 1) << c.lines;
        EXPECT_NE(run.err.find(script.path() + c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("shown labels: \"Skelegon\""), std::string::npos) << run.err;
        // The script's save line follows the failing one and must not be reached.
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

} // namespace
