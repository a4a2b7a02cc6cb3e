// skelhost modeler: a user's session in the simulated Modeler, driven by a script; prints what
// the user would see and what changed.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/modeler.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/modeler_script.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/window/desktop.h"

namespace {

constexpr std::uint64_t kScriptLimit = std::uint64_t{16} << 20; // far beyond any session by hand

struct Options {
    std::string module, object, script, save, locale = "en", snapshotDir, record;
    bool json = false, window = false, force = false;
};

// Why the record cannot go to `path`, or "": only a regular file or a new name takes it, and
// never the file being edited or saved.
std::string unfitRecord(const std::string &path, const std::vector<std::string> &edited) {
    if (std::string why = sim::unwritableFile(path); !why.empty())
        return why;
    std::string record, why;
    sim::savedFile(path, record, why);
    const sim::FileStamp stamp = sim::stampOf(record);
    for (const std::string &file : edited) {
        std::string target;
        if (file.empty() || !sim::savedFile(file, target, why))
            continue;
        const sim::FileStamp other = sim::stampOf(target);
        if (target == record ||
            (stamp.exists && other.exists && stamp.device == other.device && stamp.inode == other.inode))
            return "is the object being edited";
    }
    return "";
}

void print(const nlohmann::json &value) {
    // Texts from the mesh need not be UTF-8: replace what is not, rather than fail.
    std::printf("%s\n", value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

skelhost::Registration registration(
    "modeler", "run a script of user actions in the simulated Modeler on an object",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        skelhost::addModuleOption(command, o->module);
        command.add_option("object", o->object, "the object file (LWO2)")->required();
        command.add_option("--script", o->script, "the script: one action a line (see the README)");
        command.add_flag("--window", o->window,
                         "open the object in a window and the panels as windows, driven by hand (after the "
                         "script, when one is given)");
        command.add_option("--record", o->record, "with --window: write every action as a script line here");
        command.add_option("--save", o->save, "where save writes, and where the object is saved at the end");
        command.add_option("--locale", o->locale, "the host's language")
            ->check(CLI::IsMember({"en", "ja"}))
            ->capture_default_str();
        command.add_flag("--json", o->json, "print the events as JSON");
        command.add_flag("--force", o->force,
                         "save over the object even when it changed on disk since it was opened");
        command.add_option("--snapshot-dir", o->snapshotDir,
                           "after each line that changed a panel, write a picture of every open panel here");
        return [o] {
            if (o->script.empty() && !o->window) {
                std::fprintf(stderr, "skelhost: modeler needs --script FILE, or --window\n");
                return int{skelhost::kUsage};
            }
            if (!o->record.empty() && !o->window) {
                std::fprintf(stderr, "skelhost: --record records a session in the window: add --window\n");
                return int{skelhost::kUsage};
            }
            if (!o->record.empty()) {
                if (const std::string why = unfitRecord(o->record, {o->object, o->save}); !why.empty()) {
                    std::fprintf(stderr, "skelhost: cannot write the record %s: %s\n",
                                 sim::escaped(o->record).c_str(), why.c_str());
                    return int{skelhost::kFailed};
                }
            }
            // Only a regular file of a script's size: a folder is no script, and a device or
            // pipe may never end.
            const std::string shownScript = sim::escaped(o->script);
            std::uint64_t size = 0;
            std::string why = o->script.empty() ? "" : sim::unreadableFile(o->script, &size);
            if (why.empty() && size > kScriptLimit)
                why = "it is larger than " + std::to_string(kScriptLimit >> 20) + " MiB";
            std::string text;
            if (why.empty() && !o->script.empty()) {
                std::ifstream in(o->script, std::ios::binary);
                text.resize(std::size_t(size));
                in.read(text.data(), std::streamsize(size));
                text.resize(std::size_t(in.gcount()));
                if (!in && !in.eof())
                    why = "it cannot be read";
            }
            if (!why.empty()) {
                std::fprintf(stderr, "skelhost: cannot read the script %s: %s\n", shownScript.c_str(),
                             why.c_str());
                return int{skelhost::kFailed};
            }

            sim::Host host(sim::App::Modeler);
            host.setLocale(o->locale == "ja" ? 0x0411 : 0x0409);
            sim::Modeler &modeler = host.modeler();
            std::string error, openedFile, unresolved;
            const sim::FileStamp opened =
                sim::stampOf(sim::savedFile(o->object, openedFile, unresolved) ? openedFile : o->object);
            if (!modeler.load(o->object, error)) {
                std::fprintf(stderr, "skelhost: %s\n", error.c_str());
                return int{skelhost::kFailed};
            }
            // Loaded after the session exists, so that its start-up and shutdown meet a host.
            auto module = skelhost::loadModule(o->module);
            if (!module)
                return int{skelhost::kFailed};
            skelhost::ModelerScript script(host, modeler, module.get(), o->save);
            script.setSnapshotDir(o->snapshotDir);
            script.keepEvents(o->json);
            script.setOpened(o->object, opened);
            script.setForce(o->force);
            if (!o->json)
                script.onLine = [](const std::string &line) { std::printf("%s\n", line.c_str()); };
            modeler.keepHistory(o->window); // the window's undo takes back the script's edits too
            bool ok = script.run(text);
            if (ok && o->window) {
                std::string saveError;
                if (!script.commit(saveError)) {
                    std::fprintf(stderr, "skelhost: %s\n", saveError.c_str());
                    return int{skelhost::kFailed};
                }
                skelhost::window::WindowOptions options;
                options.objectPath = o->object;
                options.savePath = o->save.empty() ? o->object : o->save;
                options.recordPath = o->record;
                std::setvbuf(stdout, nullptr, _IOLBF, 0); // each event as it happens
                return skelhost::window::runModelerWindow(host, modeler, *module, script, options);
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
            if (o->json)
                print({{"events", script.events()}});
            if (!endSaved)
                std::fprintf(stderr, "skelhost: %s; nothing was saved\n", script.error().c_str());
            else if (!ok && script.errorLine() > 0)
                std::fprintf(stderr, "skelhost: %s:%d: %s; nothing was saved\n", shownScript.c_str(),
                             script.errorLine(), script.error().c_str());
            return int{ok ? skelhost::kOk : skelhost::kFailed};
        };
    });

} // namespace
