// Reading a settings table row by row: shared by the export, which names its columns, and the
// apply, which takes the rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/skelhost/settings_table.h"

namespace skelhost::settings {

// The columns that key and describe a row, before the properties'.
constexpr const char *kLayerColumn = "Layer", *kLayerNameColumn = "LayerName", *kNameColumn = "SkelegonName",
                     *kPolygonColumn = "Polygon";

// A cell without its blanks and tabs around it.
std::string_view trimmed(std::string_view text);
// A whole decimal number (a leading '+' taken); none for any other text.
std::optional<long long> wholeInteger(std::string_view text);
// Outside text as a message shows it, quoted and escaped.
std::string shown(std::string_view text);

// A row of a table: the skelegons it names and the values it gives them.
struct TableRow {
    int number = 0;           // for messages
    std::optional<int> layer; // none: every layer
    std::string name;         // a glob
    struct Cell {
        const PropertyRow *row;
        Value value;
        std::string outside; // why the value lies outside its list or range, or ""
    };
    std::vector<Cell> values;
};

using RowSink = std::function<bool(TableRow &)>;

// "row N, column C: why".
std::string rowError(int row, const std::string &column, const std::string &why);

// Each row of a CSV table in order; false with `error` when the table is refused. With
// `keysOnly` the values are not read.
bool readCsv(const std::string &table, bool keysOnly, const RowSink &sink, std::string &error);
// The same for a JSON table: a list of rows, or a document whose "skelegons" is one (as an
// export writes it).
bool readJsonTable(const nlohmann::json &doc, bool keysOnly, const RowSink &sink, std::string &error);

} // namespace skelhost::settings
