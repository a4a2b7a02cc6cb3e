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
    EXPECT_EQ(run.err, "skelhost: " + object + ": cannot be written\n");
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
    EXPECT_NE(refused.err.find(":1: the module has no Modeler command \"VX:SkelegonOptimize\" (commands: "
                               "VX:SkelegonSelector, VX:SkelegonRenamer, VX:SkelegonProperty)"),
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
    EXPECT_EQ(doc["schemaVersion"], 1);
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
