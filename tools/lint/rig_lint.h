// The rig linter: the faults in an object file's stored skelegon settings that the Layout bone
// builder would meet, found before Layout meets them. Each rule follows what the bone builder
// does with the file when the object is loaded into a new scene, its object items selected in
// file order and run with both options on (as `skelhost layout` runs it).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "layout_builder/ST_lwo_reader.h"

namespace lint {

// Error: the bone builder will change the wrong item, skip a bone or fail a step. Warning: a
// setting will have no effect, or a surprising one.
enum class Severity { Warning, Error };

const char *severityName(Severity severity);

// One fault. Layer and skelegon are empty for a fault of the whole file; layerIndex is the
// layer's place in the file and index the skelegon's among its layer's, or -1.
struct Finding {
    std::string layer;
    long layerIndex = -1;
    std::string skelegon;
    long index = -1;
    const char *rule = "";
    Severity severity = Severity::Warning;
    std::string message;
};

// What a rule is, for the listing and for choosing rules.
struct RuleInfo {
    const char *id;
    Severity severity;
    const char *summary;
};

// Every rule, in the order findings of one skelegon are given.
const std::vector<RuleInfo> &rules();
const RuleInfo *findRule(const std::string &id);

struct Options {
    std::set<std::string> only;          // rule ids to run; empty: all
    std::vector<std::string> sceneItems; // items the scene holds besides the file's own
};

// The weight-map names ("WGHT" vertex maps) of an object file's content.
std::vector<std::string> weightMapNames(const unsigned char *data, std::size_t size);

// Lints a loaded object. `fileName` is the name Layout knows the object's file by (it names a
// single-layer object, and only ".lwo" files are converted).
std::vector<Finding> lintObject(const LwoObject &object, const std::string &fileName,
                                const std::vector<std::string> &weightMaps, const Options &options);

// Reads the file and lints it; false with a reason when the file cannot be read as an object.
bool lintFile(const std::string &path, const Options &options, std::vector<Finding> &findings,
              std::string &error);

} // namespace lint
