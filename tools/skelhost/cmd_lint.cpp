// skelhost lint: the faults in object files' stored skelegon settings that the bone builder
// would meet in Layout, one a line or as JSON, before a rigger or a pipeline meets them there.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "sim/escape.h"
#include "tools/lint/rig_lint.h"
#include "tools/skelhost/subcommand.h"

namespace {

struct Options {
    std::vector<std::string> files, rules, sceneItems;
    bool json = false, warningsAsErrors = false, list = false;
};

std::string field(const std::string &text) { return text.empty() ? "-" : sim::escaped(text); }

int run(const Options &o) {
    if (o.list) {
        for (const lint::RuleInfo &rule : lint::rules())
            std::printf("%-19s %-7s %s\n", rule.id, lint::severityName(rule.severity), rule.summary);
        return skelhost::kOk;
    }
    if (o.files.empty()) {
        std::fprintf(stderr, "skelhost: lint needs an object file\n");
        return skelhost::kUsage;
    }
    lint::Options options;
    options.sceneItems = o.sceneItems;
    for (const std::string &id : o.rules) {
        if (!lint::findRule(id)) {
            std::fprintf(stderr, "skelhost: no lint rule '%s' (--list-rules lists them)\n",
                         sim::escaped(id).c_str());
            return skelhost::kUsage;
        }
        options.only.insert(id);
    }
    nlohmann::json out = nlohmann::json::array();
    std::size_t errors = 0, warnings = 0, unreadable = 0;
    for (const std::string &file : o.files) {
        std::vector<lint::Finding> findings;
        std::string why;
        if (!lint::lintFile(file, options, findings, why)) {
            std::fprintf(stderr, "skelhost: cannot lint '%s': %s\n", sim::escaped(file).c_str(), why.c_str());
            ++unreadable;
            continue;
        }
        for (const lint::Finding &f : findings) {
            const bool error = f.severity == lint::Severity::Error;
            ++(error ? errors : warnings);
            if (o.json) {
                out.push_back({{"file", file},
                               {"layer", f.layer},
                               {"layerIndex", f.layerIndex},
                               {"skelegon", f.skelegon},
                               {"index", f.index},
                               {"severity", lint::severityName(f.severity)},
                               {"rule", f.rule},
                               {"message", f.message}});
                continue;
            }
            std::printf("%s: %s: %s: %s %s: %s\n", sim::escaped(file).c_str(), field(f.layer).c_str(),
                        field(f.skelegon).c_str(), lint::severityName(f.severity), f.rule,
                        sim::escaped(f.message).c_str());
        }
    }
    if (o.json)
        std::printf("%s\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    else if (!unreadable) // a count would pass a file that was never read for clean
        std::printf("%zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                    warnings == 1 ? "" : "s");
    if (unreadable)
        return skelhost::kFailed;
    return errors || (o.warningsAsErrors && warnings) ? skelhost::kFailed : skelhost::kOk;
}

skelhost::Registration registration(
    "lint", "find the faults of rigs' stored skelegon settings that the bone builder would meet in Layout",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        command.add_option("object", o->files, "object files (.lwo)");
        command.add_flag("--json", o->json, "print the findings as a JSON list");
        command.add_flag("--warnings-as-errors", o->warningsAsErrors, "exit 1 on warnings too");
        // One value each time, so that the files may follow.
        command.add_option("--rule", o->rules, "run this rule only (repeatable)")->allow_extra_args(false);
        command
            .add_option("--scene-item", o->sceneItems,
                        "an item the scene holds besides the file's own (repeatable)")
            ->allow_extra_args(false);
        command.add_flag("--list-rules", o->list, "list the rules and their severities");
        return [o] { return run(*o); };
    });

} // namespace
