// Every --json output of skelhost against its JSON Schema in docs/schema/ (SARIF against the
// schema of its standard), judged by python3-jsonschema: the shapes other programs rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/lwo_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

// Runs skelhost for its JSON output and has an outside Python checker judge each document against
// a schema file. Both halves meet in faultOf, which returns an empty string for a valid document.
// The table kOutputs feeds one parameterised test that fills in paths, runs the command, and
// checks the exit code and then the document. The judge tests turn this round and test the
// schemas, setting documents that must be refused beside close relatives that must pass. One more
// test covers the usage errors that must print no document at all.
const std::string kSource = SKELEGON_SOURCE_DIR;
const std::string kFigure = kSource + "/samples/figure.lwo";

// One row of kOutputs. The arguments may hold placeholders, which OutputIsValid replaces before
// the run: FIGURE, FIGURE_NOT_LWO, SELECTOR_SCRIPT and OUT as whole arguments, and SOURCE/ as a
// prefix. The name becomes part of the GoogleTest name, so it must be unique and made of letters,
// digits or underscores.
struct Output {
    const char *name; // the test's name
    std::vector<std::string> args;
    std::string schema; // under the source folder
    int exitCode;
};

// The path is relative to the source folder, which faultOf puts in front. The SARIF rows spell out
// their path, as that schema lies elsewhere.
std::string schema(const std::string &name) { return "docs/schema/" + name + ".schema.json"; }

// The output of a run, checked against a schema: empty when it is valid, else the checker's
// words.
std::string faultOf(const std::string &output, const std::string &schemaPath) {
    // The checker reads files, so the output is first written to a temporary one.
    support::TempFile document(output, ".json");
    const auto check =
        support::run({"/usr/bin/env", "python3", kSource + "/tests/support/check_json_schema.py",
                      kSource + "/" + schemaPath, document.path()});
    if (check.exitCode == 0)
        return "";
    // The text is never empty here, even if the checker printed nothing, so an empty result means
    // exit code 0 and nothing else. A checker that cannot start also lands here, which is why the
    // judge tests need documents that must pass as well as ones that must not.
    return "exit " + std::to_string(check.exitCode) + ": " + check.err;
}

// GoogleTest finds this by its name and by the namespace of Output, so it must stay beside the
// type. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const Output &o, std::ostream *out) { *out << o.name; }

// Has no state of its own; it only ties the tests to the parameter type.
class JsonSchema : public ::testing::TestWithParam<Output> {};

TEST_P(JsonSchema, OutputIsValid) {
    const Output &o = GetParam();
    // A copy, because the parameter is constant and its placeholders are replaced in place.
    std::vector<std::string> args = o.args;
    // FIGURE must match the whole argument, so FIGURE_NOT_LWO is left for the second loop. For
    // SOURCE/ the slash is kept: "SOURCE/samples/a.csv" becomes kSource followed by
    // "/samples/a.csv".
    for (std::string &arg : args)
        if (arg == "FIGURE")
            arg = kFigure;
        else if (arg.rfind("SOURCE/", 0) == 0)
            arg = kSource + arg.substr(6);
    // A session with the selector's menu and a picture, in a folder of its own.
    const std::string dir = ::testing::TempDir();
    // Built at run time because the snapshot needs the path of the temporary folder. It is made
    // for every row, also those that do not use it, and must exist before the run below.
    support::TempFile selector(
        "layers 1\nselect none\nrun VX:SkelegonSelector\nmenu skgProp\nclick 65 40 right\n"
        "snapshot " +
            dir + "/json_schema_selector.png\n",
        ".txt");
    for (std::string &arg : args)
        if (arg == "SELECTOR_SCRIPT")
            arg = selector.path();
        else if (arg == "OUT")
            arg = dir + "/json_schema_out.lwo";
        else if (arg == "FIGURE_NOT_LWO") { // a name the bone builder passes over
            arg = dir + "/json_schema_figure.LWO";
            // The same bytes as the figure, which lints with exit 0 under its own name. The exit 1
            // expected for this row therefore comes from the file's name alone.
            support::writeFile(arg, support::readFile(kFigure));
        }
    const auto run = support::skelhost(args);
    // Does not stop the test, so with a wrong exit code the document is still judged.
    EXPECT_EQ(run.exitCode, o.exitCode) << run.err;
    // Stops the test, since with no output there is nothing for the checker to judge.
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(faultOf(run.out, o.schema), "") << run.out.substr(0, 2000);
}

// Exit 0 goes with a finished run, 1 with a file that cannot be read or a lint error, and 2 with a
// wrong command line. Most failures give the "error" document, but lint with an unreadable file
// among others still gives its own report, so those rows keep the lint or SARIF schema. A command
// that gains JSON output needs a row for its success, and one for each kind of failure it can
// report.
const Output kOutputs[] = {
    {"Inspect", {"inspect", "FIGURE", "--json"}, schema("inspect"), 0},
    {"Layout", {"layout", "FIGURE", "--json"}, schema("layout"), 0},
    {"LayoutSummary", {"layout", "FIGURE", "--summary", "--json"}, schema("layout-summary"), 0},
    {"Lint", {"lint", "FIGURE", "--json"}, schema("lint"), 0},
    {"LintCapped", {"lint", "FIGURE", "--json", "--max-findings", "1"}, schema("lint"), 0},
    {"LintWholeFile", {"lint", "FIGURE_NOT_LWO", "--json"}, schema("lint"), 1},
    {"LintSummary", {"lint", "FIGURE", "--summary", "--json"}, schema("lint-summary"), 0},
    {"LintRules", {"lint", "--list-rules", "--json"}, schema("lint-rules"), 0},
    {"LintSarif", {"lint", "FIGURE", "--format", "sarif"}, "tests/data/sarif/sarif-2.1.0-rtm.5.json", 0},
    {"LintSarifUnreadable",
     {"lint", "FIGURE", "/no/such.lwo", "--format", "sarif"},
     "tests/data/sarif/sarif-2.1.0-rtm.5.json",
     1},
    {"LintUnreadable", {"lint", "FIGURE", "/no/such.lwo", "--json"}, schema("lint"), 1},
    {"Modeler",
     {"modeler", "FIGURE", "--script", "SOURCE/samples/property_tour.txt", "--save", "OUT", "--json"},
     schema("modeler"),
     0},
    {"ModelerSelector", {"modeler", "FIGURE", "--script", "SELECTOR_SCRIPT", "--json"}, schema("modeler"), 0},
    {"Read", {"read", "FIGURE", "--json"}, schema("read"), 0},
    {"Properties", {"properties", "--json"}, schema("properties"), 0},
    {"Controls", {"controls", "--json"}, schema("controls"), 0},
    {"Choices", {"choices", "--json"}, schema("choices"), 0},
    {"LayoutScene",
     {"layout-scene", "FIGURE", "--add-null", "Goal", "--on", "Hand_L", "--json"},
     schema("layout-scene"),
     0},
    {"SettingsExport", {"settings", "export", "FIGURE", "--format", "json"}, schema("settings-export"), 0},
    {"SettingsExportAll",
     {"settings", "export", "FIGURE", "--format", "json", "--all"},
     schema("settings-export"),
     0},
    {"SettingsApply",
     {"settings", "apply", "FIGURE", "SOURCE/samples/hand_preset.csv", "--save", "OUT", "--json"},
     schema("settings-apply"),
     0},
    {"SettingsApplyDryRun",
     {"settings", "apply", "FIGURE", "SOURCE/samples/hand_preset.csv", "--dry-run", "--json"},
     schema("settings-apply"),
     0},
    {"SettingsDiff", {"settings", "diff", "FIGURE", "FIGURE", "--json"}, schema("settings-diff"), 0},
    // Failures: the error document of each command that reads a file.
    {"SettingsExportError", {"settings", "export", "/no/such.lwo", "--format", "json"}, schema("error"), 1},
    {"SettingsApplyError",
     {"settings", "apply", "FIGURE", "/no/such.csv", "--dry-run", "--json"},
     schema("error"),
     1},
    {"SettingsDiffError", {"settings", "diff", "FIGURE", "/no/such.lwo", "--json"}, schema("error"), 1},
    {"SettingsApplyUsageError",
     {"settings", "apply", "FIGURE", "SOURCE/samples/hand_preset.csv", "--json"},
     schema("error"),
     2},
    {"InspectError", {"inspect", "/no/such.lwo", "--json"}, schema("error"), 1},
    {"LayoutError", {"layout", "/no/such.lwo", "--json"}, schema("error"), 1},
    {"LayoutSummaryError", {"layout", "/no/such.lwo", "--summary", "--json"}, schema("error"), 1},
    {"ModelerError",
     {"modeler", "/no/such.lwo", "--script", "SOURCE/samples/property_tour.txt", "--json"},
     schema("error"),
     1},
    {"ReadError", {"read", "/no/such.lwo", "--json"}, schema("error"), 1},
    {"LayoutSceneError", {"layout-scene", "/no/such.lwo", "--json"}, schema("error"), 1},
    {"LintUsageError", {"lint", "--json", "--rule", "no-such-rule", "FIGURE"}, schema("error"), 2},
    {"ModelerUsageError", {"modeler", "FIGURE", "--json"}, schema("error"), 2},
    // An option the parser refuses, with --json before or after it.
    {"InspectBadOption", {"inspect", "FIGURE", "--json", "--bogus"}, schema("error"), 2},
    {"ReadBadOption", {"read", "--bogus", "FIGURE", "--json"}, schema("error"), 2},
    {"LayoutBadOption", {"layout", "FIGURE", "--json", "--locale", "xx"}, schema("error"), 2},
    {"LayoutSceneBadOption", {"layout-scene", "--json"}, schema("error"), 2},
    {"LintBadOption", {"lint", "FIGURE", "--format", "json", "--max-findings", "0"}, schema("error"), 2},
    {"LintFormatBadOption", {"lint", "--format=json", "--bogus", "FIGURE"}, schema("error"), 2},
    {"ModelerBadOption", {"--quiet", "modeler", "FIGURE", "--json", "--locale", "xx"}, schema("error"), 2},
    {"PropertiesBadOption", {"properties", "--json", "extra"}, schema("error"), 2},
    {"ControlsBadOption", {"controls", "--bogus", "--json"}, schema("error"), 2},
    {"ChoicesBadOption", {"choices", "--json", "--bogus"}, schema("error"), 2},
    {"SettingsExportBadOption",
     {"settings", "export", "FIGURE", "--format", "json", "--bogus"},
     schema("error"),
     2},
    {"SettingsDiffBadOption", {"settings", "diff", "FIGURE", "--json"}, schema("error"), 2},
};

INSTANTIATE_TEST_SUITE_P(Skelhost, JsonSchema, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output> &info) {
                             // Names each case after its row, as in
                             // Skelhost/JsonSchema.OutputIsValid/Inspect. By default the cases
                             // would be numbered, and adding a row in the middle would rename
                             // those after it.
                             return std::string(info.param.name);
                         });

// A usage error without --json, or of a subcommand that prints no JSON, leaves standard output
// empty: the words after the error are not read as a request for the document.
TEST(JsonSchemaUsage, NoDocumentUnlessAsked) {
    // Each row holds a usage error that must not count as asking for JSON. After "--" the word
    // "--json" is an operand, not an option. For "settings apply" the document is asked for with
    // --json, so its "--format json" is no request. "settings export" takes --format instead,
    // which makes --json itself the wrong option there.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"inspect", kFigure, "--bogus"},
             {"servers", "--json"},
             {"lint", kFigure, "--format", "gcc", "--bogus"},
             {"lint", kFigure, "--bogus", "--", "--json"},
             {"settings", "apply", kFigure, "table.json", "--format", "json", "--bogus"},
             {"settings", "export", kFigure, "--json"}}) {
        const auto run = support::skelhost(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        // The error must still be reported, only on standard error.
        EXPECT_NE(run.err, "") << args[0];
    }
}

// The judge rejects what does not fit: a document of another command, and one without the
// keys every document opens with.
TEST(JsonSchemaJudge, RejectsAnotherShape) {
    // A real document that is valid under its own schema, as the LintRules row shows, so the
    // refusal comes from the schema it is held against.
    const auto rules = support::skelhost({"lint", "--list-rules", "--json"});
    EXPECT_NE(faultOf(rules.out, schema("lint")), "");
    // Lacks both the schema version and the program version.
    EXPECT_NE(faultOf(R"({"rules": []})", schema("lint-rules")), "");
    EXPECT_NE(
        faultOf(R"({"schemaVersion": 2, "version": "1", "rules": [{"rule": "x"}]})", schema("lint-rules")),
        "");
    // Differs from the document above only in its empty list, so what was refused there is the
    // rule entry with nothing but a name.
    EXPECT_EQ(faultOf(R"({"schemaVersion": 2, "version": "1", "rules": []})", schema("lint-rules")), "");
    // A SARIF run must at least describe its tool, and this one is empty.
    EXPECT_NE(faultOf(R"({"version": "2.1.0", "runs": [{}]})", "tests/data/sarif/sarif-2.1.0-rtm.5.json"),
              "");
}

// The shapes of the first version are refused even under the present version number: catalogue
// defaults as text, tag types as numbers, "" and -1 for what is not there.
TEST(JsonSchemaJudge, RefusesTheShapesOfVersionOne) {
    const std::string opening = R"("schemaVersion": 2, "version": "1")";
    // Left open after "default": the lambda below adds the value and the closing brace. The tag
    // number is the bytes of "sg1" followed by the index: 0x73673100 is 1936142592, and adding 31
    // gives 1936142623.
    const std::string slot =
        R"({"index": 31, "name": "Strength", "kind": "Float", "tag": 1936142623, "tagType": "sg1",
        "defaultText": "100.000000", "control": 20, "labelEn": "Strength", "labelJa": "強さ",
        "choices": null, "default": )";
    // Repeats the one slot 187 times with commas between, all with the same default. Two calls
    // thus differ in nothing but that value.
    const auto properties = [&](const std::string &value) {
        return "{" + opening + R"(, "properties": [)" + [&] {
            std::string all;
            for (int i = 0; i < 187; ++i)
                all += (i ? ", " : "") + slot + value + "}";
            return all;
        }() + "]}";
    };
    // The number passes and the same amount as text does not, so only the JSON type of the default
    // decides.
    EXPECT_EQ(faultOf(properties("100.0"), schema("properties")), "");
    EXPECT_NE(faultOf(properties(R"("100.000000")"), schema("properties")), "");

    // Both arguments are spliced in as raw JSON, so a caller passes null without quotes and a tag
    // as a whole object. The rest is a complete document with one layer and one bone.
    const auto read = [&](const std::string &parent, const std::string &tag) {
        return "{" + opening + R"(, "file": "f.lwo", "tags": ["Hip"], "layers": [{"number": 0,
            "flags": 0, "pivot": [0, 0, 0], "name": "Rig", "parent": )" +
               parent + R"(, "points": 2, "faces": 0, "bones": [{"points": [0, 1], "tags": [)" + tag +
               "]}]}]}";
    };
    const std::string bone = R"({"type": "BONE", "tag": 0, "text": "Hip"})";
    // The document the refusals below are measured against: each changes only the parent or only
    // the tag.
    EXPECT_EQ(faultOf(read("null", bone), schema("read")), "");
    // A tag of type "sg1" names its property by index and name beside the usual keys. The parent 0
    // is a real layer number, not a word for none.
    EXPECT_EQ(faultOf(read("0", R"({"type": "sg1", "index": 13, "property": "FalloffType", "tag": 0,
        "text": "Hip"})"),
                      schema("read")),
              "");
    EXPECT_NE(faultOf(read("-1", bone), schema("read")), "");
    // 1112493637 is the four bytes of "BONE" read as one big-endian number, so this is the same
    // type in its numeric form.
    EXPECT_NE(faultOf(read("null", R"({"type": 1112493637, "tag": 0, "text": "Hip"})"), schema("read")), "");
    EXPECT_NE(faultOf(read("null", R"({"type": "BONE", "tag": 0})"), schema("read")), "");
    // Without the index the type "sg1" does not tell which property is meant, so it is refused
    // although a plain type passes with the same keys.
    EXPECT_NE(faultOf(read("null", R"({"type": "sg1", "tag": 0, "text": "Hip"})"), schema("read")), "");

    // Takes the four keys that say where a finding lies; everything around them is fixed and
    // valid.
    const auto lint = [&](const std::string &place) {
        return "{" + opening + R"(, "file": "f.lwo", "findings": [{"file": "f.lwo", )" + place +
               R"(, "severity": "error", "rule": "not-lwo", "message": "m"}], "errors": 1, "warnings": 0,
               "notShown": 0})";
    };
    // A finding about the whole file: all four keys are present and null.
    EXPECT_EQ(faultOf(lint(R"("layer": null, "layerIndex": null, "skelegon": null, "index": null)"),
                      schema("lint")),
              "");
    // A finding about a layer: its name and index are given, and the skelegon's pair stays null.
    EXPECT_EQ(
        faultOf(lint(R"("layer": "Rig", "layerIndex": 0, "skelegon": null, "index": null)"), schema("lint")),
        "");
    EXPECT_NE(faultOf(lint(R"("layer": "", "layerIndex": -1, "skelegon": "", "index": -1)"), schema("lint")),
              "");
    // Null indexes do not excuse empty names: a missing name must be null as well.
    EXPECT_NE(
        faultOf(lint(R"("layer": "", "layerIndex": null, "skelegon": "", "index": null)"), schema("lint")),
        "");
    // A layer's index without its name is refused; the two are given together or not at all.
    EXPECT_NE(
        faultOf(lint(R"("layer": null, "layerIndex": 0, "skelegon": null, "index": null)"), schema("lint")),
        "");
}

// inspect and modeler name a tag's type as read does: "sg1" with its index, else four
// characters.
TEST(JsonSchemaJudge, TagTypesAreNamedAsReadNamesThem) {
    using B = support::LwoBuilder;
    // One bone with a tag of each form. The second type is the bytes of "sg1" plus 13, or
    // 0x7367310D, and points to tag 1, the text "4".
    support::TempFile file(B().tags({"Hip", "4"})
                               .layer(0, "Bones")
                               .points({{0, 0, 0}, {0, 1, 0}})
                               .polygons("BONE", {{0, 1}})
                               .ptag(B::id("BONE"), {{0, 0}})
                               .ptag(0x73673100 + 13, {{0, 1}})
                               .bytes());
    // The pointers name fixed places in the output. For the modeler row that is the first change
    // of the second event, so editing the script it runs can move the tag.
    const struct {
        std::vector<std::string> args;
        const char *schema;
        const char *plain, *sg1; // JSON pointers to a tag of each form, "" for none
    } documents[] = {
        {{"inspect", file.path(), "--json"}, "inspect", "/skelegons/0/tags/0", "/skelegons/0/tags/1"},
        {{"modeler", kFigure, "--script", kSource + "/samples/rename_limbs.txt", "--json"},
         "modeler",
         "/events/1/changes/0",
         ""},
    };
    for (const auto &d : documents) {
        SCOPED_TRACE(d.args[0]);
        const auto run = support::skelhost(d.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto doc = nlohmann::json::parse(run.out);
        // The document must pass untouched, or the refusals below would prove nothing about the
        // edits.
        EXPECT_EQ(faultOf(run.out, schema(d.schema)), "");
        const struct {
            const char *what;
            const char *tag;
            nlohmann::json fields; // a null value: the key taken out
        } wrong[] = {
            {"no tag's dash", d.plain, {{"type", "-"}}},
            {"a type of three characters", d.plain, {{"type", "BON"}}},
            {"a property index on a plain type", d.plain, {{"index", 3}}},
            {"sg1 without its index", d.sg1, {{"type", "sg1"}, {"index", nullptr}}},
        };
        for (const auto &w : wrong) {
            // An empty JSON pointer means the whole document, so it must be skipped here and not
            // followed.
            if (!*w.tag)
                continue;
            SCOPED_TRACE(w.what);
            // A fresh copy for each case, so that one fault does not carry over into the next.
            auto changed = doc;
            auto &tag = changed.at(nlohmann::json::json_pointer(w.tag));
            // Makes sure the pointer leads to a tag. An edit to some other object might be refused
            // for a different reason and hide a wrong pointer.
            ASSERT_TRUE(tag.contains("type"));
            // Null means removal, so this table cannot describe a key that is set to null.
            for (const auto &[key, value] : w.fields.items())
                if (value.is_null())
                    tag.erase(key);
                else
                    tag[key] = value;
            EXPECT_NE(faultOf(changed.dump(), schema(d.schema)), "");
        }
    }
}

// A report that stopped short says why: a listing without its bones, or a file left unread,
// is valid only with its "error".
TEST(JsonSchemaJudge, AReportCutShortNeedsItsError) {
    // The braces are left to each check, so that parts can be joined with commas before the
    // document is closed.
    const std::string opening = R"("schemaVersion": 2, "version": "1", "file": "f.lwo")";
    const std::string error = R"("error": {"message": "m"})";
    const std::string commands = opening + R"(, "commands": ["RefreshNow"])";
    // Commands alone are a listing that stopped early. It is refused as it stands, accepted once
    // the error is added, and needs no error when bones, items and switches are all there.
    EXPECT_NE(faultOf("{" + commands + "}", schema("layout")), "");
    EXPECT_EQ(faultOf("{" + commands + ", " + error + "}", schema("layout")), "");
    EXPECT_EQ(faultOf("{" + commands + R"(, "bones": [], "items": [], "switches": {}})", schema("layout")),
              "");
    const std::string counts = opening + R"(, "findings": [], "errors": 0, "warnings": 0, "notShown": 0)";
    const std::string unreadable = R"("unreadable": [{"file": "f.lwo", "error": {"message": "m"}}])";
    // The unread files and the error belong together: either one alone is refused, and only both
    // pass.
    EXPECT_NE(faultOf("{" + counts + ", " + unreadable + "}", schema("lint")), "");
    EXPECT_NE(faultOf("{" + counts + ", " + error + "}", schema("lint")), "");
    EXPECT_EQ(faultOf("{" + counts + ", " + unreadable + ", " + error + "}", schema("lint")), "");
    const std::string summary = opening + R"(, "rules": [], "errors": 0, "warnings": 0)";
    // The summary follows the same rule for unread files, with its rules in place of the findings.
    EXPECT_NE(faultOf("{" + summary + ", " + unreadable + "}", schema("lint-summary")), "");
    EXPECT_EQ(faultOf("{" + summary + ", " + unreadable + ", " + error + "}", schema("lint-summary")), "");
}

} // namespace
