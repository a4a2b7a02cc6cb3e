// skelhost layout: the bone builder's run as a Layout user makes it. The object file is loaded
// into the simulated Layout, its items selected, VX:SkelegonOptimize opened from the built
// module, its two options set and Run pressed; then every command sent, the bones with their
// settings and the auxiliary items made.
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "sim/escape.h"
#include "sim/layout.h"
#include "sim/layout_object.h"
#include "sim/panels.h"
#include "tools/skelhost/gltf_export.h"
#include "tools/skelhost/subcommand.h"
#include "tools/skelhost/window/desktop.h"

namespace {

using nlohmann::json;

constexpr const char *kServer = "VX:SkelegonOptimize";

struct Options {
    std::string module, file, locale = "en";
    std::vector<std::string> items;
    std::string gltf; // where the scene goes as glTF after the run
    bool noConvert = false, noPivot = false, json = false, window = false;
};

struct Flag {
    unsigned bit;
    const char *name;
};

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

const char *const kGroups[3] = {"position", "rotation", "scale"};
const char *const kChannels[3][3] = {{"X", "Y", "Z"}, {"H", "P", "B"}, {"SX", "SY", "SZ"}};

json flagNames(unsigned flags, const Flag *table, std::size_t count) {
    json out = json::array();
    for (std::size_t i = 0; i < count; ++i)
        if (flags & table[i].bit)
            out.push_back(table[i].name);
    return out;
}

json nameOf(const sim::Layout::Item *item) { return item ? json(item->name) : json(); }

json triple(sim::Layout &layout, sim::Layout::Item &item, const char *group) {
    const std::string g = group;
    const char *axes = g == "Rotation" ? "HPB" : "XYZ";
    json out = json::array();
    for (int i = 0; i < 3; ++i)
        out.push_back(layout.value(item, g + "." + axes[i]));
    return out;
}

json boneJson(sim::Layout &layout, sim::Layout::Item &bone) {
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
            {"settings", bone.settings}};
}

json itemJson(sim::Layout &layout, sim::Layout::Item &item) {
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
            {"settings", item.settings}};
}

std::string joined(const json &list) {
    std::string out;
    for (const auto &entry : list)
        out += (out.empty() ? "" : ", ") + sim::escaped(entry.get<std::string>());
    return out.empty() ? "none" : out;
}

std::string vector3(const json &v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", v[0].get<double>(), v[1].get<double>(),
                  v[2].get<double>());
    return text;
}

// Names and commands come from the file and the scene: escaped, so that none breaks a line or
// reaches the terminal.
std::string text(const json &value) {
    return value.is_null() ? "none" : sim::escaped(value.get<std::string>());
}

void printText(const json &out) {
    std::printf("commands\n");
    for (const auto &command : out["commands"])
        std::printf("  %s\n", text(command).c_str());
    std::printf("bones\n");
    for (const auto &b : out["bones"]) {
        std::printf("  %s (parent %s)\n", text(b["name"]).c_str(), text(b["parent"]).c_str());
        std::printf("    bone flags: %s\n", joined(b["boneFlags"]).c_str());
        std::printf("    item flags: %s\n", joined(b["itemFlags"]).c_str());
        std::printf("    weight map %s, goal %s, goal objective %d\n", text(b["weightMap"]).c_str(),
                    text(b["goal"]).c_str(), b["goalObjective"].get<int>());
        for (const char *group : kGroups)
            std::printf("    %s: limits %s, same as %s, controllers %s\n", group,
                        joined(b["limits"][group]).c_str(), text(b["sameAs"][group]).c_str(),
                        b["controllers"][group].dump().c_str());
        std::printf("    position %s, rotation %s, pivot rotation %s\n", vector3(b["position"]).c_str(),
                    vector3(b["rotation"]).c_str(), vector3(b["pivotRotation"]).c_str());
        if (!b["servers"].empty())
            std::printf("    servers: %s\n", joined(b["servers"]).c_str());
        for (const auto &[word, value] : b["settings"].items())
            std::printf("    %s %s\n", sim::escaped(word).c_str(), text(value).c_str());
    }
    std::printf("items\n");
    for (const auto &i : out["items"]) {
        std::printf("  %s %s (parent %s)\n", text(i["type"]).c_str(), text(i["name"]).c_str(),
                    text(i["parent"]).c_str());
        std::printf("    position %s, rotation %s, scale %s\n", vector3(i["position"]).c_str(),
                    vector3(i["rotation"]).c_str(), vector3(i["scale"]).c_str());
        if (!i["servers"].empty())
            std::printf("    servers: %s\n", joined(i["servers"]).c_str());
        for (const auto &[word, value] : i["settings"].items())
            std::printf("    %s %s\n", sim::escaped(word).c_str(), text(value).c_str());
    }
    std::printf("switches\n");
    for (const auto &[word, value] : out["switches"].items())
        std::printf("  %s %s\n", sim::escaped(word).c_str(), text(value).c_str());
}

// Sets a check box as a user clicks it, when it is not so already.
bool setOption(sim::Panels &panels, sim::Control &option, bool on, std::string &error) {
    if ((option.intValue() != 0) == on)
        return true;
    return panels.set(option, on ? "on" : "off", error);
}

int run(const Options &o) {
    sim::Host host(sim::App::Layout);
    host.setLocale(o.locale == "ja" ? 0x0411 : 0x0409);
    sim::Layout &layout = host.layout();
    // A new Layout scene holds a light and a camera.
    layout.addLight("Light");
    layout.addCamera("Camera");
    std::string error;
    const std::vector<sim::Layout::Item *> loaded = sim::loadLayoutObject(layout, o.file, error);
    if (loaded.empty()) {
        std::fprintf(stderr, "skelhost: %s\n", error.c_str());
        return skelhost::kFailed;
    }
    std::vector<LWItemID> selection;
    for (const std::string &name : o.items) {
        sim::Layout::Item *item = layout.find(name);
        if (!item) {
            std::fprintf(stderr, "skelhost: no item named '%s' in the scene\n", sim::escaped(name).c_str());
            return skelhost::kFailed;
        }
        selection.push_back(item->id);
    }
    if (o.items.empty())
        for (sim::Layout::Item *item : loaded)
            selection.push_back(item->id);
    layout.setSelection(selection); // processed in the order given

    auto module = skelhost::loadModule(o.module);
    if (!module)
        return skelhost::kFailed;
    std::set<const sim::Layout::Item *> before;
    for (const auto &item : layout.items())
        before.insert(item.get());

    const int result = module->activate(host, kServer);
    sim::Panels &panels = host.panels();
    sim::Panel *panel = result == AFUNC_OK ? panels.findOpen(kServer, error) : nullptr;
    if (!panel) {
        std::fprintf(stderr, "skelhost: %s did not open its panel (activation result %d)\n", kServer, result);
        return skelhost::kFailed;
    }
    if (o.window) {
        // The person sets the options and presses the button; what the run did is printed after.
        skelhost::window::WindowOptions options;
        options.objectPath = o.file;
        options.exportGltf = [&](const std::string &path, std::string &message) {
            return skelhost::exportGltfReporting(layout, o.file, path, message);
        };
        options.openTool = [&](std::string &message) {
            const int again = module->activate(host, kServer);
            message = again == AFUNC_OK ? ""
                                        : std::string(kServer) + " did not open (activation result " +
                                              std::to_string(again) + ")";
            return again == AFUNC_OK;
        };
        options.toolName = kServer;
        const int code = skelhost::window::runLayoutWindow(host, layout, options);
        if (code != skelhost::kOk)
            return code;
    }
    // The options and the button in the order the panel made them: two check boxes, then Run.
    std::vector<sim::Control *> boxes, buttons;
    for (const auto &control : panel->controls())
        (control->type() == "BoolControl" ? boxes : buttons).push_back(control.get());
    sim::Control *runButton = nullptr;
    for (sim::Control *c : buttons)
        if (c->type() == "ButtonControl")
            runButton = c;
    if (!o.window && (boxes.size() != 2 || !runButton || !setOption(panels, *boxes[0], !o.noConvert, error) ||
                      !setOption(panels, *boxes[1], !o.noPivot, error) || !panels.press(*runButton, error))) {
        std::fprintf(stderr, "skelhost: the panel of %s cannot be driven: %s\n", kServer, error.c_str());
        return skelhost::kFailed;
    }

    if (!o.gltf.empty() && !skelhost::exportGltfReporting(layout, o.file, o.gltf, error)) {
        std::fprintf(stderr, "skelhost: %s\n", error.c_str());
        return skelhost::kFailed;
    }

    json out = {{"commands", host.commands()},
                {"bones", json::array()},
                {"items", json::array()},
                {"switches", layout.switches()}};
    for (const auto &item : layout.items()) {
        if (item->type == LWI_BONE)
            out["bones"].push_back(boneJson(layout, *item));
        else if (!before.count(item.get()))
            out["items"].push_back(itemJson(layout, *item));
    }
    if (o.json)
        std::printf("%s\n", out.dump(2, ' ', false, json::error_handler_t::replace).c_str());
    else
        printText(out);
    return skelhost::kOk;
}

skelhost::Registration registration(
    "layout", "run the bone builder on an object in the simulated Layout and print what it did",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        skelhost::addModuleOption(command, o->module);
        command.add_option("object", o->file, "the LWO2 object file")->required();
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
            "--window", o->window,
            "open the panel and the scene in windows: the person runs the builder, and what it did is "
            "printed when the window is closed");
        return [o] { return run(*o); };
    });

} // namespace
