/*
 * Builds the skelegon renamer panel from a table of controls and turns what the user does there
 * into calls of the rename functions. openRenamer builds the panel on first use, takes the name of
 * the first selected skelegon, lays out the face of the current mode and opens the panel. From
 * then on the control events run layoutForMode, addSelection, clearRegistration and runRename,
 * which get the CSkgRenamePanel record back through the user data pointer. That record is the
 * shared state: control handles, home positions, the open flag and the registered polygons.
 * Building has to come first, because the layout moves controls relative to homes recorded then.
 */
#include "renamer/MST_CSkgRenamePanel.h"

#include <algorithm>
#include <unordered_set>

#include "lwtool2/boundary.h"
#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "lwtool2/panel_kit.h"
#include "registry/CSkgPanelRegistry.h"
#include "renamer/MST_CSkgRename.h"

namespace {

constexpr const char *kSource = "MST_CSkgRenamePanel";
using P = CSkgRenamePanel;

// Where a control's home is: fixed, or with its label ending at x 100 or x 168.
enum class Place { Fixed, LabelTo100, LabelTo168 };

enum class Kind { Popup, Edit, NumInfo, Button, Text, Bool, Num, Border };

// One row of the building table. The number indexes both the controls and the home arrays of the
// record. The x is read only for Place::Fixed; the label places use 100 or 168 instead, so their
// rows carry 0.
struct ControlEntry {
    int number;
    Kind kind;
    int size;    // characters for edit fields, pixels for popups, buttons and the border
    int height;  // the border's
    int choices; // the choice list of a popup
    Place place;
    int x, y;
};

// In building order.
const ControlEntry kControls[] = {
    {P::ctlMode, Kind::Popup, 140, 0, choiceMode, Place::LabelTo100, 0, 0},
    {P::ctlText1, Kind::Edit, 33, 0, 0, Place::LabelTo100, 0, 24},
    {P::ctlText2, Kind::Edit, 33, 0, 0, Place::LabelTo100, 0, 48},
    {P::ctlTarget, Kind::Popup, 140, 0, choiceTarget, Place::LabelTo100, 0, 72},
    {P::ctlCount, Kind::NumInfo, 0, 0, 0, Place::LabelTo100, 0, 96},
    {P::ctlAdd, Kind::Button, 60, 0, 0, Place::Fixed, 188, 96},
    {P::ctlClear, Kind::Button, 40, 0, 0, Place::Fixed, 248, 96},
    {P::ctlHeading, Kind::Text, 0, 0, 0, Place::Fixed, 4, 120},
    {P::ctlBasedNameOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 142},
    {P::ctlBasedName, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 142},
    {P::ctlPrefixOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 166},
    {P::ctlPrefix, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 166},
    {P::ctlSuffixOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 190},
    {P::ctlSuffix, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 190},
    {P::ctlReplaceOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 214},
    {P::ctlReplaceFrom, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 214},
    {P::ctlReplaceTo, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 236},
    {P::ctlRegexOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 260},
    {P::ctlRegexPattern, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 260},
    {P::ctlRegexFormat, Kind::Edit, 34, 0, 0, Place::LabelTo100, 0, 282},
    {P::ctlColumnOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 318},
    {P::ctlOrder, Kind::Popup, 140, 0, choiceOrder, Place::LabelTo168, 0, 318},
    {P::ctlColumnStart, Kind::Popup, 140, 0, choiceLetters, Place::LabelTo168, 0, 342},
    {P::ctlInvert, Kind::Bool, 0, 0, 0, Place::Fixed, 140, 366},
    {P::ctlRowOn, Kind::Bool, 0, 0, 0, Place::Fixed, 4, 402},
    {P::ctlRowDigits, Kind::Num, 0, 0, 0, Place::LabelTo168, 0, 402},
    {P::ctlRowStart, Kind::Num, 0, 0, 0, Place::LabelTo168, 0, 424},
    {P::ctlTagHeading, Kind::Text, 0, 0, 0, Place::Fixed, 4, 460},
    {P::ctlRenameSkelegon, Kind::Bool, 0, 0, 0, Place::Fixed, 100, 460},
    {P::ctlRenameWeightMap, Kind::Bool, 0, 0, 0, Place::Fixed, 100, 482},
    {P::ctlRenameProperties, Kind::Bool, 0, 0, 0, Place::Fixed, 100, 504},
    {P::ctlOverlapCheck, Kind::Bool, 0, 0, 0, Place::LabelTo100, 0, 540},
    {P::ctlBorder, Kind::Border, 320, 30, 0, Place::Fixed, 0, 600},
    {P::ctlRun, Kind::Button, 80, 0, 0, Place::Fixed, 226, 604},
};

constexpr int kAway = 800; // outside the panel: the control is not seen

// ---- Control access; a control the host did not make reads as empty and takes nothing ----

using lw::panel::draw;
using lw::panel::int_value;
using lw::panel::move;
using lw::panel::set_int_value;

// Uses the position addControl recorded, so it is meaningful only after build has run.
void moveHome(P &record, int number) {
    move(record.controls[number], record.home[number].x, record.home[number].y);
}

void hide(LWControl *control) {
    move(control, kAway, kAway);
    draw(control, DR_GHOST);
}

void setPanelSize(P &record, int height) {
    lw::panel::set_size(lw::panelFuncs(), record.panel, P::width, height);
}

int currentMode(P &record) { return int_value(record.controls[P::ctlMode]); }

// The record is passed as the sender, the same pointer build registers, so that the other panels
// are told and not this one. Property values are announced only when the rename covered them.
void notifyRenamed(P &record, bool properties) {
    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    registry.notifyOthers(&record, CSkgPanelRegistry::changeNames);
    if (properties)
        registry.notifyOthers(&record, CSkgPanelRegistry::changePropertyValues);
}

// The open flag is not cleared here: the close callback set in build does that.
void closePanel(P &record) {
    if (record.open)
        lw::panelFuncs().close(record.panel);
}

P &recordOf(void *data) { return *static_cast<P *>(data); }

const char *typeName(Kind kind) {
    switch (kind) {
    case Kind::Popup: return "PopupControl";
    case Kind::Edit: return "EditControl";
    case Kind::NumInfo: return "NumInfoControl";
    case Kind::Num: return "NumControl";
    case Kind::Button: return "ButtonControl";
    case Kind::Text: return "TextControl";
    case Kind::Bool: return "BoolControl";
    case Kind::Border: return "BorderControl";
    }
    return "";
}

// Translates a table row into the panel kit's own row, adds the control and records its home for
// later layouts.
LWControl *addControl(LWPanelFuncs &funcs, P &record, const ControlEntry &controlRow) {
    lw::panel::ControlRow row{typeName(controlRow.kind)};
    row.anchor = controlRow.place == Place::Fixed ? lw::panel::Anchor::Left : lw::panel::Anchor::Value;
    row.x = controlRow.place == Place::Fixed        ? controlRow.x
            : controlRow.place == Place::LabelTo100 ? 100
                                                    : 168;
    row.y = controlRow.y;
    row.width = controlRow.size;
    row.height = controlRow.height;
    // Popups alone need a choice list. at() throws on an index past the table instead of reading
    // beyond it, and the const_cast only fits the row's pointer type.
    if (controlRow.kind == Kind::Popup)
        row.items =
            const_cast<const char **>(renamerChoiceLists().at(static_cast<std::size_t>(controlRow.choices)));
    // Goes in as the anchor position and is handed over by address; whatever it holds after the
    // call is stored as the home x. For a control placed by its label this can differ from 100 or
    // 168.
    int left = row.x;
    LWControl *control =
        lw::panel::add_control(funcs, record.panel, row, renamerLabel(controlRow.number), &left);
    record.home[controlRow.number] = {left, controlRow.y};
    return control;
}

void setEvent(P &record, int number, lw::panel::ControlEvent event) {
    lw::panel::set_event(record.controls[number], event, &record);
}

// Takes the starting values from a default-constructed CSkgRenameParam, so the panel and the
// rename code share one set of defaults. A new default belongs in that type, not here.
void setInitialValues(P &record) {
    LWControl *const *c = record.controls;
    const CSkgRenameParam defaults;
    lw::ctl_set_text(c[P::ctlBasedName], defaults.basedName);
    lw::ctl_set_text(c[P::ctlRegexPattern], defaults.regexPattern);
    lw::ctl_set_text(c[P::ctlRegexFormat], defaults.regexFormat);
    set_int_value(c[P::ctlRowDigits], defaults.rowDigits);
    set_int_value(c[P::ctlRowStart], defaults.rowStart);
    set_int_value(c[P::ctlRenameSkelegon], defaults.renameSkelegon);
    set_int_value(c[P::ctlRenameWeightMap], defaults.renameWeightMap);
    set_int_value(c[P::ctlRenameProperties], defaults.renameProperties);
    set_int_value(c[P::ctlOverlapCheck], defaults.overlapCheck);
    set_int_value(c[P::ctlCount], 0);
}

// Builds the panel and its controls once; false when the host gave no panel.
bool build(P &record) {
    // The panel outlives its closing, so a second opening finds the same controls and must not add
    // them again.
    if (record.panel)
        return true;
    LWPanelFuncs &funcs = lw::panelFuncs();
    if (!funcs.create || !funcs.addControl || !funcs.set || !funcs.get || !funcs.open || !funcs.draw ||
        !funcs.close)
        return false; // a host without classic panels
    record.panel = funcs.create(renamerTitle().c_str());
    if (!record.panel)
        return false;
    // Controls are added in table order but stored by control number. The two orders differ:
    // ctlTarget is built fourth, yet its number is 16.
    for (const ControlEntry &controlRow : kControls)
        record.controls[controlRow.number] = addControl(funcs, record, controlRow);

    // The record's address is kept as user data here and in each control event, so the record must
    // not move or go away while the panel exists.
    lw::panel::set_user_data(funcs, record.panel, &record);
    lw::panel::on_open(funcs, record.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data) {
                           P &r = recordOf(data);
                           r.open = true;
                           // The face shown decides the height, so that an advanced face opens whole.
                           setPanelSize(r, currentMode(r) == P::modeAdvanced ? P::advancedHeight
                                                                             : P::quickHeight);
                       }));
    lw::panel::on_close(funcs, record.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data) {
                            recordOf(data).open = false;
                        }));

    // A mode change only lays the panel out again; nothing is renamed until the Run button's
    // event.
    setEvent(record, P::ctlMode,
             lw::callback(kSource, __LINE__, [](LWControl *, void *data) { layoutForMode(recordOf(data)); }));
    setEvent(record, P::ctlAdd,
             lw::callback(kSource, __LINE__, [](LWControl *, void *data) { addSelection(recordOf(data)); }));
    setEvent(record, P::ctlClear, lw::callback(kSource, __LINE__, [](LWControl *, void *data) {
                 clearRegistration(recordOf(data));
             }));
    setEvent(record, P::ctlRun,
             lw::callback(kSource, __LINE__, [](LWControl *, void *data) { runRename(recordOf(data)); }));
    setInitialValues(record);

    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    if (!registry.busy())
        registry.add(&record, lw::callback(kSource, __LINE__, [](void *, PanelChange) {
            // The renamer reads the mesh afresh at every action: nothing to reload.
        }));
    return true;
}

// Copies the advanced face into one parameter object, so that renameAdvanced needs no access to
// the panel. Numbers are brought into range here, on the way out of the controls.
CSkgRenameParam readSettings(P &record) {
    LWControl *const *c = record.controls;
    auto on = [&](int number) { return int_value(c[number]) != 0; };
    auto text = [&](int number) { return lw::ctl_get_text(c[number]); };
    CSkgRenameParam p;
    p.replaceOn = on(P::ctlReplaceOn);
    p.replaceFrom = text(P::ctlReplaceFrom);
    p.replaceTo = text(P::ctlReplaceTo);
    p.basedNameOn = on(P::ctlBasedNameOn);
    p.basedName = text(P::ctlBasedName);
    p.prefixOn = on(P::ctlPrefixOn);
    p.prefix = text(P::ctlPrefix);
    p.suffixOn = on(P::ctlSuffixOn);
    p.suffix = text(P::ctlSuffix);
    p.regexOn = on(P::ctlRegexOn);
    p.regexPattern = text(P::ctlRegexPattern);
    p.regexFormat = text(P::ctlRegexFormat);
    p.target = int_value(c[P::ctlTarget]);
    p.columnOn = on(P::ctlColumnOn);
    p.order = int_value(c[P::ctlOrder]);
    // A negative choice becomes 0, the first letter of the list.
    p.columnStart = std::max(0, int_value(c[P::ctlColumnStart]));
    p.invert = on(P::ctlInvert);
    p.rowOn = on(P::ctlRowOn);
    // Digits are held to 1 through 6: an entry of 0 gives 1 and an entry of 9 gives 6.
    p.rowDigits = std::clamp(int_value(c[P::ctlRowDigits]), 1, 6);
    p.rowStart = std::max(0, int_value(c[P::ctlRowStart]));
    p.overlapCheck = on(P::ctlOverlapCheck);
    p.renameSkelegon = on(P::ctlRenameSkelegon);
    p.renameWeightMap = on(P::ctlRenameWeightMap);
    p.renameProperties = on(P::ctlRenameProperties);
    return p;
}

} // namespace

std::string renamerTitle() { return lw::format("%s(%d.%02d)%s", "VX:SkelegonRenamer", 1, 20, " "); }

// Positions are computed from the recorded homes, not from where a control stands now, so
// switching back and forth any number of times adds up no offset.
void layoutForMode(P &record) {
    if (!record.panel)
        return;
    LWControl *const *c = record.controls;
    const int mode = currentMode(record);
    if (mode != P::modeAdvanced) {
        // Relies on the order of the control numbers: the range runs from the heading to the
        // weight map switch and stops just before ctlRenameProperties, which the quick face shows
        // too. A control number inserted in between is hidden with the rest.
        for (int n = P::ctlHeading; n <= P::ctlRenameWeightMap; ++n)
            hide(c[n]);
        draw(c[P::ctlText1], DR_RENDER);
        // The two modes that need a pair of texts get their stored defaults, for example "_L_" and
        // "_R_" for replace. This overwrites what was typed, at each mode change and at each
        // opening.
        if (mode == quickReplace || mode == quickRegex) {
            const std::string *defaults =
                mode == quickReplace ? record.replaceDefaults : record.regexDefaults;
            lw::ctl_set_text(c[P::ctlText1], defaults[0]);
            lw::ctl_set_text(c[P::ctlText2], defaults[1]);
            moveHome(record, P::ctlText2);
            draw(c[P::ctlText2], DR_RENDER);
        } else {
            // The other quick modes work with one text, which starts as the remembered skelegon
            // name.
            lw::ctl_set_text(c[P::ctlText1], record.rememberedName);
            hide(c[P::ctlText2]);
        }
        // "Bone Property" takes the row of "Target", and "Run" comes up 500 pixels.
        move(c[P::ctlRenameProperties], 100, 72);
        draw(c[P::ctlRenameProperties], DR_RENDER);
        // Border and button go from 600 and 604 to 100 and 104, which fits the quick height of
        // 130.
        move(c[P::ctlBorder], record.home[P::ctlBorder].x, record.home[P::ctlBorder].y - 500);
        move(c[P::ctlRun], record.home[P::ctlRun].x, record.home[P::ctlRun].y - 500);
        setPanelSize(record, P::quickHeight);
    } else {
        // One control further than the loop for the quick face: ctlRenameProperties has to return
        // from y 72 to its home at 504.
        for (int n = P::ctlHeading; n <= P::ctlRenameProperties; ++n) {
            moveHome(record, n);
            draw(c[n], DR_RENDER);
        }
        // The advanced face has name fields of its own, and readSettings reads neither of these
        // two texts.
        draw(c[P::ctlText1], DR_GHOST);
        hide(c[P::ctlText2]);
        moveHome(record, P::ctlBorder);
        moveHome(record, P::ctlRun);
        setPanelSize(record, P::advancedHeight);
    }
    lw::panelFuncs().draw(record.panel, DR_RENDER);
}

// Appends the selected skelegons that are not yet registered and keeps the order of the list,
// which the "Registration Order" choice refers to. With A and B registered and B and C selected,
// the list becomes A, B, C and the count shows 3.
void addSelection(P &record) {
    // Looked up in a set, not in the list: registering a selection of many skelegons stays
    // linear.
    std::unordered_set<LWPolID> known(record.registered.begin(), record.registered.end());
    for (LWPolID polygon : lw::mod::skelegon::selected_quietly())
        if (known.insert(polygon).second)
            record.registered.push_back(polygon);
    set_int_value(record.controls[P::ctlCount], static_cast<int>(record.registered.size()));
}

void clearRegistration(P &record) {
    record.registered.clear();
    set_int_value(record.controls[P::ctlCount], 0);
}

// Runs the rename of the current face. On a quick face a failure returns at once: no panel is
// notified and this one stays open for another try.
void runRename(P &record) {
    LWControl *const *c = record.controls;
    const int mode = currentMode(record);
    // One control serves both faces, since the quick layout moves it instead of using a second
    // one.
    const bool properties = int_value(c[P::ctlRenameProperties]) != 0;
    if (mode != P::modeAdvanced) {
        if (!renameQuick(mode, lw::ctl_get_text(c[P::ctlText1]), lw::ctl_get_text(c[P::ctlText2]),
                         properties))
            return;
        notifyRenamed(record, properties);
        closePanel(record);
        return;
    }
    // Here the other panels are notified whatever the result; only the closing depends on it.
    const bool renamed = renameAdvanced(readSettings(record), record.registered);
    notifyRenamed(record, properties);
    if (renamed)
        closePanel(record);
}

int openRenamer(P &record) {
    if (!build(record))
        return 0;
    // An open panel is left as it is: neither the remembered name nor the typed texts change.
    if (record.open)
        return 1;
    // Must come before layoutForMode, which writes the remembered name into the first text field.
    // With nothing selected the name of an earlier opening stays.
    const lw::mod::PolygonList selected = lw::mod::skelegon::selected();
    if (!selected.empty()) {
        record.rememberedName = lw::mod::skelegon::name(selected.front());
        lw::ctl_set_text(record.controls[P::ctlText1], record.rememberedName);
    }
    layoutForMode(record);
    return lw::panelFuncs().open(record.panel, PANF_NOBUTT) != 0 ? 1 : 0;
}

// Closing first makes the renamer take up the current selection, because openRenamer returns early
// for an open panel. This depends on the close callback having cleared the open flag by then.
int openRenamerFromSelector() {
    P &record = selectorRenamePanel();
    if (record.panel && record.open)
        closePanel(record);
    return openRenamer(record);
}
