// The Layout bone builder's conversion panel (VX:SkelegonOptimize): two options and a Run
// button. Run converts the skelegons of the selected objects to bones and applies the settings
// stored on them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/lwlayout.h"
#include "host/lwpanel.h"

// The panel and its options, for the life of the module.
struct ConversionPanelState {
    std::string title;
    LWPanelID panel = nullptr; // the host panel, created once
    LWControl *border = nullptr;
    LWControl *skelegonToBoneOption = nullptr;
    LWControl *pivotRotationOption = nullptr;
    LWControl *runButton = nullptr;
    int executeSkelegonToBone = 1; // "SkelegonsToBones" before applying
    int recordPivotRotation = 1;   // pivot rotations recorded after applying
    bool japanese = false;         // the labels' language, picked at each Layout activation
};

// Six texts: 1 frame, 2 and 3 the options, 4 the button; 0 and 5 are empty.
struct ConversionPanelLabels {
    const char *entries[6];
};

// Points the conversion panel's labels at their Japanese or English texts.
void selectConversionLabels(bool japanese);
const ConversionPanelLabels &conversionLabels();

// The module's one conversion panel (module/ModuleState holds it).
ConversionPanelState &conversionPanelState();

// Runs the conversion panel; 0 when it could not run.
int runConversionPanel();

// What the options and the Run button do when pressed; the state is their user data. The
// panel gives them to the host through lw::callback.
void onOptionToggled(LWControl *control, void *state);
void runConversion(LWControl *control, void *state);

struct LwoObject;
struct LwoLayer;

// The object files of one run, each read once: the items that stand for layers of one file are
// served from one reading, which is let go after the last of them. Keyed by the file name the
// host gives (UTF-8).
class ConversionFiles {
public:
    ConversionFiles();
    ~ConversionFiles();
    ConversionFiles(const ConversionFiles &) = delete;
    ConversionFiles &operator=(const ConversionFiles &) = delete;

    // One more item of the run will ask for the file.
    void expect(const std::string &fileName);
    // The file's first layer of the name, read at the file's first use (a single layer numbered 0
    // takes the file's base name); null when there is none. False when the file cannot be read.
    bool layer(const std::string &fileName, const std::string &layerName, const LwoObject *&object,
               const LwoLayer *&found);
    // An item is done with the file: after the last one expected, the reading is let go.
    void release(const std::string &fileName);
    // Why the last file that could not be read was refused.
    const std::string &refusal() const { return refusal_; }

private:
    struct Reading;
    std::unordered_map<std::string, std::unique_ptr<Reading>> files_;
    std::string refusal_;
};

// "SkelegonsToBones" for the object; false when a command could not be sent.
bool convertSkelegons(LWItemID object);
// Applies the settings stored in the object's file to the bones of its layer's skelegons;
// false when the file could not be read.
bool applyObjectBones(LWItemID object, bool recordPivotRotation);
// The same with the run's files: the object's file is read only when no item before read it.
bool applyObjectBones(LWItemID object, bool recordPivotRotation, ConversionFiles &files);

// The layer name a single-layer file stands for: its file name without folder and extension.
std::string fileLayerName(const std::string &fileName);
