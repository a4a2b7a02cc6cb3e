#include "tools/skelhost/catalogue_text.h"

#include <cstdio>

namespace skelhost {

namespace {

std::string hexByte(unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    return buffer;
}

// The property index of a 's','g','1',index tag, or -1.
int propertyIndex(std::uint32_t code) {
    // The low byte is the index, so 0 is a valid result and callers must test for >= 0, not for
    // non-zero.
    return (code & 0xFFFFFF00u) == kPlainTagBase ? static_cast<int>(code & 0xFF) : -1;
}

// The catalogue's name of the property a 's','g','1',index tag stores, or null (a reserved
// slot, or one whose value lives under 'BONE', 'BNWT' or 'COLR').
const char *propertyName(PropertyIndex index) {
    const PropertyRow *row = propertyRow(index);
    return row && propertyTagCode(index) == plainPropertyTagCode(index) ? row->name : nullptr;
}

// A tag type's four characters where they are visible, \xNN where not.
std::string fourCharacters(std::uint32_t code) {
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

} // namespace

std::string tagName(std::uint32_t code) {
    if (int index = propertyIndex(code); index >= 0) {
        const char *name = propertyName(PropertyIndex{index});
        return "'s','g','1'," + std::to_string(index) + (name ? std::string(" ") + name : "");
    }
    return tagText(code);
}

nlohmann::json tagFields(std::uint32_t code) {
    nlohmann::json tag;
    if (int index = propertyIndex(code); index >= 0) {
        tag["type"] = "sg1";
        tag["index"] = index;
        if (const char *name = propertyName(PropertyIndex{index}))
            tag["property"] = name;
    } else {
        tag["type"] = fourCharacters(code); // a file's type: four 0xFF bytes are no "-"
    }
    return tag;
}

std::string quoted(const std::string &text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

void appendQuoted(std::string &out, const std::string &text) {
    out += '"';
    const auto plain = [](unsigned char byte) {
        return byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\';
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run])))
            ++run;
        out.append(text, i, run - i); // plain bytes a run at a time
        if (run == text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[run]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += char(byte);
        } else {
            out += hexByte(byte);
        }
        i = run + 1;
    }
    out += '"';
}

std::string tagText(PropertyTagCode code) { return code == kNoTagCode ? "-" : fourCharacters(code); }

} // namespace skelhost
