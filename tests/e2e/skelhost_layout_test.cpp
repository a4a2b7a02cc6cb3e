// skelhost layout: the bone builder run from the built module on an object file, as a Layout
// user runs it through its panel, and the whole road from the property editor's saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "sim/lwo_file.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/rig_files.h"

namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// The object's base name gives the scene item its prefix: figure.lwo is addressed below as
// figure:Skeleton, and a copy saved as rig.lwo as rig:Skeleton.
const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

// Matches a whole element, not part of one: "BoneStrength" would not find "BoneStrength
// 0.5000000000". An empty list gives false.
bool has(const json &list, const std::string &text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The pointer leads into out, so it holds only while that document lives and is unchanged. It is
// null when no bone has the name, so callers stop with ASSERT_NE before they dereference it. With
// duplicate names the first bone wins.
const json *boneNamed(const json &out, const std::string &name) {
    // Bound by reference so that the address returned is that of the element inside out, not of a
    // copy that ends with the loop.
    for (const auto &bone : out["bones"])
        if (bone["name"] == name)
            return &bone;
    return nullptr;
}

TEST(SkelhostLayout, ConvertsTheFigureAndAppliesItsSettings) {
    const auto r = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--json"});
    // Fatal, because json::parse throws on text that is not JSON; stopping here shows the
    // program's own error instead.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    const json &commands = out["commands"];
    // front() and back() below need at least one element.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "StatusMsg VX:SkelegonOptimize start...");
    EXPECT_EQ(commands.back(), "StatusMsg VX:SkelegonOptimize done.");
    // Checked by presence, not by position: between the first and the last message the order of
    // the commands is left open here.
    for (const char *command : {"SkelegonsToBones", "RecordPivotRotation", "BoneStrength 0.5000000000",
                                "AddNull Foot_L_goal", "StatusMsg {1.00}Now setting bone properties...done."})
        EXPECT_TRUE(has(commands, command)) << command;
    EXPECT_EQ(out["bones"].size(), 21u);
    const json *chest = boneNamed(out, "Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ((*chest)["parent"], "Spine");
    EXPECT_EQ((*chest)["weightMap"], "Chest");
    // The same value appears twice in different forms: as command text with ten decimals above,
    // and here as a JSON number. 0.5 is exact in binary, so plain equality will do.
    EXPECT_EQ((*chest)["settings"]["BoneStrength"], 0.5);
    const json *foot = boneNamed(out, "Foot_L");
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ((*foot)["goal"], "Foot_L_goal");
    Lines made;
    for (const auto &item : out["items"])
        made.push_back(item["type"].get<std::string>() + " " + item["name"].get<std::string>());
    // Compares the full list in order, so an extra item, a missing one or a swap of left and right
    // fails.
    EXPECT_EQ(made, (Lines{"null Foot_L_goal", "null Foot_R_goal"}));
    // The switch has to be the number 1; a JSON true does not compare equal to it.
    EXPECT_EQ(out["switches"]["EnableIK"], 1);
}

TEST(SkelhostLayout, OptionsOff) {
    // No --item is given here, unlike in the conversion test. With the conversion off no bones are
    // built, so the search for Hips ends in a message in the command list, while the run itself
    // still exits 0.
    const auto r = support::skelhost({"layout", kFigure, "--no-convert", "--no-pivot", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_FALSE(has(out["commands"], "SkelegonsToBones"));
    EXPECT_FALSE(has(out["commands"], "RecordPivotRotation"));
    EXPECT_TRUE(has(out["commands"], "StatusMsg item not found ! (Hips)"));
    EXPECT_TRUE(out["bones"].empty());
}

TEST(SkelhostLayout, TextForPeopleInEitherLanguage) {
    // The expected lines are the same for both locales: the heading, the bone lines and the
    // command text must not be translated.
    for (const char *locale : {"en", "ja"}) {
        const auto r =
            support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--locale", locale});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Lines lines = support::lines(r.out);
        EXPECT_EQ(lines.front(), "commands");
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  Chest (parent Spine)") != lines.end()) << locale;
        // Indentation carries the structure: two spaces before a bone, four before a setting that
        // belongs to it.
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "    BoneStrength 0.5000000000") != lines.end());
    }
}

TEST(SkelhostLayout, RefusedFilesAndUnknownItems) {
    support::RigFolder folder;
    const std::string bad = folder.dir() + "/bad.lwo";
    // The length is given because the text holds zero bytes; without it the string would end after
    // "FORM". The 12 bytes are the 4 of FORM, a big-endian size of 4, and the 4 of LWOB that this
    // size covers, so no chunk follows.
    support::writeFile(bad, std::string("FORM\0\0\0\4LWOB", 12));
    // Exit code 1 stands for a file or an item that cannot be used, 2 for a command line that is
    // itself wrong, such as an unsupported locale.
    const struct {
        Lines args;
        int exit;
        std::string err;
    } cases[] = {
        {{"layout", bad}, 1, "skelhost: " + bad},
        {{"layout", kFigure, "--item", "Nobody"}, 1, "skelhost: no item named 'Nobody' in the scene"},
        {{"layout", kFigure, "--locale", "fr"}, 2, "--locale"},
    };
    for (const auto &c : cases) {
        const auto r = support::skelhost(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.back();
        // Looks for a part of the message, so the reason after the file name can change without
        // breaking the test.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// A file that cannot be loaded gives, with --json, the error document and exit 1.
TEST(SkelhostLayout, AFailureWithJsonIsAnErrorDocument) {
    support::RigFolder folder;
    const std::string bad = folder.dir() + "/bad.lwo";
    support::writeFile(bad, std::string("FORM\0\0\0\4LWOB", 12));
    // The file is the second word in all three lists, which is what lets args[1] be compared with
    // "file" below. In the last list the file loads and the item is what fails.
    for (const Lines &args : {Lines{"layout", bad, "--json"}, Lines{"layout", bad, "--json", "--summary"},
                              Lines{"layout", kFigure, "--item", "Nobody", "--json"}}) {
        const auto r = support::skelhost(args);
        EXPECT_EQ(r.exitCode, 1) << args[1];
        // With exceptions off, text that is not JSON gives a discarded value, which is not an
        // object, so the next check fails and shows the output instead of throwing.
        const json out = json::parse(r.out, nullptr, false);
        ASSERT_TRUE(out.is_object()) << r.out;
        EXPECT_EQ(out["file"], args[1]);
        EXPECT_EQ(out["schemaVersion"], 2);
        EXPECT_TRUE(out["error"]["message"].is_string()) << r.out;
        // Asked with contains, since operator[] on a const document requires the key to be there.
        EXPECT_FALSE(out.contains("bones"));
    }
}

// --summary counts what the listing shows: bones, nulls made, commands by word, refusals and
// errors.
TEST(SkelhostLayout, SummaryCountsWhatTheListingShows) {
    // The full listing is run as well, so that the counts are checked against it and need not be
    // written down here for each command.
    const auto full = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--json"});
    const auto r = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--summary", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json listing = json::parse(full.out), out = json::parse(r.out);
    EXPECT_EQ(out["bones"], 21);
    EXPECT_EQ(out["nulls"], 2);
    EXPECT_EQ(out["commands"], listing["commands"].size());
    std::map<std::string, std::size_t> words;
    for (const auto &command : listing["commands"]) {
        const std::string text = command;
        // The word ends at the first space: "BoneStrength 0.5000000000" counts under BoneStrength.
        // A command without a space, such as SkelegonsToBones, gives npos, and substr then takes
        // it whole.
        ++words[text.substr(0, text.find(' '))];
    }
    // The map becomes a JSON object keyed by word, so a word missing on either side fails as well
    // as a wrong count.
    EXPECT_EQ(out["commandsByWord"], json(words));
    EXPECT_EQ(out["refusals"], 0);
    EXPECT_EQ(out["errors"], 0);

    const auto text = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--summary"});
    const Lines lines = support::lines(text.out);
    // The three totals come first in this order and the refusals and errors come last; the counts
    // by word stand between them, indented.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"bones 21", "nulls 2", "commands " + std::to_string(listing["commands"].size())}));
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  SkelegonsToBones 1") != lines.end()) << text.out;
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"refusals 0", "errors 0"}));
}

// The progress line goes to standard error when asked for, redrawn in place; never with
// --quiet, and never uninvited where standard error is not a terminal.
TEST(SkelhostLayout, ProgressLineWhenAskedFor) {
    const auto plain = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton"});
    // The option is tried before and after the subcommand, since both places must work.
    const auto shown = support::skelhost({"--progress", "layout", kFigure, "--item", "figure:Skeleton"});
    const auto after = support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--progress"});
    const auto quiet =
        support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--progress", "--quiet"});
    for (const auto *r : {&plain, &shown, &after, &quiet}) {
        EXPECT_EQ(r->exitCode, 0) << r->err;
        // The progress text must leave standard output untouched, byte for byte, so that the
        // output can still be piped or parsed.
        EXPECT_EQ(r->out, plain.out);
    }
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(quiet.err, "");
    for (const auto *r : {&shown, &after}) {
        // The carriage return goes back to the start of the line, and ESC [ K erases what a longer
        // earlier text left to the right of the new one.
        EXPECT_NE(r->err.find("\rskelhost: loading\x1b[K"), std::string::npos) << r->err;
        EXPECT_NE(r->err.find("\rskelhost: reporting"), std::string::npos) << r->err;
        // The line is taken away at the end.
        EXPECT_EQ(r->err.substr(r->err.size() - 4), "\r\x1b[K");
        // A newline would leave the old text standing and start a new line, so the redrawing would
        // no longer be in place.
        EXPECT_EQ(r->err.find('\n'), std::string::npos);
    }
}

// At a terminal the line shows uninvited, and --quiet keeps it away there too (script(1) gives
// the run a terminal).
TEST(SkelhostLayout, ProgressLineAtATerminal) {
    // script takes the command as one string for a shell, not as a list of arguments, so the words
    // are joined with spaces here.
    const std::string command =
        std::string(SKELHOST_PATH) + " layout " + kFigure + " --item figure:Skeleton --summary";
    // -e passes on the exit code of the command, without which the check below would say nothing
    // about skelhost. Both of its streams go to the one terminal, so the progress text is looked
    // for in out, not in err.
    const auto shown = support::run({"/usr/bin/script", "-qefc", command, "/dev/null"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("\rskelhost: loading\x1b[K"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("bones 21"), std::string::npos) << shown.out;
    const auto quiet = support::run({"/usr/bin/script", "-qefc", command + " --quiet", "/dev/null"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    // Searched without the leading carriage return, so the text is caught wherever it stands.
    EXPECT_EQ(quiet.out.find("skelhost: loading"), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("bones 21"), std::string::npos) << quiet.out;
}

// With the listing on the same terminal, the line is taken away before each piece of it is
// written, so that no line of the listing starts after the progress text.
TEST(SkelhostLayout, ProgressLineLeavesTheListingAtATerminalWhole) {
    // Run without --summary, so that the long listing and the progress line share the screen.
    const std::string command = std::string(SKELHOST_PATH) + " layout " + kFigure + " --item figure:Skeleton";
    const auto shown = support::run({"/usr/bin/script", "-qefc", command, "/dev/null"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    const std::string &screen = shown.out;
    ASSERT_NE(screen.find("\rskelhost: converting\x1b[K"), std::string::npos) << screen;
    // The terminal turns each newline into "\r\n", which is why the listing's lines end that way
    // here.
    ASSERT_NE(screen.find("  SkelegonsToBones\r\n"), std::string::npos) << screen;
    // Each drawn line ("\r" TEXT "\x1b[K") is followed by the next drawing or its erasing.
    for (std::size_t at = screen.find("\x1b[K"); at != std::string::npos;
         at = screen.find("\x1b[K", at + 1)) {
        // The nearest carriage return before the erase code starts the drawing. In "\rskelhost:
        // loading\x1b[K" text lies between the two; in a bare "\r\x1b[K" they are neighbours, so
        // start + 1 == at.
        const std::size_t start = screen.rfind('\r', at);
        // npos is tested first because npos + 1 wraps to 0 and could pass for a match.
        if (start == std::string::npos || start + 1 == at)
            continue; // an erasing
        const std::string drawn = screen.substr(start, at - start);
        // The erase code is three bytes long, so at + 3 is the first byte after it. A listing line
        // starting there directly would begin behind the progress text; a carriage return shows
        // that the cursor went back first.
        EXPECT_TRUE(at + 3 == screen.size() || screen[at + 3] == '\r')
            << "after " << drawn << ": " << screen.substr(at + 3, 40);
    }
}

// Names from the file reach the terminal escaped: a control byte neither breaks a line nor
// acts on the terminal.
TEST(SkelhostLayout, TextOutputEscapesNames) {
    support::RigFolder folder;
    sim::Object object = support::robot();
    // The name carries the sequence that clears a terminal's screen and a line break. The tag goes
    // on the last polygon, whose bone the listing shows under Spine.
    object.setTag(object.polygons.size() - 1, sim::kBone, "Ch\x1B[2Jest\r\nX");
    const std::string path = folder.save(object, "rig.lwo");
    const auto r = support::skelhost({"layout", path, "--item", "rig:Skeleton"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The cast matters where char is signed: a byte of 0x80 or more, as in UTF-8 text, would be
    // negative there and fail the comparison.
    for (char c : r.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    const Lines lines = support::lines(r.out);
    // Control bytes appear as a backslash, x and two capital hex digits: the carriage return as
    // \x0D, the newline as \x0A. The X after them is the last letter of the name.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  Ch\\x1B[2Jest\\x0D\\x0AX (parent Spine)") !=
                lines.end())
        << r.out;
}

} // namespace

namespace {

// Property editor edits on the sample in the simulated Modeler, saved; then the bone builder on
// the saved file.
TEST(SkelhostLayout, TheWholeRoadFromTheSavedFile) {
    support::RigFolder folder;
    const std::string script = folder.dir() + "/edits.txt", saved = folder.dir() + "/rig.lwo";
    // The edits go to the two selected bones alone. Strength is entered as a percentage, so 50
    // must come out as 0.5, while #11 and #1 pick entries by number and come out as 11 and 1.
    support::writeFile(script, "layers 1\n"
                               "select Spine Chest\n"
                               "run VX:SkelegonProperty\n"
                               "tab \"Bone Property\"\n"
                               "set \"Strength\" 50\n"
                               "set \"Color#1\" #11\n"
                               "set \"Bone Type\" #1\n"
                               "set \"Twist\" on\n"
                               "save\n");
    // The second run reads what this one saves, so a failure here has to end the test.
    const auto edited = support::skelhost({"modeler", kFigure, "--script", script, "--save", saved});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;

    const auto r = support::skelhost({"layout", saved, "--item", "rig:Skeleton", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["bones"].size(), 21u);
    for (const char *name : {"Spine", "Chest"}) {
        const json *bone = boneNamed(out, name);
        ASSERT_NE(bone, nullptr) << name;
        EXPECT_EQ((*bone)["settings"]["BoneStrength"], 0.5) << name;
        EXPECT_EQ((*bone)["settings"]["ItemColor"], 11) << name;
        EXPECT_EQ((*bone)["settings"]["BoneType"], 1) << name;
        EXPECT_TRUE(has((*bone)["boneFlags"], "twist")) << name;
    }
    // Hips was not selected, so it shows that the edits did not spread: full strength and no
    // twist.
    const json *hips = boneNamed(out, "Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ((*hips)["settings"]["BoneStrength"], 1.0);
    EXPECT_FALSE(has((*hips)["boneFlags"], "twist"));
}

} // namespace

namespace {

// A script of the Layout session's actions: a run undone leaves the scene as it was loaded, a
// redo gives the one run's scene again; a run on bones an earlier run built needs an answer.
TEST(SkelhostLayoutScript, UndoAndRedoTakeBackAndPutBackWholeRuns) {
    support::RigFolder folder;
    // Runs one script in a fresh process and returns the resulting scene with the number of
    // conversions sent. The script file is overwritten on each call; nothing else carries over
    // from one call to the next.
    const auto listing = [&](const std::string &script) {
        const std::string path = folder.dir() + "/script.txt";
        support::writeFile(path, script);
        const auto r =
            support::skelhost({"layout", kFigure, "--item", "figure:Skeleton", "--script", path, "--json"});
        EXPECT_EQ(r.exitCode, 0) << script << r.err;
        json out = json::parse(r.out);
        // Counted before the commands are erased below.
        const std::size_t conversions =
            std::count(out["commands"].begin(), out["commands"].end(), "SkelegonsToBones");
        // The commands list what was sent, undone runs included, so it differs between scripts
        // that end in the same scene. Without it the rest of the documents can be compared whole.
        out.erase("commands");
        return std::make_pair(out, conversions);
    };
    const auto [once, oneConversion] = listing("press Run\n");
    ASSERT_EQ(once["bones"].size(), 21u);
    EXPECT_EQ(oneConversion, 1u);

    const auto [undone, sent] = listing("press Run\nundo\n");
    EXPECT_TRUE(undone["bones"].empty());
    EXPECT_TRUE(undone["items"].empty());
    EXPECT_EQ(sent, 1u); // the commands went; the scene is as before them
    // Equal to the document of a single run, not merely the same number of bones.
    EXPECT_EQ(listing("press Run\nundo\nredo\n").first, once);
    EXPECT_EQ(listing("press Run\nundo\nredo\nundo\nredo\n").first, once);
    EXPECT_EQ(listing("press Run\nundo\nredo\nundo\n").first, undone);
    // After an undo no built bones are left, so the second press needs no answer.
    EXPECT_EQ(listing("press Run\nundo\npress Run\n").first, once);

    // Run once more: not without an answer, and from the turned bones with one.
    EXPECT_EQ(listing("press Run\npress Run\n").second, 1u);
    // The answer stands before the press that asks for it.
    const auto [again, twice] = listing("press Run\nanswer ok\npress Run\n");
    EXPECT_EQ(twice, 2u);
    EXPECT_NE(again, once);
    // One undo takes back one run: the second goes and the result of the first stays.
    EXPECT_EQ(listing("press Run\nanswer ok\npress Run\nundo\n").first, once);
}

TEST(SkelhostLayoutScript, LinesThatCannotBeDoneAreToldByNumber) {
    support::RigFolder folder;
    const std::string path = folder.dir() + "/script.txt";
    const struct {
        std::string script;
        std::string err;
    } cases[] = {
        {"undo\n", ":1: there is no run to undo"},
        {"press Run\n# a comment\n\nredo\n", ":4: there is no run to redo"},
        {"press Nothing\n", ":1: "},
        {"fly away\n", ":1: not an action of the Layout session: fly away"},
    };
    for (const auto &c : cases) {
        support::writeFile(path, c.script);
        const auto r = support::skelhost({"layout", kFigure, "--script", path});
        EXPECT_EQ(r.exitCode, 1) << c.script;
        // The message joins the script's path directly to the line number, as in path:1:, so the
        // case texts begin with the colon.
        EXPECT_NE(r.err.find("skelhost: " + path + c.err), std::string::npos) << r.err;
    }
    // Recording without a window is an error in the command line, hence exit code 2 where a bad
    // script line gives 1.
    const auto r = support::skelhost({"layout", kFigure, "--record", folder.dir() + "/record.txt"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--record records a session in the window: add --window"), std::string::npos)
        << r.err;
}

} // namespace
