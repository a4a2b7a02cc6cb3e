// Text forms shared by the subcommands that show the property catalogue.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "skelegon/catalogue.h"

namespace skelhost {

// The text quoted, with control bytes, quotes and backslashes escaped; UTF-8 stays as it is.
std::string quoted(const std::string &text);
// The same, appended to a line being made.
void appendQuoted(std::string &out, const std::string &text);

// A tag code as its four characters where they are visible, "\xNN" where not, "-" for none.
std::string tagText(PropertyTagCode code);

// A polygon tag as inspect names it: "'s','g','1',31 Strength", "'s','g','1',129", "BONE".
std::string tagName(std::uint32_t code);
// The same as JSON fields: {"type": "sg1", "index": 31, "property": "Strength"} or
// {"type": "BONE"}; a type is always its four characters, never "-".
nlohmann::json tagFields(std::uint32_t code);

} // namespace skelhost
