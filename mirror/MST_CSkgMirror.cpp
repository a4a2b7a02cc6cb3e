/*
 * Works out which skelegons take over properties from which others, and which tag texts have to
 * change for it. planMirror forms source and target pairs from the selection, reads their tags in
 * one go and collects what it could not pair. mirrorTriples then turns the plan into polygon, tag
 * and text triples, leaving out texts that are already stored; writing them is left to the caller.
 * Both need the same settings, since the mode has already fixed the direction of each pair. The
 * plan points into the store's entries, so the store has to stay unchanged while the plan is in
 * use.
 */
#include "mirror/MST_CSkgMirror.h"

#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "lwtool2/lwmod.h"
#include "property_editor/MST_CSkgPropLayout.h"

namespace {

// Both stands apart because such a name gives no single direction: planMirror reports the skelegon
// and makes no pair with it as the selected one.
enum class Side { None, Left, Right, Both };

Side sideOf(const SideSwap &swap) {
    if (swap.left && swap.right)
        return Side::Both;
    return swap.left ? Side::Left : swap.right ? Side::Right : Side::None;
}

// Keeps the order of the selection, which matters to planMirror: when copying, the first entry is
// the source. Slots without an entry are skipped.
std::vector<const SkelegonEntry *> selectedEntries(const PropertyStore &store) {
    std::vector<const SkelegonEntry *> entries;
    for (std::uint32_t i = 0; i < store.selected.count(); ++i)
        if (const SkelegonEntry *entry = store.selected.get(i).entry)
            entries.push_back(entry);
    return entries;
}

// The target's colour as the colour writer stores it, by the generic writer's default rule:
// "Modeler", no colour set, removes the colour's own tag and empties 'COLR'. Tags that hold
// their text already stay.
void addColour(PropertyTriples &triples, const MirrorPlan::Pair &pair, int value) {
    PropertyTriples colour;
    addBoneColour(colour, pair.target->polygon, value);
    for (std::size_t i = 0; i < colour.polygons.size(); ++i) {
        const std::string text = storedPropertyText(prop::BoneColor, colour.texts[i]);
        // The colour lives under two tags, and each new text is compared with what the target
        // holds under that same tag.
        const std::string &now =
            colour.tags[i] == kColourTag ? pair.stored[toInt(prop::BoneColor)] : pair.colourStored;
        if (text != now)
            triples.add(colour.polygons[i], colour.tags[i], text);
    }
}

} // namespace

// Built once, on the first call, from the table of controls, so the properties follow the order of
// the controls. The skelegon's name is left out and so is not carried over. A page out of range
// gives an empty list.
const std::vector<PropertyIndex> &pageProperties(int page) {
    static const std::array<std::vector<PropertyIndex>, kMirrorPageCount> pages = [] {
        std::array<std::vector<PropertyIndex>, kMirrorPageCount> built;
        for (ControlPosition position : controlPositions()) {
            const int on = pageOfControl(position);
            const PropertyIndex index = propertyOfControl(position);
            if (on < 0 || index == kNoProperty || index == prop::SkelegonName)
                continue;
            built[static_cast<std::size_t>(on)].push_back(index);
            // The initial position item's parent has no control; it goes with its item.
            if (index == prop::InitialPositionItem)
                built[static_cast<std::size_t>(on)].push_back(prop::InitialPositionItemParent);
        }
        return built;
    }();
    static const std::vector<PropertyIndex> none;
    return page >= 0 && page < kMirrorPageCount ? pages[static_cast<std::size_t>(page)] : none;
}

// An empty selection or unusable markers end the planning early with a flag set and no pairs.
// Skelegons that cannot be paired are listed in the plan, and the others still go ahead.
MirrorPlan planMirror(const PropertyStore &store, const MirrorSettings &settings) {
    MirrorPlan plan;
    const std::vector<const SkelegonEntry *> selected = selectedEntries(store);
    if (selected.empty()) {
        plan.nothingSelected = true;
        return plan;
    }
    if (!usableMarkers(settings.markers)) {
        plan.badMarkers = true;
        return plan;
    }
    std::vector<std::pair<const SkelegonEntry *, const SkelegonEntry *>> pairs;
    if (settings.mode == MirrorMode::CopyToSelected) {
        const SkelegonEntry *source = selected.front();
        // A source with both markers stops the whole copy, and it alone is reported. With a single
        // skelegon selected there is no target, so no pairs come out.
        if (sideOf(swapSides(source->label, settings.markers)) == Side::Both) {
            plan.bothMarkers.push_back(source);
        } else {
            for (std::size_t i = 1; i < selected.size(); ++i) {
                if (sideOf(swapSides(selected[i]->label, settings.markers)) == Side::Both)
                    plan.bothMarkers.push_back(selected[i]);
                else
                    pairs.emplace_back(source, selected[i]);
            }
        }
    } else {
        // The first skelegon of each name in each layer, as a lookup by name finds it.
        std::map<std::pair<int, std::string>, const SkelegonEntry *> named;
        for (std::uint32_t i = 0; i < store.all.count(); ++i) {
            const SkelegonEntry &entry = store.all.get(i);
            // emplace leaves an existing key alone, which is what keeps the first skelegon of a
            // name.
            named.emplace(std::make_pair(entry.layer, entry.label), &entry);
        }
        const Side from = settings.mode == MirrorMode::LeftToRight ? Side::Left : Side::Right;
        std::set<std::pair<const SkelegonEntry *, const SkelegonEntry *>> seen;
        for (const SkelegonEntry *entry : selected) {
            const SideSwap swap = swapSides(entry->label, settings.markers);
            const Side side = sideOf(swap);
            if (side == Side::Both) {
                plan.bothMarkers.push_back(entry);
                continue;
            }
            const auto found = named.find({entry->layer, swap.name});
            // The partner must lie in the same layer under the swapped name. A skelegon without a
            // marker, without a partner, or finding only itself counts as unmatched.
            if (side == Side::None || found == named.end() || found->second == entry) {
                plan.unmatched.push_back(entry);
                continue;
            }
            // The mode sets the direction, not which of the two was selected. From left to right,
            // selecting either the left or the right one gives the pair (left, right).
            const auto pair =
                side == from ? std::make_pair(entry, found->second) : std::make_pair(found->second, entry);
            // With both partners selected the same pair turns up twice, and only the first is
            // kept.
            if (seen.insert(pair).second)
                pairs.push_back(pair);
        }
    }

    // The sources' values and the targets' tags, read in one edit.
    lw::mod::PolygonList polygons;
    lw::mod::TagList tags;
    // Each pair asks for two blocks, the source's and then the target's, each holding every
    // property's tag followed by the colour's own tag. The offsets below depend on this order, and
    // on propertyIndices running in index order.
    for (const auto &pair : pairs)
        for (const SkelegonEntry *entry : {pair.first, pair.second}) {
            for (PropertyIndex i : propertyIndices()) {
                polygons.push_back(entry->polygon);
                tags.push_back(propertyTagCode(i));
            }
            polygons.push_back(entry->polygon);
            tags.push_back(plainPropertyTagCode(prop::BoneColor)); // the colour's own tag, beside 'COLR'
        }
    const lw::mod::TextList texts = lw::mod::poly::read_tags(polygons, tags);
    const std::unordered_set<std::string> maps(store.weightMapNames.begin(), store.weightMapNames.end());
    constexpr std::size_t kRead = kPropertyCount + 1;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        // Were kPropertyCount 10, a block would hold 11 texts: pair 1 would start at 22, its
        // target block at 33, and the target's own colour text would be at 43.
        const auto from = texts.begin() + std::ptrdiff_t(2 * p * kRead);
        // The source's texts are turned into property values, while the target's stay as stored,
        // because mirrorTriples compares them with texts in stored form.
        MirrorPlan::Pair pair{pairs[p].first, pairs[p].second,
                              propertyValuesOfTags(std::vector<std::string>(from, from + kPropertyCount),
                                                   *(from + kPropertyCount)),
                              std::vector<std::string>(from + kRead, from + kRead + kPropertyCount),
                              *(from + kRead + kPropertyCount)};
        // Only a mirror with the weight map's page switched on hands over a map name, so only then
        // can one be missing. The pair stays in the plan all the same.
        if (settings.mode != MirrorMode::CopyToSelected &&
            settings.pages[static_cast<std::size_t>(pageOfControl(ctl::BoneWeightMap))]) {
            const std::string weightMap =
                swapSides(pair.values[toInt(prop::BoneWeightMap)], settings.markers).name;
            if (!weightMap.empty() && !maps.count(weightMap))
                plan.missingWeightMaps.push_back({pair.target, weightMap});
        }
        plan.pairs.push_back(std::move(pair));
    }
    return plan;
}

PropertyTriples mirrorTriples(const PropertyStore &store, const MirrorPlan &plan,
                              const MirrorSettings &settings) {
    PropertyTriples triples;
    // The object-level settings belong to a layer, not to a side: each is written to a layer once,
    // from the first pair that reaches it, so that the layer keeps one value.
    PropertyTriples layerTriples;
    std::set<std::pair<int, PropertyIndex>> layersWritten;
    const bool copying = settings.mode == MirrorMode::CopyToSelected;
    for (const MirrorPlan::Pair &pair : plan.pairs) {
        // Copying between the sides swaps names as a mirror does; copying along one side keeps them.
        const Side sourceSide = sideOf(swapSides(pair.source->label, settings.markers));
        const Side targetSide = sideOf(swapSides(pair.target->label, settings.markers));
        // When copying, a left source and a right target swap names; two left ones, or a pair with
        // an unmarked skelegon, keep them.
        const bool swapNames =
            !copying || (sourceSide != Side::None && targetSide != Side::None && sourceSide != targetSide);
        const std::vector<const SkelegonEntry *> target{pair.target};
        for (int page = 0; page < kMirrorPageCount; ++page) {
            if (!settings.pages[static_cast<std::size_t>(page)])
                continue;
            for (const PropertyIndex index : pageProperties(page)) {
                // Colour takes its own way because it may touch two tags, where the other
                // properties are written under one.
                if (index == prop::BoneColor) {
                    addColour(triples, pair, propertyColour(pair.values[toInt(index)]));
                    continue;
                }
                // A copy keeps the target's own weight map: it is the bone's, not a setting.
                if (index == prop::BoneWeightMap && copying)
                    continue;
                std::string text = swapNames ? mirroredText(index, pair.values.data(), settings.markers,
                                                            settings.mirrorLimits)
                                             : pair.values[static_cast<std::size_t>(index)];
                // Brought into stored form first, so that the comparison with the target's text is
                // like with like.
                const std::string stored = storedPropertyText(index, std::move(text));
                if (isObjectLevelProperty(index)) {
                    // insert succeeds only the first time a layer and property come up. If two
                    // pairs have targets in layer 1, the second pair's value for that property is
                    // ignored, even when it differs.
                    if (layersWritten.insert({pair.target->layer, index}).second)
                        for (LWPolID polygon : propertyWriteTargets(store, index, target))
                            layerTriples.add(polygon, propertyTagCode(index), stored);
                } else if (stored != pair.stored[static_cast<std::size_t>(index)]) {
                    triples.add(pair.target->polygon, propertyTagCode(index), stored);
                }
            }
        }
    }
    // Of the layers' skelegons, those that hold another text.
    if (layerTriples.polygons.empty())
        return triples;
    // The plan holds only the tags of the paired skelegons, while these triples may reach others
    // in the layer, so their present texts are read here. Text i answers triple i.
    const lw::mod::TextList now = lw::mod::poly::read_tags(layerTriples.polygons, layerTriples.tags);
    for (std::size_t i = 0; i < layerTriples.polygons.size(); ++i)
        if (layerTriples.texts[i] != now[i])
            triples.add(layerTriples.polygons[i], layerTriples.tags[i], layerTriples.texts[i]);
    return triples;
}
