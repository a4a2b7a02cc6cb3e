/*
 * Rewrites text byte by byte so that control bytes show as hex escapes; both entry points share
 * one loop and differ in doubling backslashes.
 */
#include "sim/escape.h"

#include <cstdio>

namespace sim {

namespace {

std::string escapedBytes(const std::string &text, bool backslashes) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a negative char from a UTF-8 sequence would otherwise pass the test
        // for control bytes.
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

std::string escaped(const std::string &text) { return escapedBytes(text, true); }
std::string escapedControls(const std::string &text) { return escapedBytes(text, false); }

} // namespace sim
