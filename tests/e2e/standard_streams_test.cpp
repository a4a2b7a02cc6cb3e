// "-" as a file name: standard input for an object or a script, standard output for a save and
// for the sample, as shells and pipelines use it; never a file named "-".
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/gltf_file.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";

std::string quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A folder of its own to run in, so that a file named "-" would show.
class StandardStreams : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "standard_streams_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        EXPECT_FALSE(fs::exists(dir_ / "-")) << "a file named \"-\" was written";
        fs::remove_all(dir_);
    }
    // skelhost with the arguments (already quoted) and standard input from `input`.
    support::RunResult shell(const std::string &args, const std::string &input = "/dev/null") {
        return support::run({"/bin/sh", "-c",
                             "cd " + quoted(dir_.string()) + " && " + quoted(SKELHOST_PATH) + " " + args +
                                 " < " + quoted(input)});
    }
    fs::path dir_;
};

TEST_F(StandardStreams, AnObjectFromStandardInput) {
    const auto inspect = shell("inspect -", kFigure);
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    Lines fromFile = support::lines(support::skelhost({"inspect", kFigure}).out);
    fromFile[0] = "object \"-\"";
    EXPECT_EQ(support::lines(inspect.out), fromFile);

    const auto read = shell("read - --json", kFigure);
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(nlohmann::json::parse(read.out)["file"], "-");

    const auto lint = shell("lint - --json", kFigure);
    const nlohmann::json findings = nlohmann::json::parse(lint.out)["findings"];
    ASSERT_EQ(findings.size(), 2u) << lint.out;
    EXPECT_EQ(findings[0]["file"], "-");

    // Layout names the items after "stdin.lwo".
    const auto layout = shell("layout - --item stdin:Skeleton --summary", kFigure);
    ASSERT_EQ(layout.exitCode, 0) << layout.err;
    EXPECT_EQ(support::lines(layout.out)[0], "bones 21");

    // The scene of an object from standard input is exported as that of its file.
    const std::string glb = (dir_ / "figure.glb").string(), fromFileGlb = (dir_ / "file.glb").string();
    const auto gltf = shell("layout - --export-gltf " + quoted(glb), kFigure);
    ASSERT_EQ(gltf.exitCode, 0) << gltf.err;
    ASSERT_EQ(support::skelhost({"layout", kFigure, "--export-gltf", fromFileGlb}).exitCode, 0);
    const support::GltfFile piped(glb), direct(fromFileGlb);
    // The root node is named after the file: "stdin.lwo" for standard input.
    EXPECT_EQ(piped.json["nodes"][0]["name"], "stdin.lwo");
    EXPECT_EQ(piped.json["nodes"].size(), direct.json["nodes"].size());
    EXPECT_EQ(piped.json["skins"][0]["joints"], direct.json["skins"][0]["joints"]);
    EXPECT_EQ(piped.json["accessors"], direct.json["accessors"]);

    // Nothing on standard input is no object, and says so.
    const auto empty = shell("inspect - --json");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "skelhost: -: too short for an object file (0 bytes)\n");
    EXPECT_EQ(nlohmann::json::parse(empty.out)["file"], "-");
}

TEST_F(StandardStreams, AScriptFromStandardInputAndTheObjectToStandardOutput) {
    const std::string script = (dir_ / "rename.txt").string();
    support::writeFile(script, "layers 1\nselect Hips\nrun VX:SkelegonRenamer\nset Mode Prefix\n"
                               "set @150,30 New_\npress Run\n");
    const auto fromFile = support::skelhost({"modeler", kFigure, "--script", script});
    const auto piped = shell("modeler " + quoted(kFigure) + " --script -", script);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, fromFile.out);

    // The object on standard output; what the user sees on standard error.
    const auto saved = shell("modeler " + quoted(kFigure) + " --script - --save -", script);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.err, fromFile.out + "save \"-\"\n");
    const std::string copy = (dir_ / "out.lwo").string();
    support::writeFile(copy, saved.out);
    const auto inspect = support::skelhost({"inspect", copy});
    EXPECT_NE(inspect.out.find("\"New_Hips\""), std::string::npos) << inspect.err;

    EXPECT_EQ(shell("modeler - --script -", script).exitCode, 2);
}

// Standard input is read once: linting it twice is a usage error, not a second, empty object.
TEST_F(StandardStreams, StandardInputIsLintedOnce) {
    const auto twice = shell("lint - -", kFigure);
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err, "skelhost: standard input can be read once: give - one time\n");
    const auto json = shell("lint --json - -", kFigure);
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_EQ(nlohmann::json::parse(json.out)["error"]["message"],
              "standard input can be read once: give - one time");
}

// At a terminal, what the user sees goes to standard error beside the progress line: it starts
// a line of its own, never after the line's text (script(1) gives the run a terminal).
TEST_F(StandardStreams, WhatTheUserSeesOnATerminalStartsItsOwnLine) {
    const std::string script = (dir_ / "rename.txt").string(), saved = (dir_ / "out.lwo").string();
    support::writeFile(script, "layers 1\nselect Hips\nrun VX:SkelegonRenamer\n");
    const std::string command = quoted(SKELHOST_PATH) + " modeler " + quoted(kFigure) + " --script " +
                                quoted(script) + " --save - > " + quoted(saved);
    const auto run = support::run({"/usr/bin/script", "-qefc", command, "/dev/null"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string &screen = run.out;
    ASSERT_NE(screen.find("skelhost: loading"), std::string::npos) << screen;
    const std::size_t view = screen.find("open \"VX:SkelegonRenamer");
    ASSERT_NE(view, std::string::npos) << screen;
    const std::string before = screen.substr(0, view);
    EXPECT_TRUE(before.size() >= 4 && before.substr(before.size() - 4) == "\r\x1b[K") << before;
}

// Results that cannot be written are no success: a full disk under standard output fails the
// run, and says so.
TEST_F(StandardStreams, AnOutputThatCannotBeWrittenFailsTheRun) {
    for (const std::string &args : {std::string("properties --json"), "inspect " + quoted(kFigure),
                                    "layout " + quoted(kFigure) + " --summary", std::string("sample -")}) {
        const auto run = support::run({"/bin/sh", "-c", quoted(SKELHOST_PATH) + " " + args + " > /dev/full"});
        EXPECT_EQ(run.exitCode, 1) << args;
        EXPECT_NE(run.err.find("standard output cannot be written"), std::string::npos)
            << args << ": " << run.err;
    }
}

TEST_F(StandardStreams, TheSampleToStandardOutput) {
    const auto sample = shell("sample -");
    ASSERT_EQ(sample.exitCode, 0) << sample.err;
    EXPECT_TRUE(sample.out == support::readFile(kFigure)) << "not the sample's bytes";
}

} // namespace
