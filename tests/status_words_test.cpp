// The Modeler window's status line in words, from the events the session tells.
#include <gtest/gtest.h>

#include "tools/skelhost/window/status_words.h"

namespace {

using nlohmann::json;

// The order of the vector is kept in the event, and the test relies on it: the last change is the
// one put into words.
json edit(std::vector<json> changes) { return {{"kind", "edit"}, {"changes", changes}}; }

TEST(StatusWords, AnEditReadsAsItsLastChange) {
    // The property's text "50.000000" is expected as "50 %", so trailing zeros go and the unit is
    // added.
    const json strength = {{"type", "sg1"},   {"index", 31},    {"property", "Strength"}, {"polygon", 127},
                           {"name", "Spine"}, {"old", nullptr}, {"new", "50.000000"}};
    // For a switch like Twist, "1" is expected to read as "on", not as a number.
    const json twist = {{"type", "sg1"},   {"index", 48},    {"property", "Twist"}, {"polygon", 128},
                        {"name", "Chest"}, {"old", nullptr}, {"new", "1"}};
    const json renamed = {
        {"type", "BONE"}, {"polygon", 3}, {"name", "Pelvis"}, {"old", "Hips"}, {"new", "Pelvis"}};
    // With a null name the words fall back to the polygon's number, and a null new value reads as
    // "removed".
    const json unnamed = {
        {"type", "COLR"}, {"polygon", 9}, {"name", nullptr}, {"old", "Red"}, {"new", nullptr}};
    const struct {
        json event;
        std::string words;
    } cases[] = {
        {edit({strength}), "Spine: Strength 50 %"},
        {edit({strength, twist}), "Chest: Twist on (and 1 more)"},
        {edit({renamed}), "Pelvis: name Pelvis"},
        {edit({unnamed}), "polygon 9: colour removed"},
        {{{"kind", "save"}, {"file", "out.lwo"}}, "save \"out.lwo\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skelhost::window::statusWords(c.event), c.words) << c.event.dump();
}

} // namespace
