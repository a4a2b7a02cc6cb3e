/*
 * Writes JSON documents piece by piece to a C stream, and turns stored text into typed JSON
 * values. Keys, values and opening brackets first pass through separate(), which settles commas
 * and line ends from two pieces of shared state: the stack of open containers and whether a key
 * has just been written. A caller opens a document, adds members and ends with finish(), which
 * closes what is still open. The typing functions return the text unchanged when it does not read
 * whole as a number.
 */
#include "tools/skelhost/json_output.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tools/skelhost/version.h"

namespace skelhost {

namespace {

std::string dumped(const nlohmann::ordered_json &value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The whole text as a decimal number (as strtod reads it, with no blanks around), or none.
std::optional<double> wholeNumber(const std::string &text) {
    // strtod skips leading blanks itself, so " 5" would pass the end check below.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Measured against the text's size, so a NUL byte inside it is refused too. "1e999" overflows
    // to infinity, which JSON cannot hold.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // Not "inf", "nan" or hexadecimal: what the host and the catalogue write.
    if (text.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return std::nullopt;
    return value;
}

std::optional<long long> wholeInteger(const std::string &text) {
    long long value = 0;
    const char *begin = text.c_str(), *last = begin + text.size();
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text[0] == '+')
        ++begin;
    // A number past long long is an error here, so typedCommandValue then reads
    // 9223372036854775808 as a double.
    const auto [end, error] = std::from_chars(begin, last, value);
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace

void JsonWriter::indent() {
    std::fputc('\n', out_);
    for (std::size_t i = 0; i < empty_.size(); ++i)
        std::fputs("  ", out_);
}

void JsonWriter::separate() {
    started_ = true;
    // key() has already written the comma and indentation, so its value stays on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // The outermost value has nothing before it.
    if (empty_.empty())
        return;
    if (!empty_.back())
        std::fputc(',', out_);
    empty_.back() = false;
    indent();
}

void JsonWriter::beginObject() {
    separate();
    std::fputc('{', out_);
    empty_.push_back(true);
    isObject_.push_back(true);
}

void JsonWriter::beginArray() {
    separate();
    std::fputc('[', out_);
    empty_.push_back(true);
    isObject_.push_back(false);
}

void JsonWriter::endObject() {
    // Read before the pop, which must come before indent() so that the bracket lines up with the
    // parent's level. An empty object stays "{}" on one line.
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    isObject_.pop_back();
    if (!wasEmpty)
        indent();
    std::fputc('}', out_);
}

void JsonWriter::endArray() {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    isObject_.pop_back();
    if (!wasEmpty)
        indent();
    std::fputc(']', out_);
}

JsonWriter &JsonWriter::key(std::string_view name) {
    separate();
    std::fputs(dumped(std::string(name)).c_str(), out_);
    std::fputs(": ", out_);
    afterKey_ = true;
    return *this;
}

void JsonWriter::value(const nlohmann::ordered_json &v) {
    separate();
    // A value of several lines is indented where it stands; a string never holds a line end.
    // Written line by line: replacing each line end in place would move the rest of the text
    // each time, quadratic in a large value.
    const std::string text = dumped(v);
    // Added to dump's own indentation: at depth 1, an inner line that dump indents by two gets
    // four.
    const std::string pad(empty_.size() * 2, ' ');
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        std::fwrite(text.data() + from, 1, at + 1 - from, out_);
        std::fputs(pad.c_str(), out_);
        from = at + 1;
    }
    std::fwrite(text.data() + from, 1, text.size() - from, out_);
}

void JsonWriter::finish() {
    // Each call pops isObject_, so the innermost container closes first and the loop ends.
    while (!isObject_.empty())
        isObject_.back() ? endObject() : endArray();
    std::fputc('\n', out_);
    std::fflush(out_);
}

void beginDocument(JsonWriter &out, const std::optional<std::string> &file) {
    out.beginObject();
    out.member("schemaVersion", kSchemaVersion);
    out.member("version", kVersion);
    if (file)
        out.member("file", *file);
}

nlohmann::ordered_json errorObject(const std::string &message) { return {{"message", message}}; }

void printJsonError(const std::optional<std::string> &file, const std::string &message) {
    JsonWriter out;
    beginDocument(out, file);
    out.member("error", errorObject(message));
    out.finish();
}

nlohmann::ordered_json typedPropertyValue(PropertyIndex index, const std::string &text) {
    const PropertyRow *row = propertyRow(index);
    if (!row)
        return text;
    if (row->kind == PropertyKind::Int) {
        const std::optional<long long> value = wholeInteger(text);
        if (!value)
            return text;
        // Only 0 and 1 become booleans; an on/off property holding 2 stays the integer 2.
        if (row->domain == ValueDomain::OnOff && (*value == 0 || *value == 1))
            return *value == 1;
        return *value;
    }
    if (row->kind == PropertyKind::Float) {
        if (const std::optional<double> value = wholeNumber(text))
            return *value;
    }
    return text;
}

nlohmann::ordered_json typedCommandValue(const std::string &text) {
    if (const std::optional<long long> value = wholeInteger(text))
        return *value;
    if (const std::optional<double> value = wholeNumber(text))
        return *value;
    // Several numbers: all of them, or the text.
    nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
    // "1 2" gives [1.0, 2.0]. Two blanks in a row make an empty piece, which is no number, so the
    // whole text is returned.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::optional<double> value = wholeNumber(text.substr(at, end - at));
        if (!value)
            return text;
        numbers.push_back(*value);
        at = end + 1;
    }
    // A blank at the end leaves no piece for the loop to refuse, so it is checked here. The size
    // test comes first because back() needs a text that is not empty.
    return numbers.size() > 1 && text.back() != ' ' ? numbers : nlohmann::ordered_json(text);
}

} // namespace skelhost
