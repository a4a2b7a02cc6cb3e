/*
 * Builds the mirror's panel once, keeps its preview in step with the controls, and runs the
 * mirror. A changed control leads to updateMirrorPreview, which reads the settings from the
 * controls, plans the pairs from the last rescan and turns the plan into preview lines. Opening,
 * Sync, Run and changes announced by other panels go through rescanMirror first, which re-reads
 * the skelegons and then does the same. The single panel record holds the scan, the plan and the
 * lines, and the callbacks reach it through their data pointer or mirrorPanel(). build must
 * succeed before the functions that read the controls are called.
 */
#include "mirror/MST_CSkgMirrorPanel.h"

#include "lwtool2/boundary.h"
#include "lwtool2/lwtool2.h"
#include "lwtool2/panel_kit.h"
#include "registry/CSkgPanelRegistry.h"
#include "skelegon/catalogue.h"

namespace {

constexpr const char *kSource = "MST_CSkgMirrorPanel";
using P = CSkgMirrorPanel;
using lw::panel::Anchor;
using lw::panel::ControlRow;
using lw::panel::int_value;
using lw::panel::set_int_value;

// The data pointer must be the record that build handed over, as the cast checks nothing.
P &recordOf(void *data) { return *static_cast<P *>(data); }

// A page toggle's label: the property editor's own page name.
const char *pageName(int page) { return choiceList(static_cast<int>(ChoiceListNumber::TabNames))[page]; }

struct Place {
    int number;
    ControlRow row;
};

// Where each control goes: labelled fields line their value parts up at x 110.
std::vector<Place> places() {
    auto row = [](const char *type, Anchor anchor, int x, int y, int width = 0, int height = 0) {
        ControlRow r{type};
        r.anchor = anchor;
        r.x = x;
        r.y = y;
        r.width = width;
        r.height = height;
        return r;
    };
    ControlRow mode = row("PopupControl", Anchor::Value, 110, 4, 200);
    mode.items = mirrorList(MirrorList::Modes);
    ControlRow markers = row("PopupControl", Anchor::Value, 110, 28, 120);
    markers.items = mirrorList(MirrorList::Markers);
    ControlRow preview = row("CustomPopupControl", Anchor::Value, 70, 180, 250);
    // The preview's two callbacks take the record from mirrorPanel() and ignore their data
    // argument.
    preview.count = lw::callback(kSource, __LINE__,
                                 [](void *) { return static_cast<int>(mirrorPanel().preview.size()); });
    // An index outside the list answers null. The text returned belongs to the preview vector, so
    // it lasts only until the lines are built again.
    preview.name = lw::callback(kSource, __LINE__, static_cast<const char *>(nullptr), [](void *, int i) {
        const std::vector<std::string> &lines = mirrorPanel().preview;
        return i >= 0 && static_cast<std::size_t>(i) < lines.size()
                   ? lines[static_cast<std::size_t>(i)].c_str()
                   : nullptr;
    });
    // Each control number below ctlCount has an entry here, so build leaves no slot of the
    // controls array unassigned. A new control needs a number, an entry here and, if it shows
    // text, a case in labelOf.
    return {
        {P::ctlMode, mode},
        {P::ctlMarkers, markers},
        {P::ctlLeftMarker, row("EditControl", Anchor::Value, 110, 52, 8)},
        {P::ctlRightMarker, row("EditControl", Anchor::Value, 250, 52, 8)},
        {P::ctlPagesHeading, row("TextControl", Anchor::Left, 10, 82)},
        {P::ctlPageGroup, row("BoolControl", Anchor::Left, 20, 102)},
        {P::ctlPageBoneProperty, row("BoolControl", Anchor::Left, 160, 102)},
        {P::ctlPageIKOption, row("BoolControl", Anchor::Left, 20, 124)},
        {P::ctlPageControllers, row("BoolControl", Anchor::Left, 160, 124)},
        {P::ctlMirrorLimits, row("BoolControl", Anchor::Left, 20, 152)},
        {P::ctlPreview, preview},
        {P::ctlBorder, row("BorderControl", Anchor::Left, 0, P::height - 34, P::width, 30)},
        {P::ctlSync, row("ButtonControl", Anchor::Left, 150, P::height - 30, 70)},
        {P::ctlRun, row("ButtonControl", Anchor::Left, 230, P::height - 30, 80)},
    };
}

const char *labelOf(int number) {
    switch (number) {
    case P::ctlMode: return mirrorLabel(MirrorLabel::Mode);
    case P::ctlMarkers: return mirrorLabel(MirrorLabel::Markers);
    case P::ctlLeftMarker: return mirrorLabel(MirrorLabel::LeftMarker);
    case P::ctlRightMarker: return mirrorLabel(MirrorLabel::RightMarker);
    case P::ctlPagesHeading: return mirrorLabel(MirrorLabel::Pages);
    case P::ctlPageGroup: return pageName(0);
    case P::ctlPageBoneProperty: return pageName(1);
    case P::ctlPageIKOption: return pageName(2);
    case P::ctlPageControllers: return pageName(3);
    case P::ctlMirrorLimits: return mirrorLabel(MirrorLabel::MirrorLimits);
    case P::ctlPreview: return mirrorLabel(MirrorLabel::Preview);
    case P::ctlSync: return mirrorLabel(MirrorLabel::Sync);
    case P::ctlRun: return mirrorLabel(MirrorLabel::Run);
    default: return "";
    }
}

// The record goes along as the event's data, which is what recordOf turns back into a reference.
// The record must therefore stay at one address for as long as the controls exist.
void setEvent(P &record, int number, lw::panel::ControlEvent event) {
    lw::panel::set_event(record.controls[number], event, &record);
}

// The markers popup's pair shown in the two fields; the custom entry keeps what they hold.
void showMarkers(P &record) {
    // The check also guards the array access below: entries 0 to 4 are the common pairs, and 5 is
    // the custom entry, which has no pair to show.
    const int chosen = int_value(record.controls[P::ctlMarkers]);
    if (chosen < 0 || chosen >= P::customMarkers)
        return;
    const SideMarkers &pair = commonSideMarkers()[static_cast<std::size_t>(chosen)];
    lw::ctl_set_text(record.controls[P::ctlLeftMarker], pair.left);
    lw::ctl_set_text(record.controls[P::ctlRightMarker], pair.right);
    lw::panel::draw(record.controls[P::ctlLeftMarker], DR_REFRESH);
    lw::panel::draw(record.controls[P::ctlRightMarker], DR_REFRESH);
}

// Markers typed in the fields that are not the popup's pair make the popup show "Custom".
void markerTyped(P &record) {
    // With the custom entry already chosen there is nothing to change, so typing "_L" and "_R" by
    // hand does not bring the popup back to that pair.
    const int chosen = int_value(record.controls[P::ctlMarkers]);
    if (chosen < 0 || chosen >= P::customMarkers)
        return;
    const SideMarkers &pair = commonSideMarkers()[static_cast<std::size_t>(chosen)];
    if (lw::ctl_get_text(record.controls[P::ctlLeftMarker]) == pair.left &&
        lw::ctl_get_text(record.controls[P::ctlRightMarker]) == pair.right)
        return;
    set_int_value(record.controls[P::ctlMarkers], P::customMarkers);
    lw::panel::draw(record.controls[P::ctlMarkers], DR_REFRESH);
}

void redrawPreview(P &record) {
    // Entry 0 is the summary, or the single line that says why there is no plan.
    set_int_value(record.controls[P::ctlPreview], 0);
    lw::panel::draw(record.controls[P::ctlPreview], DR_REFRESH);
}

bool build(P &record) {
    // An existing panel means the controls, events and registration were set up by an earlier
    // call, so they are not added twice.
    if (record.panel)
        return true;
    LWPanelFuncs &funcs = lw::panelFuncs();
    if (!funcs.create || !funcs.addControl || !funcs.set || !funcs.get || !funcs.open || !funcs.draw)
        return false; // a host without classic panels
    record.panel = funcs.create(mirrorTitle().c_str());
    if (!record.panel)
        return false;
    for (const Place &place : places())
        record.controls[place.number] =
            lw::panel::add_control(funcs, record.panel, place.row, labelOf(place.number));

    // The starting values come from a default MirrorSettings, so the panel and the struct cannot
    // drift apart. Adding the page to ctlPageGroup relies on the four page controls having
    // consecutive numbers in page order.
    const MirrorSettings defaults;
    for (int page = 0; page < kMirrorPageCount; ++page)
        set_int_value(record.controls[P::ctlPageGroup + page],
                      defaults.pages[static_cast<std::size_t>(page)]);
    set_int_value(record.controls[P::ctlMirrorLimits], defaults.mirrorLimits);
    // The marker fields are filled from the popup here because readMirrorSettings takes the
    // markers from the fields alone.
    showMarkers(record);

    lw::panel::set_user_data(funcs, record.panel, &record);
    // The open flag follows the panel's own open and close callbacks, so it is also right when the
    // user closes the window. openMirror and the registry listener depend on it.
    lw::panel::on_open(funcs, record.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data) {
                           recordOf(data).open = true;
                       }));
    lw::panel::on_close(funcs, record.panel, lw::callback(kSource, __LINE__, [](LWPanelID, void *data) {
                            recordOf(data).open = false;
                        }));

    const auto settingChanged =
        lw::callback(kSource, __LINE__, [](LWControl *, void *data) { updateMirrorPreview(recordOf(data)); });
    for (int number : {int(P::ctlMode), int(P::ctlPageGroup), int(P::ctlPageBoneProperty),
                       int(P::ctlPageIKOption), int(P::ctlPageControllers), int(P::ctlMirrorLimits)})
        setEvent(record, number, settingChanged);
    const auto markerChanged = lw::callback(kSource, __LINE__, [](LWControl *, void *data) {
        markerTyped(recordOf(data));
        updateMirrorPreview(recordOf(data));
    });
    for (int number : {int(P::ctlLeftMarker), int(P::ctlRightMarker)})
        setEvent(record, number, markerChanged);
    // The fields must be filled before the preview is updated: the plan reads them, not the popup,
    // and would otherwise still use the previous pair.
    setEvent(record, P::ctlMarkers, lw::callback(kSource, __LINE__, [](LWControl *, void *data) {
                 showMarkers(recordOf(data));
                 updateMirrorPreview(recordOf(data));
             }));
    // The preview is a list to read: it goes back to its summary whatever is picked.
    setEvent(record, P::ctlPreview,
             lw::callback(kSource, __LINE__, [](LWControl *, void *data) { redrawPreview(recordOf(data)); }));
    // This panel rescans first and then tells the others, passing its own record as the sender.
    setEvent(record, P::ctlSync, lw::callback(kSource, __LINE__, [](LWControl *, void *data) {
                 rescanMirror(recordOf(data));
                 CSkgPanelRegistry::instance().notifyOthers(data, CSkgPanelRegistry::changeRescan);
             }));
    setEvent(record, P::ctlRun,
             lw::callback(kSource, __LINE__, [](LWControl *, void *data) { runMirror(recordOf(data)); }));

    CSkgPanelRegistry &registry = CSkgPanelRegistry::instance();
    if (!registry.busy())
        registry.add(&record, lw::callback(kSource, __LINE__, [](void *instance, PanelChange code) {
            // A closed panel skips the rescan, since openMirror does one before showing it again.
            P &r = recordOf(instance);
            if (r.panel && r.open && isPanelChange(code))
                rescanMirror(r);
        }));
    return true;
}

// A null entry gives an empty name instead of a null access.
std::string nameOf(const SkelegonEntry *entry) { return entry ? entry->label : std::string(); }

// The result has at least one line, so resetting the preview to entry 0 has something to show. A
// plan with 3 pairs, 1 unmatched skelegon and nothing else gives 5 lines: the summary, three pairs
// and one unmatched.
std::vector<std::string> previewLines(const MirrorPlan &plan) {
    // An empty selection is tested before bad markers, and runMirror chooses its message in the
    // same order, so the preview and the message box agree when both apply.
    if (plan.nothingSelected)
        return {mirrorText(MirrorText::NothingSelected)};
    if (plan.badMarkers)
        return {mirrorText(MirrorText::MarkersNotAPair)};
    std::vector<std::string> lines;
    lines.push_back(lw::sformat(mirrorText(MirrorText::Summary), static_cast<int>(plan.pairs.size()),
                                static_cast<int>(plan.unmatched.size()),
                                static_cast<int>(plan.bothMarkers.size())));
    for (const MirrorPlan::Pair &pair : plan.pairs)
        lines.push_back(lw::sformat(mirrorText(MirrorText::PairLine), nameOf(pair.source).c_str(),
                                    nameOf(pair.target).c_str()));
    for (const SkelegonEntry *entry : plan.unmatched)
        lines.push_back(lw::sformat(mirrorText(MirrorText::UnmatchedLine), nameOf(entry).c_str()));
    for (const SkelegonEntry *entry : plan.bothMarkers)
        lines.push_back(lw::sformat(mirrorText(MirrorText::BothMarkersLine), nameOf(entry).c_str()));
    for (const MirrorPlan::MissingWeightMap &missing : plan.missingWeightMaps)
        lines.push_back(lw::sformat(mirrorText(MirrorText::MissingMapLine), nameOf(missing.target).c_str(),
                                    missing.weightMap.c_str()));
    return lines;
}

} // namespace

std::string mirrorTitle() { return lw::format("%s(%d.%02d)%s", "VX:SkelegonMirror", 1, 0, " "); }

MirrorSettings readMirrorSettings(const CSkgMirrorPanel &record) {
    LWControl *const *c = record.controls;
    MirrorSettings settings;
    // The numbers are positions in the modes popup, so they must follow the order of its list in
    // both languages. A value other than 1 or 2 falls back to left to right.
    const int mode = int_value(c[P::ctlMode]);
    settings.mode = mode == 1   ? MirrorMode::RightToLeft
                    : mode == 2 ? MirrorMode::CopyToSelected
                                : MirrorMode::LeftToRight;
    settings.markers = {lw::ctl_get_text(c[P::ctlLeftMarker]), lw::ctl_get_text(c[P::ctlRightMarker])};
    for (int page = 0; page < kMirrorPageCount; ++page)
        settings.pages[static_cast<std::size_t>(page)] = int_value(c[P::ctlPageGroup + page]) != 0;
    settings.mirrorLimits = int_value(c[P::ctlMirrorLimits]) != 0;
    return settings;
}

// The plan points at skelegon entries of the last rescan, so it has to be made anew after each
// one. The preview lines are copies of its texts and need no such care.
void updateMirrorPreview(CSkgMirrorPanel &record) {
    record.plan = planMirror(record.scan.store, readMirrorSettings(record));
    record.preview = previewLines(record.plan);
    redrawPreview(record);
}

void rescanMirror(CSkgMirrorPanel &record) {
    rescanSkelegons(record.scan);
    updateMirrorPreview(record);
}

void runMirror(CSkgMirrorPanel &record) {
    // The mesh may have changed since the preview was made, so the run plans again from a new
    // scan. The reference below is to the record's own plan, which this call has just replaced.
    rescanMirror(record);
    const MirrorPlan &plan = record.plan;
    // Only these two cases are refused. A plan without pairs goes on and reports a count of 0.
    if (plan.nothingSelected || plan.badMarkers) {
        showMirrorMessage(mirrorText(plan.nothingSelected ? MirrorText::NeedSelect : MirrorText::BadMarkers),
                          "");
        return;
    }
    try {
        // The triples are worked out in full before the write begins, with the settings read from
        // the same controls the plan was made from.
        writePropertyTriples(mirrorTriples(record.scan.store, plan, readMirrorSettings(record)));
    } catch (const lw::ex::CBaseEx &) {
        // The edit was discarded whole; the host library has reported the refused call.
        showMirrorMessage(mirrorText(MirrorText::Refused), "");
        return;
    }
    // Reached only after the write succeeded, so the other panels are not told of a change that
    // was discarded.
    CSkgPanelRegistry::instance().notifyOthers(&record, CSkgPanelRegistry::changePropertyValues);
    showMirrorMessage(lw::sformat(mirrorText(MirrorText::Done), static_cast<int>(plan.pairs.size())),
                      lw::sformat(mirrorText(MirrorText::DoneDetails),
                                  static_cast<int>(plan.unmatched.size()),
                                  static_cast<int>(plan.bothMarkers.size()),
                                  static_cast<int>(plan.missingWeightMaps.size())));
}

// The result 0 matters to the activation, which reports an error for it; a panel that is already
// open counts as success and is not rescanned.
int openMirror() {
    P &record = mirrorPanel();
    if (!build(record))
        return 0;
    if (record.open)
        return 1;
    // The scan comes before the panel opens, so its first drawing already shows the current
    // selection. It needs the controls, hence the build above.
    rescanMirror(record);
    const int opened = lw::panelFuncs().open(record.panel, PANF_NOBUTT) != 0 ? 1 : 0;
    lw::panel::set_size(lw::panelFuncs(), record.panel, P::width, P::height);
    return opened;
}
