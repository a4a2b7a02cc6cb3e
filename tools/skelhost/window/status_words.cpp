/*
 * Puts an event of the session into one line of words. An edit is told by its last change, as who,
 * what and the new value, with a count of the others; other events, and edits without changes,
 * give the last line ModelerScript makes of them, or nothing. The property's row, when there is
 * one, supplies the label and decides how the value is written.
 */
#include "tools/skelhost/window/status_words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "skelegon/catalogue.h"
#include "tools/skelhost/modeler_script.h"

namespace skelhost::window {

namespace {

// A stored number as the editor shows it: "50.000000" as "50", "0.250000" as "0.25".
std::string shortNumber(double v) {
    char buffer[32];
    // Six significant digits without trailing zeros; large values turn to exponents, 1234567 to
    // "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string valueWords(const PropertyRow *row, const std::string &text) {
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "12abc" is shown as it stands, as is any value without a
    // row.
    const bool number = !text.empty() && end && *end == '\0';
    if (!row || !number)
        return text;
    switch (row->domain) {
    case ValueDomain::OnOff: return v != 0 ? "on" : "off";
    // Already stored as a percentage, so only the sign is added. Angles are in radians: "1.570796"
    // reads as 90 degrees.
    case ValueDomain::Percent: return shortNumber(v) + " %";
    case ValueDomain::Angle: return shortNumber(v * 180.0 / M_PI) + "\xC2\xB0"; // degrees
    default: return shortNumber(v);
    }
}

} // namespace

std::string statusWords(const nlohmann::json &event) {
    if (event.value("kind", "") != "edit" || !event.contains("changes") || event["changes"].empty()) {
        const auto lines = ModelerScript::lines(event);
        return lines.empty() ? "" : lines.back();
    }
    const nlohmann::json &changes = event["changes"];
    const nlohmann::json &c = changes.back();
    // A const json is indexed here without a check, so each change must have the keys "name" and
    // "new", though they may hold null; "polygon" is needed only when there is no name.
    const std::string who = c["name"].is_string() && !c["name"].get<std::string>().empty()
                                ? c["name"].get<std::string>()
                                : "polygon " + std::to_string(c["polygon"].get<std::size_t>());
    const PropertyRow *row =
        c.contains("index") ? propertyRow(PropertyIndex{c["index"].get<int>()}) : nullptr;
    const std::string type = c.value("type", "");
    // Takes the first that exists: the row's English label, the change's own property name, then
    // words for its type.
    std::string what = row && row->labelEn && *row->labelEn ? row->labelEn
                       : c.contains("property")             ? c["property"].get<std::string>()
                       : type == "BONE"                     ? "name"
                       : type == "COLR"                     ? "colour"
                       : type == "BNWT"                     ? "weight map"
                                                            : type;
    // A new value that isn't a string, such as null, reads as "removed".
    const std::string value = c["new"].is_string() ? valueWords(row, c["new"].get<std::string>()) : "removed";
    std::string out = who + ": " + what + " " + value;
    if (changes.size() > 1)
        out += " (and " + std::to_string(changes.size() - 1) + " more)";
    return out;
}

} // namespace skelhost::window
