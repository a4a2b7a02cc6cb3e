// Reading a settings table, CSV or JSON, row by row into the skelegons each row names and the
// values it gives them.
#include "tools/skelhost/settings_rows.h"

#include <deque>
#include <map>

#include "tools/skelhost/catalogue_text.h"

namespace skelhost::settings {

namespace {

using Json = nlohmann::json;

// Reads RFC 4180 records one after another (LF line ends too, a UTF-8 byte order mark skipped).
// A record's fields are views of the text, or of its own copies where quotes were doubled.
class CsvReader {
public:
    // The reader holds a view, so the text must outlive it and the fields it hands out.
    explicit CsvReader(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }
    // The next record's fields; false at the end, or with `error` set when a quote is not closed.
    bool next(std::vector<std::string_view> &fields, std::string &error) {
        fields.clear();
        // Ends the life of the previous record's copied fields: a caller must copy what it wants
        // to keep before it asks for the next record.
        copies_.clear();
        // A line end after the last record therefore adds no empty record, while a comma at the
        // very end of the text still gives a last empty field.
        if (pos_ >= text_.size())
            return false;
        ++row_;
        for (;;) {
            std::string_view field;
            std::string *copy = nullptr;
            std::size_t stop = 0;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                ++pos_;
                for (;;) {
                    const std::size_t quote = text_.find('"', pos_);
                    if (quote == std::string_view::npos) {
                        error = "a quoted field is not closed";
                        return false;
                    }
                    const std::string_view part = text_.substr(pos_, quote - pos_);
                    pos_ = quote + 1;
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        if (!copy)
                            copy = &copies_.emplace_back();
                        // A doubled quote forces a copy, since the field is no longer one stretch
                        // of the text. For "a""b" the first part gives a and one quote mark, the
                        // next turn appends b, and the field is a"b.
                        copy->append(part).push_back('"');
                        ++pos_;
                        continue;
                    }
                    if (copy)
                        copy->append(part);
                    else
                        field = part;
                    break;
                }
                // Text after the closing quote belongs to the field.
                stop = std::min(text_.find_first_of(",\r\n", pos_), text_.size());
                // "ab"cd thus reads as abcd. A quote mark within this tail is an ordinary
                // character, since only a quote at the start of a field opens one.
                if (stop > pos_) {
                    if (!copy)
                        copy = &copies_.emplace_back(field);
                    copy->append(text_.substr(pos_, stop - pos_));
                }
                if (copy)
                    field = *copy;
            } else {
                stop = std::min(text_.find_first_of(",\r\n", pos_), text_.size());
                field = text_.substr(pos_, stop - pos_);
            }
            fields.push_back(field);
            pos_ = stop;
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            // CR LF, LF alone and CR alone each end one record.
            if (pos_ < text_.size() && text_[pos_] == '\r')
                ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
            return true;
        }
    }
    // The record's row, from 1 (a record with line breaks in a field is one row).
    int row() const { return row_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int row_ = 0;
    // A deque, because adding a copy must not move the earlier ones: fields already handed out for
    // this record are views into them, and a vector that grew would leave those views dangling.
    std::deque<std::string> copies_;
};

std::optional<int> layerNumber(std::string_view text) {
    const auto number = wholeInteger(trimmed(text));
    if (!number || *number < 0 || *number > 0xFFFF)
        return std::nullopt;
    return int(*number);
}

} // namespace

std::string rowError(int row, const std::string &column, const std::string &why) {
    return "row " + std::to_string(row) + (column.empty() ? "" : ", column " + column) + ": " + why;
}

// Turns the header into one number per column, then fills one TableRow for each record and hands
// it to the sink. The row is used again for the next record, so a sink must copy what it keeps.
// When the sink returns false the reading stops, and the message is the sink's to set.
bool readCsv(const std::string &table, bool keysOnly, const RowSink &sink, std::string &error) {
    CsvReader reader(table);
    std::vector<std::string_view> fields;
    // The reader returns false both for an empty table and for an open quote, told apart only by
    // `error`, which must therefore be empty when readCsv is called.
    if (!reader.next(fields, error)) {
        error = error.empty() ? "the table is empty: it needs a header row" : rowError(1, "", error);
        return false;
    }
    // -1 for a column that describes (LayerName, Polygon).
    enum : int { kIgnored = -1, kLayer = -2, kName = -3 };
    // One entry per header field, in order: a property's index, or one of the negative marks
    // above. Numbers are kept, not the field views, because the header's fields do not survive the
    // next record.
    std::vector<int> columns;
    std::map<std::string, bool> seen;
    for (const std::string_view field : fields) {
        if (seen[std::string(field)]) {
            error = rowError(1, "", "the column " + shown(field) + " appears twice");
            return false;
        }
        seen[std::string(field)] = true;
        if (field == kLayerColumn)
            columns.push_back(kLayer);
        else if (field == kNameColumn)
            columns.push_back(kName);
        else if (field == kLayerNameColumn || field == kPolygonColumn)
            columns.push_back(kIgnored);
        else if (const PropertyRow *row = propertyNamed(field))
            columns.push_back(toInt(row->index));
        else {
            // A spreadsheet set to another list separator saves ';' or tabs.
            const bool separated = field.find_first_of(";\t") != std::string_view::npos;
            error = rowError(1, shown(field),
                             std::string("no such column: a column is Layer, LayerName, SkelegonName, "
                                         "Polygon or a property's name (skelhost properties)") +
                                 (separated ? "; a CSV table's fields are separated by commas" : ""));
            return false;
        }
    }
    // The name is the only column a table must have. Without a Layer column each row speaks for
    // every layer.
    if (!seen[kNameColumn]) {
        error = rowError(1, "", "the table has no SkelegonName column");
        return false;
    }
    TableRow row;
    std::string why;
    while (reader.next(fields, error)) {
        // Skipped blank rows are counted too, so the number agrees with the row a spreadsheet
        // shows: the header is row 1 and the first record below it row 2.
        row.number = reader.row();
        // A blank line, or one of separators alone (as a spreadsheet saves rows it shows empty).
        if (std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); }))
            continue;
        // Only a surplus is refused. A record shorter than the header is taken, and its absent
        // cells act like empty ones: no layer, an empty name, no value.
        if (fields.size() > columns.size()) {
            error = rowError(row.number, "",
                             std::to_string(fields.size()) + " fields, but the header has " +
                                 std::to_string(columns.size()));
            return false;
        }
        row.layer.reset();
        row.name.clear();
        row.values.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view cell = fields[i];
            if (columns[i] == kName) {
                row.name = cell;
            } else if (columns[i] == kLayer) {
                if (trimmed(cell).empty())
                    continue;
                row.layer = layerNumber(cell);
                if (!row.layer) {
                    error = rowError(row.number, kLayerColumn, shown(cell) + " is not a layer number");
                    return false;
                }
            } else if (columns[i] >= 0 && !keysOnly && !cell.empty()) {
                const PropertyRow &property = *propertyRow(PropertyIndex{columns[i]});
                auto value = readCell(property, std::string_view(cell), why);
                if (!value) {
                    error = rowError(row.number, property.name, why);
                    return false;
                }
                // Here `why` is empty for an ordinary value, or tells how the value lies outside
                // its range. readCell clears it at each call, so nothing carries over from the
                // cell before.
                row.values.push_back({&property, std::move(*value), why});
            }
        }
        if (!sink(row))
            return false;
    }
    // The loop also ends on an open quote, which only `error` shows. The reader has already
    // counted the broken record, so its row is the right one to name.
    if (!error.empty()) {
        error = rowError(reader.row(), "", error);
        return false;
    }
    return true;
}

// Follows the same contract as readCsv: one row used again and again, and a sink that can stop the
// reading. Rows are counted from 1 in the array, as there is no header. An unknown key is refused,
// so a misspelt one does not pass unnoticed.
bool readJsonTable(const Json &doc, bool keysOnly, const RowSink &sink, std::string &error) {
    const Json *rows = doc.is_array()                                 ? &doc
                       : doc.is_object() && doc.contains("skelegons") ? &doc["skelegons"]
                                                                      : nullptr;
    if (!rows || !rows->is_array()) {
        error = "the table has no \"skelegons\" array";
        return false;
    }
    TableRow row;
    std::string why;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Json &entry = (*rows)[i];
        row.number = int(i + 1);
        row.layer.reset();
        row.name.clear();
        row.values.clear();
        if (!entry.is_object()) {
            error = rowError(row.number, "", "a row is an object");
            return false;
        }
        for (const auto &[key, cell] : entry.items()) {
            if (key == "layer") {
                if (cell.is_null())
                    continue;
                // The type is tested first because get would throw on a text or an object. An
                // unsigned number too large for long long turns negative in the conversion and is
                // refused with the other negatives.
                if (!cell.is_number_integer() || cell.get<long long>() < 0 ||
                    cell.get<long long>() > 0xFFFF) {
                    error = rowError(row.number, "layer", cell.dump() + " is not a layer number");
                    return false;
                }
                row.layer = cell.get<int>();
            } else if (key == "name") {
                if (!cell.is_string()) {
                    error = rowError(row.number, "name", "a skelegon's name is a text");
                    return false;
                }
                row.name = cell.get<std::string>();
            } else if (key == "settings") {
                if (!cell.is_object()) {
                    error = rowError(row.number, "settings", "the settings are an object");
                    return false;
                }
                for (const auto &[name, value] : cell.items()) {
                    const PropertyRow *property = propertyNamed(name);
                    if (!property) {
                        error = rowError(row.number, shown(name), "no such property (skelhost properties)");
                        return false;
                    }
                    // The name is looked up before this test, so an unknown property is refused
                    // even when only keys are read. A null leaves the setting alone, as an empty
                    // CSV cell does.
                    if (keysOnly || value.is_null())
                        continue;
                    auto read = readCell(*property, value, why);
                    if (!read) {
                        error = rowError(row.number, property->name, why);
                        return false;
                    }
                    row.values.push_back({property, std::move(*read), why});
                }
            } else if (key != "layerName" && key != "polygon") {
                error = rowError(row.number, shown(key),
                                 "no such column: a row has layer, layerName, name, polygon and settings");
                return false;
            }
        }
        // Tested with contains because an empty name is allowed, and row.name alone could not tell
        // it from an absent one.
        if (!entry.contains("name")) {
            error = rowError(row.number, "", "the row has no name");
            return false;
        }
        if (!sink(row))
            return false;
    }
    return true;
}

} // namespace skelhost::settings
