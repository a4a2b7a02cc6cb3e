#include "selector/MST_CSkgSelPanel.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "lwtool2/boundary.h"
#include "lwtool2/lwtool2.h"
#include "lwtool2/panel_kit.h"
#include "property_editor/MST_CSkgPropPanel.h"
#include "registry/CSkgPanelRegistry.h"
#include "renamer/MST_CSkgRenamePanel.h"
#include "skelegon/SkelegonKeySort.h"
#include "skelegon/SkelegonRecord.h"
#include "skelegon/catalogue.h"

namespace {

constexpr const char *kSource = "MST_CSkgSelPanel";
constexpr int kFirstWidth = 290, kFirstHeight = 567;
constexpr int kMinWidth = 250, kMinHeight = 87;

// Entry colours of the rows that are not skelegons.
constexpr std::uint32_t kLayerColour = 13, kWeightMapColour = 8, kTopColour = 14;
constexpr std::uint32_t kNoColourTagColour = 13;

const char *const kMenuEntries[] = {"--", "rename", "skgProp"};
constexpr int kMenuRename = 1, kMenuProperty = 2;

CSkgSelPanel &toolOf(void *data) { return *static_cast<CSkgSelPanel *>(data); }

// ---- Controls -----------------------------------------------------------------------------

void redrawView(CSkgSelPanel &tool) {
    if (tool.glControl)
        tool.glControl->draw(tool.glControl, DR_REFRESH);
}

// The view follows the OpenGL control's value area; a new size forgets the click state.
void fitViewToControl(CSkgSelPanel &tool) {
    tool.view.viewWidth = lw::ctl_get_int(tool.glControl, CTL_HOTW) * 8;
    tool.view.viewHeight = lw::ctl_get_int(tool.glControl, CTL_HOTH) * 8;
    tool.view.anchor = -1;
    tool.view.dragMode = kDragNone;
    tool.view.lastX = tool.view.lastY = 0;
}

// ---- The model behind the view ------------------------------------------------------------

SkelegonTreeNode *nodeOf(HierarchyItem item) { return static_cast<SkelegonTreeNode *>(item); }

std::int32_t countChildren(void *data, HierarchyItem item) {
    CSkgSelPanel &tool = toolOf(data);
    return static_cast<std::int32_t>(childCount(item ? *nodeOf(item) : tool.root));
}

HierarchyItem childAt(void *data, HierarchyItem item, std::uint32_t index) {
    CSkgSelPanel &tool = toolOf(data);
    const SkelegonTreeNode &parent = item ? *nodeOf(item) : tool.root;
    const SkelegonTreeNode *first = parent.firstChild;
    if (!first)
        return nullptr;
    // The parent's last lookup, looked for from the deepest: the lookups below a node the walk
    // has come back to are of subtrees it has left.
    std::vector<CSkgSelPanel::ChildLookup> &lookups = tool.lookups;
    if (index == 0 && !item)
        lookups.clear(); // a walk of the whole tree begins
    std::size_t at = lookups.size();
    if (index > 0)
        while (at > 0 && lookups[at - 1].parent != &parent)
            --at;
    const SkelegonTreeNode *child = nullptr;
    if (at > 0 && index > 0 && index == lookups[at - 1].index + 1) {
        child = lookups[at - 1].child->nextSibling;
        if (child == first)
            child = nullptr;
    } else {
        child = first;
        for (std::uint32_t i = 0; child && i < index; ++i) {
            child = child->nextSibling;
            if (child == first)
                child = nullptr;
        }
    }
    if (!child)
        return item ? nullptr : const_cast<SkelegonTreeNode *>(first); // the root answers its first child
    if (at > 0 && index > 0) {
        lookups.resize(at);
        lookups.back() = {&parent, child, index};
    } else {
        lookups.push_back({&parent, child, index});
    }
    return const_cast<SkelegonTreeNode *>(child);
}

const char *itemInfo(void *, HierarchyItem item, std::uint32_t *flags) {
    SkelegonTreeNode *node = nodeOf(item);
    if (!node || !node->entry)
        return "";
    if (*flags == 0)
        *flags = node->entry->flags;
    else
        node->entry->flags = *flags;
    return node->entry->label.c_str();
}

const std::uint8_t *itemColour(void *data, HierarchyItem item) {
    CSkgSelPanel &tool = toolOf(data);
    SkelegonTreeNode *node = nodeOf(item);
    if (!node || !node->entry)
        return nullptr;
    entryColour(node->entry->colour, tool.colour);
    return tool.colour;
}

void applySelection(void *data, std::uint32_t count, HierarchyItem *items) {
    CSkgSelPanel &tool = toolOf(data);
    lw::mod::PolygonList chosen;
    std::set<LWPolID> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SkelegonTreeNode *node = nodeOf(items[i]);
        const LWPolID polygon = node && node->entry ? node->entry->polygon : nullptr;
        if (polygon && seen.insert(polygon).second)
            chosen.push_back(polygon);
    }
    lw::mod::skelegon::select(chosen);
    // Some could not be selected (hidden or locked): show what the mesh holds.
    if (lw::mod::skelegon::selected().size() != chosen.size()) {
        buildTrees(tool);
        layoutView(tool.view);
    }
    CSkgPanelRegistry::instance().notifyOthers(&tool, CSkgPanelRegistry::changeSelection);
}

// The renamer panel opened from the selector's menu, beside the command's own.
void openMenuRenamer() { openRenamerFromSelector(); }

void onContextMenu(void *data, std::uint32_t, HierarchyItem *) {
    CSkgSelPanel &tool = toolOf(data);
    const ContextMenuFuncs &menus = lw::contextMenuFuncs();
    if (!tool.menu) {
        LWPanPopupDesc desc{};
        desc.type = LWT_POPUP;
        desc.width = 200;
        desc.countFn = lw::callback(kSource, __LINE__, [](void *user) { return user ? 3 : 0; });
        desc.nameFn = lw::callback(kSource, __LINE__, [](void *, int index) -> const char * {
            return index >= 0 && index < 3 ? kMenuEntries[index] : nullptr;
        });
        tool.menu = menus.cmenuCreate(&desc, &tool);
        if (!tool.menu)
            return;
    }
    const int choice = menus.cmenuDeploy(tool.menu, tool.panel, -1);
    if (choice == kMenuRename) {
        openMenuRenamer();
    } else if (choice == kMenuProperty) {
        if (openPropertyPanel() == 0)
            lw::report_error(kSource, __LINE__, "%s", "");
    }
}

void installModel(CSkgSelPanel &tool) {
    HierarchyView &view = tool.view;
    view.countChildren = lw::callback(
        kSource, __LINE__, [](void *data, HierarchyItem item) { return countChildren(data, item); });
    view.childAt = lw::callback(kSource, __LINE__, [](void *data, HierarchyItem item, std::uint32_t index) {
        return childAt(data, item, index);
    });
    view.itemInfo =
        lw::callback(kSource, __LINE__, "", [](void *data, HierarchyItem item, std::uint32_t *flags) {
            return itemInfo(data, item, flags);
        });
    view.itemColour = lw::callback(kSource, __LINE__,
                                   [](void *data, HierarchyItem item) { return itemColour(data, item); });
    view.selectionChanged =
        lw::callback(kSource, __LINE__, [](void *data, std::uint32_t count, HierarchyItem *items) {
            applySelection(data, count, items);
        });
    view.contextMenu =
        lw::callback(kSource, __LINE__, [](void *data, std::uint32_t count, HierarchyItem *items) {
            onContextMenu(data, count, items);
        });
    view.userData = &tool;
}

// ---- Mouse --------------------------------------------------------------------------------

struct HotRect {
    int x, y, w, h;
};

HotRect hotRect(LWControl *control) {
    return {lw::ctl_get_int(control, CTL_HOTX), lw::ctl_get_int(control, CTL_HOTY),
            lw::ctl_get_int(control, CTL_HOTW), lw::ctl_get_int(control, CTL_HOTH)};
}

void onMouseButton(CSkgSelPanel &tool, int qualifiers, int x, int y) {
    if (!tool.glControl)
        return;
    const HotRect hot = hotRect(tool.glControl);
    if (x < hot.x || y < hot.y || x >= hot.x + hot.w || y >= hot.y + hot.h)
        return;
    clickView(tool.view, clickFlags(qualifiers), x - hot.x, y - hot.y);
    redrawView(tool);
}

void onMouseMove(CSkgSelPanel &tool, int x, int y) {
    if (!tool.glControl)
        return;
    const HotRect hot = hotRect(tool.glControl);
    if (dragView(tool.view, x - hot.x, y - hot.y))
        redrawView(tool);
}

void onNotify(CSkgSelPanel &tool, PanelChange code) {
    if (!tool.panel || !tool.open)
        return;
    if (isPanelChange(code))
        refreshSelector(tool);
}

// ---- The panel ----------------------------------------------------------------------------

void buildSelectorPanel(CSkgSelPanel &tool) {
    LWPanelFuncs &panels = lw::panelFuncs();
    tool.title = selectorTitle();
    tool.panel = panels.create(tool.title.c_str());
    if (!tool.panel)
        return;

    using lw::panel::Anchor;
    // The border and the button are placed by the layout that follows.
    tool.glControl =
        lw::panel::add_control(panels, tool.panel, {"OpenGLControl", Anchor::Value, 5, 5, 340, 240}, "");
    tool.border =
        lw::panel::add_control(panels, tool.panel, {"BorderControl", Anchor::Later, 0, 0, 360, 30}, "");
    tool.sync =
        lw::panel::add_control(panels, tool.panel, {"ButtonControl", Anchor::Later, 0, 0, 80, 0}, "Sync");
    if (!tool.glControl || !tool.border || !tool.sync) {
        // A panel without its controls is never opened.
        tool.panel = nullptr;
        return;
    }

    lw::panel::set_event(
        tool.glControl,
        lw::callback(kSource, __LINE__, [](LWControl *, void *data) { drawView(toolOf(data).view); }), &tool);
    lw::panel::set_event(
        tool.sync,
        lw::callback(kSource, __LINE__, [](LWControl *, void *data) { refreshSelector(toolOf(data)); }),
        &tool);

    lw::panel::set_user_data(panels, tool.panel, &tool);
    lw::panel::on_mouse_button(
        panels, tool.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data, int q, int x, int y) {
            onMouseButton(toolOf(data), q, x, y);
        }));
    lw::panel::on_mouse_move(panels, tool.panel,
                             lw::callback(kSource, __LINE__, [](LWPanelID, void *data, int, int x, int y) {
                                 onMouseMove(toolOf(data), x, y);
                             }));
    lw::panel::on_draw(panels, tool.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *, int) {}));
    lw::panel::on_close(panels, tool.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data) {
                            toolOf(data).open = false;
                        }));
    lw::panel::on_resize(panels, tool.panel,
                         lw::callback(kSource, __LINE__, [](LWPanelID, void *data, int w, int h) {
                             layoutSelector(toolOf(data), w, h);
                         }));

    lw::panel::set_size(panels, tool.panel, kFirstWidth, kFirstHeight);
    layoutSelector(tool, kFirstWidth, kFirstHeight);
    lw::panel::set_int(panels, tool.panel, PAN_MIN_W, kMinWidth);
    lw::panel::set_int(panels, tool.panel, PAN_MIN_H, kMinHeight);

    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    if (!registry.busy())
        registry.add(&tool, lw::callback(kSource, __LINE__,
                                         [](void *self, PanelChange code) { onNotify(toolOf(self), code); }));
}

// Chains of one build: which node each skelegon hangs below. The rule is pairwise (of each pair
// in label order the later move decides, and a move that would close a loop is refused), but
// only skelegons on a closed chain can meet a refusal, so only their moves are replayed; every
// other skelegon goes under the last in label order of those that end where it starts.
constexpr std::uint32_t kNoNode = 0xFFFFFFFFu, kLayerNode = 0xFFFFFFFEu;

// The indices 0 to n-1 grouped by a key below `keys` (kNoNode: in no group), each group in
// index order: group g is at[first[g]] to at[first[g + 1]] (a counting sort).
struct Grouped {
    std::vector<std::uint32_t> first, at;
};
template <class Key>
Grouped groupBy(std::size_t n, std::size_t keys, Key key) {
    Grouped grouped;
    grouped.first.assign(keys + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (const std::uint32_t k = key(i); k != kNoNode)
            ++grouped.first[k + 1];
    for (std::size_t k = 0; k < keys; ++k)
        grouped.first[k + 1] += grouped.first[k];
    grouped.at.resize(grouped.first.back());
    std::vector<std::uint32_t> fill(grouped.first.begin(), grouped.first.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (const std::uint32_t k = key(i); k != kNoNode)
            grouped.at[fill[k]++] = std::uint32_t(i);
    return grouped;
}

// What the chains are made of: per skelegon, in label order, the fields of its entry that they
// read, side by side (the entries and their nodes lie apart in memory).
struct ChainBone {
    LWPntID start, end;
    LWPolID polygon;
    std::int32_t layer;
};

struct ChainEnds {
    std::vector<std::uint32_t> start, end; // per skelegon: its point's vertex, or kNoNode
    std::size_t vertices = 0;
    Grouped endsAt; // skelegons grouped by end vertex, in label order
};

// Vertices are (layer, point) pairs, so that chains never cross layers: the points numbered,
// then the pairs of layer and point number.
ChainEnds chainEnds(const std::vector<ChainBone> &bones) {
    const std::size_t n = bones.size();
    std::vector<std::uint32_t> slots; // 2 x skelegon + 0 for its start, 1 for its end
    std::vector<std::uint64_t> keys;
    slots.reserve(2 * n);
    keys.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const ChainBone &b = bones[i];
        for (std::uint32_t which = 0; which < 2; ++which)
            if (const LWPntID point = which ? b.end : b.start) {
                slots.push_back(std::uint32_t(2 * i) + which);
                keys.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(point)));
            }
    }
    const std::vector<std::uint32_t> points = rankKeys(keys);
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k] = std::uint64_t(std::uint32_t(bones[slots[k] / 2].layer)) << 32 | points[k];
    const std::vector<std::uint32_t> vertex = rankKeys(keys);
    ChainEnds ends;
    ends.start.assign(n, kNoNode);
    ends.end.assign(n, kNoNode);
    std::uint32_t vertices = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        (slots[k] % 2 ? ends.end : ends.start)[slots[k] / 2] = vertex[k];
        vertices = std::max(vertices, vertex[k] + 1);
    }
    ends.vertices = vertices;
    ends.endsAt = groupBy(n, vertices, [&](std::size_t i) { return ends.end[i]; });
    return ends;
}

// Per vertex, its strongly connected component over the skelegons as edges (iterative Tarjan).
std::vector<std::uint32_t> components(const ChainEnds &ends) {
    const std::size_t vertices = ends.vertices;
    // The skelegons as edges from their start vertex.
    const Grouped edges = groupBy(ends.start.size(), vertices, [&](std::size_t i) {
        return ends.end[i] == kNoNode ? kNoNode : ends.start[i];
    });
    const std::vector<std::uint32_t> &outFirst = edges.first;
    std::vector<std::uint32_t> out(edges.at.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = ends.end[edges.at[k]];

    std::vector<std::uint32_t> order(vertices, kNoNode), low(vertices), component(vertices, kNoNode);
    std::vector<std::uint32_t> stack, path, next; // Tarjan's stack; the walk's vertices and their next edge
    std::uint32_t counter = 0, components = 0;
    for (std::uint32_t root = 0; root < vertices; ++root) {
        if (order[root] != kNoNode)
            continue;
        auto enter = [&](std::uint32_t v) {
            order[v] = low[v] = counter++;
            stack.push_back(v);
            path.push_back(v);
            next.push_back(outFirst[v]);
        };
        enter(root);
        while (!path.empty()) {
            const std::uint32_t v = path.back();
            if (next.back() < outFirst[v + 1]) {
                const std::uint32_t w = out[next.back()++];
                if (order[w] == kNoNode)
                    enter(w);
                else if (component[w] == kNoNode)
                    low[v] = std::min(low[v], order[w]);
                continue;
            }
            path.pop_back();
            next.pop_back();
            if (!path.empty())
                low[path.back()] = std::min(low[path.back()], low[v]);
            if (low[v] == order[v]) {
                std::uint32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    component[w] = components;
                } while (w != v);
                ++components;
            }
        }
    }
    return component;
}

// Per skelegon (in label order): the skelegon it hangs below, kLayerNode for its layer's node,
// kNoNode when it hangs nowhere.
std::vector<std::uint32_t> chainParents(const std::vector<ChainBone> &bones) {
    const std::size_t n = bones.size();
    const ChainEnds ends = chainEnds(bones);
    const std::vector<std::uint32_t> component = components(ends);
    auto onLoop = [&](std::uint32_t i) {
        return ends.start[i] != kNoNode && ends.end[i] != kNoNode &&
               component[ends.start[i]] == component[ends.end[i]];
    };
    std::vector<std::uint32_t> parent(n, kNoNode);
    struct Move {
        std::uint64_t when; // the pair (earlier, later) in label order
        std::uint32_t child, parent;
    };
    std::vector<Move> moves;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ChainBone &b = bones[i];
        const std::uint32_t first = b.start ? ends.endsAt.first[ends.start[i]] : 0,
                            last = b.start ? ends.endsAt.first[ends.start[i] + 1] : 0;
        // Roots: no other skelegon of the layer ends where this one starts.
        if (last - first == (b.start && b.end == b.start ? 1u : 0u)) {
            parent[i] = kLayerNode;
        } else if (!onLoop(i)) {
            parent[i] = ends.endsAt.at[last - 1];
        } else {
            for (std::uint32_t at = first; at < last; ++at) {
                const std::uint32_t p = ends.endsAt.at[at];
                if (bones[p].polygon == b.polygon || (p > i && ends.start[p] == ends.end[i]))
                    continue; // the same polygon, or a pair whose move goes the other way
                moves.push_back({(std::uint64_t(std::min(p, i)) << 32) | std::max(p, i), i, p});
            }
        }
    }
    std::sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) { return a.when < b.when; });
    std::vector<std::uint32_t> children(n, 0);
    for (const Move &move : moves) {
        // Refused when the child is above the parent; only a child with children can be, and
        // such a walk stays on the child's loop.
        const std::uint32_t loop = component[ends.start[move.child]];
        bool above = false;
        for (std::uint32_t at = move.parent;
             children[move.child] && at < n && onLoop(at) && component[ends.start[at]] == loop;
             at = parent[at])
            if (at == move.child) {
                above = true;
                break;
            }
        if (above)
            continue;
        if (parent[move.child] < n)
            --children[parent[move.child]];
        parent[move.child] = move.parent;
        ++children[move.parent];
    }
    return parent;
}

// Makes the nodes, in order, the children of a parent that has none yet.
void hang(SkelegonTreeNode &parent, SkelegonTreeNode *const *nodes, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        nodes[k]->parent = &parent;
        nodes[k]->nextSibling = nodes[k + 1 < count ? k + 1 : 0];
    }
    parent.firstChild = count ? nodes[0] : nullptr;
}

} // namespace

CSkgSelPanel::CSkgSelPanel() {
    // The registry outlives every panel that registers with it.
    CSkgPanelRegistry::instance();
}

CSkgSelPanel::~CSkgSelPanel() {
    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    if (!registry.busy())
        registry.remove(this);
}

std::string selectorTitle() { return lw::format("%s(%d.%d)%s", "VX:SkelegonSelector", 1, 20, " "); }

std::uint32_t clickFlags(int qualifiers) {
    if (!(qualifiers & MOUSE_DOWN))
        return 0;
    std::uint32_t flags = 0;
    if (qualifiers & MOUSE_CTRL)
        flags |= kClickToggle;
    if (qualifiers & MOUSE_SHIFT)
        flags |= kClickRange;
    if (qualifiers & MOUSE_ALT)
        flags |= kClickSubtree;
    if ((qualifiers & MOUSE_BUTTONS) == MOUSE_LEFT)
        flags |= kClickLeft;
    if ((qualifiers & MOUSE_BUTTONS) == MOUSE_RIGHT)
        flags |= kClickRight;
    return flags;
}

void entryColour(std::uint32_t colour, std::uint8_t rgba[4]) {
    if (colour <= std::uint32_t(ColourName::Modeler)) {
        const DisplayColour c = displayColour(static_cast<int>(colour));
        rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b;
    } else {
        rgba[0] = 240, rgba[1] = 192, rgba[2] = 32;
    }
    rgba[3] = 255;
}

namespace {
// The entries' indices in label order, equal labels in list order. Sorted by eight bytes of
// each label with linking's sort, and by the whole labels only where those bytes are equal: the
// sort then reads the entries of a large rig only for the few labels that need it. The eight
// bytes follow what every label begins with, so that names such as "Bone12345" and
// "Bone12346" differ in them.
std::vector<std::uint32_t> labelOrder(const SkelegonEntryArray &entries) {
    const std::uint32_t n = entries.count();
    const std::string &first = entries.get(0).label;
    std::size_t common = first.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string &label = entries.get(i).label;
        std::size_t k = 0;
        while (k < common && k < label.size() && label[k] == first[k])
            ++k;
        common = k;
    }
    std::vector<std::uint64_t> parts(n); // the eight bytes, the first the highest; 0 past the end
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string &label = entries.get(i).label;
        std::uint64_t part = 0;
        for (std::size_t k = common; k < common + 8; ++k)
            part = part << 8 | (k < label.size() ? std::uint8_t(label[k]) : 0);
        parts[i] = part;
    }
    std::vector<std::uint32_t> order = orderKeys(parts);
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k + 1;
        while (end < n && parts[order[end]] == parts[order[k]])
            ++end;
        if (end - k > 1)
            std::stable_sort(order.begin() + std::ptrdiff_t(k), order.begin() + std::ptrdiff_t(end),
                             [&](std::uint32_t a, std::uint32_t b) {
                                 return entries.get(a).label < entries.get(b).label;
                             });
        k = end;
    }
    return order;
}
} // namespace

void buildTrees(CSkgSelPanel &tool) {
    tool.polygons = lw::mod::skelegon::all();
    const std::vector<bool> selected =
        lw::mod::skelegon::chosen_flags(tool.polygons, lw::mod::skelegon::selected());

    // Skelegon entries, read in one edit that is always ended, into entries of their own: the
    // entries and the tree shown stay whole until every skelegon has been read.
    SkelegonEntryArray made;
    std::vector<std::int32_t> layerSet;
    {
        lw::mod::Edit edit(lw::mod::kModeGlobal);
        lw::mod::skelegon::scan(
            edit, tool.polygons, kSource, [&](const lw::mod::skelegon::Scanned &skelegon) {
                SkelegonEntry &entry = made.append();
                entry.flags = kEntryExpanded;
                entry.polygon = skelegon.polygon;
                entry.label = skelegon.name ? skelegon.name : "";
                entry.layer = skelegon.info.layer;
                if (layerSet.empty() || layerSet.back() != entry.layer)
                    layerSet.push_back(entry.layer); // the layers come in runs
                entry.startPoint = skelegon.info.numPnts > 0 ? skelegon.info.points[0] : nullptr;
                entry.endPoint = skelegon.info.numPnts > 1 ? skelegon.info.points[1] : nullptr;
                entry.inSelection = selected[skelegon.place];
                if (entry.inSelection)
                    entry.flags |= kEntrySelected;
                const char *colour = edit.tag(skelegon.polygon, LWPTAG_COLR);
                if (!colour)
                    colour = edit.tag(skelegon.polygon, plainPropertyTagCode(prop::BoneColor));
                entry.colour =
                    colour ? static_cast<std::uint32_t>(propertyColour(colour)) : kNoColourTagColour;
            });
        edit.commit();
    }
    made.permute(labelOrder(made));
    const std::uint32_t skelegonCount = made.count();

    std::sort(layerSet.begin(), layerSet.end());
    layerSet.erase(std::unique(layerSet.begin(), layerSet.end()), layerSet.end());
    lw::mod::TextList wmaps = lw::mod::wmap::names();
    std::stable_sort(wmaps.begin(), wmaps.end());

    // The tree refers to the entries: it goes first.
    destroySubtree(tool.root);
    tool.lookups.clear();
    tool.entries = std::move(made);
    std::vector<SkelegonTreeNode *> skelegonNodes;
    std::vector<ChainBone> bones;
    skelegonNodes.reserve(skelegonCount);
    bones.reserve(skelegonCount);
    for (std::uint32_t i = 0; i < skelegonCount; ++i) {
        SkelegonEntry &entry = tool.entries.get(i);
        bones.push_back({entry.startPoint, entry.endPoint, entry.polygon, entry.layer});
        skelegonNodes.push_back(SkelegonTreeNode::create(&entry));
    }
    std::vector<std::pair<std::int32_t, SkelegonTreeNode *>> layerNodes;
    for (std::int32_t layer : layerSet) {
        SkelegonEntry &entry = tool.entries.append();
        entry.label = lw::format("[Layer%d]:", layer + 1) + lw::mod::layer::name(layer);
        entry.layer = layer;
        entry.flags = kEntryExpanded;
        entry.colour = kLayerColour;
        layerNodes.emplace_back(layer, SkelegonTreeNode::create(&entry));
    }
    std::vector<SkelegonTreeNode *> wmapNodes;
    for (const std::string &name : wmaps) {
        SkelegonEntry &entry = tool.entries.append();
        entry.label = name;
        entry.flags = kEntryExpanded;
        entry.colour = kWeightMapColour;
        wmapNodes.push_back(SkelegonTreeNode::create(&entry));
    }
    SkelegonEntry &wmapsEntry = tool.entries.append();
    wmapsEntry.label = "[WMaps]";
    wmapsEntry.colour = kWeightMapColour;
    SkelegonEntry &topEntry = tool.entries.append();
    topEntry.label = "[Top]";
    topEntry.flags = kEntryExpanded;
    topEntry.colour = kTopColour;

    SkelegonTreeNode *top = SkelegonTreeNode::create(&topEntry);
    appendChild(tool.root, *top);
    std::vector<SkelegonTreeNode *> below;
    for (auto &[layer, node] : layerNodes)
        below.push_back(node);
    hang(*top, below.data(), below.size());

    // Each node's children at once, in label order, grouped by parent: the skelegons, then
    // the layers, then those that hang nowhere.
    const std::vector<std::uint32_t> parent = chainParents(bones);
    const std::size_t n = skelegonNodes.size(), groups = n + layerNodes.size() + 1;
    const Grouped children = groupBy(n, groups, [&](std::size_t i) -> std::uint32_t {
        if (parent[i] == kNoNode)
            return std::uint32_t(groups - 1);
        if (parent[i] != kLayerNode)
            return parent[i];
        const std::int32_t layer = bones[i].layer;
        return std::uint32_t(
            n + std::size_t(std::lower_bound(layerNodes.begin(), layerNodes.end(), layer,
                                             [](const auto &l, std::int32_t v) { return l.first < v; }) -
                            layerNodes.begin()));
    });
    below.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        below[k] = skelegonNodes[children.at[k]];
    const std::vector<std::uint32_t> &first = children.first;
    for (std::size_t g = 0; g + 1 < groups; ++g)
        hang(g < n ? *skelegonNodes[g] : *layerNodes[g - n].second, below.data() + first[g],
             first[g + 1] - first[g]);
    // Skelegons of closed chains reach no layer: they are not shown.
    for (std::size_t k = first[groups - 1]; k < n; ++k)
        delete below[k];

    SkelegonTreeNode *wmapsNode = SkelegonTreeNode::create(&wmapsEntry);
    appendChild(*top, *wmapsNode);
    // At once: appending one by one walks the ring each time, and a rig may have a weight
    // map for every bone.
    hang(*wmapsNode, wmapNodes.data(), wmapNodes.size());
}

void layoutSelector(CSkgSelPanel &tool, int w, int h) {
    if (!tool.glControl || !tool.border || !tool.sync)
        return;
    lw::ctl_set_int(tool.glControl, CTL_W, w - 10);
    lw::ctl_set_int(tool.glControl, CTL_H, h - 55);
    fitViewToControl(tool);
    layoutView(tool.view);
    lw::ctl_set_int(tool.border, CTL_W, w - 10);
    lw::ctl_set_int(tool.border, CTL_X, 5 - lw::ctl_get_int(tool.border, CTL_LABELWIDTH));
    lw::ctl_set_int(tool.border, CTL_Y, h - 40);
    lw::ctl_set_int(tool.sync, CTL_X, 90 - lw::ctl_get_int(tool.sync, CTL_LABELWIDTH));
    lw::ctl_set_int(tool.sync, CTL_Y, h - 35);
}

void refreshSelector(CSkgSelPanel &tool) {
    buildTrees(tool);
    layoutView(tool.view);
    scrollToSelection(tool.view);
    redrawView(tool);
    CSkgPanelRegistry::instance().notifyOthers(&tool, CSkgPanelRegistry::changeRescan);
}

bool openSelector(CSkgSelPanel &tool) {
    if (!tool.panel)
        buildSelectorPanel(tool);
    if (!tool.panel || tool.open)
        return false;
    fitViewToControl(tool);
    tool.view.hOffset = tool.view.vOffset = 0;
    installModel(tool);
    buildTrees(tool);
    layoutView(tool.view);
    tool.open = lw::panelFuncs().open(tool.panel, PANF_NOBUTT | PANF_RESIZE) != 0;
    return tool.open;
}
