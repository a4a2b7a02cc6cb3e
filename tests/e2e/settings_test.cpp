// skelhost settings as a user runs it: a rig's settings exported as a table, a table applied
// to an object, and two objects compared. What is asserted is what the user sees: the table's
// text, the messages, the exit codes and the tags in the saved file.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "skelegon/catalogue.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs skelhost settings export, apply and diff as separate processes on small objects built in
// memory, and checks their text, exit codes and resulting tags. Builder functions such as
// twoLayers return an object by value, which a test may change before the fixture's save writes it
// to the test's own folder. apply runs a table against such a file and leaves out.lwo, which load
// and tag then read back. The round trip tests feed the text of an export into apply and compare
// whole files or ask diff for what is left. JSON output also goes through schemaErrors, which
// needs python3 with jsonschema.
const std::string kFigure = SKELEGON_SOURCE_DIR "/samples/figure.lwo";
const std::string kSchemas = SKELEGON_SOURCE_DIR "/docs/schema";

// The index of a property added to the base gives its tag code. A weight map is held in
// kWeightMapTag instead, and a bone colour has kColourTag beside its sg1 tag.
constexpr std::uint32_t sg1(PropertyIndex index) { return kPlainTagBase + std::uint32_t(toInt(index)); }

// Two layers: "Arms" (0) with Arm_L, Arm_R and Hand_L, "Legs" (1) with Leg_L and Leg_R.
sim::Object twoLayers() {
    sim::Object object;
    object.addLayer(0, "Arms");
    object.addLayer(1, "Legs");
    // The order of these calls fixes the polygon numbers that setTag and the expected outputs use:
    // Arm_L 0, Arm_R 1, Hand_L 2, Leg_L 3, Leg_R 4. A skelegon added in between would shift them,
    // so tests add theirs at the end.
    object.addSkelegon(0, {0, 1, 0}, {1, 1, 0}, "Arm_L");
    object.addSkelegon(0, {0, 1, 0}, {-1, 1, 0}, "Arm_R");
    object.addSkelegon(0, {1, 1, 0}, {1.5f, 1, 0}, "Hand_L");
    object.addSkelegon(1, {0, 0, 0}, {0.2f, -1, 0}, "Leg_L");
    object.addSkelegon(1, {0, 0, 0}, {-0.2f, -1, 0}, "Leg_R");
    return object;
}

// gtest builds a new fixture for each test, so fixed names such as rig.lwo and out.lwo do not meet
// those of another test.
class Settings : public ::testing::Test {
protected:
    // Returns the path so that the call can stand inside an argument list. A failed save is
    // recorded with EXPECT, since ASSERT cannot be used where a value is returned, and the test
    // goes on.
    std::string save(const sim::Object &object, const std::string &name) {
        const std::string path = dir_.path() + "/" + name;
        std::string error;
        EXPECT_TRUE(sim::saveObject(object, path, error)) << error;
        return path;
    }
    std::string file(const std::string &name, const std::string &text) {
        const std::string path = dir_.path() + "/" + name;
        support::writeFile(path, text);
        return path;
    }
    std::string path(const std::string &name) const { return dir_.path() + "/" + name; }
    // A failed load is recorded and the object is returned as it then stands, so tag checks that
    // follow may fail as a consequence.
    sim::Object load(const std::string &path) {
        sim::Object object;
        std::string error;
        EXPECT_TRUE(sim::loadObject(path, object, error)) << error;
        return object;
    }
    // The tag of the named skelegon; "(none)" when it has none.
    static std::string tag(const sim::Object &object, const std::string &name, std::uint32_t type) {
        // The first skelegon of that name wins, so this cannot tell apart skelegons that share a
        // name. A tag that is present but empty comes back as "", which differs from "(none)"; the
        // colour and weight map checks depend on that difference.
        for (std::size_t i = 0; i < object.polygons.size(); ++i) {
            const std::string *bone = object.tag(i, kBoneTag);
            if (object.polygons[i].type == sim::kBone && bone && *bone == name) {
                const std::string *text = object.tag(i, type);
                return text ? *text : "(none)";
            }
        }
        // A text of its own, so that a failed comparison shows the name was not found rather than
        // that a tag was absent.
        return "(no skelegon " + name + ")";
    }
    // Applies a table and answers the run; the object goes to out.lwo.
    support::RunResult apply(const std::string &object, const std::string &table,
                             const std::string &suffix = ".csv") {
        // A second call in the same test reuses the table's name and out.lwo, so look at the first
        // result before calling again. The suffix goes into the file name and therefore into
        // expected messages.
        return support::skelhost(
            {"settings", "apply", object, file("table" + suffix, table), "--save", path("out.lwo")});
    }
    // The JSON checked against its schema in docs/schema by an independent validator
    // (python3-jsonschema); "" when valid.
    std::string schemaErrors(const std::string &schema, const std::string &json) {
        // The checking script takes file names, so the text is written out first.
        const std::string doc = file("doc.json", json);
        const auto run = support::run({"/usr/bin/env", "python3",
                                       SKELEGON_SOURCE_DIR "/tests/support/check_json_schema.py",
                                       kSchemas + "/" + schema, doc});
        // A validator that could not start gives a text as well, so a comparison with "" fails
        // instead of passing unchecked.
        return run.exitCode == 0 ? "" : "exit " + std::to_string(run.exitCode) + ": " + run.err;
    }

    support::TempDir dir_;
};

// ---- export ----------------------------------------------------------------------------------

sim::Object everyKind() {
    sim::Object object = twoLayers();
    object.setTag(0, sg1(prop::FalloffType), "1");                // a choice
    object.setTag(0, sg1(prop::BoneActive), "0");                 // on/off
    object.setTag(0, sg1(prop::LimitBoneNum), "50");              // slider
    object.setTag(0, sg1(prop::Strength), "50.000000");           // float
    object.setTag(0, sg1(prop::HLimitMin), "-1.570796");          // angle
    object.setTag(0, sg1(prop::ParentItem), "Root, the \"top\""); // item name: quoted in CSV
    object.setTag(0, kWeightMapTag, "Arm_L");
    object.setTag(0, kColourTag, "Red");
    // A bone colour is held twice, in kColourTag and in its sg1 tag; the two agree here, while for
    // Cyan below they differ.
    object.setTag(0, sg1(prop::BoneColor), "Red");
    object.setTag(0, sg1(prop::TargetItemColor), "Blue");
    object.setTag(2, kColourTag, ""); // Cyan lives in the colour's own tag
    object.setTag(2, sg1(prop::BoneColor), "Cyan");
    object.setTag(2, sg1(prop::JointCompAmount), "100.000000"); // the default in number
    return object;
}

TEST_F(Settings, ExportShowsEachKindInItsFormAndOnlyWhatDiffersFromTheDefaults) {
    const auto run = support::skelhost({"settings", "export", save(everyKind(), "rig.lwo")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A property gets a column when some skelegon in the table differs from its default, and the
    // columns do not follow the order in which the tags were set. JointCompAmount has no column
    // because the 100.000000 on Hand_L equals the default. A skelegon with nothing to show still
    // gets its row, with empty cells. A field with a comma or a quote is quoted and its quotes are
    // doubled.
    EXPECT_EQ(
        run.out,
        "Layer,LayerName,SkelegonName,Polygon,FalloffType,LimitBoneNum,BoneActive,BoneWeightMap,Strength,"
        "ParentItem,HLimitMin,BoneColor,TargetItemColor\r\n"
        "0,Arms,Arm_L,0,Inverse Distance^2 (1),50,0,Arm_L,50,\"Root, the \"\"top\"\"\",-1.570796,Red,Blue\r\n"
        "0,Arms,Arm_R,1,,,,,,,,,\r\n"
        "0,Arms,Hand_L,2,,,,,,,,Cyan,\r\n"
        "1,Legs,Leg_L,3,,,,,,,,,\r\n"
        "1,Legs,Leg_R,4,,,,,,,,,\r\n");
}

TEST_F(Settings, JsonExportTypesEachValue) {
    const auto run =
        support::skelhost({"settings", "export", save(everyKind(), "rig.lwo"), "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json doc = Json::parse(run.out);
    EXPECT_EQ(doc["schemaVersion"], 2);
    EXPECT_EQ(doc["all"], false);
    // ASSERT, because the lines below index into the array.
    ASSERT_EQ(doc["skelegons"].size(), 5u);
    const Json &arm = doc["skelegons"][0];
    EXPECT_EQ(arm["layer"], 0);
    EXPECT_EQ(arm["layerName"], "Arms");
    EXPECT_EQ(arm["name"], "Arm_L");
    EXPECT_EQ(arm["polygon"], 0);
    // A choice carries both number and text, an on/off setting is a boolean, and a slider or float
    // is a plain number. Comparing parsed JSON ignores the order of keys and whether a number is
    // written 50 or 50.0.
    EXPECT_EQ(arm["settings"], Json::parse(R"({
        "FalloffType": {"number": 1, "text": "Inverse Distance^2"}, "LimitBoneNum": 50, "BoneActive": false,
        "BoneWeightMap": "Arm_L", "Strength": 50.0, "ParentItem": "Root, the \"top\"", "HLimitMin": -1.570796,
        "BoneColor": "Red", "TargetItemColor": "Blue"})"));
    // Arm_R holds nothing but defaults: it is listed all the same, with an empty object.
    EXPECT_EQ(doc["skelegons"][1]["settings"], Json::object());
    EXPECT_EQ(doc["skelegons"][2]["settings"], Json::parse(R"({"BoneColor": "Cyan"})"));
    EXPECT_EQ(schemaErrors("settings-export.schema.json", run.out), "");
}

TEST_F(Settings, AllGivesEveryColumnAndLayerAndSelectNarrow) {
    const std::string rig = save(everyKind(), "rig.lwo");
    const auto all = support::skelhost({"settings", "export", rig, "--all", "--layer", "1"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto rows = support::lines(all.out);
    // The header and the two skelegons of layer 1.
    ASSERT_EQ(rows.size(), 3u) << all.out;
    // Four leading columns and 165 property columns make 169 fields, which 168 commas separate.
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 4 + 165 - 1);
    // rfind with position 0 can match at the start alone, so this asks whether the row begins with
    // the text. Leg_L has no tags, so the values are defaults written out, such as Inverse
    // Distance^16 (4) for the falloff.
    EXPECT_EQ(
        rows[1].rfind("1,Legs,Leg_L,3,,Inverse Distance^16 (4),Fast Bone (2),4,Z axis (0),1,,0,0,100,", 0),
        0u)
        << rows[1];
    // The columns are worked out from the chosen skelegons: what is set on Arm_L no longer gives a
    // column, and BoneColor remains because of Hand_L. The rows follow the object, not the order
    // of the patterns.
    const auto some = support::skelhost({"settings", "export", rig, "--select", "Hand*", "Arm_R"});
    ASSERT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(
        some.out,
        "Layer,LayerName,SkelegonName,Polygon,BoneColor\r\n0,Arms,Arm_R,1,\r\n0,Arms,Hand_L,2,Cyan\r\n");
}

TEST_F(Settings, ExportOfALayerTheObjectHasNotSaysSo) {
    const std::string rig = save(twoLayers(), "rig.lwo");
    const auto run = support::skelhost({"settings", "export", rig, "--layer", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "skelhost: " + rig + " has no layer 2 (its layers: 0, 1)\n");
    // In JSON form the failure is a document on standard output, where the CSV form leaves that
    // stream empty.
    const auto json = support::skelhost({"settings", "export", rig, "--layer", "2", "--format", "json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(schemaErrors("error.schema.json", json.out), "");
}

// ---- apply -----------------------------------------------------------------------------------

TEST_F(Settings, ApplyStoresEachKindAsThePropertyEditorDoes) {
    // Two settings are given values beforehand so that the table can take them back to their
    // defaults: the blending of Arm_L from 25 to 0 and the strength of Arm_R from 50 to 100.
    sim::Object object = twoLayers();
    object.setTag(0, sg1(prop::IKFKBlending), "25.000000");
    object.setTag(1, sg1(prop::Strength), "50.000000");
    const auto run = apply(save(object, "rig.lwo"),
                           "SkelegonName,Strength,IKFKBlending,BoneActive,GoalObjective,ParentItem,BoneColor,"
                           "TargetItemColor,HLimitMax\r\n"
                           "Arm_L,50,0,0,Point at Goal,Root,Cyan,Blue,1.5\r\n"
                           "Hand_L,,0,,,,,,\r\n"
                           "Arm_R,100,,,YZ Plane through Goal (2),,Red,,\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Arm_L changes in all eight columns and Arm_R in three: Strength, GoalObjective and
    // BoneColor. Hand_L has a 0 for a blending that is 0 already, so it adds neither a setting nor
    // a skelegon to the count.
    EXPECT_EQ(run.out, "11 settings of 2 skelegons changed; saved " + path("out.lwo") + "\n");
    const sim::Object out = load(path("out.lwo"));
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::Strength)), "50.000000");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::IKFKBlending)), "0.000000"); // its default is written "0"
    EXPECT_EQ(tag(out, "Hand_L", sg1(prop::IKFKBlending)), "(none)");  // a value it has is not written
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::BoneActive)), "0");
    // The choice was given by its text alone and is stored as its number. Arm_R below gives text
    // and number together, which must agree.
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::GoalObjective)), "1");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::ParentItem)), "Root");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::BoneColor)), "Cyan");
    // Cyan is stored by name in the BoneColor tag while the colour tag is there but empty. Red, on
    // Arm_R below, is written to both tags.
    EXPECT_EQ(tag(out, "Arm_L", kColourTag), "");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::TargetItemColor)), "Blue");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::HLimitMax)), "1.500000");
    EXPECT_EQ(tag(out, "Arm_R", sg1(prop::Strength)), "(none)"); // the default removes the tag
    EXPECT_EQ(tag(out, "Arm_R", sg1(prop::GoalObjective)), "2");
    EXPECT_EQ(tag(out, "Arm_R", sg1(prop::BoneColor)), "Red");
    EXPECT_EQ(tag(out, "Arm_R", kColourTag), "Red");
    EXPECT_EQ(tag(out, "Hand_L", sg1(prop::Strength)), "(none)");
}

TEST_F(Settings, AJsonTableClearsATextAndSetsTheWeightMapTagEmpty) {
    sim::Object object = twoLayers();
    object.setTag(0, kWeightMapTag, "Arm_L");
    object.setTag(0, sg1(prop::ParentItem), "Root");
    // In JSON an empty string is a value that clears the text, unlike an empty CSV cell, which
    // leaves the setting alone.
    const auto run = apply(save(object, "rig.lwo"),
                           R"({"skelegons": [{"layer": 0, "name": "Arm_L", "settings": {
                               "BoneWeightMap": "", "ParentItem": "", "FalloffType": {"number": 7, "text": null},
                               "Strength": 12.5}}]})",
                           ".json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const sim::Object out = load(path("out.lwo"));
    EXPECT_EQ(tag(out, "Arm_L", kWeightMapTag), ""); // the host's own tag is kept, empty
    // An emptied item name loses its tag, whereas the weight map tag above stays with an empty
    // text.
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::ParentItem)), "(none)");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::Strength)), "12.500000");
    // The row names Arm_L, but a falloff is shared by the whole layer, so Hand_L receives it. The
    // text was null, so the number 7 decided by itself.
    EXPECT_EQ(tag(out, "Hand_L", sg1(prop::FalloffType)), "7");
}

TEST_F(Settings, AnObjectLevelSettingGoesToEverySkelegonOfTheLayer) {
    const auto run = apply(save(twoLayers(), "rig.lwo"), "Layer,SkelegonName,FalloffType,LimitBoneNum\n"
                                                         "0,Hand_L,2,10\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const sim::Object out = load(path("out.lwo"));
    // The table has one row, for Hand_L; the two arms get both values because they are in layer 0.
    for (const char *name : {"Arm_L", "Arm_R", "Hand_L"}) {
        EXPECT_EQ(tag(out, name, sg1(prop::FalloffType)), "2") << name;
        EXPECT_EQ(tag(out, name, sg1(prop::LimitBoneNum)), "10") << name;
    }
    // Layer 1 has no row and stays without the tag.
    for (const char *name : {"Leg_L", "Leg_R"})
        EXPECT_EQ(tag(out, name, sg1(prop::FalloffType)), "(none)") << name;
}

TEST_F(Settings, ALaterRowWinsAnObjectLevelSettingForItsWholeLayer) {
    // Without a Layer column the "*" row reaches both layers. Layer 0 then goes from 1 to 5 to 6
    // through the rows of Arm_L and Hand_L, and layer 1 from 1 to 3 through the row of Leg_R.
    const auto run = apply(save(twoLayers(), "rig.lwo"), "SkelegonName,FalloffType,BoneCalc\n"
                                                         "*,1,0\n"
                                                         "Arm_L,5,\n"
                                                         "Leg_R,3,\n"
                                                         "Hand_L,6,\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const sim::Object out = load(path("out.lwo"));
    for (const char *name : {"Arm_L", "Arm_R", "Hand_L"})
        EXPECT_EQ(tag(out, name, sg1(prop::FalloffType)), "6") << name;
    for (const char *name : {"Leg_L", "Leg_R"})
        EXPECT_EQ(tag(out, name, sg1(prop::FalloffType)), "3") << name;
    // The later rows have an empty BoneCalc cell, which does not undo the 0 of the first row.
    for (const char *name : {"Arm_L", "Leg_R"})
        EXPECT_EQ(tag(out, name, sg1(prop::BoneCalc)), "0") << name;
}

TEST_F(Settings, AGlobRowIsAPresetForManySkelegonsAndLaterRowsWin) {
    sim::Object object = twoLayers();
    // The last letter takes two bytes in UTF-8, so a '?' that counted bytes would not match this
    // name.
    object.addSkelegon(1, {0, 0, 0}, {0, -1, 0}, "Zeh_\xC3\xA4"); // "Zeh_ä"
    // The literal is split because b is a hex digit: written together, it would be read as part of
    // the escape.
    object.addSkelegon(1, {0, 0, 0}, {0, -1, 0},
                       "Zeh_\xC3\xA4"
                       "b"); // one character more
    object.addSkelegon(1, {0, 0, 0}, {0, -1, 0}, "Star*");
    object.addSkelegon(1, {0, 0, 0}, {0, -1, 0}, "Starry");
    // The first row matches Arm_L, Hand_L and Leg_L, and the second then raises Hand_L from 25 to
    // 75. The C++ literal "Star\\*" puts a single backslash into the table.
    const auto run = apply(save(object, "rig.lwo"), "SkelegonName,Strength,Twist\n"
                                                    "*_L,25,1\n"
                                                    "Hand_?,75,\n"
                                                    "Zeh_?,33,\n"
                                                    "Star\\*,44,\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const sim::Object out = load(path("out.lwo"));
    EXPECT_EQ(tag(out, "Zeh_\xC3\xA4", sg1(prop::Strength)), "33.000000"); // '?' is one character
    EXPECT_EQ(tag(out,
                  "Zeh_\xC3\xA4"
                  "b",
                  sg1(prop::Strength)),
              "(none)");
    EXPECT_EQ(tag(out, "Star*", sg1(prop::Strength)), "44.000000"); // '\' takes the '*' as it is
    // Would be 44 if the escaped '*' still worked as a pattern.
    EXPECT_EQ(tag(out, "Starry", sg1(prop::Strength)), "(none)");
    EXPECT_EQ(tag(out, "Arm_L", sg1(prop::Strength)), "25.000000");
    EXPECT_EQ(tag(out, "Leg_L", sg1(prop::Strength)), "25.000000"); // no Layer column: every layer
    EXPECT_EQ(tag(out, "Hand_L", sg1(prop::Strength)), "75.000000");
    EXPECT_EQ(tag(out, "Hand_L", sg1(prop::Twist)), "1"); // an empty cell leaves the value
    EXPECT_EQ(tag(out, "Arm_R", sg1(prop::Strength)), "(none)");
    EXPECT_EQ(tag(out, "Leg_R", sg1(prop::Twist)), "(none)");
}

// The same edits made in the property editor (a script in the simulated Modeler) and by a table
// leave the same tags: a value, a default that removes its tag, Cyan and a colour replaced, an
// object-level setting set back to its default.
TEST_F(Settings, ATableStoresWhatThePropertyEditorStoresForTheSameEdits) {
    // "#10" picks the colour by its number counted from 0, where Black is 0 and Cyan is 10. The
    // falloff is set twice and ends on Inverse Distance^16, its default, so the second set has to
    // take back what the first one stored.
    const std::string script = file("edits.txt", "layers 1\n"
                                                 "select Chest Head\n"
                                                 "run VX:SkelegonProperty\n"
                                                 "tab \"Bone Property\"\n"
                                                 "set \"Strength\" 100\n"
                                                 "set \"Color#1\" #10\n"
                                                 "set \"Bone Icon Size\" 40\n"
                                                 "tab \"Group\"\n"
                                                 "set \"Falloff Type\" \"Inverse Distance^8\"\n"
                                                 "set \"Falloff Type\" \"Inverse Distance^16\"\n"
                                                 "save\n");
    const auto edited =
        support::skelhost({"modeler", kFigure, "--script", script, "--save", path("editor.lwo")});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    // The two falloff cells repeat the two sets of the script: both rows reach the whole layer and
    // the later one, Head's, leaves the default.
    const auto run =
        support::skelhost({"settings", "apply", kFigure,
                           file("t.csv", "SkelegonName,Strength,BoneColor,BoneIconSize,FalloffType\n"
                                         "Chest,100,Cyan,40,Inverse Distance^8\n"
                                         "Head,100,Cyan,40,Inverse Distance^16 (4)\n"),
                           "--save", path("table.lwo")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "5 settings of 2 skelegons changed; saved " + path("table.lwo") + "\n");
    const auto tags = [](const std::string &file) {
        const auto shown = support::skelhost({"inspect", file});
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        // Cuts at the first line break, because the two files compared have different names.
        return shown.out.substr(shown.out.find('\n')); // all but the file's name
    };
    EXPECT_EQ(tags(path("table.lwo")), tags(path("editor.lwo")));
    // Guards the comparison above, which would also hold if neither run had changed anything.
    EXPECT_NE(tags(path("table.lwo")), tags(kFigure));
}

struct Refusal {
    // what labels the case in a failure, table is the file's whole text, and message is the part
    // between the table's path and "; nothing was saved".
    const char *what, *table, *message;
};

TEST_F(Settings, ARefusedTableStopsWithRowColumnAndReasonAndSavesNothing) {
    // In CSV the header is row 1 and the first skelegon row 2; in JSON, which has no header, the
    // first entry is row 1. The JSON cases are written to table.csv like the others, so it is
    // their text and not the file's suffix that has them read as JSON. In "not a number" the last
    // character of 5O is a letter.
    const Refusal refusals[] = {
        {"unknown column", "SkelegonName,Strenght\nArm_L,5\n",
         "row 1, column \"Strenght\": no such column: a column is Layer, LayerName, SkelegonName, Polygon or "
         "a "
         "property's name (skelhost properties)"},
        {"semicolons", "\xEF\xBB\xBFSkelegonName;Strength\r\nArm_L;50\r\n",
         "row 1, column \"SkelegonName;Strength\": no such column: a column is Layer, LayerName, "
         "SkelegonName, Polygon or a property's name (skelhost properties); a CSV table's fields are "
         "separated by commas"},
        {"not a number", "SkelegonName,Strength\nArm_L,50\nArm_R,5O\n",
         "row 3, column Strength: \"5O\" is not a number"},
        {"not a whole number", "SkelegonName,BoneActive\nArm_L,0.5\n",
         "row 2, column BoneActive: \"0.5\" is not a whole number"},
        {"outside its list", "SkelegonName,FalloffType\nArm_L,8\n",
         "row 2, column FalloffType: 8 is outside FalloffTypes (0 to 7)"},
        {"text of no entry", "SkelegonName,FalloffType\nArm_L,Inverse Distance^3\n",
         "row 2, column FalloffType: \"Inverse Distance^3\" is no entry of FalloffTypes (its English text or "
         "number)"},
        {"text and number disagree", "SkelegonName,BoneType\nArm_L,Joint (0)\n",
         "row 2, column BoneType: \"Joint (0)\": \"Joint\" is 1 in BoneTypes"},
        {"outside its range", "SkelegonName,LimitBoneNum\nArm_L,101\n",
         "row 2, column LimitBoneNum: 101 is outside (0 to 100)"},
        {"on/off", "SkelegonName,Twist\nArm_L,2\n", "row 2, column Twist: 2 is outside (0 to 1)"},
        {"not a colour", "SkelegonName,BoneColor\nArm_L,Grey\n",
         "row 2, column BoneColor: \"Grey\" is not a colour name (Black, DkBlu, DkGrn, DkCyn, DkRed, Purple, "
         "Brown, Gray, Blue, Green, Cyan, Red, Magen, Orang, White, Modeler)"},
        {"not finite", "SkelegonName,Strength\nArm_L,inf\n",
         "row 2, column Strength: \"inf\" is not a finite number"},
        {"no such skelegon", "SkelegonName,Strength\nArm_L,5\nTail,5\n",
         "row 3: no skelegon is named \"Tail\""},
        {"not in that layer", "Layer,SkelegonName,Strength\n1,Arm*,5\n",
         "row 2: no skelegon of layer 1 matches \"Arm*\""},
        {"bad layer", "Layer,SkelegonName,Strength\nArms,Arm_L,5\n",
         "row 2, column Layer: \"Arms\" is not a layer number"},
        {"no name column", "Layer,Strength\n0,5\n", "row 1: the table has no SkelegonName column"},
        {"too many fields", "SkelegonName,Strength\nArm_L,5,6\n", "row 2: 3 fields, but the header has 2"},
        {"open quote", "SkelegonName,Strength\n\"Arm_L,5\n", "row 2: a quoted field is not closed"},
        {"not json", "{\"skelegons\": [", "the table is not JSON"},
        {"json kind", R"({"skelegons": [{"name": "Arm_L", "settings": {"Strength": "x"}}]})",
         "row 1, column Strength: \"x\" is not a number"},
        {"json unknown property", R"([{"name": "Arm_L", "settings": {"Strong": 5}}])",
         "row 1, column \"Strong\": no such property (skelhost properties)"},
        {"json choice", R"([{"name": "Arm_L", "settings": {"BoneCalc": 1.5}}])",
         "row 1, column BoneCalc: 1.5 is not a whole number"},
    };
    const std::string rig = save(twoLayers(), "rig.lwo");
    for (const Refusal &r : refusals) {
        // Puts a known text where the result would go, so the check at the end notices a refused
        // run that removes, empties or replaces the file.
        support::writeFile(path("out.lwo"), "as it was");
        const auto run = apply(rig, r.table);
        EXPECT_EQ(run.exitCode, 1) << r.what;
        // Compares the whole of the error output, so a second message or a further line would fail
        // too.
        EXPECT_EQ(run.err, "skelhost: " + path("table.csv") + ": " + r.message + "; nothing was saved\n")
            << r.what;
        EXPECT_EQ(support::readFile(path("out.lwo")), "as it was") << r.what;
    }
}

TEST_F(Settings, DryRunPrintsWhatWouldChangeAndSavesNothing) {
    const std::string rig = save(twoLayers(), "rig.lwo");
    const auto run =
        support::skelhost({"settings", "apply", rig,
                           file("t.csv", "SkelegonName,Strength,BoneColor\nArm_*,50,Cyan\n"), "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Changes are listed skelegon by skelegon. An absent tag is shown as its default, hence 100
    // and Modeler on the left, and numbers appear in short form, not with the six decimals of the
    // stored text.
    EXPECT_EQ(run.out, "layer 0 \"Arm_L\" Strength: 100 -> 50\n"
                       "layer 0 \"Arm_L\" BoneColor: Modeler -> Cyan\n"
                       "layer 0 \"Arm_R\" Strength: 100 -> 50\n"
                       "layer 0 \"Arm_R\" BoneColor: Modeler -> Cyan\n"
                       "4 settings of 2 skelegons would change; nothing was saved\n");
    EXPECT_FALSE(fs::exists(path("out.lwo")));
    const auto json = support::skelhost({"settings", "apply", rig, path("t.csv"), "--dry-run", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json doc = Json::parse(json.out);
    // null stands for no file; the changes are listed as they would be for a run that saves.
    EXPECT_TRUE(doc["saved"].is_null());
    ASSERT_EQ(doc["changes"].size(), 4u);
    EXPECT_EQ(doc["changes"][0], Json::parse(R"({"layer": 0, "name": "Arm_L", "polygon": 0,
        "property": "Strength", "from": 100.0, "to": 50.0})"));
    EXPECT_EQ(schemaErrors("settings-apply.schema.json", json.out), "");
}

// A number is stored with six decimals: a finer one is told and written as it will read back,
// and one whose stored text the skelegon already holds is no change.
TEST_F(Settings, ANumberFinerThanItsStoredFormIsShownAsStoredAndIsNoChangeWhereItIsHeld) {
    sim::Object object = twoLayers();
    // What 50.1234567 becomes with six decimals, so the table's cell for Arm_L is already held.
    object.setTag(0, sg1(prop::Strength), "50.123457");
    const std::string rig = save(object, "rig.lwo");
    const std::string table = file("t.csv", "SkelegonName,Strength\nArm_L,50.1234567\nArm_R,12.3456789\n");
    const auto dry = support::skelhost({"settings", "apply", rig, table, "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    // Arm_L is not listed, and 12.3456789 is shown as 12.345679, rounded as it will be stored.
    EXPECT_EQ(dry.out, "layer 0 \"Arm_R\" Strength: 100 -> 12.345679\n"
                       "1 setting of 1 skelegon would change; nothing was saved\n");
    const auto run =
        support::skelhost({"settings", "apply", rig, table, "--save", path("out.lwo"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json doc = Json::parse(run.out);
    ASSERT_EQ(doc["changes"].size(), 1u) << run.out;
    // Exact comparison works because both sides are read from the same decimal text; the unrounded
    // 12.3456789 would differ.
    EXPECT_EQ(doc["changes"][0]["to"], 12.345679);
    EXPECT_EQ(tag(load(path("out.lwo")), "Arm_R", sg1(prop::Strength)), "12.345679");
    EXPECT_EQ(tag(load(path("out.lwo")), "Arm_L", sg1(prop::Strength)), "50.123457");
    // Applied again, the table changes nothing.
    const auto again = support::skelhost({"settings", "apply", path("out.lwo"), table, "--dry-run"});
    EXPECT_EQ(again.out, "0 settings of 0 skelegons would change; nothing was saved\n");
}

// A spreadsheet may save rows it shows as empty as a line of separators alone.
TEST_F(Settings, ARowOfEmptyFieldsIsABlankLine) {
    // The header has three columns. The last line has a single separator, thus two fields, and is
    // still taken as blank rather than refused for its length. Layer may also stand after
    // SkelegonName.
    const auto run = apply(save(twoLayers(), "rig.lwo"), "SkelegonName,Layer,Strength\r\n"
                                                         "Arm_L,0,50\r\n"
                                                         ",,\r\n"
                                                         "\r\n"
                                                         ",\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1 setting of 1 skelegon changed; saved " + path("out.lwo") + "\n");
    EXPECT_EQ(tag(load(path("out.lwo")), "Arm_L", sg1(prop::Strength)), "50.000000");
}

TEST_F(Settings, UsageErrorsExitTwo) {
    // Exit code 2 is for a command line that cannot be carried out as written; a file or table
    // that fails gives 1.
    const std::string rig = save(twoLayers(), "rig.lwo");
    const std::string table = file("t.csv", "SkelegonName\n");
    EXPECT_EQ(support::skelhost({"settings", "apply", rig, table}).exitCode,
              2); // neither --save nor --dry-run
    // The object and the table cannot both come from standard input.
    EXPECT_EQ(support::skelhost({"settings", "apply", "-", "-", "--dry-run"}).exitCode, 2);
    EXPECT_EQ(support::skelhost({"settings", "export", rig, "--format", "xml"}).exitCode, 2);
    EXPECT_EQ(support::skelhost({"settings"}).exitCode, 2);
}

TEST_F(Settings, DashReadsStandardInputAndSavesToStandardOutput) {
    const std::string rig = save(twoLayers(), "rig.lwo");
    const std::string table = file("t.csv", "SkelegonName,Strength\nLeg_R,40\n");
    // With sh -c the first argument after the command text becomes $0, so $0 is skelhost, $1 the
    // table, $2 the rig read as input and $3 the file that takes the output.
    const auto run =
        support::run({"/bin/sh", "-c", "\"$0\" settings apply - \"$1\" --save - < \"$2\" > \"$3\"",
                      SKELHOST_PATH, table, rig, path("piped.lwo")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The summary goes to standard error here, since standard output carries the object itself and
    // a line of text would damage it.
    EXPECT_EQ(run.err, "1 setting of 1 skelegon changed; saved to standard output\n");
    EXPECT_EQ(tag(load(path("piped.lwo")), "Leg_R", sg1(prop::Strength)), "40.000000");
    const auto exported = support::run(
        {"/bin/sh", "-c", "\"$0\" settings export - < \"$1\"", SKELHOST_PATH, path("piped.lwo")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // One setting differs from its default in the whole object, so the row is the four leading
    // fields and the strength.
    EXPECT_NE(exported.out.find("1,Legs,Leg_R,4,40\r\n"), std::string::npos) << exported.out;
}

// ---- round trips -----------------------------------------------------------------------------

// Every property set to a value other than its default, the object-level ones alike on every
// skelegon of a layer.
sim::Object everySlotSet() {
    sim::Object object = twoLayers();
    std::size_t count = 0;
    const PropertyRow *rows = propertyRows(count);
    for (std::size_t p = 0; p < object.polygons.size(); ++p)
        for (std::size_t r = 0; r < count; ++r) {
            const PropertyRow &row = rows[r];
            // The name is what rows find their skelegon by, so it is left as twoLayers gave it.
            if (row.index == prop::SkelegonName)
                continue;
            // Depends on skelegon and property, so neighbouring cells tend to hold different
            // values and one that lands in the wrong place shows up.
            const int n = int(p + r);
            const int byDefault = std::atoi(row.defaultText);
            // Another value than the default in the property's own range.
            const auto other = [&](int v, int values) { return v == byDefault ? (v + 1) % values : v; };
            std::string text;
            switch (row.kind) {
            case PropertyKind::Int:
                // A slider value lies in 0 to 100: with a default of 100 and n = 100, other gives
                // (100 + 1) % 101 = 0. The last case is an on/off setting, where 1 - byDefault
                // turns 0 into 1 and 1 into 0.
                text = std::to_string(
                    row.domain == ValueDomain::Popup
                        ? other(n % (choiceCount(row.choices) - 1), choiceCount(row.choices) - 1)
                    : row.domain == ValueDomain::Slider ? other(n % 101, 101)
                                                        : 1 - byDefault);
                break;
            // Quarters are exact in binary and fit in six decimals, so the text reads back as the
            // same number; n = 5 gives "1005.250000".
            case PropertyKind::Float: text = std::to_string(1000.25 + n); break;
            // Takes the colours numbered 0 to 14 and leaves out the sixteenth, Modeler, which is
            // the default of BoneColor.
            case PropertyKind::Colour: text = colourName(n % 15); break;
            default: text = "Item " + std::to_string(n); break;
            }
            // Replaces the value by one that does not depend on p. When a table is applied to
            // another object, the last row decides such a setting for its layer, so skelegons that
            // disagreed would leave a difference for diff to report.
            if (isObjectLevelProperty(row.index))
                text = row.kind == PropertyKind::Text ? "Other" : "3";
            object.setTag(p, propertyTagCode(row.index), text);
            // Writes the colour under its plain code as well, in keeping with the two tags a bone
            // colour has in everyKind.
            if (row.index == prop::BoneColor)
                object.setTag(p, plainPropertyTagCode(row.index), text);
        }
    return object;
}

// Names a table must quote or escape, two skelegons of one name in a layer, unnamed ones, and a
// layer whose skelegons disagree on an object-level setting.
sim::Object awkwardNames() {
    sim::Object object = twoLayers();
    // The name has a comma, quotes and a line break, which CSV must quote, and '*', '?' and a
    // backslash, which the name column would otherwise read as a pattern.
    const std::size_t odd = object.addSkelegon(0, {0, 2, 0}, {0, 3, 0}, "Odd, \"one\" *?\\\nsecond line");
    object.setTag(odd, sg1(prop::Strength), "1.000000");
    // With the one from twoLayers, layer 1 now has three skelegons named Leg_L with different
    // strengths. Their rows agree in layer and name, so the Polygon column is what tells them
    // apart.
    for (const char *strength : {"20.000000", "30.000000"})
        object.setTag(object.addSkelegon(1, {0, 0, 0}, {0, 1, 0}, "Leg_L"), sg1(prop::Strength), strength);
    for (const char *strength : {"40.000000", "60.000000"})
        object.setTag(object.addSkelegon(1, {0, 0, 0}, {0, 1, 0}), sg1(prop::Strength), strength);
    // Leg_L and Leg_R lie in the same layer but hold 2 and 6. A table taken from this object must
    // leave both as they are, although such a setting normally goes to the whole layer.
    object.setTag(3, sg1(prop::FalloffType), "2");
    object.setTag(4, sg1(prop::FalloffType), "6");
    return object;
}

// Stored values no editor writes: outside their lists and ranges, not finite.
sim::Object damagedValues() {
    sim::Object object = twoLayers();
    // Both legs get the same 9, just past the list's last number, 7, so layer 1 agrees with
    // itself.
    for (std::size_t p : {3, 4})
        object.setTag(p, sg1(prop::FalloffType), "9");
    object.setTag(0, sg1(prop::BoneActive), "7");
    object.setTag(0, sg1(prop::LimitBoneNum), "250");
    object.setTag(1, sg1(prop::HController), "-3");
    object.setTag(1, sg1(prop::Strength), "nan");
    object.setTag(2, sg1(prop::XLimitMin), "-inf");
    return object;
}

TEST_F(Settings, AValueOutsideItsRangeIsRefusedOnlyWhereItWouldChangeASetting) {
    const std::string damaged = save(damagedValues(), "damaged.lwo");
    const auto exported = support::skelhost({"settings", "export", damaged});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The export writes such values as they are stored: 9 appears without a text because the list
    // has no entry for it, and the on/off setting shows 7.
    EXPECT_EQ(exported.out,
              "Layer,LayerName,SkelegonName,Polygon,FalloffType,LimitBoneNum,BoneActive,Strength,"
              "XLimitMin,HController\r\n"
              "0,Arms,Arm_L,0,,250,7,,,\r\n"
              "0,Arms,Arm_R,1,,,,nan,,-3\r\n"
              "0,Arms,Hand_L,2,,,,,-inf,\r\n"
              "1,Legs,Leg_L,3,9,,,,,\r\n"
              "1,Legs,Leg_R,4,9,,,,,\r\n");
    // Applied to the object it came from, it changes nothing (the round trip test saves it).
    const auto same = apply(damaged, exported.out);
    ASSERT_EQ(same.exitCode, 0) << same.err;
    // The same bytes in the whole file, so the odd values were neither corrected nor rewritten in
    // another form.
    EXPECT_EQ(support::readFile(path("out.lwo")), support::readFile(damaged));
    // Applied where the skelegons hold other values, it is refused.
    support::writeFile(path("out.lwo"), "as it was");
    const auto other = apply(save(twoLayers(), "clean.lwo"), exported.out);
    EXPECT_EQ(other.exitCode, 1);
    // The message names the first cell that would change something to a value out of range. Row 2
    // is Arm_L, and its LimitBoneNum of 250 comes before its BoneActive of 7; the falloff of 9
    // stands further down, in rows 5 and 6.
    EXPECT_EQ(other.err, "skelhost: " + path("table.csv") +
                             ": row 2, column LimitBoneNum: 250 is outside (0 to 100); nothing was saved\n");
    EXPECT_EQ(support::readFile(path("out.lwo")), "as it was");
}

TEST_F(Settings, ExportThenApplyOnTheSameObjectGivesTheSameBytes) {
    const std::string every = save(everySlotSet(), "every.lwo");
    // Five objects, two formats, and with or without --all: twenty round trips. The path in every
    // is kept because the checks after the loop need that file again.
    for (const std::string &object : {kFigure, every, save(everyKind(), "kinds.lwo"),
                                      save(awkwardNames(), "odd.lwo"), save(damagedValues(), "damaged.lwo")})
        for (const std::string format : {"csv", "json"})
            for (const bool all : {false, true}) {
                std::vector<std::string> args = {"settings", "export", object, "--format", format};
                if (all)
                    args.push_back("--all");
                const auto exported = support::skelhost(args);
                ASSERT_EQ(exported.exitCode, 0) << exported.err;
                // Export and apply use the same file, so each value in the table is one its
                // skelegon already holds, be it a default written out by --all or an empty cell.
                const auto run = apply(object, exported.out, "." + format);
                ASSERT_EQ(run.exitCode, 0) << object << " " << format << " " << all << ": " << run.err;
                EXPECT_EQ(run.out, "0 settings of 0 skelegons changed; saved " + path("out.lwo") + "\n");
                // Compares bytes and not tags, so a change in the order of tags or in the form of
                // a number would fail as well.
                EXPECT_EQ(support::readFile(path("out.lwo")), support::readFile(object))
                    << object << " " << format << (all ? " --all" : "");
            }
    // Every column of the rig with every slot set holds a value.
    const auto exported = support::skelhost({"settings", "export", every});
    const auto rows = support::lines(exported.out);
    // The export was made without --all, where a column exists only if some value differs from its
    // default. All 165 being there shows that everySlotSet left no property at its default
    // throughout.
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 4 + 165 - 1);
    // Two commas in a row would be an empty cell, meaning a default.
    EXPECT_EQ(rows[1].find(",,"), std::string::npos) << rows[1];
}

TEST_F(Settings, ATablesValuesAppliedToAnotherObjectLeaveNoSettingDifference) {
    const std::string a = save(everySlotSet(), "a.lwo");
    sim::Object other = twoLayers();
    // A value that a does not share, so the table has to replace something already set and not
    // just fill in absent tags.
    other.setTag(4, sg1(prop::Strength), "10.000000");
    const std::string b = save(other, "b.lwo");
    // Shows that the objects differ to begin with; otherwise the clean diff below would prove
    // nothing.
    EXPECT_EQ(support::skelhost({"settings", "diff", a, b}).exitCode, 1);
    for (const std::string format : {"csv", "json"}) {
        // An empty cell would leave the target's own value in place, so --all is used to write
        // defaults out too.
        const auto table = support::skelhost({"settings", "export", a, "--all", "--format", format});
        ASSERT_EQ(table.exitCode, 0) << table.err;
        const auto run = support::skelhost(
            {"settings", "apply", b, file("a." + format, table.out), "--save", path("b2.lwo")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto diff = support::skelhost({"settings", "diff", a, path("b2.lwo")});
        EXPECT_EQ(diff.exitCode, 0) << diff.out;
        EXPECT_EQ(diff.out, "no setting differs\n");
    }
}

// ---- diff ------------------------------------------------------------------------------------

TEST_F(Settings, DiffNamesEachDifferingSettingWithBothValuesAndTheSkelegonsOfOneSide) {
    sim::Object a = twoLayers(), b = twoLayers();
    a.setTag(0, sg1(prop::Strength), "50.000000");
    // Written with one decimal on purpose: the diff prints 75, the value and not the stored text.
    b.setTag(0, sg1(prop::Strength), "75.0");
    b.setTag(0, sg1(prop::ParentItem), "Root");
    a.setTag(2, sg1(prop::JointCompAmount), "100.000000"); // the same value as its absent default
    b.addSkelegon(1, {0, 0, 0}, {0, -2, 0}, "Tail");
    // Renames Leg_R on one side. Skelegons are paired by layer and name, so the two count as
    // different ones even though both are polygon 4, and each is listed for its own side.
    b.setTag(4, kBoneTag, "Leg_Right");
    const auto run = support::skelhost({"settings", "diff", save(a, "a.lwo"), save(b, "b.lwo")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "layer 0 \"Arm_L\" Strength: 50 | 75\n"
                       "layer 0 \"Arm_L\" ParentItem: \"\" | \"Root\"\n"
                       "only in A: layer 1 \"Leg_R\" (polygon 4)\n"
                       "only in B: layer 1 \"Leg_Right\" (polygon 4)\n"
                       "only in B: layer 1 \"Tail\" (polygon 5)\n"
                       "2 settings differ, 1 skelegon only in A, 2 only in B\n");
    const auto json = support::skelhost({"settings", "diff", path("a.lwo"), path("b.lwo"), "--json"});
    EXPECT_EQ(json.exitCode, 1);
    const Json doc = Json::parse(json.out);
    EXPECT_EQ(doc["same"], false);
    EXPECT_EQ(doc["differences"][0],
              Json::parse(R"({"layer": 0, "name": "Arm_L", "polygonA": 0, "polygonB": 0,
        "property": "Strength", "a": 50.0, "b": 75.0})"));
    // Entry 0 is Leg_Right, the renamed skelegon; Tail was added at the end and has polygon 5.
    EXPECT_EQ(doc["onlyInB"][1], Json::parse(R"({"layer": 1, "name": "Tail", "polygon": 5})"));
    EXPECT_EQ(schemaErrors("settings-diff.schema.json", json.out), "");
    const auto same = support::skelhost({"settings", "diff", kFigure, kFigure, "--json"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(Json::parse(same.out)["same"], true);
}

TEST_F(Settings, DiffCountsASingleDifferenceInTheSingular) {
    sim::Object a = twoLayers(), b = twoLayers();
    b.setTag(1, sg1(prop::Twist), "1");
    const auto run = support::skelhost({"settings", "diff", save(a, "a.lwo"), save(b, "b.lwo")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // One takes the singular and zero the plural, "0 skelegons".
    EXPECT_EQ(run.out, "layer 0 \"Arm_R\" Twist: 0 | 1\n"
                       "1 setting differs, 0 skelegons only in A, 0 only in B\n");
}

TEST_F(Settings, FailuresAreErrorObjectsInJsonAndTheSchemasRefuseWhatTheyShould) {
    const auto run = support::skelhost({"settings", "diff", path("missing.lwo"), kFigure, "--json"});
    EXPECT_EQ(run.exitCode, 1);
    const Json doc = Json::parse(run.out);
    // Cuts the 10 characters of "skelhost: " from the front and the line break from the end, 11 in
    // all, so both outputs must carry the same message.
    EXPECT_EQ(doc["error"]["message"], run.err.substr(10, run.err.size() - 11));
    EXPECT_EQ(doc["file"], path("missing.lwo"));
    EXPECT_EQ(schemaErrors("error.schema.json", run.out), "");
    const auto exported = support::skelhost({"settings", "export", path("missing.lwo"), "--format", "json"});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(schemaErrors("error.schema.json", exported.out), "");
    // The table has no setting to apply, yet a name that matches nothing is refused all the same.
    const auto refused = support::skelhost(
        {"settings", "apply", kFigure, file("t.csv", "SkelegonName\nTail\n"), "--dry-run", "--json"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Json::parse(refused.out)["error"]["message"],
              path("t.csv") + ": row 2: no skelegon is named \"Tail\"; nothing was saved");
    EXPECT_EQ(schemaErrors("error.schema.json", refused.out), "");
    const auto folder = support::skelhost({"settings", "apply", kFigure, dir_.path(), "--dry-run"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, "skelhost: cannot read the table " + dir_.path() + ": it is a directory\n");
    const auto usage = support::skelhost({"settings", "apply", kFigure, path("t.csv"), "--json"});
    EXPECT_EQ(usage.exitCode, 2);
    // t.csv is the table refused above for its row 2; here the command line is faulted first, and
    // with --json a usage error is a document as well.
    EXPECT_EQ(Json::parse(usage.out)["error"]["message"], "settings apply needs --save OUT, or --dry-run");
    // The validator bites: a document without its version, or with a setting of no kind.
    EXPECT_NE(schemaErrors("settings-export.schema.json", R"({"schemaVersion": 2, "file": "x", "all": true,
        "skelegons": []})"),
              "");
    // This one has its version, so the list given as the value of Strength is what must be
    // refused.
    EXPECT_NE(schemaErrors("settings-export.schema.json", R"({"schemaVersion": 2, "version": "1", "file": "x",
        "all": true, "skelegons": [{"layer": 0, "layerName": "", "name": "a", "polygon": 0,
        "settings": {"Strength": [1]}}]})"),
              "");
}

// The fuzz target's seeds and findings, replayed: each is applied or refused in one line.
TEST_F(Settings, TheFuzzCorpusTablesAreAppliedOrRefusedInOneLine) {
    int tables = 0;
    for (const auto &entry : fs::directory_iterator(SKELEGON_SOURCE_DIR "/fuzz/corpus/settings_table")) {
        ++tables;
        // A dry run, so the sample figure is read but no file is written.
        const auto run =
            support::skelhost({"settings", "apply", kFigure, entry.path().string(), "--dry-run"});
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << entry.path() << ": " << run.exitCode;
        // The exit code doubles as the expected number of lines on standard error: none for an
        // applied table, one for a refused table.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), run.exitCode) << entry.path() << run.err;
    }
    // With an empty folder the loop would check nothing and the test would still pass.
    EXPECT_GT(tables, 0);
}

} // namespace
