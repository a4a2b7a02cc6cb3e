/*
 * Makes text printable on one line by a single pass over its bytes, with a flag choosing whether
 * backslashes are doubled.
 */
#include "sim/escape.h"

#include <cstdio>
#include <string_view>

namespace sim {

namespace {

std::string escapedBytes(const std::string &text, bool backslashes) {
    const auto plain = [backslashes](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would compare as negative and be taken
        // for a control byte.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F && !(c == '\\' && backslashes);
    };
    // Most texts need nothing escaped: they are copied whole.
    std::size_t first = 0;
    while (first < text.size() && plain(text[first]))
        ++first;
    if (first == text.size())
        return text;
    std::string out(text, 0, first);
    // Only a hint: each control byte adds three characters, so the string may still grow.
    out.reserve(text.size() + 8);
    for (const char c : std::string_view(text).substr(first)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' && backslashes) {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Doubling keeps a literal \x0A distinct from an escaped newline.
std::string escaped(const std::string &text) { return escapedBytes(text, true); }
std::string escapedControls(const std::string &text) { return escapedBytes(text, false); }

} // namespace sim
