/*
 * Moves skelegon settings between an object's tags and tables: the exports write a row per
 * skelegon, planApply works out which stored values a table would change, writeChanges carries
 * that plan out, and diff compares two objects. All of them meet in Value, made from a tag's text,
 * a CSV cell or a JSON value, and compared by sameValue. planApply leaves the object as it is, so
 * a refused table changes nothing. writeChanges finds its targets by polygon position and so needs
 * the object the plan was made from, with its polygons unmoved.
 */
#include "tools/skelhost/settings_table.h"

#include "tools/skelhost/settings_rows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "tools/skelhost/catalogue_text.h"

namespace skelhost::settings {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

bool isChoice(const PropertyRow &row) {
    return row.kind == PropertyKind::Int && row.choices != kNoChoiceList;
}

// The entries of a choice list, without its ending empty one.
int choiceEntries(const PropertyRow &row) { return choiceCount(row.choices) - 1; }
// Null means that the number has no entry. Callers rely on this for a damaged object, whose stored
// number may lie outside the list.
const char *choiceText(const PropertyRow &row, long long value) {
    return value >= 0 && value < choiceEntries(row)
               ? localeLabels(Locale::English).choices[row.choices][value]
               : nullptr;
}

// The integer range of an Int property's values.
std::pair<long long, long long> intRange(const PropertyRow &row) {
    // A list with three entries before its ending one gives 0 to 2. The default is the 32-bit
    // range because storedForm narrows the integer to int.
    switch (row.domain) {
    case ValueDomain::Popup: return {0, choiceEntries(row) - 1};
    case ValueDomain::OnOff: return {0, 1};
    case ValueDomain::Slider: return {0, 100};
    default: return {INT32_MIN, INT32_MAX};
    }
}

// Fills only the member that belongs to the row's kind, so a Value means something only together
// with its row. The text comes as a C string and ends at its first NUL, which is why readCell
// refuses a text that holds one.
Value valueOfText(const PropertyRow &row, const char *text) {
    Value value;
    switch (row.kind) {
    case PropertyKind::Int: value.integer = propertyInt(text); break;
    case PropertyKind::Float: value.number = propertyFloat(text); break;
    case PropertyKind::Colour: value.integer = propertyColour(text); break;
    case PropertyKind::Text: value.text = text; break;
    case PropertyKind::None: break;
    }
    return value;
}

std::string shortestNumber(double number) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return std::string(text, end);
}

// An integer outside the range still comes back as a value, with `why` filled: on a slider, 120
// gives "120 is outside (0 to 100)". The caller decides whether that is a refusal. `why` is not
// cleared here, so it must be empty on entry.
std::optional<Value> checkedInteger(const PropertyRow &row, long long integer, std::string_view cell,
                                    std::string &why) {
    const auto [low, high] = intRange(row);
    if (integer < low || integer > high)
        why = std::string(cell) + " is outside " +
              (isChoice(row) ? std::string(choiceListName(row.choices)) + " " : std::string()) + "(" +
              std::to_string(low) + " to " + std::to_string(high) + ")";
    Value value;
    value.integer = integer;
    return value;
}

// A choice by its number, its English text, or both as cellText writes them.
std::optional<Value> readChoice(const PropertyRow &row, std::string_view cell, std::string &why) {
    // A bare number is tried first, so it counts as the entry's number even if some entry's text
    // looks the same.
    if (const auto number = wholeInteger(cell))
        return checkedInteger(row, *number, cell, why);
    std::string_view text = cell;
    std::optional<long long> number;
    // For a cell such as Name (2) the text becomes Name and the number 2. The search runs from the
    // end, so a text with brackets of its own keeps them, and when the brackets hold no number the
    // whole cell stays the text.
    if (const auto open = cell.rfind(" ("); open != std::string_view::npos && cell.back() == ')') {
        number = wholeInteger(cell.substr(open + 2, cell.size() - open - 3));
        if (number)
            text = cell.substr(0, open);
    }
    for (int i = 0; i < choiceEntries(row); ++i) {
        if (text != choiceText(row, i))
            continue;
        // When the two halves disagree the cell is refused, since nothing tells which half was
        // meant.
        if (number && *number != i) {
            why = shown(cell) + ": " + shown(text) + " is " + std::to_string(i) + " in " +
                  choiceListName(row.choices);
            return std::nullopt;
        }
        return checkedInteger(row, i, cell, why);
    }
    why = shown(cell) + " is no entry of " + choiceListName(row.choices) + " (its English text or number)";
    return std::nullopt;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<long long> wholeInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    // from_chars takes no leading '+', hence the step above. It also stops quietly at the first
    // character that does not fit, so the end is compared too: 12x is refused, and so is a number
    // too large for long long.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string shown(std::string_view text) { return skelhost::quoted(std::string(text)); }

// ---- Skelegons and their stored settings -----------------------------------------------------

std::vector<Skelegon> skelegonsOf(const sim::Object &object) {
    std::vector<Skelegon> found;
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const sim::Polygon &p = object.polygons[i];
        // Skipped polygons still count in `i`, so a skelegon's position is the one the object uses
        // for its tags, not its place in this list.
        if (p.type != sim::kBone || (p.flags & sim::kDeleted))
            continue;
        const std::string *name = object.tag(i, kBoneTag);
        found.push_back({i, p.layer, name ? std::string_view(*name) : std::string_view()});
    }
    return found;
}

// Built once, and it fixes the order of the columns in both exports. The skelegon's name is left
// out because it keys a row and is not a setting. The row pointers are kept for the whole run, so
// the table behind propertyRows must stay in place.
const std::vector<const PropertyRow *> &propertyColumns() {
    static const std::vector<const PropertyRow *> columns = [] {
        std::vector<const PropertyRow *> out;
        std::size_t count = 0;
        const PropertyRow *rows = propertyRows(count);
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i].index != prop::SkelegonName)
                out.push_back(&rows[i]);
        return out;
    }();
    return columns;
}

// Searches the same columns, so the property that holds the name is not found here and cannot be
// given as a setting. Upper and lower case count as different.
const PropertyRow *propertyNamed(std::string_view name) {
    static const std::unordered_map<std::string_view, const PropertyRow *> byName = [] {
        std::unordered_map<std::string_view, const PropertyRow *> out;
        for (const PropertyRow *row : propertyColumns())
            out[row->name] = row;
        return out;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

// Collects the polygon's tag texts in one walk of its tag list, so that value() need not search
// again. It keeps pointers into the object's texts: an instance must not be used after the
// object's tags change.
StoredSettings::StoredSettings(const sim::Object &object, std::size_t polygon) {
    // Newest first: the first entry of a type is the tag.
    for (std::uint32_t e = object.polygons[polygon].tags; e != sim::Polygon::kNoTag;
         e = object.tagEntries[e].next) {
        const auto &entry = object.tagEntries[e];
        const std::string *text = &object.tagTexts[entry.text];
        // For a plain tag the upper 24 bits must equal the base and the low byte is the property's
        // slot. A slot beyond the known properties is ignored, which keeps the index inside
        // plain_.
        const std::uint32_t slot = entry.type & 0xFF;
        const std::string **to = (entry.type & 0xFFFFFF00u) == kPlainTagBase
                                     ? (slot < std::uint32_t(kPropertyCount) ? &plain_[slot] : nullptr)
                                 : entry.type == kBoneTag      ? &bone_
                                 : entry.type == kWeightMapTag ? &weightMap_
                                 : entry.type == kColourTag    ? &colour_
                                                               : nullptr;
        // Only the first entry found is kept. Letting later ones overwrite it would bring back
        // older texts.
        if (to && !*to)
            *to = text;
    }
}

Value StoredSettings::value(const PropertyRow &row) const {
    const PropertyTagCode code = propertyTagCode(row.index);
    // Three kinds of tag have members of their own, and all other codes find their slot in the low
    // byte. The bone colour is worked out from two texts, its own tag and the plain one.
    const std::string *stored = code == kBoneTag        ? bone_
                                : code == kWeightMapTag ? weightMap_
                                : code == kColourTag ? boneColourText(colour_, plain_[toInt(prop::BoneColor)])
                                                     : plain_[code & 0xFF];
    // The test below compares addresses, not characters. A stored text that merely equals the
    // default is parsed in the ordinary way and gives the same value, so a miss costs time and
    // nothing else.
    const char *text = propertyTextOrDefault(row.index, stored);
    // Most settings are at their defaults: read once.
    return text == propertyDefault(row.index) ? defaultValue(row) : valueOfText(row, text);
}

// Indexed by property number, not by column. The slot of the skelegon's name is left unfilled, so
// this must not be asked for that row.
const Value &defaultValue(const PropertyRow &row) {
    static const std::vector<Value> defaults = [] {
        std::vector<Value> out(kPropertyCount);
        for (const PropertyRow *r : propertyColumns())
            out[toInt(r->index)] = valueOfText(*r, propertyDefault(r->index));
        return out;
    }();
    return defaults[toInt(row.index)];
}

// Compares only the member that the row's kind uses. Two NaNs count as the same here, though ==
// says otherwise. Without that, a damaged number would show up as a change or a difference even
// against itself.
bool sameValue(const PropertyRow &row, const Value &a, const Value &b) {
    switch (row.kind) {
    case PropertyKind::Float: return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    case PropertyKind::Text: return a.text == b.text;
    default: return a.integer == b.integer;
    }
}

// A choice reads as text and number together, the form readChoice takes back. A number without an
// entry is written bare, so a damaged value still survives the export.
std::string cellText(const PropertyRow &row, const Value &value) {
    switch (row.kind) {
    case PropertyKind::Int:
        if (isChoice(row))
            if (const char *text = choiceText(row, value.integer))
                return std::string(text) + " (" + std::to_string(value.integer) + ")";
        return std::to_string(value.integer);
    case PropertyKind::Float: return shortestNumber(value.number);
    case PropertyKind::Colour: return colourName(int(value.integer));
    case PropertyKind::Text: return value.text;
    case PropertyKind::None: break;
    }
    return {};
}

OrderedJson cellJson(const PropertyRow &row, const Value &value) {
    switch (row.kind) {
    case PropertyKind::Int:
        if (isChoice(row)) {
            const char *text = choiceText(row, value.integer);
            // The text is null when the number has no entry. readCell accepts exactly that pair
            // when the table comes back.
            return {{"number", value.integer}, {"text", text ? OrderedJson(text) : OrderedJson(nullptr)}};
        }
        // On/off as a boolean, as every JSON output types it.
        if (row.domain == ValueDomain::OnOff && (value.integer == 0 || value.integer == 1))
            return value.integer == 1;
        return value.integer;
    case PropertyKind::Float:
        // JSON has no way to write NaN or infinity. The null written instead is skipped by
        // readJsonTable, so applying the export leaves such a setting alone.
        return std::isfinite(value.number) ? OrderedJson(value.number) : OrderedJson(nullptr);
    case PropertyKind::Colour: return colourName(int(value.integer));
    case PropertyKind::Text: return value.text;
    case PropertyKind::None: break;
    }
    return nullptr;
}

// Has three outcomes: a value with `why` empty, a value with `why` telling how it lies outside its
// range, and no value with the reason for the refusal. A caller must look at both. Text is handled
// before the trimming, so its outer blanks are kept.
std::optional<Value> readCell(const PropertyRow &row, std::string_view cell, std::string &why) {
    why.clear();
    if (row.kind == PropertyKind::Text) {
        if (cell.find('\0') != std::string_view::npos) {
            why = shown(cell) + " holds a NUL byte, which no tag can";
            return std::nullopt;
        }
        Value value;
        value.text = std::string(cell);
        return value;
    }
    cell = trimmed(cell);
    switch (row.kind) {
    case PropertyKind::Int:
        if (isChoice(row))
            return readChoice(row, cell, why);
        if (const auto number = wholeInteger(cell))
            return checkedInteger(row, *number, cell, why);
        why = shown(cell) + " is not a whole number";
        return std::nullopt;
    case PropertyKind::Float: {
        // strtod needs an ending NUL, which a view does not promise, hence the copy. The end must
        // be reached, so 1.5m is refused.
        const std::string text(cell);
        char *end = nullptr;
        const double number = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) {
            why = shown(cell) + " is not a number";
            return std::nullopt;
        }
        // Infinity and NaN come back as values with a reason, not as refusals, so that a skelegon
        // which already holds one can be given it again without an error.
        if (!std::isfinite(number))
            why = shown(cell) + " is not a finite number";
        Value value;
        value.number = number;
        return value;
    }
    case PropertyKind::Colour:
        // The name must match exactly, upper and lower case included, and its position becomes the
        // value.
        for (int i = 0; i < lw::colourCount; ++i)
            if (cell == colourName(i)) {
                Value value;
                value.integer = i;
                return value;
            }
        why = shown(cell) + " is not a colour name (Black, DkBlu, DkGrn, DkCyn, DkRed, Purple, Brown, Gray, "
                            "Blue, Green, Cyan, Red, Magen, Orang, White, Modeler)";
        return std::nullopt;
    default: break;
    }
    why = "no value can be stored";
    return std::nullopt;
}

// Reads a JSON value by its type, with the same three outcomes as the CSV form. A string goes
// through the CSV rules, so "50" is as good as 50 for a number.
std::optional<Value> readCell(const PropertyRow &row, const Json &cell, std::string &why) {
    why.clear();
    if (cell.is_string())
        return readCell(row, std::string_view(cell.get_ref<const std::string &>()), why);
    // The text for messages. Bytes that are not UTF-8 are replaced, because dump would otherwise
    // throw on them.
    const std::string text = cell.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (cell.is_boolean() && row.domain == ValueDomain::OnOff) {
        Value value;
        value.integer = cell.get<bool>() ? 1 : 0;
        return value;
    }
    if (cell.is_number() && row.kind == PropertyKind::Float) {
        Value value;
        value.number = cell.get<double>();
        if (!std::isfinite(value.number))
            why = text + " is not a finite number";
        return value;
    }
    if (cell.is_number() && row.kind == PropertyKind::Int) {
        const double number = cell.get<double>();
        // A number written with a fraction part is taken when it is whole: 3.0 counts as 3, 3.5 is
        // refused. The size limit keeps the cast to long long below within what that type can
        // hold.
        if (cell.is_number_float() && (number != std::floor(number) || std::fabs(number) > 1e15)) {
            why = text + " is not a whole number";
            return std::nullopt;
        }
        // An unsigned number beyond the signed range is held at INT64_MAX. It then fails the range
        // check as too large, where a plain conversion would turn it negative.
        const long long integer =
            cell.is_number_unsigned()
                ? (cell.get<std::uint64_t>() > INT64_MAX ? INT64_MAX : cell.get<long long>())
            : cell.is_number_integer() ? cell.get<long long>()
                                       : static_cast<long long>(number);
        return checkedInteger(row, integer, text, why);
    }
    if (cell.is_object() && isChoice(row) && cell.contains("number")) {
        for (const auto &[key, ignored] : cell.items())
            if (key != "number" && key != "text") {
                why = text + " has a field " + shown(key) + "; a choice has \"number\" and \"text\"";
                return std::nullopt;
            }
        // The number alone decides the value. `why` may come back filled beside a value here, and
        // it is passed on with that value.
        auto value = readCell(row, cell["number"], why);
        if (!value)
            return std::nullopt;
        const Json &named = cell.contains("text") ? cell["text"] : Json(nullptr);
        const char *entry = choiceText(row, value->integer);
        // A text is optional, but one that is given must be the entry's own. For a number outside
        // the list there is no entry, so only a null or absent text passes.
        if (!named.is_null() &&
            !(named.is_string() && entry && named.get_ref<const std::string &>() == entry)) {
            why = text + ": the text is not that of entry " + std::to_string(value->integer) + " of " +
                  choiceListName(row.choices);
            return std::nullopt;
        }
        return value;
    }
    why = text + " is not " +
          (row.kind == PropertyKind::Text     ? "a text"
           : row.kind == PropertyKind::Colour ? "a colour name"
           : row.kind == PropertyKind::Float  ? "a number"
           : isChoice(row) ? "a choice (its number, English text or {\"number\", \"text\"})"
                           : "a whole number");
    return std::nullopt;
}

// ---- Globs ---------------------------------------------------------------------------------

bool globMatch(std::string_view glob, std::string_view name) {
    // Walks both texts once and remembers only the last star. For a*bc against abbc, the star
    // first takes nothing, b matches, c fails on the second b. The star then takes one character,
    // and bc matches the rest. Going back to an earlier star could not help, since the later one
    // can take up whatever the earlier would.
    std::size_t g = 0, n = 0, starG = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (g < glob.size()) {
            const char c = glob[g];
            if (c == '*') {
                starG = ++g;
                starN = n;
                continue;
            }
            if (c == '?') {
                // One character: a UTF-8 sequence whole.
                ++g;
                ++n;
                while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
                    ++n;
                continue;
            }
            // A backslash at the very end has nothing to escape and stands for itself. literalOf
            // follows the same rule and must change along with this one.
            const bool escaped = c == '\\' && g + 1 < glob.size();
            if ((escaped ? glob[g + 1] : c) == name[n]) {
                g += escaped ? 2 : 1;
                ++n;
                continue;
            }
        }
        if (starG == std::string_view::npos)
            return false;
        // The pattern goes back to just after the star, which now takes one byte more of the name.
        g = starG;
        n = ++starN;
    }
    // Stars left over match nothing, so they do not spoil a match. An empty glob matches only an
    // empty name.
    while (g < glob.size() && glob[g] == '*')
        ++g;
    return g == glob.size();
}

// Arm*1 becomes Arm\*1, so that a name written by an export matches only itself when the table is
// applied.
std::string globLiteral(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == '*' || c == '?' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

// The name a glob stands for when it has no wildcard.
std::optional<std::string> literalOf(std::string_view glob) {
    // Undoes globLiteral: Arm\*1 gives Arm*1, while Arm*1 gives none. planApply uses the result
    // for a direct lookup in place of a scan.
    std::string out;
    for (std::size_t i = 0; i < glob.size(); ++i) {
        if (glob[i] == '*' || glob[i] == '?')
            return std::nullopt;
        if (glob[i] == '\\' && i + 1 < glob.size())
            ++i;
        out += glob[i];
    }
    return out;
}

std::string layerName(const sim::Object &object, int number) {
    const sim::Layer *layer = object.layer(number);
    return layer ? layer->name : std::string();
}

// ---- CSV -----------------------------------------------------------------------------------

void appendField(std::string &out, std::string_view field) {
    // A field without any of these characters goes out as it is. Otherwise it is quoted and its
    // quote marks are doubled, which CsvReader turns back.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The NUL keeps name and number apart. Without it, Arm1 on layer 2 and Arm on layer 12 would both
// be Arm12. Only digits follow the last NUL, so two different pairs cannot share a key.
std::string skelegonKey(int layer, std::string_view name) {
    std::string key(name);
    key += '\0';
    key += std::to_string(layer);
    return key;
}

} // namespace

// ---- Export ---------------------------------------------------------------------------------

namespace {

// A skelegon must be on the chosen layer, if one is set, and match at least one of the globs, if
// there are some. The order of the polygons is kept, and pairing rows with skelegons of equal name
// depends on it.
std::vector<Skelegon> exported(const sim::Object &object, const ExportOptions &options) {
    std::vector<Skelegon> out;
    for (const Skelegon &s : skelegonsOf(object)) {
        if (options.layer && s.layer != *options.layer)
            continue;
        if (!options.select.empty() &&
            std::none_of(options.select.begin(), options.select.end(),
                         [&](const std::string &glob) { return globMatch(glob, s.name); }))
            continue;
        out.push_back(s);
    }
    return out;
}

// The columns that hold a value other than the default in some skelegon (all with `all`).
std::vector<bool> usedColumns(const sim::Object &object, const std::vector<Skelegon> &skelegons, bool all) {
    // The flags stand in the order of propertyColumns, and exportCsv reads them by the same
    // positions.
    const auto &columns = propertyColumns();
    std::vector<bool> used(columns.size(), all);
    if (all)
        return used;
    for (const Skelegon &s : skelegons) {
        const StoredSettings stored(object, s.polygon);
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!used[c] && !sameValue(*columns[c], stored.value(*columns[c]), defaultValue(*columns[c])))
                used[c] = true;
    }
    return used;
}

} // namespace

std::string exportCsv(const sim::Object &object, const ExportOptions &options) {
    const std::vector<Skelegon> skelegons = exported(object, options);
    const auto &columns = propertyColumns();
    const std::vector<bool> used = usedColumns(object, skelegons, options.all);
    std::string out =
        std::string(kLayerColumn) + "," + kLayerNameColumn + "," + kNameColumn + "," + kPolygonColumn;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (used[c])
            out += std::string(",") + columns[c]->name;
    out += "\r\n";
    for (const Skelegon &s : skelegons) {
        const StoredSettings stored(object, s.polygon);
        out += std::to_string(s.layer);
        out += ',';
        appendField(out, layerName(object, s.layer));
        out += ',';
        // The name goes out as a glob, since that is how the column is read. The polygon number
        // that follows is for the reader's eye: readCsv ignores it.
        appendField(out, globLiteral(s.name));
        out += ',';
        out += std::to_string(s.polygon);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!used[c])
                continue;
            // The comma is written even when the cell stays empty, or the later cells would slide
            // under the wrong headings.
            out += ',';
            const Value value = stored.value(*columns[c]);
            // A column appears as soon as one skelegon needs it, and the others, at their
            // defaults, get an empty cell. When the table is applied, such a cell changes nothing;
            // it does not reset the setting to its default.
            if (options.all || !sameValue(*columns[c], value, defaultValue(*columns[c])))
                appendField(out, cellText(*columns[c], value));
        }
        out += "\r\n";
    }
    return out;
}

void exportJson(const sim::Object &object, const ExportOptions &options,
                const std::function<void(const OrderedJson &)> &row) {
    // Each row is handed over as soon as it is built, so the document never has to be held whole.
    // There are no shared columns here, and each row lists only its own settings.
    for (const Skelegon &s : exported(object, options)) {
        const StoredSettings stored(object, s.polygon);
        OrderedJson settings = OrderedJson::object();
        for (const PropertyRow *column : propertyColumns()) {
            const Value value = stored.value(*column);
            if (options.all || !sameValue(*column, value, defaultValue(*column)))
                settings[column->name] = cellJson(*column, value);
        }
        row({{"layer", s.layer},
             {"layerName", layerName(object, s.layer)},
             {"name", globLiteral(s.name)},
             {"polygon", s.polygon},
             {"settings", std::move(settings)}});
    }
}

namespace {

// A value's text as the generic writer forms it, before its default test.
std::string storedForm(const PropertyRow &row, const Value &value) {
    PropertyValue property;
    property.integer = int(value.integer);
    property.number = value.number;
    property.text = value.text;
    return formatPropertyValue(row.kind, property);
}

} // namespace

// ---- Apply ----------------------------------------------------------------------------------

ApplyResult planApply(const sim::Object &object, const std::string &table, bool json) {
    // Reads the table twice: first to count rows by layer and name, then to gather what each
    // skelegon is given. Only after both passes succeed is the list of changes filled, so a result
    // with an error holds none.
    ApplyResult result;
    result.skelegons = skelegonsOf(object);
    const std::vector<Skelegon> &skelegons = result.skelegons;
    // A JSON table is parsed once for both passes.
    Json doc;
    if (json) {
        doc = Json::parse(table, nullptr, false);
        if (doc.is_discarded()) {
            result.error = "the table is not JSON";
            return result;
        }
    }
    const auto read = [&](bool keysOnly, const RowSink &sink) {
        return json ? readJsonTable(doc, keysOnly, sink, result.error)
                    : readCsv(table, keysOnly, sink, result.error);
    };

    // Both maps list skelegons by position in ascending order, which is the order that the pairing
    // of rows relies on.
    std::unordered_map<std::string, std::vector<std::size_t>> byKey, byName;
    for (std::size_t i = 0; i < skelegons.size(); ++i) {
        byKey[skelegonKey(skelegons[i].layer, skelegons[i].name)].push_back(i);
        byName[std::string(skelegons[i].name)].push_back(i);
    }
    // Several rows for one name of one layer that has as many skelegons of that name (as an
    // export writes them) pair with them in order; otherwise a row gives all of them its values.
    std::unordered_map<std::string, std::size_t> rowsOfKey;
    // Only rows with a layer and a name without wildcards are counted, because only those can be
    // paired one to one.
    if (!read(true, [&](TableRow &row) {
            if (row.layer)
                if (const auto literal = literalOf(row.name))
                    ++rowsOfKey[skelegonKey(*row.layer, *literal)];
            return true;
        }))
        return result;

    // What the rows give: per skelegon the later values of its own properties, per layer those
    // of the object-level ones (which the editor writes to every skelegon of the layer).
    struct Given {
        PropertyIndex index;
        std::uint32_t value; // into `values`
    };
    // Each value is kept once and referred to by position, so a row that matches a thousand
    // skelegons does not store it a thousand times.
    std::vector<Value> values;
    std::vector<std::vector<Given>> given(skelegons.size());
    std::map<std::pair<int, PropertyIndex>, std::uint32_t> layerGiven;
    std::unordered_map<std::string, std::size_t> paired;
    std::vector<std::size_t> matched;
    std::string refused;
    const bool ok = read(false, [&](TableRow &row) {
        matched.clear();
        const auto literal = literalOf(row.name);
        if (literal && row.layer) {
            const std::string key = skelegonKey(*row.layer, *literal);
            const auto found = byKey.find(key);
            if (found != byKey.end()) {
                const std::size_t rows = rowsOfKey[key];
                // Three rows for three skelegons of the same name go to the first, second and
                // third. Two rows for three skelegons each go to all three, and the later row
                // wins. The counter cannot run past the list, as this pass sees the same rows as
                // the first.
                if (rows > 1 && rows == found->second.size())
                    matched.push_back(found->second[paired[key]++]);
                else
                    matched = found->second;
            }
        } else if (literal) {
            if (const auto found = byName.find(*literal); found != byName.end())
                matched = found->second;
        } else {
            for (std::size_t i = 0; i < skelegons.size(); ++i)
                if ((!row.layer || skelegons[i].layer == *row.layer) &&
                    globMatch(row.name, skelegons[i].name))
                    matched.push_back(i);
        }
        // A row that matches nothing refuses the whole table, even if it gives no values, so a
        // mistyped name does not pass unnoticed.
        if (matched.empty()) {
            result.error =
                rowError(row.number, "",
                         "no skelegon " +
                             std::string(row.layer ? "of layer " + std::to_string(*row.layer) + " " : "") +
                             (literal ? "is named " : "matches ") + shown(row.name));
            return false;
        }
        std::vector<std::uint32_t> kept(row.values.size(), ~0u);
        // Stores the row's value at its first use and returns the same position afterwards; ~0u
        // marks a value not yet stored.
        const auto keep = [&](std::size_t v) {
            if (kept[v] == ~0u) {
                kept[v] = std::uint32_t(values.size());
                values.push_back(row.values[v].value);
            }
            return kept[v];
        };
        for (const std::size_t s : matched) {
            const StoredSettings stored(object, skelegons[s].polygon);
            for (std::size_t v = 0; v < row.values.size(); ++v) {
                const PropertyRow &property = *row.values[v].row;
                const Value &value = row.values[v].value;
                // A value outside its list or range is refused where it would change a setting;
                // where a skelegon holds it already (a damaged object's export) it is no change.
                const auto changes = [&](const Value &from) {
                    if (sameValue(property, from, value))
                        return false;
                    if (!row.values[v].outside.empty() && refused.empty())
                        refused = rowError(row.number, property.name, row.values[v].outside);
                    return true;
                };
                if (isObjectLevelProperty(property.index)) {
                    const auto layer = layerGiven.find({skelegons[s].layer, property.index});
                    // An object-level setting has one value per layer, so it is compared with what
                    // an earlier row gave this layer, and with the skelegon's own value only when
                    // there was none.
                    if (changes(layer != layerGiven.end() ? values[layer->second] : stored.value(property)))
                        layerGiven[{skelegons[s].layer, property.index}] = keep(v);
                    continue;
                }
                auto &mine = given[s];
                const auto earlier = std::find_if(mine.begin(), mine.end(),
                                                  [&](const Given &g) { return g.index == property.index; });
                // A value equal to the stored one must still replace an earlier row's. With 10
                // stored, a row giving 20 and a later one giving 10, ignoring the second would
                // leave 20. The call to `changes` comes first because it also notes a value
                // outside its range.
                if (changes(stored.value(property)) || earlier != mine.end()) {
                    if (earlier != mine.end())
                        earlier->value = keep(v);
                    else
                        mine.push_back({property.index, keep(v)});
                }
            }
            if (!refused.empty()) {
                result.error = refused;
                return false;
            }
        }
        return true;
    });
    if (!ok)
        return result;

    // Regrouped by layer so that each skelegon of a layer, matched by a row or not, takes on the
    // layer's values below.
    std::map<int, std::vector<std::pair<PropertyIndex, std::uint32_t>>> byLayer;
    for (const auto &[key, value] : layerGiven)
        byLayer[key.first].emplace_back(key.second, value);
    for (std::size_t s = 0; s < skelegons.size(); ++s) {
        std::vector<Given> mine = given[s];
        if (const auto layer = byLayer.find(skelegons[s].layer); layer != byLayer.end())
            for (const auto &[index, value] : layer->second)
                mine.push_back({index, value});
        if (mine.empty())
            continue;
        // Puts a skelegon's changes in property order, whatever order the table's columns had. A
        // property occurs only once here, so the result does not depend on how the sort treats
        // equals.
        std::sort(mine.begin(), mine.end(), [](const Given &a, const Given &b) { return a.index < b.index; });
        const StoredSettings stored(object, skelegons[s].polygon);
        for (const Given &g : mine) {
            const PropertyRow &property = *propertyRow(g.index);
            Value from = stored.value(property);
            if (sameValue(property, from, values[g.value]))
                continue;
            // What the skelegon will hold: the value as its stored text reads back (a number
            // keeps six decimals).
            Value to = valueOfText(property, storedForm(property, values[g.value]).c_str());
            // Compared again after the round trip: with 0.123457 stored, a table value of
            // 0.1234571 differs at first but reads back as 0.123457, and no change is listed.
            if (!sameValue(property, from, to))
                result.changes.push_back({s, &property, std::move(from), std::move(to)});
        }
    }
    return result;
}

// Carries out the plan without checking it again. The polygon positions must still be valid, so
// nothing may add, remove or reorder polygons in between.
void writeChanges(sim::Object &object, const ApplyResult &plan) {
    const auto write = [&](std::size_t polygon, PropertyTagCode tag, const std::string &text) {
        // For some tags an empty text means that the tag is absent, so it is removed; for the
        // others the empty text is itself stored.
        if (text.empty() && lw::mod::poly::empty_removes(tag))
            object.removeTag(polygon, tag);
        else
            object.setTag(polygon, tag, text);
    };
    for (const Change &change : plan.changes) {
        const std::size_t polygon = plan.skelegons[change.skelegon].polygon;
        const PropertyIndex index = change.row->index;
        // The bone colour is read from two tags, so it is not written through the single-tag path:
        // boneColourWrites gives the tags and texts that go with the colour.
        if (index == prop::BoneColor) {
            for (const PropertyTagWrite &w : boneColourWrites(int(change.to.integer)))
                write(polygon, w.tag, w.text);
            continue;
        }
        write(polygon, propertyTagCode(index), storedPropertyText(index, storedForm(*change.row, change.to)));
    }
}

// ---- Diff -----------------------------------------------------------------------------------

DiffResult diff(const sim::Object &a, const sim::Object &b) {
    // Skelegons are paired by layer and name, and those that share both are paired in polygon
    // order. With three of one name in a and two in b, the third in a lands in onlyA. A renamed
    // skelegon, or one moved to another layer, shows up once in each of the two lists.
    DiffResult result;
    const std::vector<Skelegon> inA = skelegonsOf(a), inB = skelegonsOf(b);
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < inB.size(); ++i)
        byKey[skelegonKey(inB[i].layer, inB[i].name)].push_back(i);
    std::unordered_map<std::string, std::size_t> used;
    std::vector<bool> pairedB(inB.size(), false);
    for (const Skelegon &s : inA) {
        const std::string key = skelegonKey(s.layer, s.name);
        const auto found = byKey.find(key);
        // A reference into the map, so the step further down also moves the count on for the next
        // skelegon with this key.
        std::size_t &next = used[key];
        if (found == byKey.end() || next >= found->second.size()) {
            result.onlyA.push_back({s.layer, std::string(s.name), s.polygon});
            continue;
        }
        const Skelegon &t = inB[found->second[next++]];
        // The distance from the start of the list is the position of t, which the last loop uses
        // to find what b has left over.
        pairedB[&t - inB.data()] = true;
        const StoredSettings sa(a, s.polygon), sb(b, t.polygon);
        for (const PropertyRow *column : propertyColumns()) {
            Value va = sa.value(*column), vb = sb.value(*column);
            if (!sameValue(*column, va, vb))
                result.differences.push_back({s.layer, std::string(s.name), s.polygon, t.polygon, column,
                                              std::move(va), std::move(vb)});
        }
    }
    for (std::size_t i = 0; i < inB.size(); ++i)
        if (!pairedB[i])
            result.onlyB.push_back({inB[i].layer, std::string(inB[i].name), inB[i].polygon});
    return result;
}

} // namespace skelhost::settings
