#include "layout_builder/ST_CSkgConvPanel.h"

#include <cstdint>
#include <vector>

#include "layout_builder/ST_bone_set_params.h"
#include "layout_builder/ST_lwo_reader.h"
#include "lwtool2/boundary.h"
#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"
#include "lwtool2/panel_kit.h"

namespace {

constexpr const char *kSource = "ST_CSkgConvPanel";
constexpr const char *kServer = "VX:SkelegonOptimize";
constexpr const char *kProgress = "Now setting bone properties...";

const ConversionPanelLabels kEnglish = {
    {"", "", "Execute SkelegonToBone", "Execute Record Pivot Rotation", "Run", ""}};
const ConversionPanelLabels kJapanese = {
    {"", "", "SkelegonToBoneを実行する", "ボーンの中心点回転記録を実行する", "実行", ""}};

// Narrowed to unsigned because that is the type the %x in the commands takes.
unsigned hexId(LWItemID id) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)); }

// One step of a skelegon's work; a failure raised inside it counts as the step failing.
template <class Body>
bool step(Body &&body) {
    return lw::guarded(kSource, __LINE__, false, body);
}

// Whether the bone alone is selected: the steps before usually leave it so.
bool selectedAlone(LWItemID bone) {
    const LWItemID *selected = lw::interface_info()->selItems;
    return selected && selected[0] == bone && !selected[1];
}

bool recordPivot(LWItemID bone) {
    if (!selectedAlone(bone)) {
        lw::evalf("SelectItem 0x%x", hexId(bone));
        lw::interface_info();
    }
    lw::evalf("RecordPivotRotation");
    return item::reset_rotation(bone);
}

// The object's file name as the host gives it (UTF-8), empty when it gives none.
std::string fileNameOf(LWItemID object) {
    const char *file = lw::objectInfo().filename(object);
    return file ? file : "";
}

} // namespace

void selectConversionLabels(bool japanese) { conversionPanelState().japanese = japanese; }

const ConversionPanelLabels &conversionLabels() {
    return conversionPanelState().japanese ? kJapanese : kEnglish;
}

namespace {

using lw::panel::Anchor;
using lw::panel::ControlRow;

LWControl *addControl(LWPanelFuncs &panels, LWPanelID panel, const ControlRow &row, const char *label) {
    LWControl *control = lw::panel::add_control(panels, panel, row, label);
    // The message names the control by its type, as a label may be empty: the border is made with
    // one that is.
    if (!control)
        lw::fail(lw::sformat("addControl() !(%s)", row.type));
    return control;
}

// The panel and its controls, made once; false when the host gave no panel.
bool createPanel(ConversionPanelState &state) {
    LWPanelFuncs &panels = lw::panelFuncs();
    const ConversionPanelLabels &labels = conversionLabels();
    // Gives "VX:SkelegonOptimize(1.20) ". The text is kept in the state, so the characters handed
    // to the host outlive this call.
    state.title = lw::format("%s(%d.%d)%s", kServer, 1, 20, " ");
    LWPanelID panel = panels.create(state.title.c_str());
    if (!panel)
        return false;
    state.panel = panel;
    state.skelegonToBoneOption =
        addControl(panels, panel, {"BoolControl", Anchor::Left, 10, 10}, labels.entries[2]);
    state.pivotRotationOption =
        addControl(panels, panel, {"BoolControl", Anchor::Left, 10, 30}, labels.entries[3]);
    state.border =
        addControl(panels, panel, {"BorderControl", Anchor::Left, 5, 65, 250, 35}, labels.entries[1]);
    state.runButton =
        addControl(panels, panel, {"ButtonControl", Anchor::Value, 165, 70, 80, 0}, labels.entries[4]);

    // The stored options are shown before the events are attached, so filling in the controls
    // cannot reach onOptionToggled.
    lw::panel::set_int_value(state.skelegonToBoneOption, state.executeSkelegonToBone);
    lw::panel::set_int_value(state.pivotRotationOption, state.recordPivotRotation);
    // One handler serves both options and tells them apart by the control pointer.
    const lw::panel::ControlEvent toggled = lw::callback(
        kSource, __LINE__, [](LWControl *control, void *data) { onOptionToggled(control, data); });
    lw::panel::set_event(state.skelegonToBoneOption, toggled, &state);
    lw::panel::set_event(state.pivotRotationOption, toggled, &state);
    lw::panel::set_event(
        state.runButton,
        lw::callback(kSource, __LINE__, [](LWControl *control, void *data) { runConversion(control, data); }),
        &state);
    lw::panel::set_size(panels, panel, 260, 100);
    return true;
}

} // namespace

int runConversionPanel() {
    ConversionPanelState &state = conversionPanelState();
    if (!state.panel && !createPanel(state))
        return 0;
    return lw::panelFuncs().open(state.panel, PANF_NOBUTT);
}

void onOptionToggled(LWControl *control, void *data) {
    auto *state = static_cast<ConversionPanelState *>(data);
    if (!state || !control)
        return;
    if (control == state->skelegonToBoneOption)
        state->executeSkelegonToBone = lw::panel::int_value(control);
    else if (control == state->pivotRotationOption)
        state->recordPivotRotation = lw::panel::int_value(control);
}

void runConversion(LWControl *, void *data) {
    auto *state = static_cast<ConversionPanelState *>(data);
    if (!state)
        return;
    lw::status_msg("%s start...", kServer);
    lw::evalf("EnableIK 0");
    lw::evalf("EnableMC 0");
    lw::evalf("EnableDeformations 0");
    // Whatever stops the loop, the scene gets its switches back.
    lw::guarded(kSource, __LINE__, [&] {
        const std::vector<LWItemID> selection = item::selected();
        const item::NameIndex names; // the run's lookups by name
        ConversionFiles files;
        std::vector<LWItemID> objects;
        for (LWItemID object : selection)
            if (item::kind(object) == item::kLwoObject) {
                objects.push_back(object);
                files.expect(fileNameOf(object));
            }
        for (LWItemID object : objects) {
            const bool ok = (!state->executeSkelegonToBone || convertSkelegons(object)) &&
                            applyObjectBones(object, state->recordPivotRotation != 0, files);
            if (!ok) {
                // The run's failure line names nothing, as users of the host know it; an
                // unreadable file's reason stays with the report.
                lw::report_failure(kSource, __LINE__, files.refusal());
                break;
            }
        }
        item::select(selection);
    });
    lw::evalf("EnableIK 1");
    lw::evalf("EnableMC 1");
    lw::evalf("EnableDeformations 1");
    lw::status_msg("%s done.", kServer);
}

bool convertSkelegons(LWItemID object) {
    lw::evalf("SelectItem 0x%x", hexId(object));
    lw::interface_info();
    for (const char *command :
         {"AutoConfirm 1", "RefreshNow", "SkelegonsToBones", "AutoConfirm 0", "RefreshNow"})
        lw::evalf("%s", command);
    // The run's name index was set up before these bones existed, so they are announced here;
    // applyObjectBones looks them up by name right afterwards.
    item::noteBonesAdded(object);
    return true;
}

// Without a separator, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
// text. Only the last extension goes: "objects/arm.v2.lwo" becomes "arm.v2", and ".lwo" becomes
// empty.
std::string fileLayerName(const std::string &fileName) {
    // Either separator, as the host's own paths may carry both.
    std::string base = fileName.substr(fileName.find_last_of("\\/") + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
        base.erase(dot);
    return base;
}

struct ConversionFiles::Reading {
    LwoObject object;
    bool read = false;
    std::size_t users = 0;                                   // items of the run yet to ask
    std::unordered_map<std::string, std::size_t> firstLayer; // by name, made at the first read
};

ConversionFiles::ConversionFiles() = default;
ConversionFiles::~ConversionFiles() = default;

void ConversionFiles::expect(const std::string &fileName) {
    std::unique_ptr<Reading> &reading = files_[fileName];
    if (!reading)
        reading = std::make_unique<Reading>();
    ++reading->users;
}

bool ConversionFiles::layer(const std::string &fileName, const std::string &layerName,
                            const LwoObject *&object, const LwoLayer *&found) {
    std::unique_ptr<Reading> &reading = files_[fileName];
    if (!reading)
        reading = std::make_unique<Reading>();
    if (!reading->read) {
        std::string why;
        if (!loadLwoObject(reading->object, lw::to_ansi(fileName.c_str()), why)) {
            refusal_ = "cannot read " + fileName + ": " + why;
            return false;
        }
        std::vector<LwoLayer> &layers = reading->object.layers;
        if (layers.size() == 1 && layers.front().number == 0)
            layers.front().name = fileLayerName(fileName);
        for (std::size_t i = layers.size(); i-- > 0;) // the first of a name stays
            reading->firstLayer[layers[i].name] = i;
        reading->read = true;
    }
    object = &reading->object;
    const auto at = reading->firstLayer.find(layerName);
    found = at == reading->firstLayer.end() ? nullptr : &reading->object.layers[at->second];
    return true;
}

void ConversionFiles::release(const std::string &fileName) {
    const auto at = files_.find(fileName);
    if (at != files_.end() && (at->second->users == 0 || --at->second->users == 0))
        files_.erase(at);
}

bool applyObjectBones(LWItemID object, bool recordPivotRotation) {
    ConversionFiles files;
    return applyObjectBones(object, recordPivotRotation, files);
}

bool applyObjectBones(LWItemID object, bool recordPivotRotation, ConversionFiles &files) {
    std::string objectName = item::name_head(object), layerName = item::name_tail(object);
    if (layerName.empty() && lw::objectInfo().layer(object) == 0)
        objectName = layerName = item::name(object);

    const std::string fileName = fileNameOf(object);
    const LwoObject *lwo = nullptr;
    const LwoLayer *layer = nullptr;
    const bool read = files.layer(fileName, layerName, lwo, layer);
    // Whatever happens to this object, the run holds its file for the items still to come only.
    struct Release {
        ConversionFiles &files;
        const std::string &fileName;
        ~Release() { files.release(fileName); }
    } release{files, fileName};
    if (!read)
        return false;
    if (!layer)
        return true;

    const std::size_t n = layer->bones.size();
    for (std::size_t i = 0; i < n; ++i) {
        lw::progress_msg(static_cast<float>(i) / static_cast<float>(n), "%s", kProgress);
        const BonePropertyValues values = read_bone_properties(layer->bones[i], lwo->tags, objectName);
        const std::string &name = values[toInt(prop::SkelegonName)];
        if (name.empty())
            continue;
        if (!bone_names_sendable(values)) {
            lw::status_msg("name not sendable ! (%s)", lw::shown(name, 64).c_str());
            continue;
        }
        const LWItemID bone = item::findBoneByName(name);
        if (!bone) {
            lw::status_msg("item not found ! (%s)", name.c_str());
            continue;
        }
        const BoneSettings settings(values);
        if (!step([&] { return bone_set_params(bone, settings); })) {
            lw::status_msg("bone_set_params(): !(%s)", name.c_str());
            break;
        }
        if (!step([&] { return set_item_parent(settings); })) {
            lw::status_msg("set_item_parent(): !(%s)", name.c_str());
            break;
        }
        if (!step([&] { return set_item_shape(settings); })) {
            lw::status_msg("set_item_shape(): !(%s)", name.c_str());
            break;
        }
        if (recordPivotRotation && !step([&] { return recordPivot(bone); })) {
            lw::status_msg("RecordPivotRotation(): !(%s)", name.c_str());
            break;
        }
    }
    lw::progress_msg(1.0f, "%sdone.", kProgress);
    return true;
}
