// The renamer driven through skelhost modeler on the sample figure, as a user
// drives it: the mode, the edit fields, check boxes, popups, Add, Clear and
// Run, and what the output shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

// The script file lives until this function returns, which is after skelhost has ended and its
// result is in hand. Extra arguments go after the fixed ones.
support::RunResult modeler(const std::string &script, std::vector<std::string> extra = {}) {
    support::TempFile file(script, ".txt");
    std::vector<std::string> args = {"modeler", kFigure, "--script", file.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return support::skelhost(args);
}

// Skelegon names by polygon index in a saved object.
std::map<int, std::string> savedNames(const std::string &path) {
    // The names are keyed by polygon index, which a rename leaves alone, so a test can find a bone
    // without knowing its new name.
    const auto inspect = support::skelhost({"inspect", path, "--json"});
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    std::map<int, std::string> names;
    const nlohmann::json object = nlohmann::json::parse(inspect.out);
    for (const auto &s : object["skelegons"])
        names[s["polygon"].get<int>()] = s["name"].get<std::string>();
    return names;
}

bool has(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RenamerScript, TheTemplateNamesTheLimbsByChain) {
    const std::string out = ::testing::TempDir() + "/renamer_limbs.lwo";
    // Removing the old file keeps a result of an earlier run from passing as this one's.
    std::remove(out.c_str());
    // The README's sample script.
    const auto run = support::skelhost(
        {"modeler", kFigure, "--script", SKELEGON_SOURCE_DIR "/samples/rename_limbs.txt", "--save", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines lines = support::lines(run.out);
    EXPECT_EQ(lines.front(), "open \"VX:SkelegonRenamer(1.20) \"");
    // The panel has to close before the object is saved, so its line is the last but one. With
    // fewer than two lines, at() throws and does not read outside the list.
    EXPECT_EQ(lines.at(lines.size() - 2), "close \"VX:SkelegonRenamer(1.20) \"");
    EXPECT_EQ(lines.back(), "save \"" + out + "\"");
    // Searching from position 0 for "edit " makes this a prefix test. Sixteen bones with two tags
    // each give 32 lines, so an edit of any further bone would show.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return l.rfind("edit ", 0) == 0; }),
              32); // the name and the weight map of sixteen limb bones
    // The first quoted name is already the new one, and the old value stands before the arrow. The
    // letter changes with the chain and the number counts along it: polygon 131 starts chain A, so
    // 133 is Limb_A_03, and 143 starts chain D, so 146 is Limb_D_04.
    for (const char *line : {"edit polygon 131 \"Limb_A_01\" BONE \"Shoulder_L\" -> \"Limb_A_01\"",
                             "edit polygon 138 \"Limb_B_04\" BONE \"Hand_R\" -> \"Limb_B_04\"",
                             "edit polygon 142 \"Limb_C_04\" BNWT \"Foot_L\" -> \"Limb_C_04\"",
                             "edit polygon 143 \"Limb_D_01\" BONE \"Hip_R\" -> \"Limb_D_01\""})
        EXPECT_TRUE(has(lines, line)) << line << "\n" << run.out;

    // Lookups use at(), which throws for a polygon that is missing, where operator[] would quietly
    // yield an empty name.
    const auto names = savedNames(out);
    EXPECT_EQ(names.at(126),
              "Hips"); // not registered, not below a registered bone
    EXPECT_EQ(names.at(133), "Limb_A_03");
    EXPECT_EQ(names.at(146), "Limb_D_04");

    // The weight maps follow the bones' weight-map names, keeping their weights, so that the
    // bones still find them.
    const auto inspect = support::skelhost({"inspect", out, "--json"});
    const nlohmann::json object = nlohmann::json::parse(inspect.out);
    std::map<std::string, std::size_t> maps;
    for (const auto &map : object["weightMaps"])
        maps[map["name"].get<std::string>()] = map["points"].get<std::size_t>();
    // The old map name must be gone, which rules out a copy made beside it, while the map of the
    // bone that was not renamed must remain.
    EXPECT_EQ(maps.count("Foot_L"), 0u);
    EXPECT_EQ(maps.count("Hips"), 1u);
    // The untouched sample is inspected as well, so the expected number of points comes from the
    // file and is not written into the test.
    const nlohmann::json figure =
        nlohmann::json::parse(support::skelhost({"inspect", kFigure, "--json"}).out);
    for (const auto &map : figure["weightMaps"])
        if (map["name"] == "Foot_L") {
            // Foot_L became Limb_C_04, so that map must hold as many points as Foot_L had. If the
            // new map were missing, operator[] would give 0 for it.
            EXPECT_EQ(maps["Limb_C_04"], map["points"].get<std::size_t>());
        }
}

TEST(RenamerScript, AQuickSuffixRenamesTheSelectionAndCloses) {
    // The text field is given by a point on the panel, @150,30, where the other controls are given
    // by their labels.
    const auto run = modeler("layers 1\n"
                             "select Hand_L Hand_R\n"
                             "run VX:SkelegonRenamer\n"
                             "set Mode Suffix\n"
                             "set @150,30 _end\n"
                             "press Run\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so exactly two edits are allowed. Only the BONE tags change
    // here, whereas the template run above also rewrites the weight-map names. No file is asked
    // for, so no save line follows.
    EXPECT_EQ(support::lines(run.out),
              (Lines{"open \"VX:SkelegonRenamer(1.20) \"",
                     "edit polygon 134 \"Hand_L_end\" BONE \"Hand_L\" -> \"Hand_L_end\"",
                     "edit polygon 138 \"Hand_R_end\" BONE \"Hand_R\" -> \"Hand_R_end\"",
                     "close \"VX:SkelegonRenamer(1.20) \""}));
}

TEST(RenamerScript, RefusedRenamesShowTheirMessageAndKeepThePanelOpen) {
    // Each script reaches Run with something it must refuse. In the second, Add followed by Clear
    // leaves the registration empty although Hips is selected. In the third, "(_L" opens a group
    // that is never closed.
    struct Case {
        const char *what;
        std::vector<std::string> extra;
        std::string script;
        std::string shown;
    } cases[] = {
        {"duplicates, in Japanese",
         {"--locale", "ja"},
         "layers 1\nrun VX:SkelegonRenamer\nset モード #5\nset 対象#1 #3\nset "
         "基本の名前 on\n"
         "press 実行\n",
         "info \"スケルゴン名が重複します！\""},
        {"an empty registration",
         {},
         "layers 1\nselect Hips\nrun VX:SkelegonRenamer\nset Mode \"Advanced "
         "Setting\"\n"
         "press Add\npress Clear\nset Target#1 Registration\npress Run\n",
         "info \"Need select the skelegon!\""},
        {"an invalid pattern",
         {},
         "layers 1\nselect all\nrun VX:SkelegonRenamer\nset Mode \"Regular "
         "Expression\"\n"
         "set @150,30 \"(_L\"\npress Run\n",
         "info \"The regular expression is not valid!\""},
    };
    for (const Case &c : cases) {
        const auto run = modeler(c.script, c.extra);
        // A refusal is a message to the user and not a failed script line, so the exit code stays
        // 0.
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
        // With only the opening and the message in the output, there was no edit, and the missing
        // close line shows that the panel stayed open.
        EXPECT_EQ(support::lines(run.out), (Lines{"open \"VX:SkelegonRenamer(1.20) \"", c.shown})) << c.what;
    }
}

} // namespace
