// skelhost layout: the bone builder's run as a Layout user makes it. The object file is loaded
// into the simulated Layout, its items selected, VX:SkelegonOptimize opened from the built
// module, its two options set and Run pressed; then every command sent, the bones with their
// settings and the auxiliary items made. All of it is written as it goes: the commands as they
// are sent, each bone as it is read, so that a large rig's report is never held whole.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/host.h"
#include "sim/layout.h"
#include "sim/layout_object.h"
#include "sim/panels.h"
#include "tools/skelhost/gltf_export.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/layout_actions.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/window/desktop.h"
#include "tools/skelhost/window/record_file.h"

namespace {

using json = nlohmann::ordered_json;

// Builds a scene from the object file, opens the server's panel on it and lets either the program
// or a person in a window press Run. The selection must be set before the module is activated, and
// the check boxes before the button is pressed. Existing items are noted before activation, so
// that those made later can be told from them. Afterwards the commands, bones, new items and
// switches are gathered into one JSON value, which is dumped or turned into text, so both forms
// show the same data.
constexpr const char *kServer = "VX:SkelegonOptimize";

struct Options {
    std::string module, file, locale = "en";
    std::vector<std::string> items;
    std::string gltf;   // where the scene goes as glTF after the run
    std::string script; // the session's actions, run instead of the builder's one run
    std::string record; // with --window: where the person's actions are written as script lines
    bool noConvert = false, noPivot = false, json = false, window = false, summary = false;
};

// Pairs one bit with the words printed for it; flagNames walks tables of these.
struct Flag {
    unsigned bit;
    const char *name;
};

// The order here is the order of the printed names. A bit without a row is left out of the output
// without notice, so a flag that should be visible needs its row.
const Flag kBoneFlags[] = {
    {LWBONEF_ACTIVE, "active"},
    {LWBONEF_LIMITED_RANGE, "limited range"},
    {LWBONEF_SCALE_STRENGTH, "strength multiplied by rest length"},
    {LWBONEF_WEIGHT_MAP_ONLY, "weight map only"},
    {LWBONEF_WEIGHT_NORM, "weight normalization"},
    {LWBONEF_JOINT_COMP, "joint compensation"},
    {LWBONEF_JOINT_COMP_PAR, "joint compensation for parent"},
    {LWBONEF_MUSCLE_FLEX, "muscle flexing"},
    {LWBONEF_MUSCLE_FLEX_PAR, "muscle flexing for parent"},
    {LWBONEF_TWIST, "twist"},
    {LWBONEF_MUSCLE_BULGE, "muscle bulge"},
    {LWBONEF_MUSCLE_BULGE_PAR, "muscle bulge for parent"},
};

const Flag kItemFlags[] = {
    {LWITEMF_UNAFFECT_BY_IK, "unaffected by IK of descendants"},
    {LWITEMF_FULLTIME_IK, "full-time IK"},
    {LWITEMF_GOAL_ORIENT, "match goal orientation"},
    {LWITEMF_REACH_GOAL, "keep goal within reach"},
    {LWITEMF_USE_IKCHAIN, "use IK chain values"},
};

// The first index is the group and the second the channel within it, matching the limits, sameItem
// and controllers arrays of an item. The group names are also the JSON keys that printText looks
// up, so both sides change together.
const char *const kGroups[3] = {"position", "rotation", "scale"};
const char *const kChannels[3][3] = {{"X", "Y", "Z"}, {"H", "P", "B"}, {"SX", "SY", "SZ"}};

// Gives the names of the set bits in table order, or an empty array when none is set, which
// joined() later prints as "none".
json flagNames(unsigned flags, const Flag *table, std::size_t count) {
    json out = json::array();
    for (std::size_t i = 0; i < count; ++i)
        if (flags & table[i].bit)
            out.push_back(table[i].name);
    return out;
}

// No item becomes JSON null rather than an empty string, so it cannot be mistaken for an item with
// an empty name.
json nameOf(const sim::Layout::Item *item) { return item ? json(item->name) : json(); }

// Reads three channels by their full names: "Rotation" gives Rotation.H, Rotation.P and
// Rotation.B, any other group .X, .Y and .Z. The group must be capitalised here, unlike the
// lower-case names in kGroups.
json triple(sim::Layout &layout, sim::Layout::Item &item, const char *group) {
    const std::string g = group;
    const char *axes = g == "Rotation" ? "HPB" : "XYZ";
    json out = json::array();
    for (int i = 0; i < 3; ++i)
        out.push_back(layout.value(item, g + "." + axes[i]));
    return out;
}

const std::string &wordText(const std::string &word) { return word; }
const std::string &wordText(const std::string *word) { return *word; } // an item's, kept once

// Settings by command word (an item's or the scene's); as JSON numbers where they read as numbers.
template <class Settings>
json settingsJson(const Settings &settings, bool typed) {
    json out = json::object();
    for (const auto &[word, value] : settings)
        out[wordText(word)] = typed ? skelhost::typedCommandValue(value) : json(value);
    return out;
}

json boneJson(sim::Layout &layout, sim::Layout::Item &bone, bool typed) {
    json limits = json::object(), same = json::object(), controllers = json::object();
    for (int g = 0; g < 3; ++g) {
        json limited = json::array(), types = json::array();
        for (int c = 0; c < 3; ++c) {
            if (bone.limits[g] & (1u << c))
                limited.push_back(kChannels[g][c]);
            types.push_back(bone.controllers[g][c]);
        }
        limits[kGroups[g]] = limited;
        same[kGroups[g]] = nameOf(bone.sameItem[g]);
        controllers[kGroups[g]] = types;
    }
    json servers = json::array();
    for (const auto &[cls, name] : bone.servers)
        servers.push_back(cls + " " + name);
    return {{"name", bone.name},
            {"parent", nameOf(bone.parent)},
            {"object", nameOf(bone.object)},
            {"boneFlags", flagNames(bone.boneFlags, kBoneFlags, std::size(kBoneFlags))},
            {"itemFlags", flagNames(bone.itemFlags, kItemFlags, std::size(kItemFlags))},
            {"weightMap", bone.weightMap.empty() ? json() : json(bone.weightMap)},
            {"goal", nameOf(bone.goal)},
            {"goalObjective", bone.goalObjective},
            {"ikInitialState", bone.ikInitialState},
            {"softIK", bone.softIK},
            {"limits", limits},
            {"sameAs", same},
            {"controllers", controllers},
            {"servers", servers},
            {"position", triple(layout, bone, "Position")},
            {"rotation", triple(layout, bone, "Rotation")},
            {"pivotRotation", {bone.pivotRotation.x, bone.pivotRotation.y, bone.pivotRotation.z}},
            {"settings", settingsJson(bone.settings, typed)}};
}

json itemJson(sim::Layout &layout, sim::Layout::Item &item, bool typed) {
    json servers = json::array();
    for (const auto &[cls, name] : item.servers)
        servers.push_back(cls + " " + name);
    return {{"type", sim::Layout::kindName(item)},
            {"name", item.name},
            {"parent", nameOf(item.parent)},
            {"position", triple(layout, item, "Position")},
            {"rotation", triple(layout, item, "Rotation")},
            {"scale", triple(layout, item, "Scale")},
            {"servers", servers},
            {"settings", settingsJson(item.settings, typed)}};
}

// The text listing is written from the scene itself, not from the JSON of it: a large rig's
// report builds no document a bone. Names and commands come from the file and the scene:
// escaped, so that none breaks a line or reaches the terminal.
std::string nameText(const sim::Layout::Item *item) { return item ? sim::escaped(item->name) : "none"; }

template <class Texts>
std::string joined(const Texts &texts) {
    std::string out;
    for (const auto &entry : texts)
        out += (out.empty() ? "" : ", ") + sim::escaped(entry);
    return out.empty() ? "none" : out;
}

std::string flagText(unsigned flags, const Flag *table, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        if (flags & table[i].bit)
            names.push_back(table[i].name);
    return joined(names);
}

std::string vector3(sim::Layout &layout, sim::Layout::Item &item, const char *group) {
    const std::string g = group;
    const char *axes = g == "Rotation" ? "HPB" : "XYZ";
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", layout.value(item, g + "." + axes[0]),
                  layout.value(item, g + "." + axes[1]), layout.value(item, g + "." + axes[2]));
    return text;
}

std::string vector3(const sim::Vec3d &v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", v.x, v.y, v.z);
    return text;
}

// The lines every item's listing ends with: its servers, then its settings.
void printServersAndSettings(const sim::Layout::Item &item) {
    if (!item.servers.empty()) {
        std::vector<std::string> servers;
        for (const auto &[cls, name] : item.servers)
            servers.push_back(cls + " " + name);
        std::printf("    servers: %s\n", joined(servers).c_str());
    }
    for (const auto &[word, value] : item.settings)
        std::printf("    %s %s\n", sim::escaped(*word).c_str(), sim::escaped(value).c_str());
}

void printBone(sim::Layout &layout, sim::Layout::Item &b) {
    std::printf("  %s (parent %s)\n", sim::escaped(b.name).c_str(), nameText(b.parent).c_str());
    std::printf("    bone flags: %s\n", flagText(b.boneFlags, kBoneFlags, std::size(kBoneFlags)).c_str());
    std::printf("    item flags: %s\n", flagText(b.itemFlags, kItemFlags, std::size(kItemFlags)).c_str());
    std::printf("    weight map %s, goal %s, goal objective %d\n",
                b.weightMap.empty() ? "none" : sim::escaped(b.weightMap).c_str(), nameText(b.goal).c_str(),
                b.goalObjective);
    for (int g = 0; g < 3; ++g) {
        std::vector<std::string> limited;
        for (int c = 0; c < 3; ++c)
            if (b.limits[g] & (1u << c))
                limited.push_back(kChannels[g][c]);
        std::printf("    %s: limits %s, same as %s, controllers [%d,%d,%d]\n", kGroups[g],
                    joined(limited).c_str(), nameText(b.sameItem[g]).c_str(), b.controllers[g][0],
                    b.controllers[g][1], b.controllers[g][2]);
    }
    std::printf("    position %s, rotation %s, pivot rotation %s\n", vector3(layout, b, "Position").c_str(),
                vector3(layout, b, "Rotation").c_str(), vector3(b.pivotRotation).c_str());
    printServersAndSettings(b);
}

void printItem(sim::Layout &layout, sim::Layout::Item &i) {
    std::printf("  %s %s (parent %s)\n", sim::Layout::kindName(i), sim::escaped(i.name).c_str(),
                nameText(i.parent).c_str());
    std::printf("    position %s, rotation %s, scale %s\n", vector3(layout, i, "Position").c_str(),
                vector3(layout, i, "Rotation").c_str(), vector3(layout, i, "Scale").c_str());
    printServersAndSettings(i);
}

// What the run did, written as it goes: the listing in text or JSON, or the counts alone.
class Report {
public:
    explicit Report(const Options &o) : o_(o) {}

    // Before the first command: the listing's head.
    void start() {
        if (o_.json && !o_.summary) {
            skelhost::beginDocument(out_, o_.file);
            out_.key("commands").beginArray();
        } else if (!o_.json && !o_.summary) {
            std::printf("commands\n");
        }
    }

    void command(const std::string &command, bool accepted) {
        if (o_.summary) { // the counts only the summary shows
            ++commands_;
            ++byWord_[command.substr(0, command.find(' '))];
            refusals_ += !accepted;
            errors_ += command.rfind("StatusMsg *** ERROR:", 0) == 0;
        }
        // The builder's status lines carry its progress: "{0.35}Now setting bone properties...".
        if (const std::string status = "StatusMsg "; command.rfind(status, 0) == 0)
            if (const double fraction = skelhost::statusFraction(command.substr(status.size()));
                fraction >= 0)
                skelhost::Progress::show("converting", fraction);
        if (o_.summary)
            return;
        if (o_.json)
            out_.value(command);
        else
            std::printf("  %s\n", sim::escaped(command).c_str());
    }

    // After the run: the bones, the items it made and the switches, and the end.
    void finish(sim::Layout &layout, const std::set<LWItemID> &before) {
        if (o_.json && !o_.summary) {
            out_.endArray();
            out_.key("bones").beginArray();
        } else if (!o_.summary) {
            std::printf("bones\n");
        }
        const auto &items = layout.items();
        std::size_t bones = 0, nulls = 0, done = 0;
        for (const auto &item : items) {
            skelhost::Progress::show("reporting", double(++done) / double(items.size()));
            if (item->type != LWI_BONE)
                continue;
            ++bones;
            if (o_.summary)
                continue;
            if (o_.json)
                out_.value(boneJson(layout, *item, true));
            else
                printBone(layout, *item);
        }
        if (o_.json && !o_.summary) {
            out_.endArray();
            out_.key("items").beginArray();
        } else if (!o_.summary) {
            std::printf("items\n");
        }
        for (const auto &item : items) {
            if (item->type == LWI_BONE || before.count(item->id))
                continue;
            nulls += item->null;
            if (o_.summary)
                continue;
            if (o_.json)
                out_.value(itemJson(layout, *item, true));
            else
                printItem(layout, *item);
        }
        skelhost::Progress::clear();
        if (o_.summary) {
            printSummary(bones, nulls);
            return;
        }
        if (o_.json) {
            out_.endArray();
            out_.member("switches", settingsJson(layout.switches(), true));
            out_.finish();
            return;
        }
        std::printf("switches\n");
        for (const auto &[word, value] : layout.switches())
            std::printf("  %s %s\n", sim::escaped(word).c_str(), sim::escaped(value).c_str());
    }

    // A failure once the listing started ends it, with the error in JSON; standard error says
    // why, unless what failed said so itself.
    void fail(const std::string &message, bool say = true) {
        skelhost::Progress::clear();
        if (o_.json && !o_.summary && out_.started()) {
            out_.endArray();
            out_.member("error", skelhost::errorObject(message));
            out_.finish();
        } else if (o_.json) {
            skelhost::printJsonError(o_.file, message);
        }
        if (say)
            std::fprintf(stderr, "skelhost: %s\n", message.c_str());
    }

private:
    void printSummary(std::size_t bones, std::size_t nulls) {
        if (o_.json) {
            skelhost::beginDocument(out_, o_.file);
            out_.member("bones", bones);
            out_.member("nulls", nulls);
            out_.member("commands", commands_);
            json words = json::object();
            for (const auto &[word, count] : byWord_)
                words[word] = count;
            out_.member("commandsByWord", words);
            out_.member("refusals", refusals_);
            out_.member("errors", errors_);
            out_.finish();
            return;
        }
        std::printf("bones %zu\nnulls %zu\ncommands %zu\n", bones, nulls, commands_);
        for (const auto &[word, count] : byWord_)
            std::printf("  %s %zu\n", sim::escaped(word).c_str(), count);
        std::printf("refusals %zu\nerrors %zu\n", refusals_, errors_);
    }

    const Options &o_;
    skelhost::JsonWriter out_;
    std::size_t commands_ = 0, refusals_ = 0, errors_ = 0;
    std::map<std::string, std::size_t> byWord_;
};

// Sets a check box as a user clicks it, when it is not so already.
bool setOption(sim::Panels &panels, sim::Control &option, bool on, std::string &error) {
    // Leaving a box that is already right untouched avoids an event that a user would not have
    // caused.
    if ((option.intValue() != 0) == on)
        return true;
    return panels.set(option, on ? "on" : "off", error);
}

// Why the glTF target cannot take a file, or "": told before the run, so that a run whose export
// would fail reports nothing.
std::string gltfTargetFault(const std::string &path) {
    if (std::string why = sim::unwritableFile(path); !why.empty())
        return sim::escaped(path) + ": " + why;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return sim::escaped(path) + ": its folder " + sim::escaped(folder.string()) + " does not exist";
    return "";
}

int run(const Options &o) {
    Report report(o);
    if (!o.gltf.empty())
        if (const std::string why = gltfTargetFault(o.gltf); !why.empty()) {
            report.fail("cannot export glTF to " + why);
            return skelhost::kFailed;
        }
    if (!o.record.empty() && !o.window) {
        report.fail("--record records a session in the window: add --window");
        return skelhost::kUsage;
    }
    if (skelhost::isStandardStream(o.file) && skelhost::isStandardStream(o.script)) {
        report.fail("the object and the script cannot both come from standard input");
        return skelhost::kUsage;
    }
    if (!o.record.empty())
        if (const std::string why =
                skelhost::window::unfitRecord(o.record, {{o.file, "is the object being read"},
                                                         {o.script, "is the script being run"},
                                                         {o.gltf, "is where the scene is exported"}});
            !why.empty()) {
            report.fail("cannot write the record " + sim::escaped(o.record) + ": " + why);
            return skelhost::kFailed;
        }
    const std::string shownScript = sim::escaped(o.script);
    std::string script;
    if (const std::string why = skelhost::window::readScript(o.script, script); !why.empty()) {
        report.fail("cannot read the script " + shownScript + ": " + why);
        return skelhost::kFailed;
    }
    sim::Host host(sim::App::Layout);
    host.setLocale(o.locale == "ja" ? 0x0411 : 0x0409);
    sim::Layout &layout = host.layout();
    // A new Layout scene holds a light and a camera.
    layout.addLight("Light");
    layout.addCamera("Camera");
    std::string error;
    skelhost::Progress::show("loading");
    // Standard input ("-") is read to its end first, into a file of its own: "stdin.lwo".
    skelhost::StandardInputFile input;
    // The file the scene was loaded from: standard input's own copy too, for the export.
    const std::string path = input.take(o.file, error);
    const std::vector<sim::Layout::Item *> loaded =
        path.empty() ? std::vector<sim::Layout::Item *>() : sim::loadLayoutObject(layout, path, error);
    if (loaded.empty()) {
        report.fail(input.shown(error));
        return skelhost::kFailed;
    }
    std::vector<LWItemID> selection;
    for (const std::string &name : o.items) {
        sim::Layout::Item *item = layout.find(name);
        if (!item) {
            report.fail("no item named '" + sim::escaped(name) + "' in the scene");
            return skelhost::kFailed;
        }
        selection.push_back(item->id);
    }
    if (o.items.empty())
        for (sim::Layout::Item *item : loaded)
            selection.push_back(item->id);
    layout.setSelection(selection); // processed in the order given

    auto module = skelhost::loadModule(o.module);
    if (!module) {
        if (o.json)
            skelhost::printJsonError(o.file, "the module cannot be loaded");
        return skelhost::kFailed;
    }
    // By id: the window's undo puts back items of the same ids, not the same items.
    std::set<LWItemID> before;
    for (const auto &item : layout.items())
        before.insert(item->id);

    // From here every command goes into the report as it is sent, and none is kept.
    report.start();
    host.setCommandSink(
        [&report](const std::string &command, bool accepted) { report.command(command, accepted); });
    skelhost::Progress::show("converting");
    const int result = module->activate(host, kServer);
    sim::Panels &panels = host.panels();
    sim::Panel *panel = result == AFUNC_OK ? panels.findOpen(kServer, error) : nullptr;
    if (!panel) {
        report.fail(std::string(kServer) + " did not open its panel (activation result " +
                    std::to_string(result) + ")");
        return skelhost::kFailed;
    }
    // A script's actions first, in the history the window's undo goes back through.
    skelhost::LayoutActions actions(host, layout);
    if (!o.script.empty() && !actions.run(script, error)) {
        report.fail(shownScript + ":" + error);
        return skelhost::kFailed;
    }
    if (o.window) {
        // The person sets the options and presses the button; the commands are printed as they
        // are sent, the rest of what the run did after.
        skelhost::window::WindowOptions options;
        options.objectPath = o.file;
        options.recordPath = o.record;
        options.exportGltf = [&](const std::string &target, std::string &message) {
            return skelhost::exportGltfReporting(layout, path, target, message);
        };
        options.openTool = [&](std::string &message) {
            const int again = module->activate(host, kServer);
            message = again == AFUNC_OK ? ""
                                        : std::string(kServer) + " did not open (activation result " +
                                              std::to_string(again) + ")";
            return again == AFUNC_OK;
        };
        options.toolName = kServer;
        const int code = skelhost::window::runLayoutWindow(host, layout, actions, options);
        if (code != skelhost::kOk) {
            report.fail("the window could not be shown", false);
            return code;
        }
    }
    // The options and the button in the order the panel made them: two check boxes, then Run.
    std::vector<sim::Control *> boxes, buttons;
    for (const auto &control : panel->controls())
        (control->type() == "BoolControl" ? boxes : buttons).push_back(control.get());
    sim::Control *runButton = nullptr;
    for (sim::Control *c : buttons)
        if (c->type() == "ButtonControl")
            runButton = c;
    if (!o.window && o.script.empty() &&
        (boxes.size() != 2 || !runButton || !setOption(panels, *boxes[0], !o.noConvert, error) ||
         !setOption(panels, *boxes[1], !o.noPivot, error) || !panels.press(*runButton, error))) {
        report.fail(std::string("the panel of ") + kServer + " cannot be driven: " + error);
        return skelhost::kFailed;
    }
    host.setCommandSink({});
    std::string exported;
    if (!o.gltf.empty()) {
        if (!skelhost::exportGltfReporting(layout, path, o.gltf, exported)) {
            report.fail(exported);
            return skelhost::kFailed;
        }
        // Standard output holds the listing; what was written is told beside the progress.
        if (!skelhost::Progress::quiet())
            std::fprintf(stderr, "skelhost: %s\n", exported.c_str());
    }
    report.finish(layout, before);
    return skelhost::kOk;
}

skelhost::Registration registration(
    "layout", "run the bone builder on an object in the simulated Layout and print what it did",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        skelhost::addModuleOption(command, o->module);
        command
            .add_option("object", o->file,
                        "the LWO2 object file; - reads it from standard input (as \"stdin.lwo\")")
            ->required();
        command.add_option("--item", o->items,
                           "an item to select, in order (repeatable; default: every object "
                           "item of the file)");
        command.add_flag("--no-convert", o->noConvert, "clear the \"Execute SkelegonToBone\" option");
        command.add_flag("--no-pivot", o->noPivot, "clear the \"Execute Record Pivot Rotation\" option");
        command.add_option("--locale", o->locale, "the host's language")
            ->check(CLI::IsMember({"en", "ja"}))
            ->capture_default_str();
        command.add_flag("--json", o->json, "print JSON");
        command
            .add_option("--export-gltf", o->gltf,
                        "write the scene after the run as glTF 2.0: the mesh skinned by the bones "
                        "(OUT.glb binary, OUT.gltf text)")
            ->check(CLI::Validator(
                [](std::string &path) {
                    return skelhost::gltfPath(path) ? std::string() : "the file must end in .glb or .gltf";
                },
                "OUT.glb|OUT.gltf"));
        command.add_flag(
            "--summary", o->summary,
            "print counts instead of the listing: bones, nulls, commands by word, refusals, errors");
        command.add_option("--script", o->script,
                           "run these actions on the panel instead of the one run (the Layout window's "
                           "lines: set, press, undo, redo, answer...; - reads standard input)");
        command.add_option("--record", o->record, "with --window: write every action as a script line here");
        command.add_flag(
            "--window", o->window,
            "open the panel and the scene in windows: the person runs the builder; the commands are "
            "printed as they are sent, the rest of what it did when the window is closed");
        return [o] { return run(*o); };
    });

} // namespace
