// skelhost modeler: a user's session in the simulated Modeler, driven by a script; prints what
// the user would see and what changed.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/modeler_script.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/window/desktop.h"
#include "tools/skelhost/window/record_file.h"

namespace {

struct Options {
    std::string module, object, script, save, locale = "en", snapshotDir, record;
    bool json = false, window = false, force = false;
};

// An edit's change with its old and new values typed by the property its tag stores.
nlohmann::ordered_json typedChange(const nlohmann::json &change) {
    nlohmann::ordered_json out = change;
    if (change.contains("index"))
        for (const char *key : {"old", "new"})
            if (change[key].is_string())
                out[key] = skelhost::typedPropertyValue(PropertyIndex{change["index"].get<int>()},
                                                        change[key].get<std::string>());
    return out;
}

// The events as JSON, each written as it happens: {"events": [...]} after the opening keys, an
// edit's changes one at a time; an "error" object when the session failed.
class JsonEvents {
public:
    JsonEvents(skelhost::ModelerScript &script, const std::string &file, bool wholeEdits, std::FILE *to)
        : out_(to) {
        skelhost::beginDocument(out_, file);
        out_.key("events").beginArray();
        script.onEvent = [this](const nlohmann::json &event) {
            if (event["kind"] != "edit") {
                out_.value(event);
                return;
            }
            out_.beginObject();
            out_.member("kind", "edit");
            out_.key("changes").beginArray();
            for (const auto &change : event["changes"])
                out_.value(typedChange(change));
            out_.endArray();
            out_.endObject();
        };
        if (wholeEdits)
            return;
        script.onChange = [this](const nlohmann::json &change) {
            if (!inEdit_) {
                out_.beginObject();
                out_.member("kind", "edit");
                out_.key("changes").beginArray();
                inEdit_ = true;
            }
            out_.value(typedChange(change));
        };
        script.onEditEnd = [this] {
            out_.endArray();
            out_.endObject();
            inEdit_ = false;
        };
    }
    void finish(const std::string &error) {
        out_.endArray();
        if (!error.empty())
            out_.member("error", skelhost::errorObject(error));
        out_.finish();
    }

private:
    skelhost::JsonWriter out_;
    bool inEdit_ = false;
};

skelhost::Registration registration(
    "modeler", "run a script of user actions in the simulated Modeler on an object",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        skelhost::addModuleOption(command, o->module);
        command.add_option("object", o->object, "the object file (LWO2); - reads it from standard input")
            ->required();
        command.add_option(
            "--script", o->script,
            "the script: one action a line (the language: docs/skelhost.md, \"A user's session in "
            "Modeler\"); - reads it from standard input");
        command.add_flag("--window", o->window,
                         "open the object in a window and the panels as windows, driven by hand (after the "
                         "script, when one is given)");
        command.add_option("--record", o->record, "with --window: write every action as a script line here");
        command.add_option(
            "--save", o->save,
            "where save writes, and where the object is saved at the end; - writes it to standard "
            "output (what the user sees then goes to standard error)");
        command.add_option("--locale", o->locale, "the host's language")
            ->check(CLI::IsMember({"en", "ja"}))
            ->capture_default_str();
        command.add_flag("--json", o->json, "print the events as JSON");
        command.add_flag("--force", o->force,
                         "save over the object even when it changed on disk since it was opened");
        command.add_option("--snapshot-dir", o->snapshotDir,
                           "after each line that changed a panel, write a picture of every open panel here");
        return [o] {
            // A failure before the session: said on standard error, and with --json as the error
            // document too.
            const auto fail = [o](const std::string &message, int code) {
                if (o->json)
                    skelhost::printJsonError(o->object, message);
                std::fprintf(stderr, "skelhost: %s\n", message.c_str());
                return code;
            };
            if (o->script.empty() && !o->window)
                return fail("modeler needs --script FILE, or --window", skelhost::kUsage);
            if (!o->record.empty() && !o->window)
                return fail("--record records a session in the window: add --window", skelhost::kUsage);
            if (skelhost::isStandardStream(o->object) && skelhost::isStandardStream(o->script))
                return fail("the object and the script cannot both come from standard input",
                            skelhost::kUsage);
            if (skelhost::isStandardStream(o->save) && o->window)
                return fail("--save - writes the object once, at the end: not with --window",
                            skelhost::kUsage);
            if (!o->record.empty()) {
                if (const std::string why =
                        skelhost::window::unfitRecord(o->record, {{o->object, "is the object being edited"},
                                                                  {o->save, "is where the object is saved"},
                                                                  {o->script, "is the script being run"}});
                    !why.empty())
                    return fail("cannot write the record " + sim::escaped(o->record) + ": " + why,
                                skelhost::kFailed);
            }
            // Only a regular file of a script's size: a folder is no script, and a device or
            // pipe may never end. Standard input ("-") is read to its end, as far as a script's size.
            const std::string shownScript = sim::escaped(o->script);
            std::string text;
            if (const std::string why = skelhost::window::readScript(o->script, text); !why.empty())
                return fail("cannot read the script " + shownScript + ": " + why, skelhost::kFailed);

            sim::Host host(sim::App::Modeler);
            host.setLocale(o->locale == "ja" ? 0x0411 : 0x0409);
            sim::Modeler &modeler = host.modeler();
            std::string error, openedFile, unresolved;
            const sim::FileStamp opened =
                sim::stampOf(sim::savedFile(o->object, openedFile, unresolved) ? openedFile : o->object);
            skelhost::Progress::show("loading");
            skelhost::StandardInputFile input;
            const std::string objectPath = input.take(o->object, error);
            if (objectPath.empty() || !modeler.load(objectPath, error))
                return fail(input.shown(error), skelhost::kFailed);
            // Loaded after the session exists, so that its start-up and shutdown meet a host.
            auto module = skelhost::loadModule(o->module);
            if (!module) {
                if (o->json)
                    skelhost::printJsonError(o->object, "the module cannot be loaded");
                return int{skelhost::kFailed};
            }
            skelhost::ModelerScript script(host, modeler, module.get(), o->save);
            script.setSnapshotDir(o->snapshotDir);
            // With the object saved to standard output, what the user sees goes to standard error.
            std::FILE *report = skelhost::isStandardStream(o->save) ? stderr : stdout;
            std::optional<JsonEvents> json;
            if (o->json)
                json.emplace(script, o->object, o->window, report);
            if (!skelhost::isStandardStream(o->object))
                script.setOpened(o->object, opened);
            script.setForce(o->force);
            if (!o->json)
                script.onLine = [report](const std::string &line) {
                    // One line an edited tag: the stream is not locked for each (one thread).
                    fwrite_unlocked(line.data(), 1, line.size(), report);
                    putc_unlocked('\n', report);
                };
            // What the user sees on standard error would be written after the progress line:
            // the events themselves show how far the script is.
            if (report == stderr)
                skelhost::Progress::clear();
            else
                skelhost::Progress::show("running the script");
            modeler.keepHistory(o->window); // the window's undo takes back the script's edits too
            bool ok = script.run(text);
            skelhost::Progress::clear();
            if (ok && o->window) {
                std::string saveError;
                if (!script.commit(saveError)) {
                    if (json)
                        json->finish(saveError);
                    std::fprintf(stderr, "skelhost: %s\n", saveError.c_str());
                    return int{skelhost::kFailed};
                }
                skelhost::window::WindowOptions options;
                options.objectPath = o->object;
                options.savePath = o->save.empty() ? o->object : o->save;
                options.recordPath = o->record;
                std::setvbuf(stdout, nullptr, _IOLBF, 0); // each event as it happens
                const int code = skelhost::window::runModelerWindow(host, modeler, *module, script, options);
                if (json)
                    json->finish(code == skelhost::kOk ? "" : "the window session failed");
                return code;
            }
            // --save keeps the end state unless the script saved there itself.
            const bool atEnd = ok && !o->save.empty() && !script.savedTo(o->save);
            const bool endSaved = !atEnd || script.saveAtEnd();
            ok = ok && endSaved;
            std::string saveError;
            if (ok && !script.commit(saveError)) {
                std::fprintf(stderr, "skelhost: %s; nothing was saved\n", saveError.c_str());
                ok = false;
            }
            if (json)
                json->finish(ok                   ? ""
                             : !endSaved          ? script.error()
                             : !saveError.empty() ? saveError
                                                  : script.error());
            if (!endSaved)
                std::fprintf(stderr, "skelhost: %s; nothing was saved\n", script.error().c_str());
            else if (!ok && script.errorLine() > 0)
                std::fprintf(stderr, "skelhost: %s:%d: %s; nothing was saved\n", shownScript.c_str(),
                             script.errorLine(), script.error().c_str());
            return int{ok ? skelhost::kOk : skelhost::kFailed};
        };
    });

} // namespace
