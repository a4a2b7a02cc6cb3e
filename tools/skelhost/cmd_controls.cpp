// skelhost controls: the property editor's 192 control positions, their kind, property and labels.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/subcommand.h"

namespace {

// Walks the control positions from 0 up to kControlCount and joins, for each, its kind and
// property with its English and Japanese labels. The label tables are indexed by the position
// itself, so both languages must keep the same order and have an entry for each position. Text
// rows are printed as the loop goes, while JSON entries are collected and printed once at the end
// as a single array.
skelhost::Registration
    registration("controls",
                 "list the property editor's 192 control positions: kind, property, labels (the plugin's own "
                 "table, not through the module)",
                 [](CLI::App &command) -> skelhost::Job {
                     // Held jointly by the parser and the job, since the flag is set only after
                     // this function has returned.
                     auto json = std::make_shared<bool>(false);
                     command.add_flag("--json", *json, "print a JSON array of the positions");
                     return [json] {
                         const char *const *en = localeLabels(Locale::English).controls;
                         const char *const *ja = localeLabels(Locale::Japanese).controls;
                         nlohmann::json controls = nlohmann::json::array();
                         // The heading belongs to the text form only; in JSON mode it would make
                         // the output unparseable.
                         if (!*json)
                             std::printf("%-8s %-6s %-8s %s\n", "position", "kind", "property", "labels");
                         for (ControlPosition position = 0; position < kControlCount; ++position) {
                             const char *kind = propertyKindName(controlKind(position));
                             if (*json)
                                 controls.push_back({{"position", position},
                                                     {"kind", kind},
                                                     {"property", propertyOfControl(position)},
                                                     {"label_en", en[position]},
                                                     {"label_ja", ja[position]}});
                             else
                                 std::printf("%8d %-6s %8d %s %s\n", position, kind,
                                             propertyOfControl(position),
                                             skelhost::quoted(en[position]).c_str(),
                                             skelhost::quoted(ja[position]).c_str());
                         }
                         // In text mode the array has stayed empty and the rows are already out,
                         // so nothing is left to print.
                         if (*json)
                             std::printf("%s\n", controls.dump(2).c_str());
                         return int{skelhost::kOk};
                     };
                 });

} // namespace
