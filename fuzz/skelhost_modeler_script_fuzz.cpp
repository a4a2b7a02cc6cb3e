// Random sessions of the `skelhost modeler` script language with the module's own tools over a
// small rig: verbs from the language's table, with arguments drawn from what the session shows
// (the front panel's labels, entries and points, the skelegons' names, the servers), numbers of
// every size and hostile texts. Checks that nothing escapes as an exception or a sanitizer
// report, that an error is one line without the long words of its line in full, that a script
// that failed saves nothing, and that the files of one that went through load.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/lwo_file.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/panels.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/modeler_script.h"

namespace {

using Words = std::vector<std::string>;

[[noreturn]] void fault(const std::string &what, const std::string &script) {
    std::fprintf(stderr, "%s\n--- script ---\n%s--------------\n", what.c_str(), script.c_str());
    std::abort();
}

// One Modeler session for the whole run, as a user's: the module is loaded once and its tools
// keep their state between scripts, as they do between a user's commands.
struct Session {
    sim::Host host{sim::App::Modeler};
    sim::Module module{&_mod_descrip};
    std::string dir, pipe, folder;

    Session() {
        char name[] = "/tmp/skelhost_script_fuzz_XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        dir = name;
        pipe = dir + "/pipe";
        folder = dir + "/folder";
        if (::mkfifo(pipe.c_str(), 0600) != 0 || ::mkdir(folder.c_str(), 0700) != 0)
            std::abort();
    }
    ~Session() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Session &session() {
    static Session s;
    return s;
}

// Layer 0 a face, layer 1 a chain of five skelegons with a few stored settings and a weight map.
sim::Object rig() {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Skeleton");
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}), c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c});
    std::vector<std::uint32_t> p;
    for (int i = 0; i < 6; ++i)
        p.push_back(o.addPoint(1, {0, 0.5f * float(i), 0}));
    const char *names[] = {"Hips", "Spine", "Chest", "Arm_L", "Arm_R"};
    for (int i = 0; i < 5; ++i)
        o.addSkelegonBetween(1, p[std::size_t(i < 3 ? i : 2)], p[std::size_t(i + 1)], names[i]);
    o.setTag(1, PropertyTagCode(kPlainTagBase + 31), "50.000000");
    o.setTag(2, PropertyTagCode(kPlainTagBase + 129), "Red");
    o.weightMap("Spine").values[p[1]] = 1.0f;
    return o;
}

const Words kSkelegons = {"Hips", "Spine", "Chest", "Arm_L", "Arm_R"};

std::string hostile(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return std::string(std::size_t(in.ConsumeIntegralInRange(65, 400)), 'x');
    case 1: return "a\x1B[2Jb\x0B\x7F";
    case 2: return "quote\"and\\back";
    case 3: return "\xE5\x90\x8D\xFF\xFE";
    default: return in.ConsumeRandomLengthString(24);
    }
}

std::string number(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return std::to_string(in.ConsumeIntegralInRange(-5, 20));
    case 1: return std::to_string(in.ConsumeIntegral<int>());
    case 2: return std::to_string(in.ConsumeFloatingPoint<double>());
    case 3: return "#" + std::to_string(in.ConsumeIntegralInRange(0, 40));
    case 4: return in.PickValueInArray({"nan", "inf", "-inf", "1e309", "-0", "0x1p9999", ""});
    case 5: return std::string(309, '9');
    default: return std::to_string(in.ConsumeIntegralInRange(0, 400));
    }
}

std::string pick(FuzzedDataProvider &in, const Words &from) {
    return from.empty() ? hostile(in) : from[in.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
}

// A control of the front panel as a script names it: label, LABEL#N or @X,Y.
std::string controlName(FuzzedDataProvider &in, sim::Panel *front) {
    if (!front || in.ConsumeIntegralInRange(0, 9) == 0)
        return hostile(in);
    const auto shown = front->shownControls();
    if (shown.empty())
        return hostile(in);
    const sim::Control *c = shown[in.ConsumeIntegralInRange<std::size_t>(0, shown.size() - 1)];
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return c->shownLabel() + "#" + std::to_string(in.ConsumeIntegralInRange(1, 3));
    case 1: {
        const sim::Rect r = c->rect();
        return "@" + std::to_string(r.x + r.w / 2) + "," + std::to_string(r.y + r.h / 2);
    }
    default: return c->shownLabel();
    }
}

std::string value(FuzzedDataProvider &in, sim::Panel *front) {
    if (front && in.ConsumeBool()) {
        const auto shown = front->shownControls();
        if (!shown.empty()) {
            sim::Control *c = shown[in.ConsumeIntegralInRange<std::size_t>(0, shown.size() - 1)];
            const Words entries = c->entries();
            if (!entries.empty())
                return pick(in, entries);
        }
    }
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeBool() ? "on" : "off";
    case 1: return hostile(in);
    default: return number(in);
    }
}

std::string coordinate(FuzzedDataProvider &in, int extent) {
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        return number(in);
    return std::to_string(in.ConsumeIntegralInRange(-10, extent + 10));
}

std::string file(FuzzedDataProvider &in, const char *suffix) {
    Session &s = session();
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return s.pipe;
    case 1: return s.folder;
    case 2: return s.dir + "/missing/x" + suffix;
    case 3: return s.dir + "/" + hostile(in).substr(0, 40) + suffix;
    default: return s.dir + "/" + in.PickValueInArray({"a", "b", "c"}) + suffix;
    }
}

// The words of one line: a verb of the table (now and then an unknown one) and its arguments.
Words line(FuzzedDataProvider &in, sim::Modeler &modeler, sim::Module &module, sim::Panels &panels) {
    const auto &verbs = skelhost::ModelerScript::verbs();
    if (in.ConsumeIntegralInRange(0, 30) == 0)
        return {hostile(in)};
    const auto &verb = verbs[in.ConsumeIntegralInRange<std::size_t>(0, verbs.size() - 1)];
    const std::string name = verb.name;
    sim::Panel *front = panels.front();
    const sim::Rect area = front ? front->rect() : sim::Rect{0, 0, 400, 400};
    Words w = {name};
    // Now and then a wrong number of words.
    if (in.ConsumeIntegralInRange(0, 20) == 0) {
        for (int n = in.ConsumeIntegralInRange(0, 5); n > 0; --n)
            w.push_back(value(in, front));
        return w;
    }
    if (name == "layers") {
        for (int n = in.ConsumeIntegralInRange(1, 3); n > 0; --n)
            w.push_back(in.ConsumeIntegralInRange(0, 6) == 0 ? number(in) : std::to_string(in.ConsumeBool()));
    } else if (name == "select") {
        if (in.ConsumeBool())
            w.push_back(in.ConsumeBool() ? "all" : "none");
        else
            for (int n = in.ConsumeIntegralInRange(1, 3); n > 0; --n)
                w.push_back(in.ConsumeIntegralInRange(0, 8) == 0 ? hostile(in) : pick(in, kSkelegons));
        (void)modeler;
    } else if (name == "run") {
        Words servers;
        for (const ServerRecord *r : module.servers())
            if (std::string(r->className) == "CommandSequence")
                servers.push_back(r->name);
        w.push_back(in.ConsumeIntegralInRange(0, 8) == 0 ? hostile(in) : pick(in, servers));
    } else if (name == "set") {
        w.push_back(controlName(in, front));
        w.push_back(value(in, front));
    } else if (name == "press") {
        w.push_back(controlName(in, front));
    } else if (name == "tab") {
        w.push_back(value(in, front));
    } else if (name == "answer") {
        w.push_back(in.ConsumeIntegralInRange(0, 8) == 0 ? hostile(in) : in.ConsumeBool() ? "ok" : "cancel");
    } else if (name == "panel") {
        Words titles;
        for (sim::Panel *p : panels.openPanels())
            titles.push_back(p->title().substr(0, std::size_t(in.ConsumeIntegralInRange(1, 12))));
        w.push_back(in.ConsumeIntegralInRange(0, 8) == 0 ? hostile(in) : pick(in, titles));
    } else if (name == "save") {
        if (in.ConsumeBool())
            w.push_back(file(in, ".lwo"));
    } else if (name == "click") {
        w.push_back(coordinate(in, area.w));
        w.push_back(coordinate(in, area.h));
        for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n)
            w.push_back(in.PickValueInArray({"left", "right", "middle", "ctrl", "shift", "alt", "hyper"}));
    } else if (name == "drag") {
        for (int i = 0; i < 2; ++i) {
            w.push_back(coordinate(in, area.w));
            w.push_back(coordinate(in, area.h));
        }
    } else if (name == "resize") {
        // Pictures of sizes up to the limit would take gigabytes: small sizes, and ones past it.
        for (int i = 0; i < 2; ++i)
            w.push_back(in.ConsumeIntegralInRange(0, 10) == 0
                            ? in.PickValueInArray({"0", "-3", "16385", "100000", "99999999999"})
                            : std::to_string(in.ConsumeIntegralInRange(1, 900)));
    } else if (name == "menu") {
        Words entries;
        for (const auto &shown : session().host.contextMenus().shown())
            entries.insert(entries.end(), shown.entries.begin(), shown.entries.end());
        w.push_back(in.ConsumeBool() ? "#" + std::to_string(in.ConsumeIntegralInRange(0, 8))
                                     : pick(in, entries));
    } else if (name == "snapshot") {
        w.push_back(file(in, ".png"));
    } else {
        for (std::size_t n = verb.minWords; n > 0; --n)
            w.push_back(value(in, front));
    }
    return w;
}

// The line as a script has it: every word quoted, with \" and \\ inside.
std::string text(const Words &words) {
    std::string out;
    for (const std::string &word : words) {
        out += out.empty() ? "\"" : " \"";
        for (char c : word)
            if (c == '\n')
                out += ' ';
            else
                out += (c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c));
        out += '"';
    }
    return out;
}

// A line that writes files writes them in the session's folder: a name without a folder is
// put there, so that no run writes where the fuzzer was started (whose paths it uses). A raw
// line stays one line.
std::string keptInFolder(std::string one) {
    std::replace(one.begin(), one.end(), '\n', ' ');
    Words words;
    std::string error;
    if (!skelhost::splitWords(one, words, error) || words.empty() ||
        (words[0] != "save" && words[0] != "snapshot"))
        return one;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].empty() || words[i][0] != '/')
            words[i] = session().dir + "/" + words[i];
    return text(words);
}

// The object files in the folder, which only a commit writes.
std::set<std::string> objectFiles(const std::string &dir) {
    std::set<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() != ".png" && entry.path().filename() != "pipe" &&
            entry.path().filename() != "folder")
            out.insert(entry.path().string());
    return out;
}

void clearFolder(const std::string &dir) {
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != "pipe" && entry.path().filename() != "folder")
            std::filesystem::remove(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Session &s = session();
    FuzzedDataProvider in(data, size);
    std::string script;
    {
        // The session's one Modeler, with the rig afresh: every layer in the foreground.
        sim::Modeler &modeler = s.host.modeler();
        if (modeler.objects().empty())
            modeler.add(rig());
        else
            *modeler.current() = rig();
        modeler.setForeground({0, 1});
        {
            skelhost::ModelerScript run(s.host, modeler, &s.module, s.dir + "/out.lwo");
            run.keepEvents(true);
            bool ok = true;
            for (int n = in.ConsumeIntegralInRange(1, 24); ok && n > 0 && in.remaining_bytes() > 0; --n) {
                const Words words = line(in, modeler, s.module, s.host.panels());
                const std::string one = keptInFolder(
                    in.ConsumeIntegralInRange(0, 40) == 0 ? in.ConsumeRandomLengthString(40) : text(words));
                script += one + "\n";
                ok = run.run(one);
                if (ok)
                    continue;
                const std::string &error = run.error();
                for (char c : error)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                        fault("an error holds a control byte: " + error, script);
                for (const std::string &word : words)
                    if (word.size() > 64 && error.find(word) != std::string::npos)
                        fault("an error holds a long word in full: " + error, script);
                if (run.events().back()["kind"] != "error")
                    fault("a failed line gave no error event", script);
            }
            std::string error;
            const bool committed = run.commit(error);
            const std::set<std::string> files = objectFiles(s.dir);
            if (!ok && !files.empty())
                fault("a script that failed saved " + *files.begin(), script);
            if (!committed && !files.empty())
                fault("a commit that failed (" + error + ") left " + *files.begin(), script);
            if (ok && committed)
                for (const auto &event : run.events())
                    if (event["kind"] == "save") {
                        sim::Object loaded;
                        if (!sim::loadObject(event["file"].get<std::string>(), loaded, error))
                            fault("a saved file does not load: " + error, script);
                    }
        }
        // The user closes what the script left open before the next one.
        for (auto open = s.host.panels().openPanels(); !open.empty(); open = s.host.panels().openPanels())
            s.host.panels().close(*open.back());
    }
    s.host.panels().forgetMessages();
    s.host.contextMenus().forget();
    s.host.clearCommands();
    clearFolder(s.dir);
    return 0;
}
