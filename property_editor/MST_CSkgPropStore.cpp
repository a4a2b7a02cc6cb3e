/*
 * Turns panel changes into tag writes on skelegon polygons and reads those tags back as value
 * texts. rescanSkelegons fills the shared store first; the readers and writers then work from its
 * lists, so these must be rebuilt after the mesh's skelegons change. A writer walks the selection,
 * gathers polygon, tag and text, and commits them together in one mesh edit. Most writers then
 * notify the other panels with the state as sender, while the weight-map shortcut and the resets
 * leave that to their caller. Values are not cached, so a read goes back to the tags.
 */
#include "property_editor/MST_CSkgPropStore.h"

#include <set>
#include <string_view>
#include <unordered_set>

#include "host/lwpanel.h"
#include "lwtool2/lwtool2.h"
#include "property_editor/MST_CSkgPropLayout.h"
#include "registry/CSkgPanelRegistry.h"

namespace {

using lw::mod::PolygonList;
using lw::mod::TagList;
using lw::mod::TextList;

constexpr const char *kSource = "MST_CSkgPropPanel";

using Triples = PropertyTriples;

// One mesh edit: the tag and text on every polygon.
void write(const PolygonList &polygons, PropertyTagCode tag, const std::string &text) {
    if (polygons.empty())
        return;
    lw::mod::Edit edit(lw::mod::kModeGlobal);
    lw::mod::poly::write_tags(edit, polygons, tag, text);
    edit.commit();
}

void write(const Triples &triples) { writePropertyTriples(triples); }

void notify(PropertyStoreState &state, PanelChange code) {
    CSkgPanelRegistry::instance().notifyOthers(&state, code);
}

// Visits the selection in scan order and skips references without an entry, so the callback may
// use its argument unchecked. "First selected" in the writers below means the first entry visited
// here.
template <class Each>
void forSelected(PropertyStoreState &state, Each &&each) {
    SkelegonRefArray &selected = state.store.selected;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (SkelegonEntry *entry = selected.get(i).entry)
            each(*entry);
}

// The host's OK/Cancel question, without a title or a second line; Cancel when the host
// offers no questions.
bool askOkCancel(const char *question) {
    const auto *messages = lw::messageFuncsIfAny();
    return messages && messages->okCancel && messages->okCancel("", question, nullptr) != 0;
}

} // namespace

// The three lists grow together and must keep equal lengths, since position i in each describes
// the same write.
void PropertyTriples::add(LWPolID polygon, PropertyTagCode tag, std::string text) {
    polygons.push_back(polygon);
    tags.push_back(tag);
    texts.push_back(std::move(text));
}

// One mesh edit. A write that fails part-way leaves the edit, which then discards what was
// already written: the mesh stays as it was.
void writePropertyTriples(const PropertyTriples &triples) {
    if (triples.polygons.empty())
        return;
    lw::mod::Edit edit(lw::mod::kModeGlobal);
    lw::mod::poly::write_tags(edit, triples.polygons, triples.tags, triples.texts);
    edit.commit();
}

PolygonList propertyWriteTargets(const PropertyStore &store, PropertyIndex index,
                                 const std::vector<const SkelegonEntry *> &chosen) {
    PolygonList polygons;
    if (!isObjectLevelProperty(index)) {
        for (const SkelegonEntry *entry : chosen)
            polygons.push_back(entry->polygon);
        return polygons;
    }
    // Collects the distinct layers first, then takes every skelegon on them, selected or not. With
    // chosen skelegons on layers 1 and 3, all those of layers 1 and 3 are returned and layer 2 is
    // left alone. An empty choice gives no layers and so no polygons.
    std::set<int> layers;
    for (const SkelegonEntry *entry : chosen)
        layers.insert(entry->layer);
    for (std::uint32_t i = 0; i < store.all.count(); ++i) {
        const SkelegonEntry &entry = store.all.get(i);
        if (layers.count(entry.layer))
            polygons.push_back(entry.polygon);
    }
    return polygons;
}

void addBoneColour(PropertyTriples &triples, LWPolID polygon, int value) {
    const auto writes = boneColourWrites(value);
    if (writes[0].text.empty())
        return; // not a colour of the popup
    for (const PropertyTagWrite &write : writes)
        triples.add(polygon, write.tag, write.text);
}

// The colour must be settled before the defaults are filled in: once an empty 'COLR' had received
// its default, the colour's own tag would no longer be consulted and Cyan or DkCyn would be lost.
std::vector<std::string> propertyValuesOfTags(std::vector<std::string> texts, const std::string &colourOwn) {
    // Cyan and DkCyn leave 'COLR' empty; the colour's own tag holds them.
    if (texts[toInt(prop::BoneColor)].empty())
        texts[toInt(prop::BoneColor)] = *boneColourText(&texts[toInt(prop::BoneColor)], &colourOwn);
    for (PropertyIndex i : propertyIndices())
        texts[toInt(i)] = std::string(propertyTextOrDefault(i, &texts[toInt(i)]));
    return texts;
}

std::vector<std::string> readPolygonValues(LWPolID polygon) {
    // The polygon is repeated once per property because the read pairs polygons and tags by
    // position. This fetches all the texts in one call.
    PolygonList polygons(kPropertyCount, polygon);
    TagList tags(kPropertyCount);
    for (PropertyIndex i : propertyIndices())
        tags[toInt(i)] = propertyTagCode(i);
    std::vector<std::string> texts = lw::mod::poly::read_tags(polygons, tags);
    // The second read is made only for an empty 'COLR'; otherwise an empty text is passed on,
    // which propertyValuesOfTags then ignores.
    const std::string colourOwn =
        texts[toInt(prop::BoneColor)].empty()
            ? lw::mod::poly::read_tag(polygon, plainPropertyTagCode(prop::BoneColor))
            : std::string();
    return propertyValuesOfTags(std::move(texts), colourOwn);
}

PolygonList selectedPolygons(PropertyStoreState &state) {
    PolygonList polygons;
    forSelected(state, [&](SkelegonEntry &entry) { polygons.push_back(entry.polygon); });
    return polygons;
}

PolygonList allPolygons(PropertyStoreState &state) {
    PolygonList polygons;
    for (std::uint32_t i = 0; i < state.store.all.count(); ++i)
        polygons.push_back(state.store.all.get(i).polygon);
    return polygons;
}

void rescanSkelegons(PropertyStoreState &state) {
    PropertyStore &store = state.store;
    // The references go before the entries they point to, so none is left pointing at a removed
    // entry.
    store.selected.clear();
    store.all.clear();

    const PolygonList all = lw::mod::skelegon::all();
    // One flag for each polygon of `all`, in the same order; the scan below uses a skelegon's
    // place in that list to find its flag.
    const std::vector<bool> selected = lw::mod::skelegon::chosen_flags(all, lw::mod::skelegon::selected());
    {
        lw::mod::Edit edit(lw::mod::kModeGlobal);
        lw::mod::skelegon::scan(edit, all, kSource, [&](const lw::mod::skelegon::Scanned &skelegon) {
            SkelegonEntry &entry = store.all.append();
            entry.polygon = skelegon.polygon;
            entry.label = skelegon.name ? skelegon.name : "";
            entry.layer = skelegon.info.layer;
            entry.inSelection = selected[skelegon.place];
        });
        edit.commit();
    }
    // The references are taken only after the last append, so growth of the list during the scan
    // cannot affect them. They stay usable until the next rescan.
    for (std::uint32_t i = 0; i < store.all.count(); ++i) {
        SkelegonEntry &entry = store.all.get(i);
        if (entry.inSelection)
            store.selected.append().entry = &entry;
    }
    store.layerNames = lw::mod::layer::names();
    store.weightMapNames = lw::mod::wmap::names();
}

std::vector<std::string> readSkelegonValues(const PropertyStoreState &state) {
    if (state.store.selected.count())
        if (const SkelegonEntry *first = state.store.selected.get(0).entry)
            return readPolygonValues(first->polygon);
    std::vector<std::string> values(kPropertyCount);
    for (PropertyIndex i : propertyIndices())
        values[toInt(i)] = propertyDefault(i);
    return values;
}

// Formats the value by the control's kind, then reduces it to the text to store, which is empty
// for a default. It writes a single tag per polygon, so the bone colour, which needs two, goes
// through writeBoneColour instead.
void writeControlValue(PropertyStoreState &state, ControlPosition position, const PropertyValue &value) {
    const PropertyIndex index = propertyOfControl(position);
    if (index == kNoProperty)
        return;
    const std::string text = storedPropertyText(index, formatPropertyValue(controlKind(position), value));
    const PropertyTagCode tag = propertyTagCode(index);
    std::vector<const SkelegonEntry *> chosen;
    forSelected(state, [&](SkelegonEntry &entry) { chosen.push_back(&entry); });
    const PolygonList polygons = propertyWriteTargets(state.store, index, chosen);
    write(polygons, tag, text);
    notify(state, CSkgPanelRegistry::changePropertyValues);
}

// Adds two writes per skelegon, so three selected ones give six triples in one edit. The entries'
// labels are not changed here; run rescanSkelegons before anything that relies on them, such as
// applyWeightMapByName.
void writeSkelegonName(PropertyStoreState &state, const std::string &name) {
    Triples triples;
    forSelected(state, [&](SkelegonEntry &entry) {
        triples.add(entry.polygon, kBoneTag, name);
        triples.add(entry.polygon, kPartTag, name);
    });
    write(triples);
    notify(state, CSkgPanelRegistry::changeNames);
}

void writeBoneColour(PropertyStoreState &state, int value) {
    // addBoneColour would add nothing for such a value, but without this test the other panels
    // would still be notified.
    if (colourName(value)[0] == '\0')
        return; // not a colour of the popup
    Triples triples;
    forSelected(state, [&](SkelegonEntry &entry) { addBoneColour(triples, entry.polygon, value); });
    write(triples);
    notify(state, CSkgPanelRegistry::changePropertyValues);
}

std::optional<WeightMapChoice> applyWeightMapByName(PropertyStoreState &state) {
    // A set of the names: a skinned rig may have a weight map for every selected bone.
    const std::unordered_set<std::string_view> maps(state.store.weightMapNames.begin(),
                                                    state.store.weightMapNames.end());
    Triples triples;
    std::optional<WeightMapChoice> first;
    // A skelegon "Arm" with a map "Arm" gets active "1" and map text "Arm"; without such a map it
    // gets "0" and an empty text, which clears an earlier choice.
    forSelected(state, [&](SkelegonEntry &entry) {
        const bool found = maps.count(entry.label) != 0;
        triples.add(entry.polygon, plainPropertyTagCode(prop::BoneActive), found ? "1" : "0");
        triples.add(entry.polygon, kWeightMapTag, found ? entry.label : "");
        if (!first)
            first = WeightMapChoice{found, found ? entry.label : ""};
    });
    write(triples);
    return first;
}

// An empty result has two causes: the control shows no property, where nothing is sent, or nothing
// is selected, where the notification still goes out. For label "Arm" and suffix "_x" the text is
// "Arm_x".
std::optional<std::string> fillAuxiliaryItemNames(PropertyStoreState &state, ControlPosition position,
                                                  const char *suffix) {
    const PropertyIndex index = propertyOfControl(position);
    if (index == kNoProperty)
        return std::nullopt;
    Triples triples;
    std::optional<std::string> first;
    forSelected(state, [&](SkelegonEntry &entry) {
        std::string text = entry.label + suffix;
        // The copy has to be made before the text is moved into the triples below.
        if (!first)
            first = text;
        triples.add(entry.polygon, plainPropertyTagCode(index), std::move(text));
    });
    write(triples);
    notify(state, CSkgPanelRegistry::changePropertyValues);
    return first;
}

// A group covers three consecutive channels, so a firstChannel of 3 would yield the controllers of
// channels 3, 4 and 5. A group outside the table gives an empty list, which setChannelControllers
// takes as nothing to do.
std::vector<PropertyIndex> channelControllerProperties(int group) {
    if (group < 0 || group >= int(ChannelGroupBlocks.size()))
        return {};
    const int firstChannel = ChannelGroupBlocks[group].firstChannel;
    return {ChannelBlocks[firstChannel].controller, ChannelBlocks[firstChannel + 1].controller,
            ChannelBlocks[firstChannel + 2].controller};
}

bool setChannelControllers(PropertyStoreState &state, int value) {
    if (state.page != kChannelPage)
        return false;
    const std::vector<PropertyIndex> properties = channelControllerProperties(state.channelGroup);
    if (properties.empty())
        return false;
    // The value is written as given, without a range check. Two selected skelegons give six
    // triples, three controllers each; with none selected the result is still true.
    const std::string text = lw::format("%d", value);
    Triples triples;
    forSelected(state, [&](SkelegonEntry &entry) {
        for (PropertyIndex index : properties)
            triples.add(entry.polygon, plainPropertyTagCode(index), text);
    });
    write(triples);
    notify(state, CSkgPanelRegistry::changePropertyValues);
    return true;
}

void resetPropertyTags(const PolygonList &polygons) {
    Triples triples;
    // Queues an empty text, which removes the tag, for every property of every polygon: two
    // polygons make 374 triples, all in one edit. The plain tag code is used so that the colour's
    // own tag is cleared rather than 'COLR'.
    for (LWPolID polygon : polygons)
        for (PropertyIndex i : propertyIndices())
            triples.add(polygon, plainPropertyTagCode(i), "");
    write(triples);
}

// Sends no notification; the true result is the caller's cue that the tags have changed and shown
// values need reading again. OK with an empty selection also returns true, though nothing is
// written.
bool resetSelectedSkelegons(PropertyStoreState &state) {
    if (!askOkCancel("Reset selected skelegon's tag ?"))
        return false;
    resetPropertyTags(selectedPolygons(state));
    return true;
}

bool resetAllSkelegons(PropertyStoreState &state) {
    if (!askOkCancel("Reset all skelegon's tag ?"))
        return false;
    resetPropertyTags(allPolygons(state));
    return true;
}
