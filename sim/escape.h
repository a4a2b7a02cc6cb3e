// Text from outside (a path, a name read from a file) shown in one line of output.
#pragma once

#include <string>

namespace sim {

// Control bytes and DEL as \xNN, a backslash as \\; every other byte, UTF-8 included, as it
// is. A newline in a path cannot split a message, nor an escape byte reach the terminal.
std::string escaped(const std::string &text);
// The same without the backslash rule, for text whose backslashes are escapes already.
std::string escapedControls(const std::string &text);
// The text in double quotes, as messages name panels and controls.
inline std::string quoted(const std::string &text) { return "\"" + text + "\""; }

} // namespace sim
