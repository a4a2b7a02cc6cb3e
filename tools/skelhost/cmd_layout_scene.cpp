// skelhost layout-scene: an object file loaded into the simulated Layout, its items, and the
// auxiliary nulls the bone builder would find or create on its bones.
//
// The null placement runs the plugin's own item, channel and null code, linked into skelhost
// (skelegon_layout_kit): the module exports nothing but its descriptor, and no server of it
// places nulls on its own.
#include <cstdio>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "layout_builder/ST_aux_null.h"
#include "lwtool2/boundary.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"
#include "sim/escape.h"
#include "sim/host.h"
#include "sim/layout.h"
#include "sim/layout_object.h"
#include "sim/lwo_file.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"

namespace {

struct Options {
    std::string file;
    bool json = false, rotation = false, scale = false;
    std::vector<std::string> nulls, bones;
};

struct Placed {
    std::string name, on, outcome; // outcome: "created", "found" or "failed"
    sim::Layout::Item *item = nullptr;
};

std::array<double, 3> values(sim::Layout &layout, sim::Layout::Item &item, const char *a, const char *b,
                             const char *c) {
    return {layout.value(item, a), layout.value(item, b), layout.value(item, c)};
}

nlohmann::json transform(sim::Layout &layout, sim::Layout::Item &item) {
    return {{"position", values(layout, item, "Position.X", "Position.Y", "Position.Z")},
            {"rotation", values(layout, item, "Rotation.H", "Rotation.P", "Rotation.B")},
            {"scale", values(layout, item, "Scale.X", "Scale.Y", "Scale.Z")}};
}

// Objects each followed by its bones, then lights, then cameras: the order of a name search.
// The bones are gathered by object once, so that a scene of many objects costs no more than one.
std::vector<sim::Layout::Item *> sceneOrder(sim::Layout &layout) {
    std::unordered_map<const sim::Layout::Item *, std::vector<sim::Layout::Item *>> bones;
    for (const auto &item : layout.items())
        if (item->type == LWI_BONE)
            bones[item->object].push_back(item.get());
    std::vector<sim::Layout::Item *> out;
    for (LWItemType type : {LWI_OBJECT, LWI_LIGHT, LWI_CAMERA})
        for (const auto &item : layout.items()) {
            if (item->type != type)
                continue;
            out.push_back(item.get());
            if (const auto found = bones.find(item.get()); found != bones.end())
                out.insert(out.end(), found->second.begin(), found->second.end());
        }
    return out;
}

// Names come from the file and the command line: escaped, so that none breaks a line or reaches
// the terminal as a control sequence.
void printText(sim::Layout &layout, sim::Host &host, const std::vector<Placed> &placed) {
    using sim::escaped;
    std::printf("items\n");
    for (sim::Layout::Item *item : sceneOrder(layout))
        std::printf("  %-6s %s (parent %s)\n", sim::Layout::kindName(*item), escaped(item->name).c_str(),
                    item->parent ? escaped(item->parent->name).c_str() : "none");
    if (placed.empty())
        return;
    std::printf("nulls\n");
    for (const Placed &p : placed) {
        std::printf("  %s on %s: %s\n", escaped(p.name).c_str(), escaped(p.on).c_str(), p.outcome.c_str());
        if (!p.item)
            continue;
        const nlohmann::json t = transform(layout, *p.item);
        for (const char *key : {"position", "rotation", "scale"})
            std::printf("    %-8s %.6f %.6f %.6f\n", key, t[key][0].get<double>(), t[key][1].get<double>(),
                        t[key][2].get<double>());
    }
    std::printf("commands\n");
    for (const std::string &command : host.commands())
        std::printf("  %s\n", escaped(command).c_str());
}

void printJson(const std::string &file, sim::Layout &layout, sim::Host &host,
               const std::vector<Placed> &placed, bool failed) {
    nlohmann::ordered_json out = {{"items", nlohmann::json::array()},
                                  {"nulls", nlohmann::json::array()},
                                  {"commands", host.commands()}};
    for (sim::Layout::Item *item : sceneOrder(layout))
        out["items"].push_back(
            {{"type", sim::Layout::kindName(*item)},
             {"name", item->name},
             {"parent", item->parent ? nlohmann::json(item->parent->name) : nlohmann::json()}});
    for (const Placed &p : placed) {
        nlohmann::json entry = {{"name", p.name}, {"on", p.on}, {"outcome", p.outcome}};
        if (p.item)
            entry.update(transform(layout, *p.item));
        out["nulls"].push_back(nlohmann::ordered_json(entry));
    }
    skelhost::JsonWriter writer;
    skelhost::beginDocument(writer, file);
    for (const auto &[key, value] : out.items())
        writer.member(key, value);
    if (failed)
        writer.member("error", skelhost::errorObject("a null could not be placed"));
    writer.finish();
}

// Said on standard error, and with --json as the error document too.
int fail(const Options &o, const std::string &message, int code) {
    if (o.json)
        skelhost::printJsonError(o.file, message);
    std::fprintf(stderr, "skelhost: %s\n", message.c_str());
    return code;
}

int run(const Options &o) {
    if (o.nulls.size() != o.bones.size())
        return fail(o, "each --add-null needs its --on", skelhost::kUsage);
    sim::Object object;
    std::string error;
    skelhost::StandardInputFile input;
    const std::string path = input.take(o.file, error);
    if (path.empty() || !sim::loadObject(path, object, error))
        return fail(o, input.shown(error), skelhost::kFailed);
    sim::Host host(sim::App::Layout);
    sim::Layout &layout = host.layout();
    // A new Layout scene holds a light and a camera.
    layout.addLight("Light");
    layout.addCamera("Camera");
    sim::loadLayoutObject(layout, object, true);
    if (!lw::AcquireHostServices(true, host.global(), nullptr))
        return fail(o, "the Layout services could not be acquired", skelhost::kFailed);

    std::vector<Placed> placed;
    bool failed = false;
    for (std::size_t i = 0; i < o.nulls.size(); ++i) {
        Placed p{o.nulls[i], o.bones[i], "failed"};
        const LWItemID bone = item::getByName(p.on);
        if (!bone)
            return fail(
                o, "no item named '" + sim::escaped(p.on) + "' to place '" + sim::escaped(p.name) + "' on",
                skelhost::kFailed);
        const bool existed = !p.name.empty() && item::getByName(p.name);
        const LWItemID id = lw::guarded("skelhost", __LINE__, LWITEM_NULL, [&] {
            return get_or_create_null(p.name, bone, o.rotation, o.scale);
        });
        if (id) {
            p.item = &layout.at(id);
            p.outcome = existed ? "found" : "created";
        } else {
            failed = true;
        }
        placed.push_back(std::move(p));
    }
    if (o.json)
        printJson(o.file, layout, host, placed, failed);
    else
        printText(layout, host, placed);
    return failed ? skelhost::kFailed : skelhost::kOk;
}

skelhost::Registration registration(
    "layout-scene",
    "load an object into the simulated Layout, list its items and place auxiliary nulls (the "
    "bone builder's placement, run outside the module)",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        command.add_option("object", o->file, "the LWO2 object file; - reads it from standard input")
            ->required();
        command.add_flag("--json", o->json, "print JSON");
        command.add_option("--add-null", o->nulls, "an auxiliary item to find or create (repeatable)");
        command.add_option("--on", o->bones, "the bone (or other item) the matching --add-null is placed on");
        command.add_flag("--match-rotation", o->rotation, "created nulls take the bone's rotation");
        command.add_flag("--match-scale", o->scale, "created nulls take the bone's scale");
        return [o] { return run(*o); };
    });

} // namespace
