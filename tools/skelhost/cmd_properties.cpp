// skelhost properties: the 187 property slots of the skelegon catalogue, in index order.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/subcommand.h"

namespace {

// Both outputs are built from this object, so the table and the JSON agree on a slot. A slot
// without a catalogue row still gives one: name, control and choices are null, both labels are
// empty and the kind is that of PropertyKind::None. Plain nlohmann::json sorts its keys, so the
// order written here is not kept.
nlohmann::json slotJson(PropertyIndex index) {
    const PropertyRow *row = propertyRow(index);
    const ControlPosition control = row ? row->control : kNoControl;
    return {
        {"index", toInt(index)},
        {"name", row ? nlohmann::json(row->name) : nlohmann::json(nullptr)},
        {"kind", propertyKindName(row ? row->kind : PropertyKind::None)},
        {"tag", propertyTagCode(index)},
        // Named as inspect and read name a tag's type: "BONE", or "sg1" and the slot's index.
        {"tagType", skelhost::tagFields(propertyTagCode(index))["type"]},
        // Typed by the kind, as inspect types a stored value; the text an absent tag stands for
        // beside it.
        {"default", skelhost::typedPropertyValue(index, propertyDefault(index))},
        {"defaultText", propertyDefault(index)},
        {"control", control == kNoControl ? nlohmann::json(nullptr) : nlohmann::json(toInt(control))},
        {"labelEn", row ? row->labelEn : ""},
        {"labelJa", row ? row->labelJa : ""},
        {"choices", row && row->choices != kNoChoiceList ? nlohmann::json(choiceListName(row->choices))
                                                         : nlohmann::json(nullptr)},
    };
}

void printText() {
    // The widths repeat those of the row format below; a column changed in one must be changed in
    // the other.
    std::printf("%-5s %-9s %-6s %-7s %-12s %-29s %-19s %s\n", "index", "tag", "kind", "control", "default",
                "name", "choices", "labels");
    // A string is taken with get because dump() would put JSON quotes around it; a control number
    // such as 12 becomes "12".
    const auto orDash = [](const nlohmann::json &value) {
        return value.is_null()     ? std::string("-")
               : value.is_string() ? value.get<std::string>()
                                   : value.dump();
    };
    for (PropertyIndex index : propertyIndices()) {
        const nlohmann::json slot = slotJson(index);
        // snprintf cuts the fixed columns at 511 characters; the labels are added to a std::string
        // afterwards, so this buffer does not limit them.
        char line[512];
        std::snprintf(line, sizeof line, "%5d %-9s %-6s %7s %-12s %-29s %-19s", toInt(index),
                      skelhost::tagText(propertyTagCode(index)).c_str(),
                      slot["kind"].get<std::string>().c_str(), orDash(slot["control"]).c_str(),
                      skelhost::quoted(slot["defaultText"]).c_str(), orDash(slot["name"]).c_str(),
                      orDash(slot["choices"]).c_str());
        // Without a control the row ends in the padding of the choices column, which is trimmed.
        // The index is at the start of the line, so a character other than a space is found.
        std::string text = line;
        if (slot["control"].is_null())
            text.erase(text.find_last_not_of(' ') + 1);
        else
            text += " " + skelhost::quoted(slot["labelEn"]) + " " + skelhost::quoted(slot["labelJa"]);
        std::printf("%s\n", text.c_str());
    }
}

skelhost::Registration registration(
    "properties",
    "list the 187 skelegon property slots: tag, kind, default, control, labels (the plugin's own "
    "table, not through the module)",
    [](CLI::App &command) -> skelhost::Job {
        // The flag is stored when the command line is parsed, after this function has returned;
        // the job's copy of the pointer keeps it alive.
        auto json = std::make_shared<bool>(false);
        command.add_flag("--json", *json, "print the slots as JSON");
        return [json] {
            if (!*json) {
                printText();
                return int{skelhost::kOk};
            }
            skelhost::JsonWriter out;
            skelhost::beginDocument(out, std::nullopt);
            out.key("properties").beginArray();
            for (PropertyIndex index : propertyIndices())
                out.value(slotJson(index));
            out.finish();
            return int{skelhost::kOk};
        };
    });

} // namespace
