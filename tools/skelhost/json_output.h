// The conventions of every `--json` output of skelhost, so that a program reading one reads all:
// camelCase keys; a document that opens with "schemaVersion", "version" (the project's) and
// "file" (the input's path, where there is one); numbers and booleans typed as the catalogue
// says; and on failure an "error" object with a non-zero exit. Large results are written as
// they go by `JsonWriter`, so that none is held whole in memory.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "skelegon/catalogue.h"

namespace skelhost {

// The version of the documents' shapes (docs/schema/), one for all of them: raised for every
// document when a key of any changes its meaning, its type or goes away; a new key does not
// raise it. 2: typed catalogue defaults, null for what is not there, named tag types.
inline constexpr int kSchemaVersion = 2;

// One JSON document written to a stream as it goes, indented by two spaces as nlohmann's
// dump(2) indents. Values inside are given whole (a small nlohmann value) or opened and closed.
// Text that is not UTF-8 is written with U+FFFD in place of the bytes that are not.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE *out = stdout) : out_(out) {}
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value, inside an object.
    JsonWriter &key(std::string_view name);
    // A whole value at the current place.
    void value(const nlohmann::ordered_json &value);
    // A key and its value.
    void member(std::string_view name, const nlohmann::ordered_json &v) { key(name).value(v); }
    // Ends the document with its line end and flushes; whatever is still open is closed first.
    void finish();
    // Whether anything was written yet.
    bool started() const { return started_; }

private:
    void separate(); // the comma and line end before a value, and its indentation
    void indent();

    std::FILE *out_;
    std::vector<bool> empty_; // per open object or array: nothing in it yet
    std::vector<bool> isObject_;
    bool afterKey_ = false, started_ = false;
};

// Opens a document with the keys every output starts with: "schemaVersion", "version" and,
// when given, "file".
void beginDocument(JsonWriter &out, const std::optional<std::string> &file);

// The error object: {"message": ...}.
nlohmann::ordered_json errorObject(const std::string &message);

// A whole document that reports a failure: the opening keys, then "error". Written to standard
// output; the caller still says why on standard error, and exits non-zero.
void printJsonError(const std::optional<std::string> &file, const std::string &message);

// A property's stored text typed by the catalogue: an on/off property as a boolean, an Int as
// an integer, a Float as a number, anything else (and a text that does not read whole as its
// kind, as a damaged file may hold) as the text.
nlohmann::ordered_json typedPropertyValue(PropertyIndex index, const std::string &text);

// A setting's text as sent in a command: one number as a JSON number, several numbers split by
// blanks as an array of numbers, anything else as the text.
nlohmann::ordered_json typedCommandValue(const std::string &text);

} // namespace skelhost
