// The selector's entries and tree built from the test host's Modeler mesh, the model the view
// reads them through, and what a selection in the view does to the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lwtool2/lwtool2.h"
#include "registry/CSkgPanelRegistry.h"
#include "selector/MST_CSkgSelPanel.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "support/random_rig.h"

namespace {

using Lines = std::vector<std::string>;

// The tree below the root, one line per node, indented one space per level.
void print(const SkelegonTreeNode &node, int depth, Lines &out) {
    // Siblings form a ring: the last one's nextSibling leads back to firstChild. The walk
    // therefore ends on meeting the first again, and a loop waiting for null would not end. A node
    // without children has a null firstChild.
    if (const SkelegonTreeNode *first = node.firstChild) {
        const SkelegonTreeNode *child = first;
        do {
            // Checks the upward link of each node passed, so the tests that print a tree also
            // prove its parent pointers.
            EXPECT_EQ(child->parent, &node);
            out.push_back(std::string(std::size_t(depth), ' ') + child->entry->label);
            print(*child, depth + 1, out);
            child = child->nextSibling;
        } while (child != first);
    }
}

// The root has no line of its own; "[Top]" is its child and gets depth 0.
Lines tree(const CSkgSelPanel &tool) {
    Lines out;
    print(tool.root, 0, out);
    return out;
}

// Gives the first entry with this label, or null, so labels a test looks up should be unique. The
// pointer leads into tool.entries: look it up again after a rebuild.
const SkelegonEntry *entry(CSkgSelPanel &tool, const std::string &label) {
    for (std::uint32_t i = 0; i < tool.entries.count(); ++i)
        if (tool.entries.get(i).label == label)
            return &tool.entries.get(i);
    return nullptr;
}

std::vector<int> heard;
int otherPanel;

struct SelectorModelTest : ::testing::Test {
    sim::Host host;
    // Taken from host, which must be declared above it. The tool comes after both and is therefore
    // destroyed before the host it read from.
    sim::Modeler &modeler = host.modeler();
    CSkgSelPanel tool;
    sim::Object *mesh = nullptr;

    void SetUp() override {
        heard.clear();
        CSkgPanelRegistry::instance().add(&otherPanel,
                                          [](void *, PanelChange code) { heard.push_back(int(code)); });
    }
    // The registry is a singleton that outlives the test, so the listener is taken out by the same
    // address it was added with. The edit check runs after each test of this fixture: whatever
    // happened, the mesh edit must have been closed.
    void TearDown() override {
        CSkgPanelRegistry::instance().remove(&otherPanel);
        EXPECT_FALSE(modeler.editOpen());
    }
    // Puts the object into the Modeler, acquires the host services and only then builds. If the
    // services fail, the ASSERT returns before the build, and the test goes on with an empty tool.
    void use(sim::Object object) {
        object.filename = "/objects/rig.lwo";
        mesh = &modeler.add(std::move(object));
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
        buildTrees(tool);
    }
};

TEST_F(SelectorModelTest, LayersWithSkelegonsAndTheWeightMaps) {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Empty");
    o.addLayer(2, "Arms");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Hips");
    o.addSkelegon(2, {0, 2, 0}, {1, 2, 0}, "Arm");
    o.weightMap("Zeta");
    o.weightMap("Alpha");
    use(std::move(o));
    // Layer 1 has no skelegon and gets no node, yet the numbers do not close up: a label counts
    // from 1, so layer 2 reads "[Layer3]". The weight maps were added in reverse and come out
    // sorted.
    EXPECT_EQ(tree(tool), (Lines{"[Top]", " [Layer1]:Body", "  Hips", " [Layer3]:Arms", "  Arm", " [WMaps]",
                                 "  Alpha", "  Zeta"}));
    // Skelegons, layers, weight maps, "[WMaps]", "[Top]".
    Lines order;
    for (std::uint32_t i = 0; i < tool.entries.count(); ++i)
        order.push_back(tool.entries.get(i).label);
    // Each group is sorted on its own, not the list as a whole: "Zeta" stands before "[WMaps]" and
    // "[Top]" because the fixed entries come last.
    EXPECT_EQ(order,
              (Lines{"Arm", "Hips", "[Layer1]:Body", "[Layer3]:Arms", "Alpha", "Zeta", "[WMaps]", "[Top]"}));
    // Only "[WMaps]" starts collapsed, with no flags. The layer is the index from 0, so
    // "[Layer3]:Arms" and its "Arm" hold 2, and entries that belong to no layer hold 0.
    struct Want {
        const char *label;
        std::uint32_t flags, colour;
        std::int32_t layer;
    } wants[] = {
        {"[Top]", kEntryExpanded, 14, 0},         {"[Layer1]:Body", kEntryExpanded, 13, 0},
        {"[Layer3]:Arms", kEntryExpanded, 13, 2}, {"[WMaps]", 0, 8, 0},
        {"Alpha", kEntryExpanded, 8, 0},          {"Arm", kEntryExpanded, 13, 2},
    };
    for (const Want &w : wants) {
        const SkelegonEntry *e = entry(tool, w.label);
        // The pointer is used right below, so a missing label has to end the test here.
        ASSERT_NE(e, nullptr) << w.label;
        EXPECT_EQ(e->flags, w.flags) << w.label;
        EXPECT_EQ(e->colour, w.colour) << w.label;
        EXPECT_EQ(e->layer, w.layer) << w.label;
    }
    // A null polygon marks an entry that is no skelegon. Hips was added first and keeps polygon 0,
    // although it sorts behind Arm.
    EXPECT_EQ(entry(tool, "[Top]")->polygon, nullptr);
    EXPECT_EQ(entry(tool, "Hips")->polygon, sim::Modeler::polygonId(0));
    EXPECT_EQ(tool.polygons.size(), 2u);
}

TEST_F(SelectorModelTest, ChainsFollowSharedPointsInLabelOrder) {
    sim::Object o;
    o.addLayer(0, "Rig");
    const std::uint32_t p0 = o.addPoint(0, {0, 0, 0}), p1 = o.addPoint(0, {0, 1, 0}),
                        p2 = o.addPoint(0, {0, 2, 0}), p3 = o.addPoint(0, {1, 2, 0}),
                        p4 = o.addPoint(0, {-1, 2, 0}), p5 = o.addPoint(0, {5, 5, 5}),
                        p6 = o.addPoint(0, {6, 6, 6});
    // Spine is added before its parent Hips, so the order of creation cannot produce the expected
    // chain; only the shared point p1 can.
    o.addSkelegonBetween(0, p1, p2, "Spine");
    o.addSkelegonBetween(0, p2, p4, "Zarm"); // both start where Spine ends
    o.addSkelegonBetween(0, p2, p3, "Arm");
    o.addSkelegonBetween(0, p0, p1, "Hips");
    // Two that end where "Tip" starts: it goes under the one whose label sorts last.
    o.addSkelegonBetween(0, p5, p6, "B");
    // Each of the two starts where the other ends, so neither is a root and no layer leads to
    // them: both are absent from the tree expected below.
    o.addSkelegonBetween(0, p6, p5, "A"); // and these two point at each other
    const std::uint32_t q0 = o.addPoint(0, {7, 0, 0}), q1 = o.addPoint(0, {7, 1, 0}),
                        q2 = o.addPoint(0, {8, 0, 0}), q3 = o.addPoint(0, {9, 0, 0});
    o.addSkelegonBetween(0, q0, q1, "Left");
    o.addSkelegonBetween(0, q2, q1, "Right");
    // Tip starts at q1, where both Left and Right end. The pairs are taken in label order and a
    // later match moves the node, so Right, which sorts behind Left, keeps it.
    o.addSkelegonBetween(0, q1, q3, "Tip");
    use(std::move(o));
    EXPECT_EQ(tree(tool), (Lines{"[Top]", " [Layer1]:Rig", "  Hips", "   Spine", "    Arm", "    Zarm",
                                 "  Left", "  Right", "   Tip", " [WMaps]"}));
}

TEST_F(SelectorModelTest, ChainsDoNotCrossLayers) {
    sim::Object o;
    o.addLayer(0, "A");
    o.addLayer(1, "B");
    const std::uint32_t a0 = o.addPoint(0, {0, 0, 0}), a1 = o.addPoint(0, {0, 1, 0}),
                        a2 = o.addPoint(0, {0, 2, 0});
    o.addSkelegonBetween(0, a0, a1, "Lower");
    // Other ends at a1, where Upper starts, and sorts behind Lower. If layers were ignored, the
    // later match would pull Upper out from under Lower and place it here.
    o.addPolygon(sim::kBone, 1, {a0, a1}, {{sim::kBone, "Other"}}); // in layer 1 sharing the points
    o.addSkelegonBetween(0, a1, a2, "Upper");
    use(std::move(o));
    EXPECT_EQ(tree(tool),
              (Lines{"[Top]", " [Layer1]:A", "  Lower", "   Upper", " [Layer2]:B", "  Other", " [WMaps]"}));
}

TEST_F(SelectorModelTest, UnnamedSkelegonsSortFirstWithAnEmptyLabel) {
    sim::Object o;
    // A layer without a name shows its number twice, as "[Layer1]:Layer1".
    o.addLayer(0, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "b");
    o.addSkelegon(0, {2, 0, 0}, {2, 1, 0});
    o.addSkelegon(0, {3, 0, 0}, {3, 1, 0}, "\xE3\x81\x82"); // bytes above 0x7F sort after ASCII
    o.addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "B");
    use(std::move(o));
    // The line of two spaces is the unnamed skelegon: the indent with nothing after it. "B" comes
    // before "b" because case is not folded; 0x42 is less than 0x62.
    EXPECT_EQ(tree(tool),
              (Lines{"[Top]", " [Layer1]:Layer1", "  ", "  B", "  b", "  \xE3\x81\x82", " [WMaps]"}));
}

// Labels behind one stem that differ at each byte of the sort's eight and past them, are
// prefixes of one another, repeat, or hold bytes above 0x7F: the entries come in byte order.
TEST_F(SelectorModelTest, LabelsSortByEveryByteAfterASharedStem) {
    std::vector<std::string> labels;
    // With k letters after the stem, the endings differ at byte k behind "Rig_", so twelve rounds
    // cover positions 0 to 11. Neighbouring rounds also produce repeats: "Rig_" with "m" from
    // round 0 equals the bare label of round 1.
    for (std::size_t k = 0; k < 12; ++k) {
        const std::string before = "Rig_" + std::string(k, 'm');
        for (const char *last : {"", "a", "z", "\xC3\xA9", "m"})
            labels.push_back(before + last);
    }
    // A repeat of the label that round 4 made with the ending "a".
    labels.push_back("Rig_mmmma");
    // The fixed seed keeps runs repeatable. Libraries may shuffle differently, which does no harm
    // as the expected order is computed by sorting.
    std::shuffle(labels.begin(), labels.end(), std::mt19937(12));
    sim::Object o;
    o.addLayer(0, "Rig");
    for (std::size_t i = 0; i < labels.size(); ++i)
        o.addSkelegon(0, {float(i), 0, 0}, {float(i), 1, 0}, labels[i]);
    use(std::move(o));
    // std::string compares its characters as unsigned, even where char is signed, so bytes above
    // 0x7F come last here as well.
    std::sort(labels.begin(), labels.end());
    Lines order;
    // Skelegons are the first group of entries, so the first labels.size() of them are the ones to
    // compare.
    for (std::uint32_t i = 0; i < labels.size(); ++i)
        order.push_back(tool.entries.get(i).label);
    EXPECT_EQ(order, labels);
}

TEST_F(SelectorModelTest, ColoursComeFromTheColourTagThenTheStoredProperty) {
    const std::uint32_t kColr = sim::fourcc("COLR"), kSg129 = sim::fourcc("sg1\0") + 129;
    // A colour tag that is present decides, even when its text is of no use: "emptyColr" gets the
    // default 13 and not the stored Blue, which would be 8. The names are matched with case, so
    // "red" falls back to 13 too.
    struct Case {
        const char *name;
        std::map<std::uint32_t, std::string> tags;
        std::uint32_t colour;
    } cases[] = {
        {"colr", {{kColr, "Blue"}}, 8},        {"both", {{kColr, "Red"}, {kSg129, "Blue"}}, 11},
        {"stored", {{kSg129, "White"}}, 14},   {"emptyColr", {{kColr, ""}, {kSg129, "Blue"}}, 13},
        {"unknown", {{kColr, "red"}}, 13},     {"none", {}, 13},
        {"modeler", {{kColr, "Modeler"}}, 15},
    };
    sim::Object o;
    o.addLayer(0, "");
    for (const Case &c : cases) {
        const std::size_t p = o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, c.name);
        for (const auto &[type, text] : c.tags)
            o.setTag(p, type, text);
    }
    // The tags must be set by now, because the build takes each colour into its entry.
    use(std::move(o));
    for (const Case &c : cases) {
        ASSERT_NE(entry(tool, c.name), nullptr);
        EXPECT_EQ(entry(tool, c.name)->colour, c.colour) << c.name;
    }
}

// 15 is the last colour of the table and 16 the first number past it. Numbers out of range, up to
// the largest, give the same orange as 13.
TEST(SelectorColours, DisplayColoursAndOrangeOutOfRange) {
    struct Case {
        std::uint32_t colour;
        std::uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0},        {8, 32, 160, 240},  {13, 240, 192, 32},
                 {15, 255, 255, 255}, {16, 240, 192, 32}, {0xFFFFFFFFu, 240, 192, 32}};
    for (const Case &c : cases) {
        // Filled with 1, which none of the expected values uses, so a channel left unwritten is
        // noticed, the alpha included.
        std::uint8_t rgba[4] = {1, 1, 1, 1};
        entryColour(c.colour, rgba);
        EXPECT_EQ(rgba[0], c.r) << c.colour;
        EXPECT_EQ(rgba[1], c.g) << c.colour;
        EXPECT_EQ(rgba[2], c.b) << c.colour;
        EXPECT_EQ(rgba[3], 255) << c.colour;
    }
}

// Nothing counts without MOUSE_DOWN, so a release gives 0 whatever is held. The modifiers are
// added independently of the button: the middle one has no flag of its own, and with Alt it yields
// the subtree flag alone.
TEST(SelectorMouse, QualifierByteToClickFlags) {
    struct Case {
        int qualifiers;
        std::uint32_t flags;
    } cases[] = {
        {MOUSE_DOWN | MOUSE_LEFT, kClickLeft},
        {MOUSE_DOWN | MOUSE_RIGHT, kClickRight},
        {MOUSE_DOWN | MOUSE_MIDDLE, 0}, // neither left nor right
        {MOUSE_DOWN | MOUSE_LEFT | MOUSE_CTRL, kClickLeft | kClickToggle},
        {MOUSE_DOWN | MOUSE_LEFT | MOUSE_SHIFT, kClickLeft | kClickRange},
        {MOUSE_DOWN | MOUSE_LEFT | MOUSE_ALT, kClickLeft | kClickSubtree},
        {MOUSE_DOWN | MOUSE_MIDDLE | MOUSE_ALT, kClickSubtree},
        {MOUSE_LEFT | MOUSE_CTRL, 0}, // a release
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clickFlags(c.qualifiers), c.flags) << c.qualifiers;
}

TEST_F(SelectorModelTest, SelectedSkelegonsStartSelected) {
    sim::Object o;
    o.addLayer(0, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "a");
    o.addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "b");
    // Set on the object before it is handed over, so the selection exists when the tree is built.
    o.polygons[1].flags = sim::kSelected;
    use(std::move(o));
    // The selection is kept twice, as a flag and in inSelection, and both must agree after a
    // build.
    EXPECT_EQ(entry(tool, "b")->flags, kEntryExpanded | kEntrySelected);
    EXPECT_TRUE(entry(tool, "b")->inSelection);
    EXPECT_EQ(entry(tool, "a")->flags, kEntryExpanded);
    EXPECT_FALSE(entry(tool, "a")->inSelection);
}

TEST_F(SelectorModelTest, AMissingPolygonInfoEndsTheReadingWithAReport) {
    sim::Object o;
    o.addLayer(0, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "first");
    o.addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "second");
    o.addSkelegon(0, {2, 0, 0}, {2, 1, 0}, "third");
    // Does by hand the first steps of use(), since the fault has to be set after the services are
    // acquired and before the build.
    modeler.add(std::move(o)).filename = "/objects/rig.lwo";
    ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
    // Only in the selector's own edit, after the scans for all and the selected skelegons.
    modeler.clearEdits();
    // The earlier edits were dropped, so numbering starts with the build: the two scans are edits
    // 0 and 1, and the selector's own is 2. There the first skelegon is read and the second fails.
    modeler.faults.polyInfoNull = 1;
    modeler.faults.polyInfoNullFromEdit = 2;
    buildTrees(tool);
    // What was read before the failure stays and is still built into a tree. The third is missing
    // although it could have been read, because the reading stops at the first null.
    EXPECT_EQ(tree(tool), (Lines{"[Top]", " [Layer1]:Layer1", "  first", " [WMaps]"}));
    EXPECT_EQ(lw::last_error_report().message, "polyInfo() returned NULL !");
    EXPECT_EQ(lw::last_error_report().source, "MST_CSkgSelPanel");
    ASSERT_FALSE(modeler.edits().empty());
    // The edit was still finished, with result 0, in spite of the early end.
    EXPECT_EQ(modeler.edits().back().result, 0);
}

TEST_F(SelectorModelTest, RebuildingReplacesEntriesAndTree) {
    sim::Object o;
    o.addLayer(0, "");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "old");
    use(std::move(o));
    // Changes the mesh behind the tool's back; the entries show it only after the next build.
    mesh->setTag(0, sim::kBone, "new");
    mesh->addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "added");
    buildTrees(tool);
    EXPECT_EQ(tree(tool), (Lines{"[Top]", " [Layer1]:Layer1", "  added", "  new", " [WMaps]"}));
    // Two skelegons, one layer, "[WMaps]" and "[Top]". Entries left over from the first build
    // would raise the number.
    EXPECT_EQ(tool.entries.count(), 5u);
}

// ---- The tree against the plain pairwise rule ------------------------------------------------

// The tree by the rule as stated, on small rigs: roots are the skelegons whose start is no other
// skelegon's end in their layer; then, for each pair in label order, the later skelegon goes
// under the earlier when the earlier ends where it starts, else the earlier under the later when
// the later ends where it starts; a move detaches first and is refused when it would put a node
// below itself. Lines are "label#polygon", indented one space per level below the layers.
Lines pairwiseTree(const sim::Object &object, const lw::mod::PolygonList &scanned) {
    struct Node {
        std::string label;
        std::size_t polygon;
        int layer;
        // Stay null for a polygon with too few points. The comparisons below test for null first,
        // so two such ends are not taken for a shared point.
        LWPntID start = nullptr, end = nullptr;
    };
    std::vector<Node> nodes;
    for (LWPolID id : scanned) {
        const std::size_t k = support::polygonIndex(id);
        const std::string *name = object.tag(k, sim::kBone);
        const sim::PointList points = object.pointsOf(k);
        Node node{name ? *name : "", k, object.polygons[k].layer};
        if (points.size() > 0)
            node.start = sim::Modeler::pointId(points[0]);
        if (points.size() > 1)
            node.end = sim::Modeler::pointId(points[1]);
        nodes.push_back(node);
    }
    // Equal labels keep the order in which they were scanned. The lines carry polygon numbers, so
    // the built tree has to order its repeats in the same way.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node &a, const Node &b) { return a.label < b.label; });
    std::vector<int> layers;
    for (const Node &node : nodes)
        layers.push_back(node.layer);
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());

    // Nodes 0..n-1 are the skelegons, n + k the k-th layer.
    const int n = int(nodes.size());
    // Layer nodes keep -1 as their parent, which is where each walk upwards ends.
    std::vector<int> parent(std::size_t(n) + layers.size(), -1);
    std::vector<std::vector<int>> children(parent.size());
    // Climbs from the new parent to the top and gives up on meeting the node itself, which also
    // covers a move onto itself. Otherwise the node is detached and appended as the last child, so
    // the order of the moves decides the order of siblings.
    auto move = [&](int to, int node) {
        for (int above = to; above >= 0; above = parent[std::size_t(above)])
            if (above == node)
                return;
        if (parent[std::size_t(node)] >= 0) {
            auto &siblings = children[std::size_t(parent[std::size_t(node)])];
            siblings.erase(std::find(siblings.begin(), siblings.end(), node));
        }
        parent[std::size_t(node)] = to;
        children[std::size_t(to)].push_back(node);
    };
    for (std::size_t k = 0; k < layers.size(); ++k)
        for (int i = 0; i < n; ++i) {
            const Node &a = nodes[std::size_t(i)];
            bool ended = false;
            // A skelegon is not compared with itself, so one that starts and ends at the same
            // point can still be a root.
            for (int j = 0; j < n; ++j)
                ended = ended || (j != i && nodes[std::size_t(j)].layer == a.layer && a.start &&
                                  nodes[std::size_t(j)].end == a.start);
            if (a.layer == layers[k] && !ended)
                move(n + int(k), i);
        }
    // Each pair is visited once, in label order, and a later match takes the node away from an
    // earlier parent. Where several end at one start, the last of them by label wins.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const Node &a = nodes[std::size_t(i)], &b = nodes[std::size_t(j)];
            // The first condition passes over a polygon that stands in the scanned list twice, so
            // it does not become its own child.
            if (a.polygon == b.polygon || a.layer != b.layer)
                continue;
            // When two point at each other both conditions hold, but only the first move is tried,
            // which puts the later label under the earlier.
            if (a.end && a.end == b.start)
                move(i, j);
            else if (b.end && b.end == a.start)
                move(j, i);
        }
    Lines out;
    // A lambda cannot call itself by name while its type is still being deduced, so it is passed
    // to itself as an argument.
    auto print = [&](auto &self, int node, int depth) -> void {
        for (int child : children[std::size_t(node)]) {
            out.push_back(std::string(std::size_t(depth), ' ') + nodes[std::size_t(child)].label + "#" +
                          std::to_string(nodes[std::size_t(child)].polygon));
            self(self, child, depth + 1);
        }
    };
    // Printing starts from the layers only. A closed chain hangs under none of them, so its
    // skelegons leave no line.
    for (std::size_t k = 0; k < layers.size(); ++k) {
        out.push_back("layer " + std::to_string(layers[k]));
        print(print, n + int(k), 1);
    }
    return out;
}

// The built tree's layers in the same form.
Lines builtTree(const CSkgSelPanel &tool) {
    Lines out;
    auto print = [&](auto &self, const SkelegonTreeNode &node, int depth) -> void {
        if (const SkelegonTreeNode *first = node.firstChild) {
            const SkelegonTreeNode *child = first;
            do {
                EXPECT_EQ(child->parent, &node);
                const std::size_t k = support::polygonIndex(child->entry->polygon);
                out.push_back(std::string(std::size_t(depth), ' ') + child->entry->label + "#" +
                              std::to_string(k));
                self(self, *child, depth + 1);
                child = child->nextSibling;
            } while (child != first);
        }
    };
    // The root's first child is "[Top]", and below it come the layers, then "[WMaps]".
    const SkelegonTreeNode *top = tool.root.firstChild;
    const SkelegonTreeNode *layer = top->firstChild;
    // The ring has no null end, so "[WMaps]" is what stops the loop. A layer cannot be mistaken
    // for it, since its label begins with "[Layer".
    for (; layer->entry->polygon == nullptr && layer->entry->label != "[WMaps]"; layer = layer->nextSibling) {
        out.push_back("layer " + std::to_string(layer->entry->layer));
        print(print, *layer, 1);
    }
    return out;
}

TEST_F(SelectorModelTest, TreesMatchThePairwiseRuleOnRandomRigs) {
    std::mt19937 random(4581);
    std::size_t loopsSeen = 0;
    for (int round = 0; round < 400; ++round) {
        // Rounds 0 to 389 go through the sizes 1 to 40 again and again: round 39 gives 40 and
        // round 40 gives 1. The last ten rounds use 250 skelegons.
        const std::size_t n = round < 390 ? 1 + std::size_t(round) % 40 : 250;
        sim::Object &object = modeler.add(support::randomRig(random, n));
        object.filename = "/objects/rig" + std::to_string(round) + ".lwo";
        ASSERT_TRUE(lw::AcquireHostServices(false, host.global(), host.modCommand()));
        // The same tool serves all the rounds, so anything left from an earlier rig would show as
        // a difference.
        buildTrees(tool);
        SCOPED_TRACE("round " + std::to_string(round));
        // Works on the list this build scanned, so both sides see the same polygons in the same
        // order.
        const Lines expected = pairwiseTree(object, tool.polygons);
        ASSERT_EQ(builtTree(tool), expected);
        std::size_t shown = 0;
        // Lines of skelegons begin with a space, even when the label itself starts with "layer ",
        // so only the layer headings are left out of the count.
        for (const std::string &line : expected)
            shown += line.rfind("layer ", 0) != 0;
        // Adds one for each rig that shows fewer skelegons than were scanned, that is, one with a
        // closed chain.
        loopsSeen += shown < tool.polygons.size();
    }
    // Guards the test itself: without enough loops among the random rigs, the comparison could
    // pass and say nothing about them.
    EXPECT_GT(loopsSeen, 50u); // many rigs hold closed chains that are not shown
}

} // namespace
