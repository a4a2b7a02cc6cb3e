// The skelegon selector (VX:SkelegonSelector): a resizable panel with a tree of the object's
// skelegons by layer and chain, and the weight maps, drawn by the hierarchy view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "lwtool2/lwmod.h"
#include "selector/HierarchyView.h"
#include "skelegon/SkelegonEntry.h"
#include "skelegon/SkelegonTree.h"

// Entry flags as the selector keeps them: the view's item bits.
constexpr std::uint32_t kEntryWritten = kItemWritten, kEntryExpanded = kItemExpanded,
                        kEntrySelected = kItemSelected;

// The selector's tool object: one, built at the first activation, kept until unload.
class CSkgSelPanel {
public:
    CSkgSelPanel();
    ~CSkgSelPanel();
    CSkgSelPanel(const CSkgSelPanel &) = delete;
    CSkgSelPanel &operator=(const CSkgSelPanel &) = delete;

    std::string title;
    LWPanelID panel = nullptr;
    LWControl *border = nullptr, *glControl = nullptr, *sync = nullptr;
    bool open = false;
    lw::mod::PolygonList polygons; // every skelegon found by the last build
    HierarchyView view;            // its user data is this object
    // Skelegons, layers, weight maps, "[WMaps]", "[Top]", in that order.
    SkelegonEntryArray entries;
    // Without an entry; its only child is the "[Top]" node.
    SkelegonTreeNode root;

    // The last child looked up of each node on the path a walk is on, deepest last, so that
    // walking the tree is linear: a walk that comes back to a node asks for its next child.
    struct ChildLookup {
        const SkelegonTreeNode *parent, *child;
        std::uint32_t index;
    };
    std::vector<ChildLookup> lookups;
    std::uint8_t colour[4] = {};
    LWContextMenuID menu = nullptr;
};

// The panel's title: "VX:SkelegonSelector(1.20) ".
std::string selectorTitle();

// Opens the panel (building it the first time); false when it could not be made or is open.
bool openSelector(CSkgSelPanel &tool);

// Rebuilds the entries and the tree from the mesh.
void buildTrees(CSkgSelPanel &tool);

// Lays the controls out for a panel of w x h and the view for its OpenGL control.
void layoutSelector(CSkgSelPanel &tool, int w, int h);

// Rebuilds from the mesh, shows the first selected row, redraws, tells the other panels.
void refreshSelector(CSkgSelPanel &tool);

// The view's click flags for the host's mouse qualifier byte.
std::uint32_t clickFlags(int qualifiers);

// The RGBA bytes of an entry colour: the catalogue's display colour, or orange out of range.
void entryColour(std::uint32_t colour, std::uint8_t rgba[4]);
