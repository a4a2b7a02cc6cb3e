// The rig linter. One walk over the file plays the bone builder's run on a new scene: object
// items converted and applied in file order, each skelegon's bone looked up by name, auxiliary
// nulls made as the builder makes them, references resolved against the items that exist at
// that moment. The rules are the table in rule_catalogue.cpp (`rules()`); the checks that find
// them are the tables kPassOverChecks, kSettingChecks and kLayerChecks, run in the order their
// findings of a skelegon are given, and the file's own. What the builder sends, and when, is its
// own step table (boneSteps()) read over the same decoded settings; only the foresight of the
// conditions on a new bone is the lint's.
#include "tools/lint/rig_lint.h"

#include "tools/lint/builder_sends.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "layout_builder/ST_bone_set_params.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"
#include "mirror/MST_CSkgMirrorNames.h"
#include "sim/files.h"
#include "skelegon/catalogue.h"

namespace lint {

namespace {

using Values = BonePropertyValues;

std::string quote(const std::string &text) { return "\"" + text + "\""; }

// ---- The scene as the run builds it ---------------------------------------------------------

// Where an item stands in the order Layout's lookup by name walks: object items in order, each
// followed by its bones, then nulls made during the run, then lights, cameras and other items.
using Rank = std::tuple<long, long, long>;

// What the run knows of one named item. The name itself is the key in `Scene` and is not repeated
// here.
struct SceneItem {
    enum Kind { Object, Bone, Null, Other } kind;
    // Compared left to right. Object item k is (k, 0, 0), bone i of layer k is (k, 1, i), null n
    // is (layers, n, 0) and the rest are (layers + 1, 0, 0). So bone 7 of the first layer, (0, 1,
    // 7), comes before the second layer's object item, (1, 0, 0).
    Rank rank;
    std::size_t layer = 0; // the file layer of an object item or a bone
    // The position in the layer's list of skelegons; -1 for object items, lights, cameras and
    // other items.
    long skelegon = -1;    // a bone's skelegon; the skelegon a null was made for
    std::size_t madeFor = 0;
};

// Keeps one item per name, the one a lookup would reach first, in two maps: one over all items and
// one over bones alone. The two can answer differently for one name, for instance when an object
// item and a bone share it, and `run()` uses that difference to find name clashes.
class Scene {
public:
    // The first item of the name in lookup order, or null.
    const SceneItem *find(const std::string &name) const {
        const auto it = items_.find(name);
        return it == items_.end() ? nullptr : &it->second;
    }
    // The first bone of the name in lookup order, or null: a skelegon's bone is looked up so.
    const SceneItem *findBone(const std::string &name) const {
        const auto it = bones_.find(name);
        return it == bones_.end() ? nullptr : &it->second;
    }
    // Only a size hint that spares rehashing; adding more items than this still works.
    void reserve(std::size_t n) {
        items_.reserve(n);
        bones_.reserve(n);
    }
    // Items may be added in any order, since the rank and not the time of adding decides who holds
    // a name.
    void add(const std::string &name, const SceneItem &item) {
        for (auto *items : {&items_, &bones_}) {
            // Only bones go into the second map, so `findBone()` cannot return a null or an object
            // item that shares the name.
            if (items == &bones_ && item.kind != SceneItem::Bone)
                continue;
            auto [it, added] = items->emplace(name, item);
            // A lower rank takes the name over, even from an item found under it before. With two
            // layers, a null made for the first layer has rank (2, 0, 0); when the second layer's
            // bone 3 of that name arrives with (1, 1, 3), lookups give the bone from then on. On
            // equal ranks the earlier entry stays.
            if (!added && item.rank < it->second.rank)
                it->second = item;
        }
    }

private:
    std::unordered_map<std::string, SceneItem> items_, bones_;
};

// A skelegon's settings as the run uses them.
struct Skelegon {
    std::size_t layer;
    long index;
    std::string name;
};

// What the rules share during one call of `lintObject()`. Most of it is references to the caller's
// data, so a Context must not outlive that call.
struct Context {
    const LwoObject &object;
    const std::vector<std::string> &weightMaps;
    const Options &options;
    std::vector<Finding> &findings;
    // Filled by `run()` before `matchLayers()` reads it, with one entry per file layer and the
    // same index.
    std::vector<std::string> itemNames; // object item per file layer
    std::vector<bool> applied;          // a layer some object item is matched to
    bool converted = true;              // the file is one the builder converts

    // An empty `only` selects all the rules.
    bool wants(const char *rule) const { return options.only.empty() || options.only.count(rule); }
    // The one way into `findings`. A `layer` below 0 means the file as a whole and gives an empty
    // layer name. `rule` must be an id from `rules()`: the severity is looked up there, and an id
    // it does not list would come out as a warning.
    void report(const char *rule, long layer, const std::string &skelegon, long index, std::string message) {
        if (!wants(rule))
            return;
        const RuleInfo *info = findRule(rule);
        findings.push_back({layer < 0 ? "" : object.layers[static_cast<std::size_t>(layer)].name, layer,
                            skelegon, index, rule, info ? info->severity : Severity::Warning,
                            std::move(message)});
    }
    void report(const char *rule, const Skelegon &s, std::string message) {
        // An unnamed skelegon is shown by its index, such as "#12", so that the finding can still
        // be traced.
        report(rule, static_cast<long>(s.layer), s.name.empty() ? "#" + std::to_string(s.index) : s.name,
               s.index, std::move(message));
    }
};

const std::string kUntouched = "its bone gets none of its settings";
const std::string kStepFails = "the settings step fails there: the bone gets no further settings, and "
                               "the layer's later skelegons none at all";

std::string skelegonCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " skelegon" : " skelegons"); }

std::string fileBase(const std::string &fileName) {
    // Without a separator `find_last_of` gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept.
    std::string base = fileName.substr(fileName.find_last_of("\\/") + 1);
    // Only the last extension is cut: "rigs/arm.v2.lwo" gives "arm.v2".
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
        base.erase(dot);
    return base;
}

// The object items a loaded file makes: one per layer, the file's base name for a single
// layer, else base:layer; Layout numbers repeats " (2)", " (3)".
std::vector<std::string> objectItemNames(const LwoObject &object, const std::string &fileName) {
    const std::string base = fileBase(fileName);
    std::vector<std::string> names;
    // How often each name has come up, with the numbered names entered as well.
    std::map<std::string, int> taken;
    for (const LwoLayer &layer : object.layers) {
        std::string name = object.layers.size() > 1 ? base + ":" + layer.name : base;
        // The first use of a name leaves the count at 1 and the name unchanged. The second raises
        // it to 2, so numbering starts at " (2)": three layers "a" in rig.lwo become "rig:a",
        // "rig:a (2)" and "rig:a (3)".
        if (int &count = taken[name]; count++ > 0) {
            std::string numbered;
            // The search moves on while the numbered name is in use, which happens when an earlier
            // layer is itself called "a (2)".
            for (int n = count;; ++n)
                if (numbered = name + " (" + std::to_string(n) + ")"; !taken.count(numbered))
                    break;
            // Entered so that a later layer whose plain name is this same text is numbered in its
            // turn.
            taken[numbered] = 1;
            name = numbered;
        }
        names.push_back(name);
    }
    return names;
}

// Which file layer the builder applies for each object item, as it splits the item's name.
void matchLayers(Context &c, const std::string &fileName, std::vector<std::string> &objectNames,
                 std::vector<long> &matched) {
    const LwoObject &o = c.object;
    const bool single = o.layers.size() == 1 && o.layers.front().number == 0;
    for (std::size_t k = 0; k < o.layers.size(); ++k) {
        const std::string &itemName = c.itemNames[k];
        std::string objectName, layerName;
        if (!item::split_layered_name(itemName, objectName, layerName) && o.layers[k].number == 0)
            objectName = layerName = itemName;
        objectNames.push_back(objectName);
        long found = -1;
        for (std::size_t j = 0; j < o.layers.size() && found < 0; ++j)
            if ((single ? fileBase(fileName) : o.layers[j].name) == layerName)
                found = static_cast<long>(j);
        matched.push_back(found);
        if (found >= 0)
            c.applied[static_cast<std::size_t>(found)] = true;
    }
    for (std::size_t k = 0; k < o.layers.size(); ++k) {
        if (c.applied[k])
            continue;
        const std::string &name = o.layers[k].name;
        std::string why;
        if (matched[k] >= 0)
            why = "an earlier layer has the same name, and the object item " + quote(c.itemNames[k]) +
                  " gets that layer's settings";
        else if (o.layers.size() == 1)
            why = "a single-layer object is matched only when its layer number is 0 (it is " +
                  std::to_string(o.layers[k].number) + ")";
        else if (name.find(' ') != std::string::npos)
            why = "the object item " + quote(c.itemNames[k]) + " has a blank in its layer part";
        else
            why = "the object item " + quote(c.itemNames[k]) + " does not split into object and layer";
        c.report("unmatched-layer", static_cast<long>(k), "", -1,
                 "the bone builder cannot match this layer to its object item: " + why + "; " +
                     "no skelegon of the layer (" + skelegonCount(o.layers[k].bones.size()) +
                     ") gets its settings");
    }
}

// ---- Skelegon rules over the values ----------------------------------------------------------

// The property whose value a tag type holds, as the bone builder reads tags; kNoProperty for
// others.
PropertyIndex propertyOfTag(PropertyTagCode type) {
    if (type == kColourTag)
        return prop::BoneColor;
    if ((type & 0xFFFFFF00u) == kPlainTagBase) {
        const PropertyIndex p = PropertyIndex{int(type & 0xFFu)};
        return isPropertyIndex(p) && (propertyTagCode(p) == type || p == prop::BoneColor) ? p : kNoProperty;
    }
    for (PropertyIndex p : {prop::SkelegonName, prop::BoneWeightMap})
        if (propertyTagCode(p) == type)
            return p;
    return kNoProperty;
}

// Numbers that overflow a command can be hundreds of digits long; 24 characters are enough to
// recognise one in a message.
std::string shortened(const std::string &text) {
    return text.size() > 24 ? text.substr(0, 24) + "..." : text;
}

bool numberSent(const Send &s) {
    return !s.toggle && (s.conversion == StepConversion::Float || s.conversion == StepConversion::Percent ||
                         s.conversion == StepConversion::Degrees);
}

double argument(const Send &s, const BoneSetting &setting) {
    return s.step ? stepNumber(*s.step, setting) : setting.number;
}

// The stored values the builder sends: bad numbers, values that do not read as their kind,
// choices outside their lists, colours that are no colour, inverted limits; and stored values
// it does not send.
void checkValues(Context &c, const Skelegon &s, const BoneSettings &v, const Facts &facts,
                 const std::vector<PropertyIndex> &changed) {
    std::vector<const Send *> seen;
    for (PropertyIndex p : changed) {
        const BoneSetting &setting = v[p];
        const std::string &text = *setting.text;
        const PropertyRow *row = propertyRow(p);
        const std::vector<const Send *> &reading = sendsOf()[static_cast<std::size_t>(p)];
        if (!row || reading.empty())
            continue;
        const Send &send = *reading.front();
        if (!holds(send, v, facts)) {
            c.report("unused-setting", s,
                     std::string(row->name) + " is stored as " + quote(text) +
                         (!send.step && send.namedBy == kNoProperty
                              ? " but the bone builder never reads it (the initial position "
                                "item takes PositionItemParent)"
                              : " but is sent only when " + condition(send) +
                                    ", which does not hold: it has no effect"));
            continue;
        }
        if (row->kind == PropertyKind::Text)
            continue; // an item name, checked with the scene
        if (row->kind == PropertyKind::Colour) {
            if (!text.empty() && setting.colour == 13 && text != "Orang")
                c.report("bad-colour", s,
                         std::string(row->name) + " " + quote(text) +
                             " is not a colour name: the bone builder gives the item colour 13 (Orange)");
            continue;
        }
        if (!send.toggle && send.conversion == StepConversion::Colour)
            continue;
        const bool integer = row->kind == PropertyKind::Int;
        if (!integer && !std::isfinite(argument(send, setting)) && setting.fault == SettingFault::None) {
            c.report("bad-number", s,
                     std::string(row->name) + " " + quote(shortened(text)) + " gives no finite number" +
                         (std::isfinite(setting.number) ? " once scaled" : "") +
                         ": the bone builder does not send it (\"number out of range !\"), and " +
                         kStepFails);
            continue;
        }
        if (setting.fault == SettingFault::NotInteger || setting.fault == SettingFault::NotNumber) {
            const std::string taken =
                integer ? std::to_string(setting.integer) : lw::format("%g", setting.number);
            c.report("bad-value", s,
                     std::string(row->name) + " " + quote(text) + " does not read as " +
                         (integer ? "an integer" : "a number") + ": the bone builder takes " + taken +
                         " (the default is " + quote(propertyDefault(p)) + ")");
            continue;
        }
        if (setting.fault == SettingFault::BeyondInteger) {
            c.report("bad-value", s,
                     std::string(row->name) + " " + quote(text) +
                         " is beyond an integer: the bone builder takes " + std::to_string(setting.integer));
            continue;
        }
        if (row->domain == ValueDomain::Popup || row->domain == ValueDomain::OnOff) {
            const int value = setting.integer;
            const int count = row->domain == ValueDomain::OnOff ? 2 : choiceCount(row->choices) - 1;
            if (value < 0 || value >= count) {
                const bool onOff = send.conversion == StepConversion::OnOff || send.toggle || !send.step;
                std::string what = row->domain == ValueDomain::OnOff
                                       ? "neither 0 nor 1"
                                       : "outside its list (0 to " + std::to_string(count - 1) + " in " +
                                             choiceListName(row->choices) + ")";
                what += onOff ? ": the bone builder takes it as on"
                              : ": the bone builder sends " + quote(stepCommand(*send.step, value));
                c.report("bad-choice", s, std::string(row->name) + " " + quote(text) + " is " + what);
            }
        }
        // The command's length, for the numbers that could make it longer than a command holds.
        for (const Send *r : reading) {
            if (!numberSent(*r) || !r->step || std::find(seen.begin(), seen.end(), r) != seen.end())
                continue;
            seen.push_back(r);
            const double a = argument(*r, v[r->first]);
            const double b = r->second == kNoProperty ? 0.0 : argument(*r, v[r->second]);
            if (std::fabs(a) < 1e100 && std::fabs(b) < 1e100)
                continue;
            const int length = stepCommandLength(*r->step, a, b);
            if (length > static_cast<int>(kCommandLimit))
                c.report("bad-number", s,
                         std::string(row->name) + " " + quote(shortened(text)) + " makes the command " +
                             stepWord(*r->step) + " " + std::to_string(length) +
                             " characters long, more than a command holds: " + kStepFails);
        }
    }
    // Limits whose minimum is above their maximum, where they are sent.
    for (const Send &r : limitPairs()) {
        const bool stored = std::find(changed.begin(), changed.end(), r.first) != changed.end() ||
                            std::find(changed.begin(), changed.end(), r.second) != changed.end();
        if (!stored || !holds(r, v, facts))
            continue;
        if (v[r.first].number > v[r.second].number)
            c.report("inverted-limits", s,
                     std::string(settingName(r.first)) + " " + quote(v.text(r.first)) + " is above " +
                         settingName(r.second) + " " + quote(v.text(r.second)) +
                         ": the bone builder sends them as they are");
    }
}

// The names the builder sends or shows: the skelegon's own, the weight map, auxiliary items.
void checkSendable(Context &c, const Skelegon &s, const Values &v) {
    if (bone_names_sendable(v))
        return;
    static Values probe;
    std::vector<PropertyIndex> names = {prop::SkelegonName, prop::BoneWeightMap};
    for (const AuxiliaryItem &aux : AuxiliaryItems)
        names.push_back(aux.name);
    std::string which;
    for (PropertyIndex p : names) {
        probe[static_cast<std::size_t>(p)] = v[static_cast<std::size_t>(p)];
        const bool fits = bone_names_sendable(probe);
        probe[static_cast<std::size_t>(p)].clear();
        if (fits)
            continue;
        const std::string &text = v[static_cast<std::size_t>(p)];
        const bool control = lw::has_control_character(text);
        which +=
            std::string(which.empty() ? "" : "; ") + settingName(p) +
            (control ? " holds a control character" : " is " + std::to_string(text.size()) + " bytes long");
    }
    c.report("unsendable-name", s,
             which +
                 ": a command cannot carry it, so the bone builder passes the skelegon over (\"name not "
                 "sendable !\") and " +
                 kUntouched);
}

// ---- The run ---------------------------------------------------------------------------------

void closedChains(Context &c, std::size_t layerIndex, const std::vector<std::string> &names) {
    // Treats each skelegon as a node with links to those whose head is at its tail point, then
    // walks these links depth first. A link back to a skelegon on the current path closes a chain.
    const LwoLayer &layer = c.object.layers[layerIndex];
    const std::size_t n = layer.bones.size();
    const LwoPolygonList &polygons = layer.bones.polygons();
    // The skelegons starting at each point, as runs of one array (a skelegon whose points lie
    // beyond the layer's, or whose head is its tail, starts no link).
    const std::size_t points = layer.points.size();
    // The size comes first so that both ends exist when they are read; the bounds keep the points
    // usable as indices into `first`.
    const auto links = [&](std::size_t i) {
        return polygons[i].size() == 2 && polygons[i][0] != polygons[i][1] && polygons[i][0] < points &&
               polygons[i][1] < points;
    };
    // After the next two loops the skelegons starting at point p lie in `starting` from first[p]
    // up to first[p + 1]. Counts go one slot higher for that: heads at points 0, 2 and 2 of three
    // points count to {0, 1, 0, 2}, and adding up gives {0, 1, 1, 3}. Point 2 then owns slots 1
    // and 2, and point 1 owns none.
    std::vector<std::uint32_t> first(points + 1, 0), starting;
    for (std::size_t i = 0; i < n; ++i)
        if (links(i))
            ++first[polygons[i][0] + 1];
    for (std::size_t p = 0; p < points; ++p)
        first[p + 1] += first[p];
    starting.resize(first[points]);
    // A copy serves as the write position for each point, since `first` itself is needed unchanged
    // in the walk.
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (links(i))
            starting[fill[polygons[i][0]]++] = static_cast<std::uint32_t>(i);
    // Depth first over child links, without recursion: 0 new, 1 on the path, 2 done.
    std::vector<unsigned char> state(n, 0);
    // Each entry is a skelegon and the number of its children already visited, which is all a
    // recursive call would have to remember.
    std::vector<std::pair<std::uint32_t, std::size_t>> path;
    // Every skelegon gets its turn as a start, because a closed loop has no natural first member
    // and would not be reached from a root.
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start] || !links(start))
            continue;
        path.push_back({static_cast<std::uint32_t>(start), 0});
        state[start] = 1;
        while (!path.empty()) {
            auto &[node, next] = path.back();
            const std::uint32_t tail = polygons[node][1];
            // All children are visited, or there are none, in which case both offsets are equal.
            if (first[tail] + next >= first[tail + 1]) {
                // The state is set before the pop, because `node` refers to the entry that goes
                // away.
                state[node] = 2;
                path.pop_back();
                continue;
            }
            // `next` is advanced here, before the push below: growing `path` may move its entries
            // and leave `node` and `next` dangling.
            const std::uint32_t child = starting[first[tail] + next++];
            if (state[child] == 0) {
                state[child] = 1;
                path.push_back({child, 0});
            } else if (state[child] == 1) {
                // The child is still on the path, so the loop runs from the child to the top of
                // the path. Entries below it merely lead to the loop: with the path 2, 4, 7, 5 and
                // a link back to 4, the loop is 4, 7, 5 and 2 stays out.
                std::vector<std::uint32_t> loop;
                for (auto it = path.rbegin(); it != path.rend(); ++it) {
                    loop.push_back(it->first);
                    if (it->first == child)
                        break;
                }
                // Collected from the top down, so it is turned round to read from head to tail.
                std::reverse(loop.begin(), loop.end());
                // The finding is filed under the member with the lowest index, wherever the walk
                // entered the loop.
                const std::uint32_t first = *std::min_element(loop.begin(), loop.end());
                std::string members;
                // At most six members are named, to keep the message readable for a long loop.
                for (std::size_t k = 0; k < loop.size() && k < 6; ++k)
                    members += (k ? " -> " : "") +
                               (names[loop[k]].empty() ? "#" + std::to_string(loop[k]) : names[loop[k]]);
                members += loop.size() > 6 ? " -> ..." : "";
                c.report("closed-chain", {layerIndex, static_cast<long>(first), names[first]},
                         "the skelegons " + members +
                             " close a chain on themselves: the selector does not show "
                             "them, and Layout's parenting cuts the loop, leaving one "
                             "of these bones under the object");
            }
        }
    }
}

// A setting's text as the comparison of two sides takes it: numbers by their value, no colour
// as "Modeler".
std::string comparable(PropertyIndex p, const std::string &text) {
    const PropertyRow *row = propertyRow(p);
    if (row && row->kind == PropertyKind::Float) {
        PropertyValue value;
        value.number = propertyFloat(text);
        return formatPropertyValue(PropertyKind::Float, value);
    }
    if (p == prop::BoneColor && text.empty())
        return colourName(int(ColourName::Modeler));
    return text;
}

// Left and right skelegons of a layer, paired by the first common pair of side markers under
// which one's name with its side swapped is the other's: the right one's settings should be
// what mirroring the left one's gives.
void asymmetricSettings(Context &c, std::size_t k, const std::vector<std::string> &names,
                        const std::string &objectName) {
    const LwoLayer &layer = c.object.layers[k];
    std::unordered_map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            first.emplace(names[i], i);
    std::size_t count = 0;
    const PropertyRow *rows = propertyRows(count);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || first[names[i]] != i)
            continue; // a second skelegon of the name is reported as such
        for (const SideMarkers &markers : commonSideMarkers()) {
            const SideSwap swap = swapSides(names[i], markers);
            const auto twin = first.find(swap.name);
            if (!swap.left || swap.right || twin == first.end())
                continue;
            const Values left = read_bone_properties(layer.bones[i], c.object.tags, objectName);
            const Values right = read_bone_properties(layer.bones[twin->second], c.object.tags, objectName);
            std::vector<std::string> differ;
            for (std::size_t r = 0; r < count; ++r) {
                const PropertyIndex p = rows[r].index;
                if (p == prop::SkelegonName)
                    continue;
                const std::string expected = comparable(p, mirroredText(p, left.data(), markers, true));
                const std::string actual = comparable(p, right[static_cast<std::size_t>(p)]);
                if (expected != actual)
                    differ.push_back(std::string(settingName(p)) + " " + quote(actual) +
                                     " (mirrored: " + quote(expected) + ")");
            }
            if (!differ.empty()) {
                std::string list;
                for (std::size_t d = 0; d < differ.size() && d < 3; ++d)
                    list += (d ? ", " : "") + differ[d];
                if (differ.size() > 3)
                    list += " and " + std::to_string(differ.size() - 3) + " more";
                c.report("asymmetric-settings", {k, static_cast<long>(twin->second), swap.name},
                         "its settings differ from those of " + quote(names[i]) +
                             " apart from the swapped names and the mirrored limits: " + list);
            }
            break;
        }
    }
}

// The items from `child` up to `child` again through `parent` when putting the child under the
// parent would close a loop of parents (A under B, B under A), else none.
std::vector<std::string> loopThrough(const std::unordered_map<std::string, std::string> &parents,
                                     const std::string &child, const std::string &parent) {
    std::vector<std::string> walk{child};
    for (const std::string *at = &parent; walk.size() <= parents.size() + 1;) {
        walk.push_back(*at);
        if (*at == child)
            return walk;
        const auto up = parents.find(*at);
        if (up == parents.end())
            break;
        at = &up->second;
    }
    return {};
}

// ---- The checks of a skelegon, a layer ---------------------------------------------------

// Per point: how many skelegons end there, and the last of them in file order (the parent
// Layout gives a skelegon starting there); a point beyond the layer's is no one's tail.
struct Tail {
    int count = 0;
    std::size_t last = 0;
};

// One applied layer as the checks of its skelegons share it.
struct LayerRun {
    LayerRun(Context &context, Scene &sceneSoFar, std::size_t k, const std::string &object,
             const std::unordered_set<std::string> &weightMaps,
             std::unordered_map<std::string, std::string> &parentsSoFar, long &nullsMade)
        : c(context), scene(sceneSoFar), index(k), layer(context.object.layers[k]), objectName(object),
          maps(weightMaps), parents(parentsSoFar), nulls(nullsMade), rotationIK(layer.bones.size(), false),
          tails(layer.points.size()) {
        const LwoPolygonList &polygons = layer.bones.polygons();
        for (std::size_t i = 0; i < layer.bones.size(); ++i)
            if (polygons[i].size() == 2 && polygons[i][1] < tails.size()) {
                ++tails[polygons[i][1]].count;
                tails[polygons[i][1]].last = i;
            }
    }
    const Tail *tailAt(std::uint32_t point) const {
        return point < tails.size() && tails[point].count ? &tails[point] : nullptr;
    }

    Context &c;
    Scene &scene;
    std::size_t index;
    const LwoLayer &layer;
    const std::string &objectName;
    const std::unordered_set<std::string> &maps;
    std::unordered_map<std::string, std::string> &parents; // each item's parent by name so far
    long &nulls;                                           // nulls made so far
    std::set<std::string> sources;                         // source names reported missing
    std::vector<bool> rotationIK;                          // a rotation controller of IK
    std::vector<std::pair<Skelegon, std::string>> goals;
    std::vector<Tail> tails;
};

// One skelegon as its checks meet it.
struct SkelegonVisit {
    SkelegonVisit(LayerRun &layerRun, const Values &values, std::size_t i)
        : run(layerRun), v(values),
          settings(values), s{layerRun.index, static_cast<long>(i), values[toInt(prop::SkelegonName)]},
          ends(layerRun.layer.bones.polygons()[i]) {}

    // The settings stored with a tag (only those can differ from their defaults), and the facts
    // the builder's conditions read besides them.
    void readStored() {
        for (const LwoPolygonTag &t : run.layer.bones.tagsOf(static_cast<std::size_t>(s.index))) {
            const PropertyIndex p = propertyOfTag(t.type);
            if (p != kNoProperty && v[static_cast<std::size_t>(p)] != propertyDefault(p) &&
                std::find(changed.begin(), changed.end(), p) == changed.end())
                changed.push_back(p);
        }
        std::sort(changed.begin(), changed.end());
        if (ends.size() == 2) {
            const Tail *t = run.tailAt(ends[0]);
            facts.parentBone = t && t->count > (ends[1] == ends[0] ? 1 : 0);
        }
    }

    LayerRun &run;
    const Values &v;
    const BoneSettings settings;
    const Skelegon s;
    const LwoPointIndices ends;
    std::vector<PropertyIndex> changed;
    Facts facts;
};

// A check of one skelegon; false when the bone builder passes the skelegon over, so that no
// later check applies.
using SkelegonCheck = bool (*)(SkelegonVisit &);
using LayerCheck = void (*)(LayerRun &);

bool zeroLength(SkelegonVisit &k) {
    const LwoLayer &layer = k.run.layer;
    if (k.ends.size() == 2 && k.ends[0] < layer.points.size() && k.ends[1] < layer.points.size() &&
        layer.points[k.ends[0]] == layer.points[k.ends[1]])
        k.run.c.report("zero-length", k.s,
                       "head and tail are at one place: the bone has no direction and a rest length of 0");
    return true;
}

bool named(SkelegonVisit &k) {
    if (!k.s.name.empty())
        return true;
    k.run.c.report("unnamed", k.s,
                   "the skelegon has no name: the bone builder passes it over, and Layout names its bone "
                   "\"Bone\"");
    return false;
}

bool sendable(SkelegonVisit &k) {
    if (bone_names_sendable(k.v))
        return true;
    checkSendable(k.run.c, k.s, k.v);
    return false;
}

// The bone the builder's lookup by name finds: the first bone of the name.
bool ownBone(SkelegonVisit &k) {
    const SceneItem *bone = k.run.scene.findBone(k.s.name);
    if (!bone)
        return false; // not a two-point skelegon: Layout made no bone of it
    if (bone->layer == k.run.index && bone->skelegon == k.s.index)
        return true;
    k.run.c.report("duplicate-name", k.s,
                   (bone->layer == k.run.index
                        ? "an earlier skelegon of this layer (#" + std::to_string(bone->skelegon) + ")"
                        : "skelegon #" + std::to_string(bone->skelegon) + " of layer " +
                              quote(k.run.c.object.layers[bone->layer].name)) +
                       " has the same name: Layout's lookup by name gives that bone this skelegon's settings "
                       "too, and " +
                       kUntouched);
    return false;
}

// "Use Bones From Object" is looked up first; a name that finds nothing fails the step.
bool bonesFromObject(SkelegonVisit &k) {
    const std::string &source = k.v[toInt(prop::BonesFromObject)];
    if (!source.empty() && !k.run.scene.find(source) && k.run.sources.insert(source).second)
        k.run.c.report("missing-source", k.s,
                       "BonesFromObject " + quote(source) + " names no item in the scene: " + kStepFails);
    return true;
}

bool values(SkelegonVisit &k) {
    checkValues(k.run.c, k.s, k.settings, k.facts, k.changed);
    return true;
}

bool weightMap(SkelegonVisit &k) {
    const std::string &map = k.v[toInt(prop::BoneWeightMap)];
    if (!map.empty() && !k.run.maps.count(map))
        k.run.c.report("missing-weight-map", k.s,
                       "BoneWeightMap " + quote(map) +
                           " names no weight map of the object: the bone is given a map that does not exist");
    return true;
}

// What the layer's goal check needs: the rotation controllers of IK, and the goals.
bool noteGoal(SkelegonVisit &k) {
    const std::size_t i = static_cast<std::size_t>(k.s.index);
    for (int ch = 3; ch < 6; ++ch)
        k.run.rotationIK[i] = k.run.rotationIK[i] ||
                              k.settings[ChannelBlocks[static_cast<std::size_t>(ch)].controller].integer == 3;
    if (!k.v[toInt(prop::GoalItem)].empty())
        k.run.goals.push_back({k.s, k.v[toInt(prop::GoalItem)]});
    return true;
}

// Auxiliary items: found by name, else a null is made.
bool auxiliaryItems(SkelegonVisit &k) {
    Scene &scene = k.run.scene;
    for (const AuxiliaryItem &aux : AuxiliaryItems) {
        const std::string &name = k.v[static_cast<std::size_t>(aux.name)];
        if (name.empty())
            continue;
        const SceneItem *found = scene.find(name);
        if (!found) {
            scene.add(name, {SceneItem::Null,
                             Rank{static_cast<long>(k.run.c.object.layers.size()), k.run.nulls++, 0},
                             k.run.index, k.s.index});
            continue;
        }
        if (found->kind == SceneItem::Bone || found->kind == SceneItem::Object)
            k.run.c.report("name-clash", k.s,
                           std::string(aux.item) + " item " + quote(name) + " is the name of " +
                               (found->kind == SceneItem::Bone
                                    ? "the bone of skelegon #" + std::to_string(found->skelegon) +
                                          " of layer " + quote(k.run.c.object.layers[found->layer].name)
                                    : std::string("the object item")) +
                               ": no null is made, and that " +
                               (found->kind == SceneItem::Bone ? "bone" : "object") + " becomes the " +
                               aux.item + " item, taking its look and parent");
    }
    return true;
}

bool parenting(SkelegonVisit &k) {
    // Parenting, once the bone's own settings and items are made.
    for (const auto &[child, parent] : kParentPairs) {
        const std::string &childName = k.v[static_cast<std::size_t>(child)];
        const std::string &parentName = k.v[static_cast<std::size_t>(parent)];
        if (childName.empty() || parentName.empty())
            continue;
        // Parenting finds the bone itself among bones, and the parent as an item of any kind.
        const SceneItem *parentItem = k.run.scene.find(parentName);
        const SceneItem *parentBone = k.run.scene.findBone(parentName);
        if (parentItem && parentItem->kind != SceneItem::Bone && parentBone) {
            k.run.c.report("name-clash", k.s,
                           std::string(settingName(parent)) + " " + quote(parentName) +
                               " names a bone, but " + "the bone builder parents by name and finds the " +
                               (parentItem->kind == SceneItem::Object ? "object item" : "item") +
                               " of that name first: " +
                               (child == prop::SkelegonName ? std::string("the bone") : quote(childName)) +
                               " is put under that item, not under the bone");
            continue;
        }
        if (parentItem) {
            const std::string shown =
                child == prop::SkelegonName ? std::string("the bone") : quote(childName);
            const std::vector<std::string> loop = loopThrough(k.run.parents, childName, parentName);
            if (loop.size() == 2) {
                k.run.c.report("parent-loop", k.s,
                               std::string(settingName(parent)) + " " + quote(parentName) + " names " +
                                   shown +
                                   " itself: the bone builder sends it as given, and Layout cannot put an "
                                   "item under itself");
            } else if (!loop.empty()) {
                std::string members;
                for (std::size_t m = 0; m < loop.size(); ++m)
                    members += (m ? " -> " : "") +
                               (m < 6 || m + 1 == loop.size() ? quote(loop[m]) : std::string("..."));
                k.run.c.report("parent-loop", k.s,
                               std::string(settingName(parent)) + " " + quote(parentName) +
                                   " closes a loop of parents (" + members +
                                   "): the bone builder sends it as given, and Layout cannot put an item "
                                   "under its own child");
            } else {
                k.run.parents[childName] = parentName;
            }
            continue;
        }
        if (child == prop::InitialPositionItem && !k.v[toInt(prop::PositionItem)].empty())
            continue; // the same parent, reported for the position item
        k.run.c.report("missing-parent", k.s,
                       std::string(settingName(parent)) + " " + quote(parentName) +
                           " names no item that exists when the bone builder parents " +
                           (child == prop::SkelegonName ? std::string("the bone") : quote(childName)) +
                           ": the parenting is skipped");
    }
    return true;
}

void goalWithoutIK(LayerRun &layer) {
    const LwoPolygonList &polygons = layer.layer.bones.polygons();
    // A goal moves the bones of its chain whose rotation IK drives: this one or those above.
    for (const auto &[s, goal] : layer.goals) {
        bool moved = false;
        std::size_t at = static_cast<std::size_t>(s.index);
        for (std::size_t steps = 0; !moved && steps <= layer.layer.bones.size(); ++steps) {
            moved = layer.rotationIK[at];
            if (polygons[at].size() != 2)
                break;
            const Tail *up = layer.tailAt(polygons[at][0]);
            if (!up || up->last == at)
                break;
            at = up->last;
        }
        if (!moved)
            layer.c.report("goal-without-ik", s,
                           "GoalItem " + quote(goal) +
                               " is set, but neither this bone nor one above it in its chain has a rotation "
                               "controller of Inverse Kinematics: the goal moves nothing");
    }
}

// The checks in the order their findings of one skelegon are given: first those after which the
// bone builder passes the skelegon over, then those of its settings, items and parents.
constexpr SkelegonCheck kPassOverChecks[] = {zeroLength, named, sendable, ownBone};
constexpr SkelegonCheck kSettingChecks[] = {bonesFromObject, values,         weightMap,
                                            noteGoal,        auxiliaryItems, parenting};
constexpr LayerCheck kLayerChecks[] = {goalWithoutIK};

void run(Context &c, const std::string &fileName) {
    const LwoObject &o = c.object;
    const std::size_t layers = o.layers.size();
    c.itemNames = objectItemNames(o, fileName);
    c.applied.assign(layers, false);
    c.converted = lw::ends_with(fileName, ".lwo");
    if (!c.converted)
        c.report("not-lwo", -1, "", -1,
                 "the file name does not end in \".lwo\": the bone builder passes the object over, and no "
                 "skelegon gets its settings");
    std::vector<std::string> objectNames;
    std::vector<long> matched;
    matchLayers(c, fileName, objectNames, matched);

    Scene scene;
    std::size_t bones = 0;
    for (const LwoLayer &layer : o.layers)
        bones += layer.bones.size();
    scene.reserve(layers + bones + bones / 4 + c.options.sceneItems.size() + 2);
    for (std::size_t k = 0; k < layers; ++k)
        scene.add(c.itemNames[k], {SceneItem::Object, Rank{static_cast<long>(k), 0, 0}, k});
    for (const char *name : {"Light", "Camera"})
        scene.add(name, {SceneItem::Other, Rank{static_cast<long>(layers) + 1, 0, 0}});
    for (const std::string &name : c.options.sceneItems)
        scene.add(name, {SceneItem::Other, Rank{static_cast<long>(layers) + 1, 0, 0}});

    // Every skelegon's name, and the tail points of each layer (a bone's parent bone).
    std::vector<std::vector<std::string>> names(layers);
    for (std::size_t k = 0; k < layers; ++k) {
        const LwoLayer &layer = o.layers[k];
        names[k].reserve(layer.bones.size());
        for (std::size_t i = 0; i < layer.bones.size(); ++i) {
            const LwoPolygonTags tags = layer.bones.tagsOf(i);
            std::string name;
            for (const LwoPolygonTag &t : tags)
                if (t.type == kBoneTag) {
                    if (t.tag < o.tags.size())
                        name = o.tags[t.tag];
                    break;
                }
            names[k].push_back(std::move(name));
        }
    }

    long nulls = 0;
    // Each item's parent by name, as conversion and the parentings so far made them.
    std::unordered_map<std::string, std::string> parents;
    const std::unordered_set<std::string> maps(c.weightMaps.begin(), c.weightMaps.end());
    for (std::size_t k = 0; k < layers; ++k) {
        // Conversion makes the layer's bones, an unnamed skelegon's "Bone".
        for (std::size_t i = 0; i < names[k].size(); ++i)
            if (o.layers[k].bones.polygons()[i].size() == 2)
                scene.add(names[k][i].empty() ? "Bone" : names[k][i],
                          {SceneItem::Bone, Rank{static_cast<long>(k), 1, static_cast<long>(i)}, k,
                           static_cast<long>(i)});
        // An item given an earlier layer's settings again adds nothing; it is reported with its layer.
        if (matched[k] != static_cast<long>(k))
            continue;
        LayerRun layer(c, scene, k, objectNames[k], maps, parents, nulls);
        // Conversion puts each bone under the bone that ends where it starts.
        const LwoPolygonList &polygons = layer.layer.bones.polygons();
        for (std::size_t i = 0; i < layer.layer.bones.size(); ++i)
            if (const Tail *up = polygons[i].size() == 2 ? layer.tailAt(polygons[i][0]) : nullptr;
                up && up->last != i)
                parents.emplace(names[k][i].empty() ? "Bone" : names[k][i],
                                names[k][up->last].empty() ? "Bone" : names[k][up->last]);
        for (std::size_t i = 0; i < layer.layer.bones.size(); ++i) {
            const Values v = read_bone_properties(layer.layer.bones[i], o.tags, objectNames[k]);
            SkelegonVisit visit(layer, v, i);
            bool passedOver = false;
            for (const SkelegonCheck &check : kPassOverChecks)
                if (!check(visit)) {
                    passedOver = true;
                    break;
                }
            if (passedOver)
                continue;
            visit.readStored();
            for (const SkelegonCheck &check : kSettingChecks)
                check(visit);
        }
        for (const LayerCheck &check : kLayerChecks)
            check(layer);
    }
    for (std::size_t k = 0; k < layers; ++k)
        if (c.wants("closed-chain"))
            closedChains(c, k, names[k]);
    for (std::size_t k = 0; k < layers; ++k)
        if (c.wants("asymmetric-settings"))
            asymmetricSettings(c, k, names[k], objectNames[k]);
}

} // namespace

std::vector<Finding> lintObject(const LwoObject &object, const std::string &fileName,
                                const std::vector<std::string> &weightMaps, const Options &options) {
    std::vector<Finding> findings;
    Context c{object, weightMaps, options, findings, {}, {}, true};
    run(c, fileName);
    // Findings of a layer together, in skelegon order; the file's own first.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        // A file-wide finding has layer -1 and so comes first. The closed chains, found last, are
        // sorted in among their layer's findings. Since the sort is stable, the findings of one
        // skelegon stay in the order the run made them.
        return std::tie(a.layerIndex, a.index) < std::tie(b.layerIndex, b.index);
    });
    return findings;
}

bool lintFile(const std::string &path, const Options &options, std::vector<Finding> &findings,
              std::string &error) {
    std::uint64_t size = 0;
    error = sim::unreadableFile(path, &size);
    if (error.empty() && size >= 0xFFFFFFFFu)
        error = "it is too large for the bone builder's reader (" + std::to_string(size) + " bytes)";
    if (!error.empty())
        return false;
    lwp::st::CLWOFileStream stream;
    LwoObject object;
    if (!stream.open(path)) {
        error = "it cannot be read";
        return false;
    }
    const std::vector<std::string> maps = weightMapNames(stream.data(), stream.size());
    std::string why;
    if (!loadLwoObject(object, stream, path, why)) {
        // The reader's own reason, as `read` gives it.
        error = "the bone builder's reader refuses its content" + (why.empty() ? "" : ": " + why);
        return false;
    }
    findings = lintObject(object, path, maps, options);
    return true;
}

} // namespace lint
