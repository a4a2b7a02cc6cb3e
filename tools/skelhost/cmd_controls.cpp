// skelhost controls: the property editor's 192 control positions, their kind, property and labels.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/subcommand.h"

namespace {

// Registers a subcommand at start-up through a namespace-scope object. Its setup function declares
// the one flag and returns a job, which walks the control positions in a single loop. Text rows
// are printed during the loop, while JSON entries collect in an array and go out as one document
// after it.
skelhost::Registration
    registration("controls",
                 "list the property editor's 192 control positions: kind, property, labels (the plugin's own "
                 "table, not through the module)",
                 [](CLI::App &command) -> skelhost::Job {
                     // The setup function returns before the job runs, and the parser writes the
                     // flag through a reference. The shared pointer copied into the job keeps that
                     // bool alive until it is read.
                     auto json = std::make_shared<bool>(false);
                     command.add_flag("--json", *json, "print the positions as JSON");
                     return [json] {
                         // Both label tables are indexed by position number, so each needs an
                         // entry for every position that controlPositions() yields.
                         const char *const *en = localeLabels(Locale::English).controls;
                         const char *const *ja = localeLabels(Locale::Japanese).controls;
                         nlohmann::json controls = nlohmann::json::array();
                         if (!*json)
                             std::printf("%-8s %-6s %-8s %s\n", "position", "kind", "property", "labels");
                         // A control that stores no property gets null in JSON, while the text row
                         // prints the number of kNoProperty itself.
                         for (ControlPosition position : controlPositions()) {
                             const char *kind = propertyKindName(controlKind(position));
                             if (*json)
                                 controls.push_back(
                                     {{"position", toInt(position)},
                                      {"kind", kind},
                                      {"property", propertyOfControl(position) == kNoProperty
                                                       ? nlohmann::json(nullptr)
                                                       : nlohmann::json(toInt(propertyOfControl(position)))},
                                      {"labelEn", en[toInt(position)]},
                                      {"labelJa", ja[toInt(position)]}});
                             else
                                 std::printf("%8d %-6s %8d %s %s\n", toInt(position), kind,
                                             toInt(propertyOfControl(position)),
                                             skelhost::quoted(en[toInt(position)]).c_str(),
                                             skelhost::quoted(ja[toInt(position)]).c_str());
                         }
                         if (*json) {
                             // No object file is read here, so the document is begun with nullopt
                             // where other subcommands pass a file name.
                             skelhost::JsonWriter out;
                             skelhost::beginDocument(out, std::nullopt);
                             out.member("controls", controls);
                             out.finish();
                         }
                         return int{skelhost::kOk};
                     };
                 });

} // namespace
