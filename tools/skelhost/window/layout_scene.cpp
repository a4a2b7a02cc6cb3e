/*
 * Turns the items of a Layout scene into vertices for the 3D view, replacing what the scene object
 * held before. The first pass over the items draws bones, nulls and skelegons and stores where
 * each bone ends. The second joins child bones to those ends, and is separate so that a child may
 * come before its parent in the list.
 */
#include "tools/skelhost/window/layout_scene.h"

#include <cstdlib>
#include <unordered_map>

#include "skelegon/catalogue.h"

namespace skelhost::window {

void buildLayoutScene(const sim::Layout &layout, Scene &scene) {
    scene.clear();
    constexpr std::uint8_t kLink[4] = {60, 60, 200, 255}, kNull[4] = {30, 30, 30, 255},
                           kSkelegon[4] = {70, 70, 80, 255};
    auto point = [](const sim::Vec3d &v) { return Vec3{float(v.x), float(v.y), float(v.z)}; };
    const auto &items = layout.items();
    const std::vector<sim::Layout::Place> places = layout.places(layout.time());
    bool anyBone = false;
    for (const auto &item : items)
        anyBone = anyBone || item->type == LWI_BONE;
    // The bones' tails, for the links to their children.
    std::unordered_map<const sim::Layout::Item *, Vec3> tails;
    // The count is of items of every type, not of bones alone; above the limit bones go to another
    // vertex list in the simple form.
    const bool simple = items.size() > kShapedBones;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const sim::Layout::Item &item = *items[i];
        const Vec3 p = point(places[i].position);
        if (item.type == LWI_BONE) {
            const Vec3 forward = point(places[i].axes[2]);
            auto it = item.settings.find("BoneRestLength");
            // Without the setting a bone is 0.1 long. Head (1, 0, 0), axis (0, 0, 1) and length
            // 0.5 give the tail (1, 0, 0.5).
            const float length = it == item.settings.end() ? 0.1f : float(std::atof(it->second.c_str()));
            const Vec3 tail{p[0] + forward[0] * length, p[1] + forward[1] * length,
                            p[2] + forward[2] * length};
            tails[&item] = tail;
            auto colour = item.settings.find("ItemColor");
            const int index = colour == item.settings.end() ? 13 : std::atoi(colour->second.c_str());
            // Index 13 replaces a missing colour and one outside 0 to 15, so 20 is drawn as 13.
            const DisplayColour c = displayColour(index >= 0 && index <= 15 ? index : 13);
            const std::uint8_t rgba[4] = {c.r, c.g, c.b, 255};
            addBone(simple ? scene.bones : scene.thick, p, tail, rgba, simple);
            scene.include(p), scene.include(tail);
        } else if (item.null && item.type == LWI_OBJECT) {
            const float s = 0.04f;
            for (int axis = 0; axis < 3; ++axis) {
                Vec3 a = p, b = p;
                a[std::size_t(axis)] -= s, b[std::size_t(axis)] += s;
                scene.lines.vertex(a, kNull), scene.lines.vertex(b, kNull);
            }
            scene.include(p);
        } else if (item.type == LWI_OBJECT && !anyBone) {
            // Reached only while the scene has no bone at all, whichever object a bone would
            // belong to.
            const bool lines = item.skelegons().size() > kShapedBones;
            for (const sim::Layout::Skelegon &s : item.skelegons()) {
                addBone(lines ? scene.bones : scene.lines, point(s.head), point(s.tail), kSkelegon, lines);
                scene.include(point(s.head)), scene.include(point(s.tail));
            }
        }
    }
    // The parent links: from a bone's parent bone's tail to its head.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const sim::Layout::Item &item = *items[i];
        if (item.type != LWI_BONE)
            continue;
        // A bone without a parent, or whose parent is not a bone, is not found here and gets no
        // link.
        auto parent = tails.find(item.parent);
        if (parent == tails.end())
            continue;
        const Vec3 head = point(places[i].position);
        scene.points.vertex(head, kLink);
        // A child that starts exactly at its parent's tail keeps its point but needs no line.
        if (parent->second != head)
            scene.lines.vertex(parent->second, kLink), scene.lines.vertex(head, kLink);
    }
}

} // namespace skelhost::window
