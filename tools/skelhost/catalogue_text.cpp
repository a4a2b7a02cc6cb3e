#include "tools/skelhost/catalogue_text.h"

#include <cstdio>

namespace skelhost {

namespace {

std::string hexByte(unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    return buffer;
}

} // namespace

std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (byte < 0x20 || byte == 0x7F)
            out += hexByte(byte);
        else
            out += c;
    }
    return out + "\"";
}

std::string tagText(PropertyTagCode code) {
    if (code == kNoTagCode)
        return "-";
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>(code >> shift);
        if (byte > 0x20 && byte < 0x7F && byte != '\\')
            out += static_cast<char>(byte);
        else
            out += hexByte(byte);
    }
    return out;
}

} // namespace skelhost
