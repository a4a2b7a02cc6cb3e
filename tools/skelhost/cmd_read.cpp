// skelhost read: the bone builder's object file reader alone, and what it kept of a file.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "layout_builder/ST_lwo_reader.h"
#include "sim/escape.h"
#include "sim/files.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/reader_json.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"

namespace {

// The reader's sizes are 32 bits: it refuses a file of 0xFFFFFFFF bytes or more.
constexpr std::uint64_t kReaderSizeLimit = 0xFFFFFFFFu;

struct Options {
    std::string path;
    bool json = false;
};

void printText(const LwoObject &object) {
    std::printf("%s: %zu tags, %zu layers\n", sim::escaped(object.path).c_str(), object.tags.size(),
                object.layers.size());
    for (std::size_t i = 0; i < object.tags.size(); ++i)
        std::printf("tag %zu %s\n", i, skelhost::quoted(object.tags[i]).c_str());
    for (const LwoLayer &layer : object.layers) {
        std::printf("layer %u %s: flags %u, pivot %g %g %g, parent %u, %zu points, %zu faces, %zu bones\n",
                    layer.number, skelhost::quoted(layer.name).c_str(), layer.flags, layer.pivot[0],
                    layer.pivot[1], layer.pivot[2], layer.parent, layer.points.size(), layer.faces.size(),
                    layer.bones.size());
        for (std::size_t i = 0; i < layer.bones.size(); ++i) {
            std::string line = "  bone " + std::to_string(i) + ": points";
            for (std::uint32_t point : layer.bones[i].points)
                line += " " + std::to_string(point);
            for (const LwoPolygonTag &tag : layer.bones[i].tags) {
                line += "; " + skelhost::tagText(tag.type) + " " +
                        (tag.tag < object.tags.size() ? skelhost::quoted(object.tags[tag.tag])
                                                      : "#" + std::to_string(tag.tag));
            }
            std::printf("%s\n", line.c_str());
        }
    }
}

skelhost::Registration registration(
    "read",
    "read an object file with the bone builder's own reader and print what it kept (the "
    "plugin's own code, not through the module)",
    [](CLI::App &command) -> skelhost::Job {
        auto o = std::make_shared<Options>();
        command.add_option("object", o->path, "the object file (.lwo); - reads it from standard input")
            ->required();
        command.add_flag("--json", o->json, "print JSON");
        return [o] {
            LwoObject object;
            // What can be told before the reader runs is told, and the reader says why it
            // refuses a file. It never sees a pipe or a device, on which it would wait or read
            // without end.
            // Standard input ("-") is read to its end first, into a file of its own.
            std::uint64_t size = 0;
            skelhost::StandardInputFile input;
            std::string why;
            const std::string path = input.take(o->path, why);
            if (why.empty())
                why = sim::unreadableFile(path, &size);
            if (why.empty() && size >= kReaderSizeLimit)
                why =
                    "it is too large (" + std::to_string(size) + " bytes; the reader takes less than 4 GiB)";
            // Read before the object is loaded, so that the file is not held twice.
            std::vector<bool> parentFields;
            if (why.empty() && o->json)
                parentFields = skelhost::layerParentFields(path);
            if (why.empty() && !loadLwoObject(object, path, why) && why.empty())
                why = "the reader refused its content";
            why = input.shown(why);
            object.path = o->path;
            if (!why.empty()) {
                if (o->json)
                    skelhost::printJsonError(o->path, why);
                std::fprintf(stderr, "skelhost: cannot read the object file '%s': %s\n",
                             sim::escaped(o->path).c_str(), why.c_str());
                return int{skelhost::kFailed};
            }
            // Names and tags from the file need not be UTF-8: such bytes print as U+FFFD.
            if (o->json) {
                skelhost::JsonWriter out;
                skelhost::beginDocument(out, std::nullopt);
                const nlohmann::ordered_json kept = skelhost::readerJson(object, parentFields);
                for (const auto &[key, value] : kept.items())
                    out.member(key, value);
                out.finish();
            } else
                printText(object);
            return int{skelhost::kOk};
        };
    });

} // namespace
