// skelhost modeler as a user runs it on the sample figure with the built module: layers,
// selection, saving, runs of the module's commands and scripts that fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

// A fresh path no other run uses (test programs of other checkouts share the temporary folder).
struct OutPath {
    support::TempFile file{""};
    OutPath() { std::remove(file.path().c_str()); }
    const std::string &path() const { return file.path(); }
};

bool exists(const std::string &path) { return std::ifstream(path).good(); }

TEST(ModelerCommand, SavesWhatTheScriptSelectedAndChanged) {
    support::TempFile script("# the skeleton layer, two bones\nlayers 1\nselect Hips Chest\nsave\n", ".txt");
    const OutPath saved;
    const std::string &out = saved.path();
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--save", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(support::lines(run.out), (std::vector<std::string>{"save \"" + out + "\""}));
    const auto inspect = support::skelhost({"inspect", out, "--json"});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_EQ(nlohmann::json::parse(inspect.out)["skelegons"].size(), 21u);
}

TEST(ModelerCommand, AFailingLineNamesItsLineAndSavesNothing) {
    support::TempFile script("layers 1\nselect all\nset \"Falloff Type\" #2\nsave\n", ".txt");
    const OutPath notSaved;
    const std::string &out = notSaved.path();
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--save", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(script.path() + ":3: no panel is open; nothing was saved"), std::string::npos)
        << run.err;
    EXPECT_FALSE(exists(out));

    const auto json = support::skelhost({"modeler", kFigure, "--script", script.path(), "--json"});
    EXPECT_EQ(json.exitCode, 1);
    const auto events = nlohmann::json::parse(json.out)["events"];
    ASSERT_FALSE(events.empty()) << json.out;
    EXPECT_EQ(events.back(),
              (nlohmann::json{{"kind", "error"}, {"line", 3}, {"message", "no panel is open"}}));
}

// A save that runs out of room (here the file size limit of `ulimit -f`) is reported and
// leaves the object it would have replaced whole, with nothing beside it.
TEST(ModelerCommand, ASaveWithoutRoomLeavesTheOldFileWhole) {
    support::TempDir dir;
    const std::string object = dir.path() + "/figure.lwo";
    const std::string original = support::readFile(kFigure);
    ASSERT_GT(original.size(), 2048u);
    support::writeFile(object, original);
    support::TempFile script("layers 1\nselect all\nsave\n", ".txt");
    const auto run = support::run({"/bin/sh", "-c", "ulimit -f 2; exec \"$0\" \"$@\"", SKELHOST_PATH,
                                   "modeler", object, "--script", script.path(), "--save", object});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: " + object +
                           ": cannot be written: the file would be too large; nothing was saved\n");
    EXPECT_EQ(support::readFile(object), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ModelerCommand, RunsTheModulesCommandsAndRefusesOthers) {
    support::TempFile good("select all\nrun VX:SkelegonProperty\n", ".txt");
    const auto ran = support::skelhost({"modeler", kFigure, "--script", good.path()});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;

    support::TempFile bad("run VX:SkelegonOptimize\n", ".txt");
    const auto refused = support::skelhost({"modeler", kFigure, "--script", bad.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(
        refused.err.find(":1: the module has no Modeler command \"VX:SkelegonOptimize\" (commands: "
                         "VX:SkelegonSelector, VX:SkelegonRenamer, VX:SkelegonProperty, VX:SkelegonMirror)"),
        std::string::npos)
        << refused.err;
}

// Only a regular file of a script's size is run: a folder is no empty script, a device or a
// pipe is not read until memory runs out, and nothing is saved.
TEST(ModelerCommand, OnlyARegularFileOfSensibleSizeIsAScript) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe", large = dir.path() + "/large.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    support::writeFile(large, "select all\n");
    std::filesystem::resize_file(large, std::uintmax_t{17} << 20);
    const std::string saved = dir.path() + "/saved.lwo";
    const struct {
        std::string script, why;
    } cases[] = {
        {dir.path(), "it is a directory"},
        {"/dev/zero", "it is not a regular file"},
        {fifo, "it is not a regular file"},
        {large, "it is larger than 16 MiB"},
        {dir.path() + "/missing.txt", "no such file"},
    };
    for (const auto &c : cases) {
        const auto run = support::skelhost({"modeler", kFigure, "--script", c.script, "--save", saved});
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_EQ(run.err, "skelhost: cannot read the script " + c.script + ": " + c.why + "\n");
        EXPECT_FALSE(exists(saved)) << c.script;
    }
}

TEST(ModelerCommand, UsageErrorsExitWithTwo) {
    support::TempFile script("select all\n", ".txt");
    EXPECT_EQ(support::skelhost({"modeler", kFigure, "--script", script.path(), "--locale", "fr"}).exitCode,
              2);
    EXPECT_EQ(support::skelhost({"modeler", kFigure}).exitCode, 2);
    const auto missing = support::skelhost({"modeler", kFigure, "--script", "/nonexistent/script.txt"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos);
}

// --save naming what cannot take a file fails the run as a failing save line does: exit 1, the
// reason, nothing saved (the script's own saves neither), and with --json an error event.
TEST(ModelerCommand, ASaveOptionThatCannotTakeAFileFailsTheRun) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe", folderLink = dir.path() + "/folder-link",
                      earlier = dir.path() + "/earlier.lwo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), folderLink.c_str()), 0);
    support::TempFile script("layers 1\nsave " + earlier + "\nselect all\n", ".txt");
    const struct {
        std::string save, why;
    } cases[] = {
        {dir.path(), "is a directory"},
        {folderLink, "is a directory"},
        {fifo, "is not a regular file"},
        {"/dev/null", "is not a regular file"},
    };
    for (const auto &c : cases) {
        const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--save", c.save});
        EXPECT_EQ(run.exitCode, 1) << c.save;
        EXPECT_EQ(run.err, "skelhost: " + c.save + ": " + c.why + "; nothing was saved\n");
        EXPECT_EQ(run.out, "") << c.save; // no save line: nothing landed
        EXPECT_FALSE(exists(earlier)) << c.save;

        const auto json =
            support::skelhost({"modeler", kFigure, "--script", script.path(), "--save", c.save, "--json"});
        EXPECT_EQ(json.exitCode, 1) << c.save;
        const auto events = nlohmann::json::parse(json.out)["events"];
        EXPECT_EQ(events, (nlohmann::json::array(
                              {{{"kind", "error"}, {"line", 0}, {"message", c.save + ": " + c.why}}})));
    }
}

// A save line is printed when the save has landed, after the lines of the script, and not at all
// when it could not land.
TEST(ModelerCommand, ASaveIsToldWhenItHasLanded) {
    support::TempDir dir;
    const std::string first = dir.path() + "/first.lwo", second = dir.path() + "/second.lwo";
    support::TempFile script(
        "layers 1\nsave " + first + "\nrun VX:SkelegonProperty\nclose\nsave " + second + "\n", ".txt");
    auto run = support::skelhost({"modeler", kFigure, "--script", script.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = support::lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0].rfind("open ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("close ", 0), 0u);
    EXPECT_EQ(lines[2], "save \"" + first + "\"");
    EXPECT_EQ(lines[3], "save \"" + second + "\"");

    support::TempFile failing("save " + dir.path() + "/third.lwo\nsave " + dir.path() + "/missing/x.lwo\n",
                              ".txt");
    run = support::skelhost({"modeler", kFigure, "--script", failing.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "skelhost: " + dir.path() +
                           "/missing/x.lwo: cannot be written: its folder does not exist; "
                           "nothing was saved\n");
    EXPECT_FALSE(exists(dir.path() + "/third.lwo"));
}

// The record of a window session goes only to a regular file or a new name, and never over the
// object being edited or saved, or the script run first: refused before any window opens, the
// files left as they were.
TEST(ModelerCommand, ARecordThatWouldHarmAFileIsRefused) {
    support::TempDir dir;
    const std::string object = dir.path() + "/figure.lwo", link = dir.path() + "/same.lwo",
                      fifo = dir.path() + "/pipe", saved = dir.path() + "/saved.lwo";
    const std::string original = support::readFile(kFigure);
    support::writeFile(object, original);
    support::writeFile(saved, "saved before");
    ASSERT_EQ(::symlink("figure.lwo", link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir.path() + "/edits.txt";
    support::writeFile(script, "layers 1\n");
    const struct {
        std::string record, why;
    } cases[] = {
        {object, "is the object being edited"},  {link, "is the object being edited"},
        {saved, "is where the object is saved"}, {script, "is the script being run"},
        {fifo, "is not a regular file"},         {"/dev/null", "is not a regular file"},
        {dir.path(), "is a directory"},
    };
    for (const auto &c : cases) {
        const auto run = support::skelhost(
            {"modeler", object, "--script", script, "--window", "--record", c.record, "--save", saved});
        EXPECT_EQ(run.exitCode, 1) << c.record;
        EXPECT_EQ(run.err, "skelhost: cannot write the record " + c.record + ": " + c.why + "\n");
    }
    EXPECT_EQ(support::readFile(object), original);
    EXPECT_EQ(support::readFile(saved), "saved before");
    EXPECT_EQ(support::readFile(script), "layers 1\n");
}

// What a user typed comes back in messages with its control bytes shown, not sent to the terminal.
TEST(ModelerCommand, ControlBytesInWhatWasTypedAreEscaped) {
    auto run = support::skelhost({"mod\x1b[2Jeler"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "skelhost: unknown subcommand 'mod\\x1B[2Jeler'\nRun with --help for more information.\n");
    run = support::skelhost({"modeler", kFigure, "--script", "x", "--locale", "e\x1bn"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "--locale: e\\x1Bn not in {en,ja}\nRun with --help for more information.\n");
    support::TempDir dir;
    const std::string folder = dir.path() + "/rec\n";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    run = support::skelhost({"modeler", kFigure, "--window", "--record", folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skelhost: cannot write the record " + dir.path() + "/rec\\x0A: is a directory\n");
}

} // namespace

namespace {

// With --json, the events as a document, an edit's changes typed by their properties, and a
// failure as an "error" object beside the events so far.
TEST(ModelerCommand, JsonEventsAndTheirError) {
    support::TempFile script("layers 1\nselect Chest\nrun VX:SkelegonProperty\ntab \"Bone Property\"\n"
                             "set Strength 80\nset \"Multiply Strength by Rest Length\" off\npress Nowhere\n",
                             ".txt");
    const auto run = support::skelhost({"modeler", kFigure, "--script", script.path(), "--json"});
    EXPECT_EQ(run.exitCode, 1);
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["schemaVersion"], 2);
    EXPECT_EQ(doc["file"], kFigure);
    std::vector<nlohmann::json> changes;
    for (const auto &event : doc["events"])
        if (event["kind"] == "edit")
            for (const auto &change : event["changes"])
                changes.push_back({change["property"], change["old"], change["new"]});
    EXPECT_EQ(changes, (std::vector<nlohmann::json>{{"Strength", 50.0, 80.0},
                                                    {"MultiplyByRestLength", nullptr, false}}));
    EXPECT_EQ(doc["events"].back()["kind"], "error");
    EXPECT_EQ(doc["events"].back()["line"], 7);
    EXPECT_NE(doc["error"]["message"].get<std::string>().find("Nowhere"), std::string::npos) << run.out;

    // A failure before the session is the error document alone.
    const auto missing = support::skelhost({"modeler", kFigure, "--script", "/no/such/script", "--json"});
    EXPECT_EQ(missing.exitCode, 1);
    const nlohmann::json error = nlohmann::json::parse(missing.out);
    EXPECT_FALSE(error.contains("events"));
    EXPECT_NE(error["error"]["message"].get<std::string>().find("cannot read the script"), std::string::npos);
}

} // namespace

namespace {

// The help names the manual that has the script language, and that manual has it.
TEST(ModelerCommand, HelpPointsToTheManualOfTheScriptLanguage) {
    const auto help = support::skelhost({"modeler", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("docs/skelhost.md"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("A user's session in Modeler"), std::string::npos) << help.out;
    const std::string manual = support::readFile(SKELEGON_SOURCE_DIR "/docs/skelhost.md");
    EXPECT_NE(manual.find("### A user's session in Modeler"), std::string::npos);
    EXPECT_NE(manual.find("The script has one action a line."), std::string::npos);
}

} // namespace
