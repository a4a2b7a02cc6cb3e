/*
 * Turns a set of chosen polygon numbers into one "select" line, trying the shortest form first.
 * Nothing and everything have words of their own, a small choice is listed by name or number, and
 * a larger one is folded into runs. The run form walks the polygons and the choice side by side,
 * which works only when the choice is ascending.
 */
#include "tools/skelhost/window/selection_line.h"

#include <string_view>
#include <unordered_map>

namespace skelhost::window {

namespace {

bool selectable(const sim::Object &object, std::size_t i) {
    return object.polygons[i].type == sim::kBone && !(object.polygons[i].flags & sim::kDeleted);
}

std::string numbered(std::size_t i) { return scriptWord("#" + std::to_string(i)); }

} // namespace

std::string selectionLine(const sim::Object &object, const std::vector<std::size_t> &chosen) {
    if (chosen.empty())
        return "select none";
    std::size_t skelegons = 0;
    for (std::size_t i = 0; i < object.polygons.size(); ++i)
        skelegons += selectable(object, i);
    // Only the counts are compared, so chosen must hold distinct skelegons that are not deleted.
    if (chosen.size() == skelegons)
        return "select all";
    std::string line = "select";
    if (chosen.size() <= kNamedSelection) {
        // How many skelegons have each of the chosen names: a name is recorded when it is one's.
        std::unordered_map<std::string_view, int> uses;
        // Only names fit to be written enter the table, so it holds at most kNamedSelection of
        // them; one starting with # would read as a number.
        for (std::size_t i : chosen)
            if (const std::string *name = object.tag(i, sim::kBone);
                name && !name->empty() && (*name)[0] != '#' && writableWord(*name))
                uses.emplace(*name, 0);
        // Deleted bones count here as well, so a name shared with one is recorded by number.
        for (std::size_t i = 0; i < object.polygons.size(); ++i)
            if (object.polygons[i].type == sim::kBone)
                if (const std::string *name = object.tag(i, sim::kBone))
                    if (auto it = uses.find(*name); it != uses.end())
                        ++it->second;
        for (std::size_t i : chosen) {
            const std::string *name = object.tag(i, sim::kBone);
            auto it = name ? uses.find(*name) : uses.end();
            line += " " + (it != uses.end() && it->second == 1 ? scriptWord(*name) : numbered(i));
        }
        return line;
    }
    // Runs of chosen skelegons with no other skelegon between them.
    std::size_t next = 0; // into chosen
    long first = -1, last = -1;
    auto close = [&] {
        if (first >= 0)
            line +=
                " " + (first == last ? numbered(std::size_t(first))
                                     : scriptWord("#" + std::to_string(first) + "-" + std::to_string(last)));
        first = last = -1;
    };
    for (std::size_t i = 0; i < object.polygons.size() && next < chosen.size(); ++i) {
        // Other polygons do not break a run: with polygon 5 a face, 3, 4, 6 and 7 chosen and
        // skelegon 8 not, the word is #3-7.
        if (!selectable(object, i))
            continue;
        while (next < chosen.size() && chosen[next] < i)
            ++next; // not a skelegon: not selectable by any line
        if (next < chosen.size() && chosen[next] == i) {
            if (first < 0)
                first = long(i);
            last = long(i);
            ++next;
        } else {
            close();
        }
    }
    // The loop stops once the last chosen skelegon is taken, which leaves its run still open.
    close();
    return line;
}

} // namespace skelhost::window
