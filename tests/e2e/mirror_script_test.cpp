// The mirror driven through skelhost modeler on the sample figure as the README shows it: the
// left leg set up in the property editor and carried to the right leg, then the bone builder's
// run in Layout on the saved object.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

// The bones' blocks of `skelhost layout`: the lines under "  NAME (parent ...)".
std::map<std::string, Lines> boneBlocks(const Lines &lines) {
    std::map<std::string, Lines> blocks;
    Lines *block = nullptr;
    for (const std::string &line : lines) {
        if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ') {
            const std::size_t paren = line.find(" (parent ");
            block = paren == std::string::npos ? nullptr : &blocks[line.substr(2, paren - 2)];
        } else if (line.rfind("    ", 0) == 0 && block) {
            block->push_back(line.substr(4));
        } else {
            block = nullptr;
        }
    }
    return blocks;
}

std::string swapped(std::string line) {
    for (std::size_t at = line.find("_L"); at != std::string::npos; at = line.find("_L", at + 2))
        line.replace(at, 2, "_R");
    return line;
}

TEST(MirrorScript, TheLeftLegsSettingsReachTheRightLegsBonesInLayout) {
    const std::string out = ::testing::TempDir() + "/figure_legs.lwo";
    std::remove(out.c_str());
    const auto run = support::skelhost(
        {"modeler", kFigure, "--script", SKELEGON_SOURCE_DIR "/samples/mirror_legs.txt", "--save", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines lines = support::lines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "info \"Settings carried to 3 skelegons.\" \"0 without counterpart, 0 with both "
                        "markers, 0 weight maps missing\""),
              lines.end())
        << run.out;
    for (const char *line : {"edit polygon 144 \"Thigh_R\" 's','g','1',31 Strength (absent) -> \"80.000000\"",
                             "edit polygon 146 \"Foot_R\" 's','g','1',97 HLimitMin (absent) -> \"-1.200000\"",
                             "edit polygon 146 \"Foot_R\" 's','g','1',98 HLimitMax (absent) -> \"0.500000\""})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.out;

    const auto layout = support::skelhost({"layout", out});
    ASSERT_EQ(layout.exitCode, 0) << layout.err;
    auto blocks = boneBlocks(support::lines(layout.out));
    for (const char *bone : {"Thigh", "Shin", "Foot"}) {
        SCOPED_TRACE(bone);
        Lines left = blocks[std::string(bone) + "_L"], right = blocks[std::string(bone) + "_R"];
        ASSERT_FALSE(right.empty()) << layout.out;
        // The right leg's own weight map and goal, the left leg's settings, the limits turned round.
        const auto has = [&](const std::string &line) {
            return std::find(right.begin(), right.end(), line) != right.end();
        };
        EXPECT_TRUE(has("BoneStrength 0.8000000000"));
        EXPECT_TRUE(has("rotation: limits H, same as none, controllers [3,3,3]"));
        EXPECT_TRUE(has("HLimits -68.7549354157 28.6478897565"));
        EXPECT_NE(std::find(left.begin(), left.end(), "HLimits -28.6478897565 68.7549354157"), left.end());
        EXPECT_TRUE(has(std::string("weight map ") + bone + "_R, goal " +
                        (std::string(bone) == "Foot" ? "Foot_R_goal" : "none") + ", goal objective 0"));
        // Everything else as on the left, the names swapped; places and limits are the sides' own.
        const auto own = [](const std::string &line) {
            return line.rfind("position ", 0) == 0 || line.rfind("HLimits ", 0) == 0;
        };
        left.erase(std::remove_if(left.begin(), left.end(), own), left.end());
        right.erase(std::remove_if(right.begin(), right.end(), own), right.end());
        std::transform(left.begin(), left.end(), left.begin(), swapped);
        EXPECT_EQ(right, left);
    }
}

// In Japanese: the panel's labels and popups, the preview and the message follow the host's
// language; what is written is the same.
TEST(MirrorScript, InJapanese) {
    support::TempFile script("layers 1\n"
                             "select Foot_L Hand_L Hips\n"
                             "run VX:SkelegonMirror\n"
                             "set モード 左から右へミラー\n"
                             "set 左右の印 \"_L / _R\"\n"
                             "set 制限を反転 off\n"
                             "press 実行\n",
                             ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--locale", "ja", "--script", script.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(support::lines(run.out), (Lines{"open \"VX:SkelegonMirror(1.00) \"",
                                              "info \"2個のスケルゴンに設定を写しました。\" \"相手なし "
                                              "1、両方の印 0、ウェイトマップなし 0\""}));
}

} // namespace
