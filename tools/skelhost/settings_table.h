// A rig's skelegon settings as a table: one row per skelegon, one column per catalogue
// property, each value in its kind. `skelhost settings` exports, applies and compares them.
// Values are read and written through the catalogue's stored form, as the property editor
// stores them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/object.h"
#include "skelegon/catalogue.h"

namespace skelhost::settings {

// A skelegon of the object: its polygon, layer number (as in the file) and name ("" without a
// 'BONE' tag).
struct Skelegon {
    std::size_t polygon;
    int layer;
    std::string_view name;
};

// The skelegons of an object, in file order.
std::vector<Skelegon> skelegonsOf(const sim::Object &object);

// A setting's value in its property's kind: Int and Colour in `integer` (a colour's value 0 to
// 15), Float in `number`, Text in `text`.
struct Value {
    long long integer = 0;
    double number = 0;
    std::string text;
};

// The property columns: every property in use but the skelegon's name, which keys the rows.
const std::vector<const PropertyRow *> &propertyColumns();
// A column's property by its catalogue name; null for none.
const PropertyRow *propertyNamed(std::string_view name);

// A skelegon's stored settings, read once: each property's text as the editor reads it.
class StoredSettings {
public:
    StoredSettings(const sim::Object &object, std::size_t polygon);
    // The value of a property (absent or empty: its default).
    Value value(const PropertyRow &row) const;

private:
    std::array<const std::string *, kPropertyCount> plain_{}; // 's','g','1',index by index
    const std::string *bone_ = nullptr, *weightMap_ = nullptr, *colour_ = nullptr;
};

// The default of a property as a value.
const Value &defaultValue(const PropertyRow &row);
bool sameValue(const PropertyRow &row, const Value &a, const Value &b);

// A value as a table cell: numbers as the shortest decimal that reads back, a choice as its
// English text and number ("Inverse Distance^16 (4)"), a colour by its stored name.
std::string cellText(const PropertyRow &row, const Value &value);
// The same as JSON: a choice is {"number": 4, "text": "Inverse Distance^16"}.
nlohmann::ordered_json cellJson(const PropertyRow &row, const Value &value);

// A cell read as a value of the property's kind; none and the reason in `why` when it does not
// read. A value that reads but lies outside its list or range (a damaged object holds such, and
// its export shows them) comes with the reason in `why`: it is refused where it would change a
// setting.
std::optional<Value> readCell(const PropertyRow &row, std::string_view text, std::string &why);
std::optional<Value> readCell(const PropertyRow &row, const nlohmann::json &cell, std::string &why);

// ---- Export ---------------------------------------------------------------------------------

struct ExportOptions {
    bool all = false;                // every column and value, defaults too
    std::optional<int> layer;        // only this layer
    std::vector<std::string> select; // only skelegons whose names match one of these globs
};

// The table as CSV (RFC 4180, CRLF, a header row), or the rows of the JSON form one after another.
std::string exportCsv(const sim::Object &object, const ExportOptions &options);
void exportJson(const sim::Object &object, const ExportOptions &options,
                const std::function<void(const nlohmann::ordered_json &)> &row);

// ---- Apply ----------------------------------------------------------------------------------

// A change apply makes: a property of a skelegon, from one value to another.
struct Change {
    std::size_t skelegon; // into skelegonsOf
    const PropertyRow *row;
    Value from, to;
};

struct ApplyResult {
    std::vector<Skelegon> skelegons;
    std::vector<Change> changes; // by skelegon, then property
    std::string error;           // "row 3, column Strength: ..." when the table is refused
};

// What the table changes in the object (nothing when refused). `json` picks the form of
// `table`.
ApplyResult planApply(const sim::Object &object, const std::string &table, bool json);
// Writes the changes into the object's tags as the property editor writes them.
void writeChanges(sim::Object &object, const ApplyResult &plan);

// ---- Diff -----------------------------------------------------------------------------------

struct SettingDifference {
    int layer;
    std::string name;
    std::size_t polygonA, polygonB;
    const PropertyRow *row;
    Value a, b;
};
struct OneSide {
    int layer;
    std::string name;
    std::size_t polygon;
};
struct DiffResult {
    std::vector<SettingDifference> differences;
    std::vector<OneSide> onlyA, onlyB;
    bool same() const { return differences.empty() && onlyA.empty() && onlyB.empty(); }
};

// Skelegons matched by layer and name (the k-th of a name in a layer with the k-th), then their
// settings compared by value.
DiffResult diff(const sim::Object &a, const sim::Object &b);

// A name matched against a glob: '*' any run, '?' one character, '\' takes the next literally.
bool globMatch(std::string_view glob, std::string_view name);
// A name as a glob that matches it alone.
std::string globLiteral(std::string_view name);

} // namespace skelhost::settings
