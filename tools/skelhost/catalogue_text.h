// Text forms shared by the subcommands that show the property catalogue.
#pragma once

#include <string>

#include "skelegon/catalogue.h"

namespace skelhost {

// The text quoted, with control bytes, quotes and backslashes escaped; UTF-8 stays as it is.
std::string quoted(const std::string &text);

// A tag code as its four characters where they are visible, "\xNN" where not, "-" for none.
std::string tagText(PropertyTagCode code);

} // namespace skelhost
