// skelhost lint: the faults in object files' stored skelegon settings that the bone builder
// would meet in Layout, before a rigger or a pipeline meets them there: one a line, as JSON, as
// compiler diagnostics or as SARIF, or only their counts. Findings are written as they are
// found, file by file, and the listing may be cut after a number of them.
#include <algorithm>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "sim/escape.h"
#include "tools/lint/rig_lint.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/version.h"

namespace {

using json = nlohmann::ordered_json;

// Runs lint rules over object files and writes the findings as text, JSON, gcc-style lines or
// SARIF. The registration at the end binds the command line to Options and returns a job that
// calls run. After turning away conflicting options, run lints file by file and hands the findings
// to one Report, which writes them at once and keeps the counts that the closing lines and the
// exit code rest on. Report needs start before the first finding and finish after the last,
// because start opens the JSON or SARIF arrays that finish closes.
struct Options {
    std::vector<std::string> files, rules, sceneItems;
    bool json = false, warningsAsErrors = false, list = false, summary = false;
    std::string format = "text";
    std::size_t maxFindings = 0; // 0: all
    bool capped = false;
};

// An empty name prints as "-", so that the text form keeps the same columns when a finding has no
// layer or skelegon.
std::string field(const std::string &text) { return text.empty() ? "-" : sim::escaped(text); }

// A path as a URI reference: every byte but the unreserved ones and "/" percent-encoded.
std::string uriOf(const std::string &path) {
    std::string out;
    for (const char c : path) {
        // As a plain char, a byte above 127 may be negative, which isalnum does not accept and
        // which "%02X" would print as more than two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            // Room for "%", two hex digits and the terminator: a space becomes "%20", so "my
            // rig.lwo" gives "my%20rig.lwo".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        }
    }
    return out;
}

const char *sarifLevel(lint::Severity severity) {
    return severity == lint::Severity::Error ? "error" : "warning";
}

int listRules(const Options &o) {
    if (!o.json) {
        for (const lint::RuleInfo &rule : lint::rules())
            std::printf("%-19s %-7s %s\n", rule.id, lint::severityName(rule.severity), rule.summary);
        return skelhost::kOk;
    }
    skelhost::JsonWriter out;
    skelhost::beginDocument(out, std::nullopt);
    out.key("rules").beginArray();
    for (const lint::RuleInfo &rule : lint::rules())
        out.value(
            {{"rule", rule.id}, {"severity", lint::severityName(rule.severity)}, {"summary", rule.summary}});
    // The rules array is still open at this call; closing it is left to finish.
    out.finish();
    return skelhost::kOk;
}

// The report in the chosen form, written as the files are linted.
class Report {
public:
    // --json takes precedence over the format field, which then still holds its default "text" or
    // "json", since run refuses other pairs. The options are held by reference and must outlive
    // the report.
    explicit Report(const Options &o) : o_(o), format_(o.json ? "json" : o.format) {}

    void start() {
        // The document is named after the file when there is just one. With several, it has no
        // single name and the findings carry their own.
        if (format_ == "json") {
            skelhost::beginDocument(out_, o_.files.size() == 1 ? std::optional<std::string>(o_.files[0])
                                                               : std::nullopt);
            // finish tests the same summary flag before it closes this array; the two conditions
            // must stay in step.
            if (!o_.summary)
                out_.key("findings").beginArray();
        } else if (format_ == "sarif") {
            // The tool and its rules have to be written before the results: findings are streamed,
            // so the results array is opened last and stays open until finish.
            out_.beginObject();
            out_.member("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
            out_.member("version", "2.1.0");
            out_.key("runs").beginArray();
            out_.beginObject();
            json rules = json::array();
            for (const lint::RuleInfo &rule : lint::rules())
                rules.push_back({{"id", rule.id},
                                 {"shortDescription", {{"text", rule.summary}}},
                                 {"defaultConfiguration", {{"level", sarifLevel(rule.severity)}}}});
            out_.member(
                "tool",
                {{"driver", {{"name", "skelhost lint"}, {"version", skelhost::kVersion}, {"rules", rules}}}});
            out_.key("results").beginArray();
        }
    }

    // Counts come before the cut, so the totals and the exit code cover findings that are not
    // listed. With a maximum of 2 and 5 findings, two are written, shown_ stays at 2 and finish
    // reports 3 as not shown.
    void finding(const std::string &file, const lint::Finding &f) {
        const bool error = f.severity == lint::Severity::Error;
        ++(error ? errors_ : warnings_);
        // The severity is part of the key, so a rule that reports both errors and warnings gets a
        // count for each.
        ++byRule_[{f.rule, lint::severityName(f.severity)}];
        if (o_.summary || (o_.maxFindings && shown_ >= o_.maxFindings))
            return;
        ++shown_;
        if (format_ == "json") {
            // A finding about a whole file or layer has null for what it is not about.
            const auto orNull = [](bool present, const json &value) { return present ? value : json(); };
            // The indexes decide what is null, not the names: a layer with an index of 0 or more
            // but no name is written as an empty string.
            out_.value({{"file", file},
                        {"layer", orNull(f.layerIndex >= 0, f.layer)},
                        {"layerIndex", orNull(f.layerIndex >= 0, f.layerIndex)},
                        {"skelegon", orNull(f.index >= 0, f.skelegon)},
                        {"index", orNull(f.index >= 0, f.index)},
                        {"severity", lint::severityName(f.severity)},
                        {"rule", f.rule},
                        {"message", f.message}});
        } else if (format_ == "sarif") {
            // The position in lint::rules() is the index SARIF wants, because start wrote the
            // rules array in that same order.
            std::size_t ruleIndex = 0;
            while (ruleIndex < lint::rules().size() && std::string(lint::rules()[ruleIndex].id) != f.rule)
                ++ruleIndex;
            json location = {{"physicalLocation", {{"artifactLocation", {{"uri", uriOf(file)}}}}}};
            // The innermost name known is used. Layer "Body" with skelegon "Arm" gives the name
            // "Arm", the full name "Body/Arm" and the kind "member"; the layer alone gives "Body"
            // and "module".
            if (!f.layer.empty() || !f.skelegon.empty()) {
                const std::string name = f.skelegon.empty() ? f.layer : f.skelegon;
                location["logicalLocations"] = {
                    {{"name", name},
                     {"fullyQualifiedName", f.skelegon.empty() ? f.layer : f.layer + "/" + f.skelegon},
                     {"kind", f.skelegon.empty() ? "module" : "member"}}};
            }
            out_.value({{"ruleId", f.rule},
                        {"ruleIndex", ruleIndex},
                        {"level", sarifLevel(f.severity)},
                        {"message", {{"text", f.message}}},
                        {"locations", {location}}});
        } else if (format_ == "gcc") {
            // Missing names are left out here instead of shown as "-", since this form puts them
            // in front of the message: "Body: Arm: message [rule]".
            std::string where;
            if (!f.layer.empty())
                where += sim::escaped(f.layer) + ": ";
            if (!f.skelegon.empty())
                where += sim::escaped(f.skelegon) + ": ";
            std::printf("%s: %s: %s%s [%s]\n", sim::escaped(file).c_str(), lint::severityName(f.severity),
                        where.c_str(), sim::escaped(f.message).c_str(), f.rule);
        } else {
            std::printf("%s: %s: %s: %s %s: %s\n", sim::escaped(file).c_str(), field(f.layer).c_str(),
                        field(f.skelegon).c_str(), lint::severityName(f.severity), f.rule,
                        sim::escaped(f.message).c_str());
        }
    }

    // Said at once for the user, and also kept, because the JSON and SARIF forms list these files
    // at the end and run takes its exit code from them.
    void unreadable(const std::string &file, const std::string &why) {
        unreadable_.push_back({file, why});
        std::fprintf(stderr, "skelhost: cannot lint '%s': %s\n", sim::escaped(file).c_str(), why.c_str());
    }

    void finish() {
        // shown_ grows only after one of the two counters has, so this subtraction cannot wrap
        // below zero.
        const std::size_t total = errors_ + warnings_, hidden = total - shown_;
        if (format_ == "json") {
            if (!o_.summary)
                out_.endArray();
            else
                out_.member("rules", summaryJson());
            out_.member("errors", errors_);
            out_.member("warnings", warnings_);
            if (!o_.summary)
                out_.member("notShown", hidden);
            // The list names each unreadable file, while the single "error" member speaks of the
            // first one.
            if (!unreadable_.empty()) {
                json files = json::array();
                for (const auto &[file, why] : unreadable_)
                    files.push_back({{"file", file}, {"error", skelhost::errorObject(why)}});
                out_.member("unreadable", files);
                out_.member("error", skelhost::errorObject("cannot lint '" + unreadable_.front().first +
                                                           "': " + unreadable_.front().second));
            }
            out_.finish();
            return;
        }
        if (format_ == "sarif") {
            // Closes the results, so that the invocations become a member of the run and not one
            // more result.
            out_.endArray();
            json notifications = json::array();
            for (const auto &[file, why] : unreadable_)
                notifications.push_back(
                    {{"level", "error"},
                     {"message", {{"text", "cannot lint the file: " + why}}},
                     {"locations",
                      {{{"physicalLocation", {{"artifactLocation", {{"uri", uriOf(file)}}}}}}}}});
            // This tells whether the files could be read; findings, even errors, leave it true.
            out_.member("invocations", {{{"executionSuccessful", unreadable_.empty()},
                                         {"toolExecutionNotifications", notifications}}});
            out_.finish();
            return;
        }
        if (o_.summary)
            for (const auto &[key, count] : byRule_)
                std::printf("%-19s %-7s %zu\n", key.first.c_str(), key.second.c_str(), count);
        // A count would pass a file that was never read for clean.
        if ((format_ == "gcc" && !o_.summary) || !unreadable_.empty())
            return;
        std::printf("%zu error%s, %zu warning%s", errors_, errors_ == 1 ? "" : "s", warnings_,
                    warnings_ == 1 ? "" : "s");
        // With --summary nothing is listed, so hidden equals the total and would say nothing
        // useful.
        if (hidden && !o_.summary)
            std::printf(" (%zu not shown)", hidden);
        std::printf("\n");
    }

    std::size_t errors() const { return errors_; }
    std::size_t warnings() const { return warnings_; }
    bool anyUnreadable() const { return !unreadable_.empty(); }

private:
    // Rows come sorted by rule and then severity, the order of the map; a rule without findings
    // has no row.
    json summaryJson() const {
        json rules = json::array();
        for (const auto &[key, count] : byRule_)
            rules.push_back({{"rule", key.first}, {"severity", key.second}, {"count", count}});
        return rules;
    }

    const Options &o_;
    std::string format_;
    skelhost::JsonWriter out_;
    std::size_t errors_ = 0, warnings_ = 0, shown_ = 0;
    std::map<std::pair<std::string, std::string>, std::size_t> byRule_;
    std::vector<std::pair<std::string, std::string>> unreadable_;
};

// A usage error: said on standard error, and with --json as the error document too.
int usage(const Options &o, const std::string &message) {
    // Both spellings are tested because this runs before a Report has settled the format. The
    // document names no file, as the error is about the command line.
    if (o.json || o.format == "json")
        skelhost::printJsonError(std::nullopt, message);
    std::fprintf(stderr, "skelhost: %s\n", message.c_str());
    return skelhost::kUsage;
}

int run(const Options &o) {
    if (o.list)
        return listRules(o);
    if (o.files.empty())
        return usage(o, "lint needs an object file");
    if (std::count(o.files.begin(), o.files.end(), "-") > 1)
        return usage(o, "standard input can be read once: give - one time");
    // "text" has to pass, since it is the default and cannot be told from a --format that was not
    // given.
    if (o.json && o.format != "text" && o.format != "json")
        return usage(o, "--json and --format " + o.format + " ask for two forms: give one");
    lint::Options options;
    options.sceneItems = o.sceneItems;
    for (const std::string &id : o.rules) {
        // An unknown rule is refused before the report starts, so that the usage error's document
        // does not follow a half-written one.
        if (!lint::findRule(id))
            return usage(o, "no lint rule '" + sim::escaped(id) + "' (--list-rules lists them)");
        options.only.insert(id);
    }
    Report report(o);
    report.start();
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        const std::string &file = o.files[i];
        // The fraction counts files already done: the third of four shows "linting 3 of 4" at 0.5.
        skelhost::Progress::show("linting " + std::to_string(i + 1) + " of " + std::to_string(o.files.size()),
                                 double(i) / double(o.files.size()));
        std::vector<lint::Finding> findings;
        std::string why;
        // Standard input ("-") is read to its end first, into a file of its own.
        skelhost::StandardInputFile input;
        const std::string path = input.take(file, why);
        // An empty path means that take failed and left its reason in why; lintFile is then not
        // called.
        if (path.empty() || !lint::lintFile(path, options, findings, why)) {
            skelhost::Progress::clear();
            report.unreadable(file, why);
            // One unreadable file does not stop the run: the others are still linted, and the exit
            // code tells of it at the end.
            continue;
        }
        for (const lint::Finding &f : findings)
            report.finding(file, f);
    }
    skelhost::Progress::clear();
    report.finish();
    if (report.anyUnreadable())
        return skelhost::kFailed;
    // Errors fail the run by themselves, warnings only with --warnings-as-errors. Both counts
    // include findings hidden by --max-findings or --summary.
    return report.errors() || (o.warningsAsErrors && report.warnings()) ? skelhost::kFailed : skelhost::kOk;
}

skelhost::Registration registration(
    "lint", "find the faults of rigs' stored skelegon settings that the bone builder would meet in Layout",
    [](CLI::App &command) -> skelhost::Job {
        // Shared, because the parser writes into these fields after this function has returned and
        // the job reads them later still.
        auto o = std::make_shared<Options>();
        // Not marked as required, since --list-rules works without a file; run checks for one
        // afterwards.
        command.add_option("object", o->files, "object files (.lwo); - reads one from standard input");
        command.add_flag("--json", o->json, "print JSON (the same as --format json)");
        command.add_option("--format", o->format, "the form of the findings")
            ->check(CLI::IsMember({"text", "json", "gcc", "sarif"}))
            ->capture_default_str();
        command.add_flag("--summary", o->summary,
                         "print the count of findings per rule and severity instead");
        command
            .add_option("--max-findings", o->maxFindings, "list at most N findings (all are still counted)")
            ->check(
                [](const std::string &value) {
                    // Digits with at least one that is not zero: "007" passes, while "-1", "2x"
                    // and "000" do not. Zero is refused because maxFindings uses it for no limit.
                    // An empty string tells the parser that the value is valid.
                    const bool count = !value.empty() &&
                                       value.find_first_not_of("0123456789") == std::string::npos &&
                                       value.find_first_not_of('0') != std::string::npos;
                    return count ? std::string() : value + " is not a count of findings (1 or more)";
                },
                "N");
        command.add_flag("--warnings-as-errors", o->warningsAsErrors, "exit 1 on warnings too");
        // One value each time, so that the files may follow.
        command.add_option("--rule", o->rules, "run this rule only (repeatable)")->allow_extra_args(false);
        command
            .add_option("--scene-item", o->sceneItems,
                        "an item the scene holds besides the file's own (repeatable)")
            ->allow_extra_args(false);
        command.add_flag("--list-rules", o->list,
                         "list the rules and their severities (with --json, as JSON)");
        // The copy of the pointer held by the job keeps the options alive until run is done with
        // them.
        return [o] { return run(*o); };
    });

} // namespace
