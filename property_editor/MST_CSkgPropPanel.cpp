/*
 * Builds the property window from the layout table and carries values between its controls and the
 * skelegon store. A host event arrives at the callback chosen by eventFor, which finds the
 * PropertyPanelState in the user data and calls a handler; the handler reads the control, passes
 * the value to the store and updates related controls. In the other direction,
 * refreshPropertyPanel reads the values back, fills the controls and draws those of the current
 * page and group. openPropertyPanel keeps a fixed order: build, rescan, refresh, open. The
 * controls array, indexed by position, and the open flag link these steps.
 */
#include "property_editor/MST_CSkgPropPanel.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "lwtool2/boundary.h"
#include "lwtool2/lwtool2.h"
#include "lwtool2/panel_kit.h"
#include "property_editor/MST_CSkgPropLayout.h"
#include "registry/CSkgPanelRegistry.h"

namespace {

constexpr const char *kSource = "MST_CSkgPropPanel";
// The layout must fit in this size: its border reaches x 380 and y 690. A page switch may set the
// width one pixel larger, see switchPropertyPage.
constexpr int kWidth = 385, kHeight = 700;
// Loop bounds for the page and group switches. They must agree with the results of pageOfControl,
// 0 to 3, and channelGroupOfControl, 0 to 2; a page or group beyond them would be neither drawn
// nor erased.
constexpr int kPageCount = 4, kGroupCount = 3;

// The presets' values of the Controllers list.
constexpr int kKeyFrames = 0, kInverseKinematics = 3, kSameAsItem = 6;

// Links a button to the text field it fills and to the suffix handed to fillAuxiliaryItemNames.
struct Arrow {
    ControlPosition button, field;
    const char *suffix;
};
// Read in two places: eventFor uses the button column to attach onArrow, and onArrow uses the
// pressed button to find the field and suffix. A new arrow button therefore needs just a row here
// besides its layout entry.
constexpr Arrow kArrows[] = {
    {ctl::InitialPositionItemArrow, ctl::InitialPositionItem, "_initpos"},
    {ctl::TargetItemArrow, ctl::TargetItem, "_tar"},
    {ctl::PoleItemArrow, ctl::PoleItem, "_pole"},
    {ctl::GoalItemArrow, ctl::GoalItem, "_goal"},
    {ctl::PositionItemArrow, ctl::PositionItem, "_pos"},
    {ctl::RotationItemArrow, ctl::RotationItem, "_rot"},
    {ctl::ScaleItemArrow, ctl::ScaleItem, "_scl"},
};
// Item pickers and the text field each fills.
struct ItemPicker {
    ControlPosition picker, field;
};
// These seven pickers are the custom popups that setPopupFunctions gives the item list to. The
// same rows let eventFor attach onItemPicker and let the handler find the field to fill.
constexpr ItemPicker kItemPickers[] = {
    {ctl::ParentItemPicker, ctl::ParentItem},
    {ctl::TargetItemParentPicker, ctl::TargetItemParent},
    {ctl::PoleItemParentPicker, ctl::PoleItemParent},
    {ctl::GoalItemParentPicker, ctl::GoalItemParent},
    {ctl::PositionItemParentPicker, ctl::PositionItemParent},
    {ctl::RotationItemParentPicker, ctl::RotationItemParent},
    {ctl::ScaleItemParentPicker, ctl::ScaleItemParent},
};

// Undoes userData step by step: the void pointer is first turned back into the base pointer it was
// made from, then into the full state. Casting straight to PropertyPanelState would be wrong if
// the base did not lie at the start of the object.
PropertyPanelState *stateOf(void *data) {
    return static_cast<PropertyPanelState *>(static_cast<PropertyStoreState *>(data));
}
// The one form in which the state is handed to the host and the registry. The destructor removes
// the state from the registry under this same base address, so both must stay alike.
void *userData(PropertyPanelState &state) { return static_cast<PropertyStoreState *>(&state); }

// ---- Control values ----------------------------------------------------------------------

LWControl *control(PropertyPanelState &state, ControlPosition position) {
    // Null for position 0, for a number outside the table and for a control that has not been
    // made, so callers test the result before they use it.
    return position != ctl::Unused && isControlPosition(position) ? state.controls[toInt(position)] : nullptr;
}

void draw(PropertyPanelState &state, ControlPosition position, int mode) {
    lw::panel::draw(control(state, position), mode);
}

// The reverse of control(): searches the slots for the pointer the host passed in. The test of c
// keeps a null pointer from matching an empty slot; such a call ends in kNoControl.
ControlPosition positionOf(PropertyPanelState &state, LWControl *c) {
    for (ControlPosition p : controlPositions(ctl::Border))
        if (c && state.controls[toInt(p)] == c)
            return p;
    return kNoControl;
}

// A control's current value as its property's kind reads it.
PropertyValue currentValue(PropertyPanelState &state, ControlPosition position) {
    // Starts out with default values, which are what a missing control returns. The switch below
    // fills just the member that belongs to the control's kind.
    PropertyValue value;
    LWControl *c = control(state, position);
    if (!c)
        return value;
    switch (controlKind(position)) {
    case PropertyKind::Int:
    // A colour is read as its index in the popup. showValue goes the other way and turns the
    // colour's text into that index.
    case PropertyKind::Colour: value.integer = lw::panel::int_value(c); break;
    case PropertyKind::Float: value.number = lw::panel::float_value(c); break;
    case PropertyKind::Text: value.text = lw::ctl_get_text(c); break;
    case PropertyKind::None: break;
    }
    return value;
}

// Turns a property's stored text into the form its control takes. Text that does not start with a
// number is shown as 0, since strtol and strtod return 0 for it; for a whole-number control "12.7"
// gives 12.
void showValue(PropertyPanelState &state, ControlPosition position, const std::string &text) {
    LWControl *c = control(state, position);
    if (!c)
        return;
    switch (controlKind(position)) {
    case PropertyKind::Int:
        lw::panel::set_int_value(c, static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
        break;
    case PropertyKind::Float: lw::panel::set_float_value(c, std::strtod(text.c_str(), nullptr)); break;
    case PropertyKind::Text: lw::ctl_set_text(c, text); break;
    case PropertyKind::Colour: lw::panel::set_int_value(c, lw::colour_index(text)); break;
    case PropertyKind::None: break;
    }
}

void writeGeneric(PropertyPanelState &state, ControlPosition position) {
    writeControlValue(state, position, currentValue(state, position));
}

// The host's panel functions; null when the host offers no usable panels.
LWPanelFuncs *panelFuncs() {
    // Asked for anew at each use. The tested entries are the ones used without a further check;
    // close and drawFuncs are not among them, so openPropertyPanel and drawLines test those
    // themselves.
    LWPanelFuncs *funcs = lw::panelFuncsIfAny();
    if (!funcs || !funcs->create || !funcs->addControl || !funcs->set || !funcs->open || !funcs->draw)
        return nullptr;
    return funcs;
}

// ---- Choice lists ------------------------------------------------------------------------

// The catalogue's lists end with an empty entry that is not shown; the host gets them without
// it, null-terminated.
const char **shownChoices(PropertyPanelState &state, int number) {
    // Keeps one list per language and number, filled at its first use. After a change of locale
    // the other language's list is used, and the pointers handed out earlier still refer to their
    // own list.
    const int language = activeLocale() == Locale::Japanese ? 1 : 0;
    std::vector<const char *> &list = state.shownChoices[language][number];
    if (list.empty()) {
        // Stops at the null pointer or at the first empty text, testing the pointer first. A list
        // of "Off", "On", "" and null becomes "Off", "On" and null. The texts are not copied, just
        // pointed to.
        for (const char *const *entry = choiceList(number); *entry && **entry; ++entry)
            list.push_back(*entry);
        // The closing null also makes an empty list count as filled, so it is not built again.
        list.push_back(nullptr);
    }
    return list.data();
}

// ---- Popup entries -----------------------------------------------------------------------

const char *entryText(PropertyPanelState &state, std::string text) {
    // The text is kept in the state because the host receives a bare pointer. There is one buffer
    // for every popup, so a pointer is good only until the next entry is asked for.
    state.popupText = std::move(text);
    return state.popupText.c_str();
}

int selectionCount(PropertyPanelState &state) { return int(state.store.selected.count()); }
const char *selectionName(PropertyPanelState &state, int index) {
    // The sign is tested before the index is converted to unsigned below, where -1 would become a
    // huge number.
    if (index < 0 || index >= selectionCount(state))
        return nullptr;
    SkelegonEntry *entry = state.store.selected.get(std::uint32_t(index)).entry;
    return entryText(state, entry ? entry->label : "");
}

// One more than the number of maps, for "(none)" at index 0. Index 1 is therefore
// weightMapNames[0].
int weightMapCount(PropertyPanelState &state) { return 1 + int(state.store.weightMapNames.size()); }
const char *weightMapName(PropertyPanelState &state, int index) {
    if (index < 0 || index >= weightMapCount(state))
        return nullptr;
    return entryText(state, index == 0 ? "(none)" : state.store.weightMapNames[index - 1]);
}

// Must match the way itemEntry divides the indices. With 2 layers and 3 skelegons the count is 6:
// index 0 is "(none)", 1 and 2 are the layers, 3 to 5 the skelegons.
int itemCount(PropertyPanelState &state) {
    return 1 + int(state.store.layerNames.size()) + int(state.store.all.count());
}
// "(none)", then "[file]:" and each layer's name, then every skelegon's name.
std::optional<std::string> itemEntry(PropertyPanelState &state, int index) {
    const int layers = int(state.store.layerNames.size());
    if (index < 0 || index >= itemCount(state))
        return std::nullopt;
    // An empty text, unlike the missing value above, is a real choice: picking it clears the
    // field. itemName shows "(none)" in its place.
    if (index == 0)
        return std::string();
    if (index <= layers)
        return "[file]:" + state.store.layerNames[index - 1];
    // Takes off the "(none)" entry and the layers: with 2 layers, index 3 becomes skelegon 0.
    return state.store.all.get(std::uint32_t(index - layers - 1)).label;
}
const char *itemName(PropertyPanelState &state, int index) {
    const auto entry = itemEntry(state, index);
    return entry ? entryText(state, index == 0 ? "(none)" : *entry) : nullptr;
}

// ---- Event handlers ----------------------------------------------------------------------

void onGeneric(PropertyPanelState &state, LWControl *c) {
    const ControlPosition position = positionOf(state, c);
    if (position != kNoControl)
        writeGeneric(state, position);
}

void onRename(PropertyPanelState &state) {
    if (LWControl *c = control(state, ctl::NameField))
        writeSkelegonName(state, lw::ctl_get_text(c));
}

// Whatever entry is picked, the list goes back to entry 0, so it shows the selected names without
// changing the selection.
void onBackToFirst(PropertyPanelState &state) {
    if (LWControl *c = control(state, ctl::SelectionList)) {
        lw::panel::set_int_value(c, 0);
        c->draw(c, DR_REFRESH);
    }
}

void onBoneColour(PropertyPanelState &state) {
    if (LWControl *c = control(state, ctl::BoneColor))
        writeBoneColour(state, lw::panel::int_value(c));
}

// Changes the two controls and nothing else. Drawing and writing to the store are left to the
// callers, which do them differently.
void setWeightMap(PropertyPanelState &state, bool active, const std::string &map) {
    if (LWControl *c = control(state, ctl::BoneActive))
        lw::panel::set_int_value(c, active ? 1 : 0);
    if (LWControl *c = control(state, ctl::BoneWeightMap))
        lw::ctl_set_text(c, map);
}

void onWeightMapChooser(PropertyPanelState &state) {
    LWControl *chooser = control(state, ctl::WeightMapChooser);
    if (!chooser)
        return;
    const int k = lw::panel::int_value(chooser);
    const int maps = int(state.store.weightMapNames.size());
    // k may equal maps because entry 0 is "(none)". With 3 maps, 0 to 3 are accepted and 3 stands
    // for weightMapNames[2]; 0 switches the bone's map off and empties its name.
    if (k < 0 || k > maps)
        return;
    setWeightMap(state, k > 0, k > 0 ? state.store.weightMapNames[k - 1] : "");
    draw(state, ctl::BoneActive, DR_REFRESH);
    draw(state, ctl::BoneWeightMap, DR_REFRESH);
    // writeGeneric reads the values back from the controls, so both writes must come after
    // setWeightMap.
    writeGeneric(state, ctl::BoneActive);
    writeGeneric(state, ctl::BoneWeightMap);
}

void onWeightMapByName(PropertyPanelState &state) {
    // applyWeightMapByName works on the store and returns the values to show, if there are any.
    // They are not sent through writeGeneric, as the chooser's are; without a result the controls
    // keep their values and are just redrawn.
    if (const auto first = applyWeightMapByName(state))
        setWeightMap(state, first->boneActive, first->weightMap);
    draw(state, ctl::BoneActive, DR_REFRESH);
    draw(state, ctl::BoneWeightMap, DR_RENDER);
}

void onItemPicker(PropertyPanelState &state, LWControl *picker) {
    const ControlPosition position = positionOf(state, picker);
    const auto row = std::find_if(std::begin(kItemPickers), std::end(kItemPickers),
                                  [&](const ItemPicker &p) { return p.picker == position; });
    if (row == std::end(kItemPickers))
        return;
    // Uses itemEntry and not itemName, so that index 0 puts an empty text into the field instead
    // of the word "(none)". An index out of range gives no text and leaves the field as it was.
    const auto text = itemEntry(state, lw::panel::int_value(picker));
    LWControl *field = control(state, row->field);
    if (!text || !field)
        return;
    lw::ctl_set_text(field, *text);
    field->draw(field, DR_REFRESH);
    writeGeneric(state, row->field);
}

void onArrow(PropertyPanelState &state, LWControl *button) {
    const ControlPosition position = positionOf(state, button);
    for (const Arrow &arrow : kArrows) {
        if (arrow.button != position)
            continue;
        // The names are filled in by fillAuxiliaryItemNames, which gets the field's position and
        // the suffix, "_tar" for TargetItem for instance. The text it returns is shown in the
        // field; with none, the field stays unchanged.
        if (const auto first = fillAuxiliaryItemNames(state, arrow.field, arrow.suffix)) {
            if (LWControl *field = control(state, arrow.field)) {
                lw::ctl_set_text(field, *first);
                field->draw(field, DR_REFRESH);
            }
        }
    }
}

void onPreset(PropertyPanelState &state, int value) {
    // When the store reports no change, the popups are left alone, so that they do not show a
    // preset that was not applied.
    if (!setChannelControllers(state, value))
        return;
    // Brings the controller popups of the current channel group into line with the store. The
    // value is an index into the Controllers list, so it can be set on the popups directly.
    for (PropertyIndex index : channelControllerProperties(state.channelGroup)) {
        const PropertyRow *row = propertyRow(index);
        if (LWControl *c = row ? control(state, row->control) : nullptr) {
            lw::panel::set_int_value(c, value);
            c->draw(c, DR_REFRESH);
        }
    }
}

// Rescans first, since the refresh shows what the scan found, and then tells the other panels. Its
// own user data tells the registry which receiver is the sender.
void onSync(PropertyPanelState &state) {
    rescanSkelegons(state);
    refreshPropertyPanel(state);
    CSkgPanelRegistry::instance().notifyOthers(userData(state), CSkgPanelRegistry::changeRescan);
}

// ---- Callbacks given to the host ---------------------------------------------------------
// Each finds its state in the user data it is given and does nothing without one.

template <class Body>
void withState(void *data, Body &&body) {
    if (data)
        body(*stateOf(data));
}

// Picks the handler in order of precedence: first the controls with a handler of their own, then
// the pickers and arrows from their tables, and last the plain write for a control tied to a
// property. BoneColor must be caught by the switch, or it could end up with the plain write
// instead of onBoneColour. An empty result means that no event is set.
lw::panel::ControlEvent eventFor(ControlPosition position) {
    using S = PropertyPanelState;
    switch (position) {
    case ctl::NameField:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onRename(s); }); });
    case ctl::SelectionList:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onBackToFirst(s); }); });
    case ctl::Pages:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { switchPropertyPage(s); }); });
    case ctl::ChannelGroups:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { switchChannelGroup(s); }); });
    case ctl::BoneColor:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onBoneColour(s); }); });
    case ctl::WeightMapByName:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onWeightMapByName(s); }); });
    case ctl::WeightMapChooser:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onWeightMapChooser(s); }); });
    case ctl::KeyFramePreset:
        return lw::callback(kSource, __LINE__, [](LWControl *, void *d) {
            withState(d, [](S &s) { onPreset(s, kKeyFrames); });
        });
    case ctl::IKPreset:
        return lw::callback(kSource, __LINE__, [](LWControl *, void *d) {
            withState(d, [](S &s) { onPreset(s, kInverseKinematics); });
        });
    case ctl::SameAsItemPreset:
        return lw::callback(kSource, __LINE__, [](LWControl *, void *d) {
            withState(d, [](S &s) { onPreset(s, kSameAsItem); });
        });
    case ctl::Reset:
        return lw::callback(kSource, __LINE__, [](LWControl *, void *d) {
            withState(d, [](S &s) {
                if (resetSelectedSkelegons(s))
                    refreshPropertyPanel(s);
            });
        });
    case ctl::ResetAll:
        return lw::callback(kSource, __LINE__, [](LWControl *, void *d) {
            withState(d, [](S &s) {
                if (resetAllSkelegons(s))
                    refreshPropertyPanel(s);
            });
        });
    case ctl::Sync:
        return lw::callback(kSource, __LINE__,
                            [](LWControl *, void *d) { withState(d, [](S &s) { onSync(s); }); });
    default: break;
    }
    for (const ItemPicker &picker : kItemPickers)
        if (picker.picker == position)
            return lw::callback(kSource, __LINE__, [](LWControl *c, void *d) {
                withState(d, [c](S &s) { onItemPicker(s, c); });
            });
    for (const Arrow &arrow : kArrows)
        if (arrow.button == position)
            return lw::callback(kSource, __LINE__,
                                [](LWControl *c, void *d) { withState(d, [c](S &s) { onArrow(s, c); }); });
    // The lower bound leaves out positions 1 to 8, whose handlers, where they have one, were
    // chosen in the switch.
    if (position > ctl::SelectionList && propertyOfControl(position) != kNoProperty)
        return lw::callback(kSource, __LINE__,
                            [](LWControl *c, void *d) { withState(d, [c](S &s) { onGeneric(s, c); }); });
    return {};
}

// The count and name functions of the three kinds of custom popup.
void setPopupFunctions(lw::panel::ControlRow &row, ControlPosition position) {
    using S = PropertyPanelState;
    // Without a state the count stays 0 and the name null, so the host is offered an empty popup.
    // The last branch takes any other custom popup, which in the layout means the seven item
    // pickers; a popup of a new kind needs its own branch before it.
    if (position == ctl::SelectionList) {
        row.count = lw::callback(kSource, __LINE__, [](void *d) {
            int n = 0;
            withState(d, [&n](S &s) { n = selectionCount(s); });
            return n;
        });
        row.name = lw::callback(kSource, __LINE__, static_cast<const char *>(nullptr), [](void *d, int i) {
            const char *text = nullptr;
            withState(d, [&](S &s) { text = selectionName(s, i); });
            return text;
        });
    } else if (position == ctl::WeightMapChooser) {
        row.count = lw::callback(kSource, __LINE__, [](void *d) {
            int n = 0;
            withState(d, [&n](S &s) { n = weightMapCount(s); });
            return n;
        });
        row.name = lw::callback(kSource, __LINE__, static_cast<const char *>(nullptr), [](void *d, int i) {
            const char *text = nullptr;
            withState(d, [&](S &s) { text = weightMapName(s, i); });
            return text;
        });
    } else {
        row.count = lw::callback(kSource, __LINE__, [](void *d) {
            int n = 0;
            withState(d, [&n](S &s) { n = itemCount(s); });
            return n;
        });
        row.name = lw::callback(kSource, __LINE__, static_cast<const char *>(nullptr), [](void *d, int i) {
            const char *text = nullptr;
            withState(d, [&](S &s) { text = itemName(s, i); });
            return text;
        });
    }
}

// The kit's row of a position: the value part at the layout's x, but the border's left edge.
lw::panel::ControlRow rowOf(PropertyPanelState &state, ControlPosition position) {
    const PropertyControlPlace &place = propertyControlPlace(position);
    lw::panel::ControlRow row{place.type};
    row.anchor = position == ctl::Border ? lw::panel::Anchor::Left : lw::panel::Anchor::Value;
    row.x = place.x;
    row.y = place.y;
    row.width = place.width;
    row.height = place.height;
    if (place.choices != kNoChoiceList)
        row.items = shownChoices(state, place.choices);
    row.min = place.min;
    row.max = place.max;
    // Compares the characters, not the pointers. The null test must come first, because a
    // std::string cannot be made from a null pointer.
    if (place.type && std::string(place.type) == "CustomPopupControl")
        setPopupFunctions(row, position);
    return row;
}

void onNotification(PropertyPanelState &state, PanelChange code) {
    // A closed window is skipped without loss, because openPropertyPanel rescans and refreshes on
    // its own.
    if (!state.panel || !state.open || !isPanelChange(code))
        return;
    rescanSkelegons(state);
    refreshPropertyPanel(state);
    // Dropped by the registry, which is delivering: no chain of notifications follows.
    CSkgPanelRegistry::instance().notifyOthers(userData(state), CSkgPanelRegistry::changeRescan);
}

CSkgPanelRegistry::Callback notificationCallback() {
    return lw::callback(kSource, __LINE__, [](void *instance, PanelChange code) {
        withState(instance, [code](PropertyPanelState &s) { onNotification(s, code); });
    });
}

// A horizontal line under the page chooser, and under the channel-group chooser on page 3.
void drawLines(PropertyPanelState &state, LWPanelID panel) {
    LWPanelFuncs *funcs = panelFuncs();
    if (!funcs || !funcs->drawFuncs || !funcs->drawFuncs->drawBorder)
        return;
    // The first line is at y 68, between the tabs at y 45 and the first row of the pages at y 70.
    funcs->drawFuncs->drawBorder(panel, 1, 0, 68, kWidth, 0);
    if (state.page == kChannelPage)
        funcs->drawFuncs->drawBorder(panel, 1, 0, 154, kWidth, 0);
}

// A new host panel with every control; false when the host made no panel.
bool buildPanel(PropertyPanelState &state, LWPanelFuncs &funcs) {
    // Gives "VX:SkelegonProperty(1.20) ", ending in a space. The text is kept in the state, so the
    // pointer passed to create outlives this function.
    state.title = lw::format("%s(%d.%02d)%s", "VX:SkelegonProperty", 1, 20, " ");
    // Emptied before the new panel is made, so that after a failure no slot still points to a
    // control of the previous panel.
    state.controls.fill(nullptr);
    state.panel = funcs.create(state.title.c_str());
    if (!state.panel)
        return false;

    // Created in layout order but stored by position, which is how control() and positionOf find
    // them.
    for (ControlPosition position : propertyControlOrder())
        state.controls[toInt(position)] =
            lw::panel::add_control(funcs, state.panel, rowOf(state, position), controlLabel(position));
    for (ControlPosition position : controlPositions(ctl::Border))
        if (const lw::panel::ControlEvent handler = eventFor(position))
            lw::panel::set_event(state.controls[toInt(position)], handler, userData(state));

    lw::panel::set_user_data(funcs, state.panel, userData(state));
    // Closing from the host's side clears the flag too, so later notifications are ignored until
    // the next opening.
    lw::panel::on_close(funcs, state.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *d) {
                            withState(d, [](PropertyPanelState &s) { s.open = 0; });
                        }));
    lw::panel::on_draw(funcs, state.panel, lw::callback(kSource, __LINE__, [](LWPanelID panel, void *d, int) {
                           withState(d, [panel](PropertyPanelState &s) { drawLines(s, panel); });
                       }));
    lw::panel::set_size(funcs, state.panel, kWidth, kHeight);

    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    // A busy registry is left alone here; since this runs at each opening, the next one tries
    // again.
    if (!registry.busy())
        registry.add(userData(state), notificationCallback()); // adds a pair only once
    return true;
}

// Draws or erases the controls for which both page and group match. Page 3 with group -1 means
// positions 85 to 90, page 3 with group 1 means 125 to 158, and the controls of pages 0 to 2 all
// have group -1. The group chooser is left out because switchChannelGroup draws it.
void showRange(PropertyPanelState &state, bool shown, int page, int group) {
    for (ControlPosition p : controlPositions(ctl::Border))
        if (pageOfControl(p) == page && channelGroupOfControl(p) == group && p != ctl::ChannelGroups)
            draw(state, p, shown ? DR_RENDER : DR_ERASE);
}

} // namespace

PropertyPanelState::PropertyPanelState() {
    // The registry outlives the state, which leaves it at unload.
    CSkgPanelRegistry::instance();
}

PropertyPanelState::~PropertyPanelState() {
    // The selection is cleared first, since its items hold pointers to skelegon entries.
    store.selected.clear();
    store.all.clear();
    CSkgPanelRegistry::instance().remove(static_cast<PropertyStoreState *>(this));
}

// Fills all the value controls, also those of hidden pages, so that a page switch needs just to
// draw. The values are indexed by property number, so readSkelegonValues must return one for each
// property a control uses.
void refreshPropertyPanel(PropertyPanelState &state) {
    const std::vector<std::string> values = readSkelegonValues(state);
    for (ControlPosition p : controlPositions(ctl::Border)) {
        if (p == ctl::NameField) {
            if (LWControl *c = control(state, p))
                lw::ctl_set_text(c, values[toInt(prop::SkelegonName)]);
            continue;
        }
        const PropertyIndex index = propertyOfControl(p);
        if (index != kNoProperty)
            showValue(state, p, values[toInt(index)]);
    }
    // The value controls are erased before anything is drawn, because pages and groups share the
    // same area.
    draw(state, ctl::NameField, DR_ERASE);
    draw(state, ctl::SelectionList, DR_ERASE);
    for (ControlPosition p : controlPositions(ctl::Border))
        if (propertyOfControl(p) != kNoProperty)
            draw(state, p, DR_ERASE);
    if (LWControl *list = control(state, ctl::SelectionList))
        lw::panel::set_int_value(list, 0);
    // Both controls start at x 100, y 5, so just one may be drawn: the name field for exactly one
    // selected skelegon, the list for none or several.
    draw(state, state.store.selected.count() == 1 ? ctl::NameField : ctl::SelectionList, DR_RENDER);
    switchPropertyPage(state);
}

void switchPropertyPage(PropertyPanelState &state) {
    if (LWControl *chooser = control(state, ctl::Pages))
        state.page = lw::panel::int_value(chooser);
    // Hides the other pages as well as showing the chosen one. Group -1 keeps the channel groups
    // out of it; switchChannelGroup deals with them next and relies on the page set above.
    for (int page = 0; page < kPageCount; ++page)
        showRange(state, page == state.page, page, -1);
    switchChannelGroup(state);
    LWPanelFuncs *funcs = panelFuncs();
    if (!funcs || !state.panel)
        return;
    funcs->draw(state.panel, DR_REFRESH);
    // The width switches between 385 and 386 from one call to the next, so that two page switches
    // in a row give the host a different size.
    lw::panel::set_size(*funcs, state.panel, kWidth + state.widthToggle, kHeight);
    state.widthToggle ^= 1;
}

void switchChannelGroup(PropertyPanelState &state) {
    if (LWControl *chooser = control(state, ctl::ChannelGroups))
        state.channelGroup = lw::panel::int_value(chooser);
    const bool channelPage = state.page == kChannelPage;
    draw(state, ctl::ChannelGroups, channelPage ? DR_RENDER : DR_ERASE);
    // On another page the condition is false for all three groups, so they are erased along with
    // the chooser.
    for (int group = 0; group < kGroupCount; ++group)
        showRange(state, channelPage && group == state.channelGroup, kChannelPage, group);
}

// Returns 0 when the host has no usable panels or makes none, and otherwise what the host's open
// returned.
int openPropertyPanel() {
    LWPanelFuncs *funcs = panelFuncs();
    if (!funcs)
        return 0;
    PropertyPanelState &state = propertyPanelState();
    // One window: a second opening closes the first before it takes over the control slots.
    if (state.panel && state.open && funcs->close)
        funcs->close(state.panel);
    // Stays 0 while the panel is built and filled, so a notification arriving in that time is
    // ignored, and it is also right if the build fails.
    state.open = 0;
    if (!buildPanel(state, *funcs))
        return 0;
    // Starting values only: the refresh below ends in the page switch, which reads both numbers
    // from the new choosers if they exist.
    state.page = state.channelGroup = 0;
    rescanSkelegons(state);
    refreshPropertyPanel(state);
    state.open = funcs->open(state.panel, PANF_NOBUTT);
    // The refresh above may have left the width at 386, so the normal size is set again.
    lw::panel::set_size(*funcs, state.panel, kWidth, kHeight);
    return state.open;
}
