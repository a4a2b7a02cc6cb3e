// skelhost settings: a rig's skelegon settings as a table a person can open in a spreadsheet
// and a pipeline can compare: export it, apply one to objects, compare two objects.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/lwo_file.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/settings_table.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"

namespace {

namespace settings = skelhost::settings;
using Json = nlohmann::ordered_json;

// Far beyond the table of any rig; a larger file is no table.
constexpr std::uint64_t kTableLimit = std::uint64_t{1} << 30;

// The keys after the opening ones: what the inputs were.
using Keys = std::vector<std::pair<std::string, Json>>;

// Starts a document and leaves it open: the caller adds its own members and arrays after these
// keys and calls finish().
void openDocument(skelhost::JsonWriter &out, const std::optional<std::string> &file, const Keys &keys) {
    skelhost::beginDocument(out, file);
    for (const auto &[name, value] : keys)
        out.member(name, value);
}

// A failure or a usage error: said on standard error, and with JSON output as the error
// document.
int fail(const std::string &message, bool json, const std::optional<std::string> &file = std::nullopt,
         int code = skelhost::kFailed) {
    // The code is handed back so that a caller can end with "return fail(...)". It is kFailed
    // unless the caller passes another, as the checks of the command line do with kUsage.
    if (json)
        skelhost::printJsonError(file, message);
    std::fprintf(stderr, "skelhost: %s\n", message.c_str());
    return code;
}

// An object file, or standard input for "-".
bool loadInput(const std::string &path, sim::Object &object, std::string &error) {
    skelhost::StandardInputFile input;
    const std::string file = input.take(path, error);
    // An empty name means that the input could not be taken; the load is then skipped and the
    // reason from take() stays in error. The input object has to live through both the load and
    // the call of shown().
    if (file.empty() || !sim::loadObject(file, object, error)) {
        error = input.shown(error);
        return false;
    }
    return true;
}

// A table's text, from a file or from standard input for "-".
bool readTable(const std::string &path, std::string &text, std::string &error) {
    if (skelhost::isStandardStream(path))
        return skelhost::readStandardInput(text, kTableLimit, error);
    // readFileWhole returns the reason for a failure and an empty string on success, the reverse
    // of the bool functions here, so its result is turned into a bool and a message.
    const std::string why = sim::readFileWhole(path, kTableLimit, text);
    if (!why.empty())
        error = "cannot read the table " + sim::escaped(path) + ": " + why;
    return why.empty();
}

// A value as the text output shows it: texts quoted, so that an empty one shows.
std::string shownValue(const PropertyRow &row, const settings::Value &value) {
    const std::string text = settings::cellText(row, value);
    return row.kind == PropertyKind::Text ? skelhost::quoted(text) : text;
}

std::string skelegonText(int layer, const std::string &name) {
    return "layer " + std::to_string(layer) + " " + skelhost::quoted(name);
}

// ---- export ----------------------------------------------------------------------------------

struct ExportJob {
    // The option's check lets only csv and json through, so runExport needs to test for json
    // alone.
    std::string object, format = "csv";
    settings::ExportOptions options;
    // Empty when --layer is not given, which also skips the test that the layer exists; 0 is a
    // layer number like the others.
    std::optional<int> layer;
};

// The loading and the layer test come before the document is opened, so that their error document
// is not printed into a half-written one. The format chosen for the rows also decides the form of
// these errors.
int runExport(const ExportJob &job) {
    const bool json = job.format == "json";
    sim::Object object;
    std::string error;
    if (!loadInput(job.object, object, error))
        return fail(error, json, job.object);
    // A layer the object has not would give an empty table, as a layer without skelegons does.
    if (job.layer && !object.layer(*job.layer)) {
        // For an object with layers 0 and 1 and --layer 5 the message ends in "has no layer 5 (its
        // layers: 0, 1)".
        std::string layers;
        for (const sim::Layer &layer : object.layers)
            layers += (layers.empty() ? "" : ", ") + std::to_string(layer.number);
        return fail(sim::escaped(job.object) + " has no layer " + std::to_string(*job.layer) +
                        " (its layers: " + (layers.empty() ? "none" : layers) + ")",
                    json, job.object);
    }
    settings::ExportOptions options = job.options;
    options.layer = job.layer;
    if (json) {
        skelhost::JsonWriter out;
        openDocument(out, job.object, {{"all", options.all}});
        out.key("skelegons").beginArray();
        // Each row goes to the writer as exportJson hands it over, with no list of rows built
        // here; the CSV below is made whole as one string first.
        settings::exportJson(object, options, [&](const Json &row) { out.value(row); });
        out.finish();
    } else {
        if (!skelhost::writeStandardOutput(settings::exportCsv(object, options), error))
            return fail(error, false);
    }
    return skelhost::kOk;
}

// ---- apply -----------------------------------------------------------------------------------

struct ApplyJob {
    // An empty format means that runApply tells it from the table's text. An empty save gets past
    // the first check only together with dryRun.
    std::string object, table, save, format;
    bool dryRun = false, json = false;
};

// The steps run from what can be refused cheaply to what cannot be undone: the options, the two
// inputs, the whole plan, the object's bytes in memory, and only then the output. A failure before
// that last step leaves the target as it was. The report comes after the save, so it tells of a
// save that succeeded.
int runApply(const ApplyJob &job) {
    // Both options together are accepted: --dry-run wins, and the file named by --save is not
    // written.
    if (job.save.empty() && !job.dryRun)
        return fail("settings apply needs --save OUT, or --dry-run", job.json, job.object, skelhost::kUsage);
    // Standard input can be read to its end only once, so the second reader would find nothing.
    if (job.object == "-" && job.table == "-")
        return fail("the object and the table cannot both come from standard input", job.json, job.object,
                    skelhost::kUsage);
    // Passes false for JSON although --json was given: standard output is meant for the object
    // here, so the error goes to standard error alone. The test does not look at --dry-run, so the
    // pair is refused there too.
    if (job.json && job.save == "-")
        return fail("--json prints to standard output, where --save - writes the object", false, std::nullopt,
                    skelhost::kUsage);
    const Keys keys = {{"table", job.table}};
    sim::Object object;
    std::string error, table;
    if (!loadInput(job.object, object, error))
        return fail(error, job.json, job.object);
    if (!readTable(job.table, table, error))
        return fail(error, job.json, job.object);
    bool json = job.format == "json";
    if (job.format.empty()) {
        // The first character that is not white space decides: "\n [{" is read as JSON,
        // "layer,name" as CSV. A table that is empty or all white space gives npos and counts as
        // CSV.
        const auto first = table.find_first_not_of(" \t\r\n");
        json = first != std::string::npos && (table[first] == '{' || table[first] == '[');
    }
    const settings::ApplyResult plan = settings::planApply(object, table, json);
    // One error in the plan stops the whole run before writeChanges, so a table is not applied in
    // part.
    if (!plan.error.empty())
        return fail(sim::escaped(job.table) + ": " + plan.error + "; nothing was saved", job.json,
                    job.object);

    // Counts the runs of equal skelegon indices, which relies on the changes of one skelegon
    // standing together: indices 4, 4, 7 give 2, but 4, 7, 4 would give 3.
    std::size_t skelegons = 0;
    for (std::size_t i = 0; i < plan.changes.size(); ++i)
        if (i == 0 || plan.changes[i].skelegon != plan.changes[i - 1].skelegon)
            ++skelegons;
    const std::string summary = std::to_string(plan.changes.size()) + " setting" +
                                (plan.changes.size() == 1 ? "" : "s") + " of " + std::to_string(skelegons) +
                                " skelegon" + (skelegons == 1 ? "" : "s");
    if (!job.dryRun) {
        settings::writeChanges(object, plan);
        // The object is turned into bytes before the target is opened, so an object that cannot be
        // stored does not cost the user an existing file.
        std::string bytes;
        if (!sim::writeObject(object, bytes, error))
            return fail("the object cannot be stored: " + error + "; nothing was saved", job.json,
                        job.object);
        if (job.save == "-") {
            // JSON output is off whenever this line is reached, because --json with --save - was
            // refused above.
            if (!skelhost::writeStandardOutput(bytes, error))
                return fail(error, false);
        } else if (!sim::writeFileWhole(job.save, bytes, error)) {
            return fail(error, job.json, job.object);
        }
    }
    if (job.json) {
        skelhost::JsonWriter out;
        openDocument(out, job.object, keys);
        // Null tells a reader of the document that nothing was written, even when --save named a
        // file.
        out.member("saved", job.dryRun ? Json(nullptr) : Json(job.save));
        out.key("changes").beginArray();
        for (const settings::Change &c : plan.changes) {
            // A change holds an index into plan.skelegons, not the skelegon itself; the text
            // report below looks it up in the same way.
            const settings::Skelegon &s = plan.skelegons[c.skelegon];
            out.value({{"layer", s.layer},
                       {"name", std::string(s.name)},
                       {"polygon", s.polygon},
                       {"property", c.row->name},
                       {"from", settings::cellJson(*c.row, c.from)},
                       {"to", settings::cellJson(*c.row, c.to)}});
        }
        out.finish();
        // Returns before the text report, so that standard output holds the JSON document and
        // nothing after it.
        return skelhost::kOk;
    }
    // The object may be going to standard output: the report goes beside it.
    FILE *report = job.save == "-" ? stderr : stdout;
    // The single changes are listed in a dry run only; after a real save the text report is the
    // summary line, while the JSON lists them in both cases.
    if (job.dryRun)
        for (const settings::Change &c : plan.changes) {
            const settings::Skelegon &s = plan.skelegons[c.skelegon];
            std::fprintf(report, "%s %s: %s -> %s\n", skelegonText(s.layer, std::string(s.name)).c_str(),
                         c.row->name, shownValue(*c.row, c.from).c_str(), shownValue(*c.row, c.to).c_str());
        }
    if (job.dryRun)
        std::fprintf(report, "%s would change; nothing was saved\n", summary.c_str());
    else
        std::fprintf(report, "%s changed; saved %s\n", summary.c_str(),
                     job.save == "-" ? "to standard output" : sim::escaped(job.save).c_str());
    return skelhost::kOk;
}

// ---- diff ------------------------------------------------------------------------------------

struct DiffJob {
    std::string a, b;
    bool json = false;
};

// The exit code carries the answer: kOk when the objects agree, kFailed when they do not. An input
// that cannot be loaded gives kFailed as well, so a script has to look at the output to tell the
// two apart.
int runDiff(const DiffJob &job) {
    const Keys keys = {{"fileA", job.a}, {"fileB", job.b}};
    if (job.a == "-" && job.b == "-")
        return fail("A and B cannot both come from standard input", job.json, std::nullopt, skelhost::kUsage);
    sim::Object a, b;
    std::string error;
    // Each load reports its own path, so the error names the input that failed; when both are bad,
    // only A is reported.
    if (!loadInput(job.a, a, error))
        return fail(error, job.json, job.a);
    if (!loadInput(job.b, b, error))
        return fail(error, job.json, job.b);
    const settings::DiffResult result = settings::diff(a, b);
    if (job.json) {
        skelhost::JsonWriter out;
        openDocument(out, std::nullopt, keys);
        out.member("same", result.same());
        out.key("differences").beginArray();
        for (const settings::SettingDifference &d : result.differences)
            out.value({{"layer", d.layer},
                       {"name", d.name},
                       {"polygonA", d.polygonA},
                       {"polygonB", d.polygonB},
                       {"property", d.row->name},
                       {"a", settings::cellJson(*d.row, d.a)},
                       {"b", settings::cellJson(*d.row, d.b)}});
        // Closed here because the two lists that follow are keys of the document, not entries of
        // this array.
        out.endArray();
        // The pairs hold pointers, so the two lists are written by one loop without being copied;
        // result outlives it.
        for (const auto &[name, list] :
             {std::pair{"onlyInA", &result.onlyA}, std::pair{"onlyInB", &result.onlyB}}) {
            out.key(name).beginArray();
            for (const settings::OneSide &s : *list)
                out.value({{"layer", s.layer}, {"name", s.name}, {"polygon", s.polygon}});
            out.endArray();
        }
        out.finish();
    } else {
        for (const settings::SettingDifference &d : result.differences)
            std::printf("%s %s: %s | %s\n", skelegonText(d.layer, d.name).c_str(), d.row->name,
                        shownValue(*d.row, d.a).c_str(), shownValue(*d.row, d.b).c_str());
        for (const settings::OneSide &s : result.onlyA)
            std::printf("only in A: %s (polygon %zu)\n", skelegonText(s.layer, s.name).c_str(), s.polygon);
        for (const settings::OneSide &s : result.onlyB)
            std::printf("only in B: %s (polygon %zu)\n", skelegonText(s.layer, s.name).c_str(), s.polygon);
        if (result.same())
            std::printf("no setting differs\n");
        else
            std::printf("%zu %s, %zu skelegon%s only in A, %zu only in B\n", result.differences.size(),
                        result.differences.size() == 1 ? "setting differs" : "settings differ",
                        result.onlyA.size(), result.onlyA.size() == 1 ? "" : "s", result.onlyB.size());
    }
    return result.same() ? skelhost::kOk : skelhost::kFailed;
}

skelhost::Registration registration(
    "settings",
    "a rig's skelegon settings as a table: export it, apply one, compare two objects (the plugin's "
    "catalogue and stored form, not through the module)",
    [](CLI::App &command) -> skelhost::Job {
        // Exactly one subcommand must be given; the job below relies on it when it takes diff as
        // the remaining case.
        command.require_subcommand(1);
        // The three job structs are shared because parsing fills them after this function has
        // returned and the job reads them later still.
        auto ex = std::make_shared<ExportJob>();
        CLI::App *exportCommand = command.add_subcommand(
            "export", "print one row per skelegon with its settings, by default those that differ from "
                      "their defaults");
        exportCommand->add_option("object", ex->object, "the object file (LWO2), - for standard input")
            ->required();
        exportCommand->add_option("--format", ex->format, "csv (RFC 4180) or json")
            ->check(CLI::IsMember({"csv", "json"}))
            ->capture_default_str();
        exportCommand->add_flag("--all", ex->options.all, "every column and every value, defaults too");
        exportCommand->add_option("--layer", ex->layer, "only the skelegons of this layer (its number)");
        exportCommand->add_option("--select", ex->options.select,
                                  "only the skelegons whose names match one of these globs");

        auto ap = std::make_shared<ApplyJob>();
        CLI::App *applyCommand = command.add_subcommand(
            "apply", "set the settings a table gives, by layer and skelegon name, and save the object");
        applyCommand->add_option("object", ap->object, "the object file (LWO2), - for standard input")
            ->required();
        applyCommand->add_option("table", ap->table, "the table (CSV or JSON), - for standard input")
            ->required();
        applyCommand->add_option("--save", ap->save, "where the object is saved, - for standard output");
        // No default is shown or set, unlike export's --format: the string has to stay empty for
        // runApply to see that the option was not given.
        applyCommand
            ->add_option("--format", ap->format, "the table's form, csv or json (by default, from its text)")
            ->check(CLI::IsMember({"csv", "json"}));
        applyCommand->add_flag("--dry-run", ap->dryRun, "print what would change and save nothing");
        applyCommand->add_flag("--json", ap->json, "print the changes as JSON");

        auto df = std::make_shared<DiffJob>();
        CLI::App *diffCommand = command.add_subcommand(
            "diff", "compare the settings of two objects' skelegons, matched by layer and name; exit 1 "
                    "when anything differs");
        diffCommand->add_option("a", df->a, "the first object file, - for standard input")->required();
        diffCommand->add_option("b", df->b, "the second object file")->required();
        diffCommand->add_flag("--json", df->json, "print JSON");

        // Copies the shared pointers, which keeps the job structs alive, and the plain CLI::App
        // pointers, which it does not own: the command they belong to must still exist when the
        // job runs.
        return [=] {
            if (exportCommand->parsed())
                return runExport(*ex);
            if (applyCommand->parsed())
                return runApply(*ap);
            return runDiff(*df);
        };
    });

} // namespace
