// skelhost properties, controls and choices, as a person or a tool runs them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using nlohmann::json;

// The list a command's JSON document holds under `key`.
json runJson(const std::string &command, const std::string &key) {
    const auto r = support::skelhost({command, "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const json doc = json::parse(r.out, nullptr, false);
    EXPECT_EQ(doc["schemaVersion"], 2);
    return doc.value(key, json());
}

// The whole catalogue as stored data: every slot, control and choice entry, checked once against
// the catalogue's tables and kept here, so that any change to a stored code, default or text shows.
TEST(SkelhostCatalogue, MatchesTheRecordedCatalogue) {
    for (const char *command : {"properties", "controls", "choices"}) {
        const auto r = support::skelhost({command, "--json"});
        ASSERT_EQ(r.exitCode, 0) << command << r.err;
        // The recorded documents stand for any version.
        std::string recorded =
            support::readFile(std::string(SKELEGON_TEST_DATA) + "/catalogue/" + command + ".json");
        const std::string mark = "@VERSION@";
        const std::size_t at = recorded.find(mark);
        ASSERT_NE(at, std::string::npos);
        recorded.replace(at, mark.size(), support::skelhostVersion());
        EXPECT_EQ(r.out, recorded) << command << " differs from tests/data/catalogue/" << command << ".json";
    }
}

TEST(SkelhostCatalogue, PropertiesJson) {
    const json slots = runJson("properties", "properties");
    ASSERT_TRUE(slots.is_array());
    ASSERT_EQ(slots.size(), 187u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i]["index"], i);
    EXPECT_EQ(slots[0], json::parse(R"({"index": 0, "name": null, "kind": "None", "tag": 1936142592,
        "tagType": "sg1", "default": "", "defaultText": "", "control": null, "labelEn": "", "labelJa": "", "choices": null})"));
    EXPECT_EQ(slots[6], json::parse(R"({"index": 6, "name": "SkelegonName", "kind": "Text",
        "tag": 1112493637, "tagType": "BONE", "default": "", "defaultText": "", "control": 7, "labelEn": "Skelegon",
        "labelJa": "スケルゴン", "choices": null})"));
    EXPECT_EQ(slots[13]["choices"], "FalloffTypes");
    EXPECT_EQ(slots[13]["tag"], 0x7367310D);
    EXPECT_EQ(slots[28]["tag"], 0x424E5754);
    EXPECT_EQ(slots[28]["tagType"], "BNWT");
    EXPECT_EQ(slots[13]["tagType"], "sg1");
    EXPECT_EQ(slots[129], json::parse(R"({"index": 129, "name": "BoneColor", "kind": "Colour",
        "tag": 1129270354, "tagType": "COLR", "default": "Modeler", "defaultText": "Modeler", "control": 41, "labelEn": "Color",
        "labelJa": "色", "choices": "Colours"})"));
    // The default typed by the kind, as a stored value is; the text an absent tag stands for beside it.
    const struct {
        int index;
        json value;
        const char *text;
    } defaults[] = {
        {13, 4, "4"},                 // a choice: its value number
        {17, 4, "4"},                 // a slider
        {27, true, "1"},              // on/off
        {29, false, "0"},             // on/off
        {31, 100.0, "100.000000"},    // Float
        {37, 100.0, "100.0"},         // Float, not written with six decimals
        {60, 0.0, "0"},               // Float
        {97, -3.141592, "-3.141592"}, // an angle
        {15, "0", "0"},               // a reserved slot: no kind, the text
    };
    for (const auto &d : defaults) {
        EXPECT_EQ(slots[d.index]["default"], d.value) << d.index;
        EXPECT_EQ(slots[d.index]["default"].is_number_float(), d.value.is_number_float()) << d.index;
        EXPECT_EQ(slots[d.index]["defaultText"], d.text) << d.index;
    }
    EXPECT_TRUE(slots[144]["control"].is_null());
    EXPECT_EQ(slots[144]["name"], "InitialPositionItemParent");
    EXPECT_EQ(slots[186]["tag"], 0x736731BA);
}

TEST(SkelhostCatalogue, PropertiesText) {
    const auto r = support::skelhost({"properties"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = support::lines(r.out);
    ASSERT_EQ(lines.size(), 188u); // a heading and one row per slot
    EXPECT_EQ(lines[0].rfind("index", 0), 0u);
    // Tag codes as their characters where they are visible.
    EXPECT_NE(lines[1 + 6].find(" BONE "), std::string::npos) << lines[1 + 6];
    // Row 1 + n is slot n, after the heading. The last byte of slot 13's tag is 0x0D, not a
    // visible character, so it is printed as an escape; slot 65 ends in 0x41 and shows as "A".
    EXPECT_NE(lines[1 + 13].find(" sg1\\x0D "), std::string::npos) << lines[1 + 13];
    EXPECT_NE(lines[1 + 65].find(" sg1A "), std::string::npos) << lines[1 + 65];
    EXPECT_NE(lines[1 + 37].find("\"100.0\""), std::string::npos) << lines[1 + 37];
    EXPECT_NE(lines[1 + 31].find("\"Strength\" \"強さ\""), std::string::npos) << lines[1 + 31];
}

TEST(SkelhostCatalogue, ControlsJsonAndText) {
    const json controls = runJson("controls", "controls");
    ASSERT_TRUE(controls.is_array());
    ASSERT_EQ(controls.size(), 192u);
    // The name field is served by a handler of its own: no property in the table.
    EXPECT_EQ(controls[7], json::parse(R"({"position": 7, "kind": "None", "property": null,
        "labelEn": "Skelegon", "labelJa": "スケルゴン"})"));
    EXPECT_EQ(controls[17]["labelEn"], "\x03(i:MIMG_LEFTARROW)");
    EXPECT_EQ(controls[41], json::parse(R"({"position": 41, "kind": "Colour", "property": 129,
        "labelEn": "Color", "labelJa": "色"})"));
    EXPECT_EQ(controls[191]["property"], 127);
    const auto text = support::skelhost({"controls"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const auto lines = support::lines(text.out);
    ASSERT_EQ(lines.size(), 193u);
    EXPECT_NE(lines[1 + 17].find("\"\\x03(i:MIMG_LEFTARROW)\""), std::string::npos) << lines[1 + 17];
}

TEST(SkelhostCatalogue, ChoicesJsonAndText) {
    const json lists = runJson("choices", "choiceLists");
    ASSERT_TRUE(lists.is_array());
    ASSERT_EQ(lists.size(), 15u);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i]["number"], i);
        EXPECT_EQ(lists[i]["en"].size(), lists[i]["ja"].size());
        sizes.push_back(lists[i]["en"].size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 8, 4, 2, 3, 2, 4, 4, 3, 3, 2, 7, 9, 16, 6}));
    EXPECT_EQ(lists[5], json::parse(R"({"number": 5, "name": "OffOn", "en": ["Off", "On"],
        "ja": ["オフ", "オン"]})"));
    EXPECT_EQ(lists[13]["name"], "Colours");
    EXPECT_EQ(lists[13]["en"][15], "Modeler Setting");
    EXPECT_EQ(lists[13]["ja"][15], "モデラー設定");
    EXPECT_EQ(lists[13]["ja"][0], "\x03(i:BLOCK8, 16777216)Black");
    const auto text = support::skelhost({"choices"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const auto lines = support::lines(text.out);
    EXPECT_EQ(lines.size(), 15u + 77u); // a heading per list and one row per entry
    EXPECT_EQ(lines[0], "0 TabNames");
    EXPECT_EQ(lines[1], "   0 \"Group\" \"グループ\"");
}

TEST(SkelhostCatalogue, UsageErrorsAndHelp) {
    for (const char *command : {"properties", "controls", "choices"}) {
        // A misspelt option must not be ignored: the exit code is 2, the message goes to the error
        // stream, and standard output stays empty so that a tool reading it gets no partial data.
        const auto bad = support::skelhost({command, "--jsn"});
        EXPECT_EQ(bad.exitCode, 2) << command;
        EXPECT_TRUE(bad.out.empty()) << command;
        EXPECT_NE(bad.err.find("The following argument was not expected: --jsn"), std::string::npos)
            << command << ": " << bad.err;
        // These commands take no plain arguments, so a stray word is refused in the same way as an
        // unknown option.
        const auto extra = support::skelhost({command, "extra"});
        EXPECT_EQ(extra.exitCode, 2) << command;
        EXPECT_NE(extra.err.find("The following argument was not expected: extra"), std::string::npos)
            << command << ": " << extra.err;
        // Asking for help is no error: it exits with 0 and prints to standard output.
        const auto help = support::skelhost({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(help.out.find("--json"), std::string::npos) << command;
    }
}

} // namespace
