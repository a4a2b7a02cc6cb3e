// skelhost lint as a user or a pipeline runs it, and its predictions held against the bone
// builder: for every error it reports on a rig, `skelhost layout` on the same file does what
// the message says.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "sim/layout.h"
#include "tests/support/files.h"
#include "tests/support/lint_rigs.h"
#include "tests/support/process.h"
#include "tests/support/rig_files.h"

namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// Runs skelhost on rigs saved to a folder and checks its exit codes and its text, JSON, gcc and
// SARIF output. The main test lints each fixture and then lays out the same file; holds() takes
// one reported error with the layout's JSON and picks a check by the rule and, where a rule covers
// several cases, by words in the message. bonesByLayer() and untouched() give it the bones to
// judge. The tests share no state, as each one that needs files makes its own folder. Exit code 1
// stands for findings that fail the run or an unreadable file, 2 for wrong usage.
bool has(const json &list, const std::string &text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The first text between double quotes in a message.
std::string quoted(const std::string &message) {
    // Without any quote, open is npos and open + 1 wraps to 0, so the whole message comes back;
    // with an opening quote alone, the text runs to the end. Nothing is thrown, so a reworded
    // message shows up as a failed comparison in holds().
    const std::size_t open = message.find('"');
    return message.substr(open + 1, message.find('"', open + 1) - open - 1);
}

// The bones of a run, by file layer (the object items in the order their bones appear) and by
// skelegon; conversion makes them in that order.
std::vector<std::vector<const json *>> bonesByLayer(const json &run) {
    // The entries are pointers into run, so run must outlive the result. An object gets its entry
    // at its first bone: an entry's number equals a finding's layerIndex only while each earlier
    // layer made a bone and the object names differ.
    std::vector<std::vector<const json *>> out;
    std::vector<std::string> objects;
    for (const json &bone : run["bones"]) {
        const std::string object = bone["object"];
        auto at = std::find(objects.begin(), objects.end(), object);
        if (at == objects.end()) {
            objects.push_back(object);
            out.emplace_back();
            // push_back may have moved the strings and left the old iterator dangling, so it is
            // taken anew.
            at = objects.end() - 1;
        }
        out[static_cast<std::size_t>(at - objects.begin())].push_back(&bone);
    }
    return out;
}

// A bone that got none of its skelegon's settings: as conversion made it.
bool untouched(const json &bone) {
    // A copy, since the erase must not change the run that later findings are checked against. The
    // rest length is left out of the comparison, so a bone of any length can count as untouched.
    json settings = bone["settings"];
    settings.erase("BoneRestLength");
    // The output gives the settings as numbers.
    json fresh = json::object();
    // Parsing turns the text of each value into a JSON number, and numbers compare by value, so 1
    // and 1.0 are equal.
    for (const auto &[word, value] : sim::Layout::freshBoneSettings())
        fresh[*word] = json::parse(value); // each word kept once, by pointer
    // The settings are compared as whole objects: one missing or one too many fails as a wrong
    // value does. The flags are an array, so their order counts too. The bone is const, and a
    // const lookup of an absent key is not allowed, so the layout must write weightMap and goal
    // even when they are null.
    return settings == fresh && bone["boneFlags"] == json({"active", "strength multiplied by rest length"}) &&
           bone["weightMap"].is_null() && bone["goal"].is_null();
}

// Checks one predicted error against what the bone builder did; false when no check fits.
bool holds(const json &finding, const json &run, std::string &why) {
    // Each branch sets why before it tests, so a false return leaves the reason that fits the
    // failed step. After a true return the text means nothing.
    const std::string rule = finding["rule"], message = finding["message"];
    // null: a finding about the whole file or layer.
    const std::string name = finding["skelegon"].is_null() ? "" : finding["skelegon"].get<std::string>();
    const auto layers = bonesByLayer(run);
    // A null position becomes -1, which the checks below treat as no layer or no skelegon.
    const long layer = finding["layerIndex"].is_null() ? -1 : finding["layerIndex"].get<long>(),
               index = finding["index"].is_null() ? -1 : finding["index"].get<long>();
    // Finds the bone the finding is about, or null when the run has none there. Only the layer
    // needs a test for -1: an index of -1 turns into the largest size_t in the cast and fails the
    // size test by itself.
    auto bone = [&]() -> const json * {
        if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size() ||
            static_cast<std::size_t>(index) >= layers[static_cast<std::size_t>(layer)].size())
            return nullptr;
        return layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(index)];
    };
    const json &commands = run["commands"];
    if (rule == "not-lwo") {
        why = "the object was converted";
        // has() compares whole commands, so this looks for the bare command without arguments.
        return !has(commands, "SkelegonsToBones") && run["bones"].empty();
    }
    if (rule == "unmatched-layer") {
        why = "a bone of the layer got settings";
        // The bounds test comes first because a layer that made no bones may have no entry. Such a
        // layer fails the check instead of passing with nothing looked at.
        return layer >= 0 && static_cast<std::size_t>(layer) < layers.size() &&
               std::all_of(layers[static_cast<std::size_t>(layer)].begin(),
                           layers[static_cast<std::size_t>(layer)].end(),
                           [](const json *b) { return untouched(*b); });
    }
    // name-clash stands for three cases told apart by the message. The two with known wording must
    // be tested before the plain name-clash branch further down, which takes whatever is left.
    if (rule == "unsendable-name" || rule == "duplicate-name" ||
        (rule == "name-clash" && message.find("named like the object item") != std::string::npos)) {
        const json *b = bone();
        why = "the skelegon's bone got settings";
        // A missing bone fails as well: the prediction is that the bone is made and then gets no
        // settings.
        if (!b || !untouched(*b))
            return false;
        if (rule == "unsendable-name") {
            why = "no \"name not sendable\" status";
            return std::any_of(commands.begin(), commands.end(), [](const json &c) {
                // rfind with position 0 can match at the start alone, so this is a prefix test;
                // what follows the bracket is left open.
                return c.get<std::string>().rfind("StatusMsg name not sendable ! (", 0) == 0;
            });
        }
        return true;
    }
    if (rule == "name-clash" && message.find("names a bone, but") != std::string::npos) {
        // The test host numbers object items from 0x10000000, bones from 0x40000000.
        why = "nothing was parented to an object item";
        // The prefix "0x1" fits an item such as 0x10000000 and not a bone such as 0x40000000. Any
        // such command in the run is enough; the check does not tie it to the finding's own
        // skelegon.
        return std::any_of(commands.begin(), commands.end(), [](const json &c) {
            return c.get<std::string>().rfind("ParentItem 0x1", 0) == 0;
        });
    }
    if (rule == "name-clash") {
        // The remaining case of name-clash: the first quoted text in the message is taken as the
        // name of an item that must not be in the scene after the run.
        const std::string item = quoted(message);
        why = "a null " + item + " was made";
        for (const json &i : run["items"])
            if (i["name"] == item)
                return false;
        return true;
    }
    // bad-number has two outcomes: either the step fails and stops the settings, which is checked
    // here like a missing source, or a value is sent all the same, which the last branch checks.
    if (rule == "missing-source" ||
        (rule == "bad-number" && message.find("step fails") != std::string::npos)) {
        why = "the step did not fail, or a later skelegon got settings";
        // The status line carries the skelegon's name, so a failure at some other skelegon does
        // not count.
        if (!has(commands, "StatusMsg bone_set_params(): !(" + name + ")"))
            return false;
        // at() throws when the layer has no entry, so a finding without a usable layer fails the
        // test and does not read past the end.
        const auto &all = layers.at(static_cast<std::size_t>(layer));
        // Starts after the failing skelegon, whose own bone is not judged. With index 1 in a layer
        // of four bones, bones 2 and 3 must be untouched.
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < all.size(); ++i)
            if (!untouched(*all[i]))
                return false;
        return true;
    }
    if (rule == "parent-loop") {
        // Sent, and refused: Layout keeps the bone where it was.
        const json *b = bone();
        // Both halves are needed: the bone's parent must differ from the quoted name, and some
        // ParentItem command must have been sent. Without the second, a builder that never tried
        // to parent would pass.
        why = "the bone was put under " + quoted(message) + ", or no parenting was sent";
        return b && (*b)["parent"] != quoted(message) &&
               std::any_of(commands.begin(), commands.end(),
                           [](const json &c) { return c.get<std::string>().rfind("ParentItem ", 0) == 0; });
    }
    if (rule == "bad-number") {
        // The cut at " sends " skips names quoted earlier in the message, so quoted() finds the
        // command. If the words are absent, find gives npos and substr throws, which fails the
        // test.
        const std::string sent = quoted(message.substr(message.find(" sends ")));
        why = "\"" + sent + "\" was not sent";
        return has(commands, sent);
    }
    // A rule without a branch fails here, so a new error rule among the fixtures needs its own
    // check above.
    why = "no check for the rule";
    return false;
}

// Lint and layout get the same saved path, so both judge the same bytes. Warnings are not held
// against the run; each error must pass holds().
TEST(SkelhostLint, EveryPredictedErrorIsWhatTheBoneBuilderDoes) {
    support::RigFolder folder;
    // Counts what was really compared. Without it the test would pass if lint found nothing at
    // all.
    std::size_t checked = 0;
    for (const support::LintFixture &f : support::lintFixtures()) {
        SCOPED_TRACE(f.title);
        const std::string path = folder.save(f.make(), f.fileName);
        const auto lint = support::skelhost({"lint", "--json", path});
        const json findings = json::parse(lint.out)["findings"];
        const auto layout = support::skelhost({"layout", "--json", path});
        // A stopped layout leaves no run to compare. It is accepted for one reason only, so each
        // finding of that rig, warnings included, must be the clash with an object item that
        // explains it.
        if (layout.exitCode != 0) {
            // Settings sent to an object item for a bone are a misuse the test host stops at.
            EXPECT_NE(layout.err.find("called with an item that is not a bone"), std::string::npos)
                << layout.err;
            for (const json &finding : findings)
                EXPECT_NE(finding["message"].get<std::string>().find("named like the object item"),
                          std::string::npos)
                    << finding.dump();
            // The whole rig counts as one check here, however many findings it has.
            ++checked;
            continue;
        }
        const json run = json::parse(layout.out);
        bool errors = false;
        for (const json &finding : findings) {
            if (finding["severity"] != "error")
                continue;
            errors = true;
            std::string why;
            EXPECT_TRUE(holds(finding, run, why)) << finding.dump() << ": " << why;
            ++checked;
        }
        // The exit code must follow the findings: 1 as soon as one is an error, 0 when there are
        // warnings only or none.
        EXPECT_EQ(lint.exitCode, errors ? 1 : 0) << lint.err;
    }
    // A lower bound and not an exact number, so fixtures can be added without a change here.
    EXPECT_GT(checked, 10u);
}

// A finding about a whole file, or a whole layer, has null for what it is not about.
TEST(SkelhostLint, JsonHasNullForNoLayerAndNoSkelegon) {
    support::RigFolder folder;
    // The first case differs from an ordinary rig in the capitals of its extension and gives a
    // finding about the file, with four nulls. The second gives one about the layer, so the
    // layer's name and index are filled and the skelegon's are null.
    const struct {
        std::string fileName;
        sim::Object object;
        json place; // layer, layerIndex, skelegon, index
    } cases[] = {
        {"rig.LWO", support::chain(support::kLintChain), json::array({nullptr, nullptr, nullptr, nullptr})},
        {"rig.lwo", support::LintRig({"Hips"}, 2, "Rig").object, json::array({"Rig", 0, nullptr, nullptr})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto r = support::skelhost({"lint", "--json", folder.save(c.object, c.fileName)});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const json findings = json::parse(r.out)["findings"];
        // Must stop the test on failure: findings is const, and reading element 0 of an empty
        // const array is undefined.
        ASSERT_EQ(findings.size(), 1u) << r.out;
        const json &f = findings[0];
        // The four fields are compared as one array, so a failure shows them together.
        EXPECT_EQ(json::array({f["layer"], f["layerIndex"], f["skelegon"], f["index"]}), c.place) << f.dump();
    }
}

// Warnings leave the exit code at 0 unless asked otherwise, and one count line closes the listing
// for all the files together.
TEST(SkelhostLint, TextLinesCountAndExitCodes) {
    support::RigFolder folder;
    support::LintRig rig({"Hips", "Spine"});
    // Skelegon 1 is Spine; the finding expected below names this setting BoneWeightMap.
    rig.set(1, 28, "Ghost");
    const std::string warned = folder.save(rig.object, "rig.lwo");
    const std::string clean = folder.save(support::chain({"Hips", "Spine"}), "clean.lwo");

    // The file without findings goes first and must add no line of its own.
    auto r = support::skelhost({"lint", clean, warned});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        support::lines(r.out),
        (Lines{warned +
                   ": Rig: Spine: warning missing-weight-map: BoneWeightMap \"Ghost\" names no weight map "
                   "of the object: the bone is given a map that does not exist",
               "0 errors, 1 warning"}));
    r = support::skelhost({"lint", "--warnings-as-errors", clean, warned});
    EXPECT_EQ(r.exitCode, 1);
    // The rule filter works before the warnings are raised to errors: the missing weight map is
    // not selected, so it neither counts nor fails the run.
    r = support::skelhost({"lint", "--rule", "duplicate-name", "--warnings-as-errors", warned});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(support::lines(r.out), Lines{"0 errors, 0 warnings"});
}

// An item the scene will hold besides the file's own is one a reference may name.
TEST(SkelhostLint, SceneItems) {
    support::RigFolder folder;
    support::LintRig rig({"Hips", "Spine"});
    // Both references are set on Hips and name items that the file itself does not hold.
    rig.set(0, 51, "Root").set(0, 12, "Donor");
    const std::string path = folder.save(rig.object, "rig.lwo");
    auto r = support::skelhost({"lint", "--rule", "missing-parent", "--rule", "missing-source", path});
    EXPECT_EQ(r.exitCode, 1);
    // Three lines are two findings and the count line, one finding for each name.
    EXPECT_EQ(support::lines(r.out).size(), 3u) << r.out;
    // No rule filter this time, so the zero counts also show that the rig has nothing else to
    // report.
    r = support::skelhost({"lint", "--scene-item", "Root", "--scene-item", "Donor", path});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(support::lines(r.out), Lines{"0 errors, 0 warnings"});
}

// The reader's reason for a file that is no IFF file, as `read` gives it.
const char *const kNotIff = "not an IFF file (no FORM at the start)";

TEST(SkelhostLint, UnreadableFilesAndUsage) {
    support::RigFolder folder;
    // The second Spine, at index 2, gives the one finding that proves this file was linted after
    // the two failures.
    const std::string good = folder.save(support::chain({"Hips", "Spine", "Spine"}), "rig.lwo");
    const std::string junk = folder.dir() + "/junk.lwo";
    support::writeFile(junk, "not an object");
    // An unreadable file is reported and the others are still linted.
    auto r = support::skelhost({"lint", "--json", junk, folder.dir() + "/none.lwo", good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find("cannot lint '" + junk + "': the bone builder's reader refuses its content: " + kNotIff),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("none.lwo': no such file"), std::string::npos) << r.err;
    const json doc = json::parse(r.out);
    const json &findings = doc["findings"];
    ASSERT_EQ(findings.size(), 1u);
    // The message is copied from the finding itself, so its wording is not tested here. The
    // objects are compared whole, so an extra or missing key fails.
    EXPECT_EQ(findings[0], json({{"file", good},
                                 {"layer", "Rig"},
                                 {"layerIndex", 0},
                                 {"skelegon", "Spine"},
                                 {"index", 2},
                                 {"severity", "error"},
                                 {"rule", "duplicate-name"},
                                 {"message", findings[0]["message"]}}));
    // Each file that could not be read, and an error for the whole.
    ASSERT_EQ(doc["unreadable"].size(), 2u);
    // The unreadable files are listed in the order of the command line.
    EXPECT_EQ(doc["unreadable"][0]["file"], junk);
    EXPECT_EQ(doc["unreadable"][0]["error"]["message"],
              std::string("the bone builder's reader refuses its content: ") + kNotIff);
    EXPECT_TRUE(doc["error"]["message"].is_string());
    // Read as text, an unreadable file gives no count that would pass it for clean.
    r = support::skelhost({"lint", folder.dir() + "/none.lwo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "skelhost: cannot lint '" + folder.dir() + "/none.lwo': no such file\n");
    // An unknown rule or no file at all is wrong usage and gives 2, which scripts can tell from
    // the 1 of a failed lint.
    EXPECT_EQ(support::skelhost({"lint", "--rule", "no-such-rule", good}).exitCode, 2);
    EXPECT_EQ(support::skelhost({"lint"}).exitCode, 2);
}

// A rig of three findings: two warnings and an error.
std::string threeFindings(support::RigFolder &folder) {
    support::LintRig rig({"Hips", "Spine", "Spine"});
    // Hips and the first Spine get the bad weight map, the second Spine repeats a name. The
    // findings come out in skelegon order and not in the order of these calls, so the error is
    // findings[2]; the tests below rely on that.
    rig.set(1, 28, "Ghost").set(0, 28, "Ghost");
    return folder.save(rig.object, "rig.lwo");
}

// Lines for gcc put the severity before the place and the rule last in brackets. The text of the
// duplicate name is taken from the JSON output, so this test checks that the forms agree and not
// the wording.
TEST(SkelhostLint, FormsForEditorsAndCi) {
    support::RigFolder folder;
    const std::string path = threeFindings(folder);
    const auto text = support::skelhost({"lint", path});
    ASSERT_EQ(text.exitCode, 1) << text.err;
    const auto gcc = support::skelhost({"lint", "--format", "gcc", path});
    EXPECT_EQ(gcc.exitCode, 1);
    // file: severity: where: message [rule], and no count line.
    EXPECT_EQ(
        support::lines(gcc.out),
        (Lines{path + ": warning: Rig: Hips: BoneWeightMap \"Ghost\" names no weight map of the object: the "
                      "bone is given a map that does not exist [missing-weight-map]",
               path + ": warning: Rig: Spine: BoneWeightMap \"Ghost\" names no weight map of the object: the "
                      "bone is given a map that does not exist [missing-weight-map]",
               path + ": error: Rig: Spine: " +
                   json::parse(support::skelhost({"lint", "--json", path}).out)["findings"][2]["message"]
                       .get<std::string>() +
                   " [duplicate-name]"}));
    const auto json1 = support::skelhost({"lint", "--format", "json", path});
    const auto json2 = support::skelhost({"lint", "--json", path});
    // The two spellings must give the same bytes, not just equal JSON.
    EXPECT_EQ(json1.out, json2.out);
    // Two forms asked for at once are refused as wrong usage; neither wins.
    EXPECT_EQ(support::skelhost({"lint", "--json", "--format", "gcc", path}).exitCode, 2);
    EXPECT_EQ(support::skelhost({"lint", "--format", "xml", path}).exitCode, 2);
}

TEST(SkelhostLint, SarifNamesEachResultsRuleFileAndSkelegon) {
    support::RigFolder folder;
    const std::string path = threeFindings(folder);
    const auto r = support::skelhost({"lint", "--format", "sarif", path});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const json log = json::parse(r.out);
    EXPECT_EQ(log["version"], "2.1.0");
    const json &run = log["runs"][0];
    const json &results = run["results"];
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2]["ruleId"], "duplicate-name");
    EXPECT_EQ(results[2]["level"], "error");
    // ruleIndex is a position in the driver's rule list, so the entry there must have the same id
    // as the result's ruleId.
    EXPECT_EQ(run["tool"]["driver"]["rules"][results[2]["ruleIndex"].get<std::size_t>()]["id"],
              "duplicate-name");
    EXPECT_EQ(results[2]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], path);
    EXPECT_EQ(results[2]["locations"][0]["logicalLocations"][0]["fullyQualifiedName"], "Rig/Spine");
    // Findings do not make the run itself a failure: this stays true although the exit code is 1.
    EXPECT_EQ(run["invocations"][0]["executionSuccessful"], true);
}

TEST(SkelhostLint, SummaryAndACapOnTheListing) {
    support::RigFolder folder;
    const std::string path = threeFindings(folder);
    auto r = support::skelhost({"lint", "--summary", path});
    EXPECT_EQ(r.exitCode, 1);
    // The summary lists the error rule first, though the warnings come earlier in the findings.
    EXPECT_EQ(support::lines(r.out), (Lines{"duplicate-name      error   1", "missing-weight-map  warning 2",
                                            "1 error, 2 warnings"}));
    r = support::skelhost({"lint", "--summary", "--json", path});
    const json summary = json::parse(r.out);
    EXPECT_EQ(summary["rules"], json::parse(R"([{"rule": "duplicate-name", "severity": "error", "count": 1},
        {"rule": "missing-weight-map", "severity": "warning", "count": 2}])"));
    EXPECT_EQ(summary["errors"], 1);
    EXPECT_EQ(summary["warnings"], 2);
    EXPECT_FALSE(summary.contains("findings"));

    // The cap cuts the listing, not the count nor the exit code, though the error is not shown.
    r = support::skelhost({"lint", "--max-findings", "1", path});
    EXPECT_EQ(r.exitCode, 1);
    const Lines lines = support::lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // Three findings less the one shown leave 2; the counts before the bracket still cover all
    // three.
    EXPECT_EQ(lines[1], "1 error, 2 warnings (2 not shown)");
    r = support::skelhost({"lint", "--max-findings", "2", "--json", path});
    const json capped = json::parse(r.out);
    EXPECT_EQ(capped["findings"].size(), 2u);
    // Three findings with a cap of 2 leave one not shown.
    EXPECT_EQ(capped["notShown"], 1);
    // A cap that is no count of findings is refused in words a user reads.
    for (const char *cap : {"0", "-1", "abc", "1.5"}) {
        r = support::skelhost({"lint", "--max-findings", cap, path});
        EXPECT_EQ(r.exitCode, 2) << cap;
        EXPECT_EQ(r.out, "") << cap;
        EXPECT_EQ(support::lines(r.err),
                  (Lines{"--max-findings: " + std::string(cap) + " is not a count of findings (1 or more)",
                         "Run with --help for more information."}))
            << cap;
    }
}

TEST(SkelhostLint, RulesAsJson) {
    const auto r = support::skelhost({"lint", "--list-rules", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json doc = json::parse(r.out);
    const auto text = support::lines(support::skelhost({"lint", "--list-rules"}).out);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(doc["rules"].size(), text.size());
    EXPECT_EQ(doc["rules"][0]["rule"], "not-lwo");
    EXPECT_EQ(doc["rules"][0]["severity"], "error");
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(text[i].substr(0, text[i].find(' ')), doc["rules"][i]["rule"]);
}

} // namespace
