// The skelegon mirror's work: which skelegons pair up by their side markers, and what carrying
// one side's settings to the other writes. The writes are the property editor's own (its
// generic writer's default rule, its object-level rule, its colour rule), all in one mesh edit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "mirror/MST_CSkgMirrorNames.h"
#include "property_editor/MST_CSkgPropStore.h"

enum class MirrorMode : int { LeftToRight, RightToLeft, CopyToSelected };

// The pages of the property editor ("Group", "Bone Property", "IK Option", "Controllers and
// Limits"); a page's properties are those its controls write, the name never among them.
constexpr int kMirrorPageCount = 4;
const std::vector<PropertyIndex> &pageProperties(int page);

struct MirrorSettings {
    MirrorMode mode = MirrorMode::LeftToRight;
    SideMarkers markers{"_L", "_R"};
    std::array<bool, kMirrorPageCount> pages{{true, true, true, true}};
    // The heading, bank and X position limits change sign and swap, as a mirror across X needs.
    bool mirrorLimits = true;
};

// What a run would do, found before anything is written.
struct MirrorPlan {
    struct Pair {
        const SkelegonEntry *source, *target;
        std::vector<std::string> values; // the source's 187 value texts (absent ones the default)
        std::vector<std::string> stored; // the target's 187 tag texts ("" for an absent tag)
        std::string colourStored;        // the target's own colour tag, beside 'COLR'
    };
    struct MissingWeightMap {
        const SkelegonEntry *target;
        std::string weightMap; // the swapped name, which no weight map of the object has
    };
    bool nothingSelected = false;
    bool badMarkers = false;
    std::vector<Pair> pairs;
    std::vector<const SkelegonEntry *> unmatched;   // selected, without a counterpart
    std::vector<const SkelegonEntry *> bothMarkers; // selected, a name carrying both markers
    std::vector<MissingWeightMap> missingWeightMaps;
};

// Pairs the selected skelegons of the store's last rescan. Mirroring pairs each selected one
// with the skelegon of its layer named with the marker swapped, the chosen side's one the
// source; copying makes the first selected skelegon the source of every other selected one.
MirrorPlan planMirror(const PropertyStore &store, const MirrorSettings &settings);

// The triples a run writes for the plan: the chosen pages' properties of each source on its
// target, item names and the weight map with their sides swapped, never the name. An
// object-level setting reaches every skelegon of the target's layer, from the layer's first pair.
// A tag that already holds its new text is left alone.
PropertyTriples mirrorTriples(const PropertyStore &store, const MirrorPlan &plan,
                              const MirrorSettings &settings);
