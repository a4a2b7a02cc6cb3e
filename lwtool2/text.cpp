/*
 * Formats, cuts and searches text, looks up colour names, converts UTF-8 to the system code page,
 * and moves control values through the host's get and set entries. The ctl_ functions each wrap
 * one value in an LWValue whose type tag names the member in use, and do nothing when the control
 * or its entry is missing. sformat, ctl_get_text_shared and to_ansi keep static buffers without a
 * lock, so they count on one caller at a time.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lwtool2/lwtool2.h"

namespace lw {

namespace {

// One less than the 512-byte buffer in vformat, which leaves room for the terminator.
constexpr std::size_t kFormatLimit = 511;
constexpr std::size_t kControlText = 512;
constexpr int kWideUnits = 260;
constexpr int kAnsiBytes = 4096;

// Working space for sformat. It grows to the longest text so far and is not shrunk, so later calls
// seldom allocate.
std::vector<char> &formatter_buffer() {
    static std::vector<char> buffer;
    return buffer;
}

} // namespace

std::string vformat(const char *fmt, va_list args) {
    if (!fmt)
        return {};
    char buffer[kFormatLimit + 1];
    const int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    // vsnprintf answers the length the whole text needs, so a larger number means it was cut. 511
    // characters pass; 512 give the empty text rather than a shortened one.
    if (length < 0 || static_cast<std::size_t>(length) > kFormatLimit)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

std::string sformat(const char *fmt, ...) {
    if (!fmt)
        return {};
    va_list args, measure;
    va_start(args, fmt);
    // Measuring uses up an argument list, so it works on a copy and leaves args for the pass that
    // writes.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return {};
    }
    std::vector<char> &buffer = formatter_buffer();
    if (buffer.size() < static_cast<std::size_t>(length) + 1)
        buffer.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    va_end(args);
    // The buffer may be longer than this text, so the measured length sets the end.
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string shown(const std::string &text, std::size_t most) {
    std::string out = text;
    if (out.size() > most) {
        std::size_t cut = most;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the byte
        // that starts it. For the bytes 61 C3 A9 and a limit of 2, the cut falls on A9, moves to 1
        // and gives "a...". The dots come on top of the limit.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out = out.substr(0, cut) + "...";
    }
    for (char &c : out)
        if (is_control_character(c))
            c = '?';
    return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap around for a suffix longer than
    // the text. An empty suffix matches every text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool has_control_character(const std::string &text) {
    return std::any_of(text.begin(), text.end(), is_control_character);
}

std::string replace_all(const std::string &text, const std::string &search, const std::string &replacement) {
    // An empty search would be found at the same place forever, since `from` would not advance.
    if (search.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search resumes behind each match in the original text. Replacing "aa" by "a" in "aaa"
    // gives "aa": one match at 0, then the remaining "a".
    for (std::size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}

const char *const colourNames[colourCount] = {
    "Black", "DkBlu", "DkGrn", "DkCyn", "DkRed", "Purple", "Brown", "Gray",
    "Blue",  "Green", "Cyan",  "Red",   "Magen", "Orang",  "White", "Modeler",
};

// The comparison is exact, including case. 13 is also the position of "Orang", so the caller
// cannot tell an unknown name from that colour.
int colour_index(const char *name) {
    if (!name || !*name)
        return 13;
    // Looked up for every skelegon of a rig: the names' lengths and first letters are compared
    // before their bytes (no two names are alike).
    const std::size_t length = std::strlen(name);
    for (int i = 0; i < colourCount; ++i)
        if (colourNames[i][0] == name[0] && std::char_traits<char>::length(colourNames[i]) == length &&
            std::memcmp(colourNames[i], name, length) == 0)
            return i;
    return 13;
}

int colour_index(const std::string &name) { return colour_index(name.c_str()); }

namespace {

// Emptied first, so that a control without a get entry reads as the empty text. The size must be
// at least 1.
void read_control_text(LWControl *control, char *buffer, int size) {
    buffer[0] = '\0';
    if (!control || !control->get)
        return;
    LWValue value{};
    value.str.type = LWT_STRING;
    value.str.buf = buffer;
    value.str.bufLen = size;
    control->get(control, CTL_VALUE, &value);
    buffer[size - 1] = '\0'; // whatever the host wrote, the text ends inside the buffer
}

} // namespace

std::string ctl_get_text(LWControl *control) {
    char buffer[kControlText];
    read_control_text(control, buffer, sizeof buffer);
    return buffer;
}

const char *ctl_get_text_shared(LWControl *control) {
    static char buffer[kControlText];
    read_control_text(control, buffer, sizeof buffer);
    return buffer;
}

void ctl_set_text(LWControl *control, const std::string &text) {
    if (!control || !control->set)
        return;
    // The host's value takes a writable buffer, so the text is copied. The terminator makes even
    // an empty text one byte long, and it is counted in bufLen.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    LWValue value{};
    value.str.type = LWT_STRING;
    value.str.buf = copy.data();
    value.str.bufLen = static_cast<int>(copy.size());
    control->set(control, CTL_VALUE, &value);
}

const char *to_ansi(const char *utf8) {
    // The wide buffer grows past its usual 260 units so that long paths convert whole.
    static std::vector<LWWideChar> wide(kWideUnits);
    static char result[kAnsiBytes];
    result[0] = '\0';
    if (!utf8)
        return result;
    // With -1 as the length, the counts here and below include the terminator, so at most 4095
    // bytes of text fit. A count of 0 means the conversion failed.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 0 || units > kAnsiBytes)
        return result;
    if (wide.size() < static_cast<std::size_t>(units))
        wide.resize(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), units) != units)
        return result;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || bytes > kAnsiBytes)
        return result;
    // A conversion that stops early may leave part of a text behind, so the result is emptied
    // again.
    if (WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, result, kAnsiBytes, nullptr, nullptr) != bytes)
        result[0] = '\0';
    return result;
}

int ctl_get_int(LWControl *control, int code) {
    if (!control || !control->get)
        return 0;
    LWValue value{};
    value.intv.type = LWT_INTEGER;
    control->get(control, code, &value);
    return value.intv.value;
}

void ctl_set_int(LWControl *control, int code, int number) {
    if (!control || !control->set)
        return;
    LWValue value{};
    value.intv.type = LWT_INTEGER;
    value.intv.value = number;
    control->set(control, code, &value);
}

double ctl_get_float(LWControl *control) {
    if (!control || !control->get)
        return 0;
    LWValue value{};
    value.flt.type = LWT_FLOAT;
    control->get(control, CTL_VALUE, &value);
    return value.flt.value;
}

void ctl_set_float(LWControl *control, double number) {
    if (!control || !control->set)
        return;
    LWValue value{};
    value.flt.type = LWT_FLOAT;
    value.flt.value = number;
    control->set(control, CTL_VALUE, &value);
}

void ctl_set_pointer(LWControl *control, int code, void *pointer) {
    if (!control || !control->set)
        return;
    LWValue value{};
    value.ptr.type = LWT_POINTER;
    value.ptr.ptr = pointer;
    control->set(control, code, &value);
}

} // namespace lw
