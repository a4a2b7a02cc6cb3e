// skelhost: a command-line host that loads the built module like the real host does and runs
// its tools against the test host.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "sim/escape.h"
#include "sim/validator.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/version.h"

namespace skelhost {

namespace {

struct Entry {
    std::string name, description;
    Setup setup;
};

std::vector<Entry> &registry() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

Registration::Registration(const char *name, const char *description, Setup setup) {
    registry().push_back({name, description, std::move(setup)});
}

std::string defaultModulePath() {
    if (const char *env = std::getenv("SKELHOST_MODULE"); env && *env)
        return env;
    // Found from this program's own place, so that a build tree, an installed tree and an
    // unpacked package work from any folder and under any prefix.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) // no /proc: the module in the current folder, and the error says so
        return SKELHOST_MODULE_FILE;
    const fs::path beside = self.parent_path() / SKELHOST_MODULE_FILE;
    if (fs::exists(beside, error))
        return beside.string();
    return (self.parent_path() / SKELHOST_INSTALLED_MODULE).lexically_normal().string();
}

void addModuleOption(CLI::App &command, std::string &path) {
    path = defaultModulePath();
    command
        .add_option("--module", path,
                    "the plugin module file to load (default: SKELHOST_MODULE, else the module of skelhost's "
                    "own tree)")
        ->capture_default_str()
        ->check([](const std::string &value) {
            return value.empty() ? std::string("names no file") : std::string();
        });
}

std::unique_ptr<sim::Module> loadModule(const std::string &path) {
    std::string error;
    std::unique_ptr<sim::Module> module = sim::Module::load(path, error);
    if (!module)
        std::fprintf(stderr, "skelhost: %s\n", sim::escaped(error).c_str());
    return module;
}

// Whether the command line asks the (sub)subcommand it names for JSON: --json, or --format json
// where --format is the output's form (lint, settings export; in settings apply it is the
// table's). A usage error then gives the error document on standard output too, as the
// subcommand's own failures do.
bool asksForJson(const CLI::App &app, int argc, char **argv) {
    const CLI::App *command = &app;
    bool json = false, formatJson = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        for (const CLI::App *sub : command->get_subcommands(std::function<bool(const CLI::App *)>()))
            if (sub->get_name() == word) {
                command = sub;
                break;
            }
        json = json || word == "--json";
        formatJson = formatJson || word == "--format=json" ||
                     (word == "--format" && i + 1 < argc && std::string(argv[i + 1]) == "json");
    }
    const bool formatIsOutput = command->get_name() == "lint" || command->get_name() == "export";
    return command != &app &&
           ((json && command->get_option_no_throw("--json")) || (formatJson && formatIsOutput));
}

} // namespace skelhost

int main(int argc, char **argv) {
    // A write past the file size limit fails as a full disk does, and is reported, rather
    // than ending the process with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"skelhost: runs the skelegon tools against a simulated Modeler and Layout"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("skelhost ") + skelhost::kVersion);
    // Before or after the subcommand's name.
    app.fallthrough();
    bool progress = false, quiet = false;
    app.add_flag("--progress", progress, "show the progress line even when standard error is not a terminal");
    app.add_flag("--quiet", quiet, "show nothing on standard error but errors (no progress line)");
    // The parser's errors repeat what was typed: a control byte in it is shown, not sent.
    app.failure_message([](const CLI::App *, const CLI::Error &e) {
        return sim::escaped(e.what()) + "\nRun with --help for more information.\n";
    });
    std::map<CLI::App *, skelhost::Job> jobs;
    auto &entries = skelhost::registry();
    std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.name < b.name; });
    for (auto &entry : entries) {
        CLI::App *command = app.add_subcommand(entry.name, entry.description);
        jobs[command] = entry.setup(*command);
    }
    // A word that names no subcommand is named back, not taken for a missing subcommand.
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(entries.begin(), entries.end(), [&](const auto &e) { return e.name == argv[1]; })) {
        std::fprintf(stderr, "skelhost: unknown subcommand '%s'\nRun with --help for more information.\n",
                     sim::escaped(argv[1]).c_str());
        return skelhost::kUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        if (skelhost::asksForJson(app, argc, argv))
            skelhost::printJsonError(std::nullopt, sim::escaped(e.what()));
        app.exit(e);
        return skelhost::kUsage;
    }
    skelhost::Progress::setMode(quiet      ? skelhost::Progress::Mode::Quiet
                                : progress ? skelhost::Progress::Mode::Always
                                           : skelhost::Progress::Mode::Auto);
    skelhost::Progress::guardStandardOutput();
    for (auto &[command, job] : jobs) {
        if (!command->parsed())
            continue;
        int result = skelhost::kFailed;
        try {
            result = job();
            skelhost::Progress::clear();
        } catch (const std::exception &e) {
            skelhost::Progress::clear();
            std::fprintf(stderr, "skelhost: %s\n", sim::escaped(e.what()).c_str());
            return skelhost::kFailed;
        }
        // A module that misused the host failed, whatever it answered.
        if (const auto &misuse = sim::validator::first()) {
            std::fprintf(stderr, "skelhost: the module misused the host: %s\n",
                         sim::escaped(*misuse).c_str());
            return skelhost::kFailed;
        }
        // Results that never reached their reader (a full disk, a closed pipe) are no success.
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && result == skelhost::kOk) {
            std::fprintf(stderr, "skelhost: standard output cannot be written\n");
            return skelhost::kFailed;
        }
        return result;
    }
    return skelhost::kUsage;
}
