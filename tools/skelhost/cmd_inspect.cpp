// skelhost inspect: what an object file holds for the skelegon tools: its layers, weight maps
// and skelegons with their chains and stored tags, written skelegon by skelegon.
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "sim/lwo_file.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"

namespace {

// Loads one object file and lists its contents as text or JSON. The job at the end fills a
// sim::Object, then hands it to printJson or printText, which only read it. Both get their
// skelegons from the same function, which gathers the bone polygons and links each to the one it
// continues, so the two forms agree on chains and order. Polygon indices into the object serve as
// the skelegons' identities throughout, for names, tags and links alike.
struct Options {
    std::string file;
    bool json = false;
};

using skelhost::quoted;

// A coordinate as the shortest decimal that reads back as the same float (1.4, not
// 1.39999997615814).
double shortest(float v) {
    char text[32];
    // to_chars writes no terminator, so one byte of the buffer is held back for the zero stored
    // next.
    const auto end = std::to_chars(text, text + sizeof text - 1, v).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// %g keeps six significant digits, so text coordinates are rounded where the JSON ones are not:
// 1.2345678 shows as 1.23457.
std::string vec(const sim::Vec3 &v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v[0], v[1], v[2]);
    return text;
}

// One bone polygon of the object. The index and the continues link both count all polygons, not
// just skelegons, and p points into the object's polygon list, so the object must outlive this and
// stay unchanged.
struct Skelegon {
    std::size_t polygon;
    const sim::Polygon *p;
    sim::PointList points;
    // The skelegon whose tail is this one's head; of several, the last in polygon order, as
    // the tools link them.
    std::optional<std::size_t> continues;
};

// Gives nullopt when the polygon carries no bone tag, which keeps a missing name distinct from an
// empty one.
std::optional<std::string> boneName(const sim::Object &object, std::size_t polygon) {
    const std::string *name = object.tag(polygon, sim::kBone);
    if (!name)
        return std::nullopt;
    return *name;
}

// Works in two passes because a child may come before its parent in the file. With polygon 0 on
// points 5, 6 and polygon 1 on points 4, 5, the first pass records 1 as ending at point 5, and the
// second finds it from polygon 0's head.
std::vector<Skelegon> skelegons(const sim::Object &object) {
    std::vector<Skelegon> found;
    // The last skelegon ending at each point (a point belongs to one layer); a later one
    // overwrites an earlier.
    std::vector<std::optional<std::size_t>> endingAt(object.points.size());
    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const sim::Polygon &p = object.polygons[i];
        if (p.type != sim::kBone)
            continue;
        const sim::PointList points = object.pointsOf(p);
        found.push_back({i, &p, points, std::nullopt});
        // A skelegon with fewer than two points stays in the list but has no tail for another to
        // continue from.
        if (points.size() >= 2 && points[1] < endingAt.size())
            endingAt[points[1]] = i;
    }
    for (Skelegon &s : found)
        if (s.points.size() > 0 && s.points[0] < endingAt.size())
            s.continues = endingAt[s.points[0]];
    return found;
}

// A tag's fields as catalogue_text names them, its value typed by the property it stores, and
// the text stored.
nlohmann::ordered_json tagJson(std::uint32_t code, const std::string &value) {
    nlohmann::ordered_json tag = skelhost::tagFields(code);
    // The upper 24 bits tell whether this is a plain tag, and the low byte is then its property
    // number: kPlainTagBase + 5 stores property 5. Other tags keep their value as a string.
    const bool plain = (code & 0xFFFFFF00u) == kPlainTagBase;
    tag["value"] = plain ? skelhost::typedPropertyValue(static_cast<PropertyIndex>(code & 0xFF), value)
                         : nlohmann::ordered_json(value);
    tag["text"] = value;
    return tag;
}

std::string tagText(std::uint32_t code, const std::string &value) {
    return skelhost::tagName(code) + " " + quoted(value);
}

// Writes each element as soon as it is built, so every beginArray needs its endArray before the
// next key.
void printJson(const sim::Object &object) {
    using json = nlohmann::ordered_json;
    skelhost::JsonWriter out;
    skelhost::beginDocument(out, object.filename);
    out.key("layers").beginArray();
    for (const sim::Layer &layer : object.layers)
        out.value({{"number", layer.number},
                   {"name", layer.name},
                   // -1 (0xFFFF in the file) is the format's word for no parent.
                   {"parent", layer.parent && *layer.parent >= 0 ? json(*layer.parent) : json(nullptr)}});
    out.endArray();
    out.key("weightMaps").beginArray();
    for (const sim::WeightMap &map : object.weightMaps)
        out.value({{"name", map.name}, {"points", map.values.size()}});
    out.endArray();
    // A point the skelegon lacks becomes null, so a one-point skelegon has a head and a null tail.
    auto point = [&](const Skelegon &s, std::size_t i) -> json {
        if (i >= s.points.size())
            return nullptr;
        const sim::Vec3 &v = object.points[s.points[i]].position;
        return {shortest(v[0]), shortest(v[1]), shortest(v[2])};
    };
    out.key("skelegons").beginArray();
    for (const Skelegon &s : skelegons(object)) {
        const auto name = boneName(object, s.polygon);
        json tags = json::array();
        for (const auto &[code, value] : object.tags(s.polygon))
            tags.push_back(tagJson(code, value));
        // The continues number matches the polygon field of another entry in this array, not its
        // place in the array.
        out.value({{"layer", s.p->layer},
                   {"polygon", s.polygon},
                   {"name", name ? json(*name) : json(nullptr)},
                   {"head", point(s, 0)},
                   {"tail", point(s, 1)},
                   {"continues", s.continues ? json(*s.continues) : json(nullptr)},
                   {"tags", std::move(tags)}});
    }
    out.finish();
}

void printText(const sim::Object &object) {
    std::printf("object %s\n", quoted(object.filename).c_str());
    std::printf("layers\n");
    for (const sim::Layer &layer : object.layers) {
        std::printf("  %d %s", layer.number, quoted(layer.name).c_str());
        if (layer.parent)
            std::printf(" parent %d", *layer.parent);
        std::printf("\n");
    }
    std::printf("weight maps\n");
    for (const sim::WeightMap &map : object.weightMaps)
        std::printf("  %s (%zu points)\n", quoted(map.name).c_str(), map.values.size());
    std::printf("skelegons\n");
    for (const Skelegon &s : skelegons(object)) {
        const auto name = boneName(object, s.polygon);
        std::printf("  polygon %zu layer %d %s", s.polygon, s.p->layer,
                    name ? quoted(*name).c_str() : "(no name)");
        // Head and tail are printed together or not at all, so a shorter skelegon shows neither.
        if (s.points.size() >= 2)
            std::printf(" head %s tail %s", vec(object.points[s.points[0]].position).c_str(),
                        vec(object.points[s.points[1]].position).c_str());
        if (s.continues) {
            // The link is already a polygon index, so the parent's name is read straight from the
            // object without searching the list.
            const auto parent = boneName(object, *s.continues);
            std::printf(" continues %zu %s", *s.continues, parent ? quoted(*parent).c_str() : "(no name)");
        }
        std::printf("\n");
        for (const auto &[code, value] : object.tags(s.polygon))
            std::printf("    %s\n", tagText(code, value).c_str());
    }
}

skelhost::Registration registration(
    "inspect", "show the layers, weight maps and skelegons of an object file",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        command.add_option("file", o->file, "the object file (LWO2); - reads it from standard input")
            ->required();
        command.add_flag("--json", o->json, "print JSON");
        return [o] {
            sim::Object object;
            std::string error;
            skelhost::Progress::show("loading");
            skelhost::StandardInputFile input;
            const std::string path = input.take(o->file, error);
            // An empty path means the input could not be taken, and the load is then skipped,
            // leaving error with the first step's reason.
            const bool loaded = !path.empty() && sim::loadObject(path, object, error);
            // Cleared on success and failure alike, before any listing or error message is
            // written.
            skelhost::Progress::clear();
            if (!loaded) {
                error = input.shown(error);
                if (o->json)
                    skelhost::printJsonError(o->file, error);
                std::fprintf(stderr, "skelhost: %s\n", error.c_str());
                return int{skelhost::kFailed};
            }
            // The listing names the file as the user gave it, so standard input appears as "-" and
            // not as the path loaded. This must come before either print function, as both read
            // it.
            object.filename = o->file;
            if (o->json)
                printJson(object);
            else
                printText(object);
            return int{skelhost::kOk};
        };
    });

} // namespace
