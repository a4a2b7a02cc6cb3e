// The JSON every --json output of skelhost writes: the document's opening keys, the error
// document, values typed as the catalogue says, and a document written as it goes that reads as
// the same document built whole.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/catalogue_print.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/version.h"

namespace {

using nlohmann::ordered_json;

// What a writer wrote, through a file as standard output would carry it.
template <typename Write>
std::string written(Write write) {
    std::FILE *file = std::tmpfile();
    {
        // The inner block ends the writer's life before the file is read, so everything it writes,
        // up to its destruction, is in the text.
        skelhost::JsonWriter out(file);
        write(out);
        out.finish();
    }
    std::string text;
    // The position stands at the end of what was written, so without going back the first read
    // would give EOF. C also asks for a repositioning between writing and reading on one stream.
    std::rewind(file);
    // c is an int because EOF must stay distinct from a byte 0xFF; each byte is narrowed only once
    // it is known to be data.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    std::fclose(file);
    return text;
}

TEST(JsonOutput, AStreamedDocumentIsTheDocumentBuiltWhole) {
    const ordered_json bone = {
        {"name", "Hips"}, {"position", {0.0, 0.9, 0.0}}, {"flags", ordered_json::array()}};
    const std::string text = written([&](skelhost::JsonWriter &out) {
        out.beginObject();
        out.key("commands").beginArray();
        out.value("StatusMsg start");
        out.value("SelectItem 0x10000001");
        out.endArray();
        out.key("bones").beginArray();
        // A value built beforehand is written inside an array inside an object, so its own lines
        // have to be indented for the depth at which it lands.
        out.value(bone);
        out.value(bone);
        out.endArray();
        out.key("items").beginArray();
        out.endArray();
        out.key("empty").beginObject();
        out.endObject();
        out.member("count", 2);
        out.endObject();
    });
    // A braced list turns into an object only when each element is a pair starting with a string,
    // so the two command strings make an array. The empty array and object are spelled out because
    // bare braces would give null.
    const ordered_json whole = {{"commands", {"StatusMsg start", "SelectItem 0x10000001"}},
                                {"bones", {bone, bone}},
                                {"items", ordered_json::array()},
                                {"empty", ordered_json::object()},
                                {"count", 2}};
    // The texts are compared, not the parsed values, so the two-space indentation, the order of
    // the keys and the single newline at the end all count.
    EXPECT_EQ(text, whole.dump(2) + "\n");
}

TEST(JsonOutput, FinishClosesWhatIsStillOpen) {
    // The callback leaves both the array and the object open; the finish() in written() has to
    // close the array first, then the object. Parsing would fail on a missing bracket.
    const std::string text = written([](skelhost::JsonWriter &out) {
        out.beginObject();
        out.key("events").beginArray();
        out.value(1);
    });
    EXPECT_EQ(ordered_json::parse(text), ordered_json::parse(R"({"events": [1]})"));
}

TEST(JsonOutput, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The byte 0xFF never occurs in UTF-8. It comes out as U+FFFD, the bytes EF BF BD, while the
    // valid A before it is kept.
    const std::string text = written([](skelhost::JsonWriter &out) { out.value(std::string("A\xff")); });
    EXPECT_EQ(text, "\"A\xEF\xBF\xBD\"\n");
}

TEST(JsonOutput, ADocumentOpensWithTheSchemaVersionTheVersionAndTheFile) {
    // beginDocument() leaves its object open, so the member that follows lands beside the opening
    // keys. Equality of ordered_json takes the order of members into account, so the opening order
    // is checked too.
    const ordered_json doc = ordered_json::parse(written([](skelhost::JsonWriter &out) {
        skelhost::beginDocument(out, std::string("rig.lwo"));
        out.member("ok", true);
    }));
    EXPECT_EQ(doc, (ordered_json{{"schemaVersion", skelhost::kSchemaVersion},
                                 {"version", skelhost::kVersion},
                                 {"file", "rig.lwo"},
                                 {"ok", true}}));
    // Without a file name the key is left out altogether; a null under "file" would still count as
    // contained.
    const ordered_json noFile = ordered_json::parse(
        written([](skelhost::JsonWriter &out) { skelhost::beginDocument(out, std::nullopt); }));
    EXPECT_FALSE(noFile.contains("file"));
    EXPECT_EQ(std::string(skelhost::kVersion).find('@'), std::string::npos)
        << "the version was not filled in";
}

TEST(JsonOutput, PropertyValuesAreTypedByTheCatalogue) {
    struct Case {
        PropertyIndex index;
        const char *text;
        ordered_json typed;
    };
    const Case cases[] = {
        {prop::Strength, "50.000000", 50.0},            // Float
        {prop::FalloffType, "4", 4},                    // Int
        {prop::KeepGoalInReach, "1", true},             // on/off
        {prop::KeepGoalInReach, "0", false},            //
        {prop::KeepGoalInReach, "7", 7},                // on/off read leniently, shown as stored
        {prop::GoalItem, "Hand_L_goal", "Hand_L_goal"}, // Text
        {prop::GoalItem, "12", "12"},                   // a name of digits stays a name
        {prop::Strength, "fifty", "fifty"},             // a damaged value stays as stored
        {prop::Strength, " 5", " 5"},                   //
        {prop::Strength, "inf", "inf"},                 //
        {prop::FalloffType, "4.5", "4.5"},              //
        {prop::FalloffType, "", ""},                    //
        {prop::BoneColor, "3", "3"},                    // a reserved slot
    };
    // Numbers compare by value here, so 50 would equal 50.0, but a number never equals a bool or a
    // text. That is what tells "1" as true from "7" as 7 for the same property.
    for (const Case &c : cases)
        EXPECT_EQ(skelhost::typedPropertyValue(c.index, c.text), c.typed) << c.index << " " << c.text;
}

TEST(JsonOutput, CommandValuesAreNumbersWhereTheyReadAsNumbers) {
    struct Case {
        const char *text;
        ordered_json typed;
    };
    const Case cases[] = {
        {"5", 5},
        {"-2", -2},
        {"1.0000000000", 1.0},
        {"0.100000", 0.1},
        {"0.5 1.5", {0.5, 1.5}},
        {"0.5  1.5", "0.5  1.5"},
        {"0.5 ", "0.5 "},
        {"Hand_L_goal", "Hand_L_goal"},
        {"", ""},
    };
    // Numbers parted by exactly one space become an array, as "0.5 1.5" does. A second space or a
    // trailing one leaves the whole text as it is.
    for (const Case &c : cases)
        EXPECT_EQ(skelhost::typedCommandValue(c.text), c.typed) << c.text;
}

} // namespace
