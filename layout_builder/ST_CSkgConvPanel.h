// The Layout bone builder's conversion panel (VX:SkelegonOptimize): two options and a Run
// button. Run converts the skelegons of the selected objects to bones and applies the settings
// stored on them.
#pragma once

#include <string>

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
};

// Six texts: 1 frame, 2 and 3 the options, 4 the button; 0 and 5 are empty.
struct ConversionPanelLabels {
    const char *entries[6];
};

// Points the conversion panel's labels at their Japanese or English texts.
void selectConversionLabels(bool japanese);
const ConversionPanelLabels &conversionLabels();

// Runs the conversion panel; 0 when it could not run.
int runConversionPanel();

// What the options and the Run button do when pressed; the state is their user data. The
// panel gives them to the host through lw::callback.
void onOptionToggled(LWControl *control, void *state);
void runConversion(LWControl *control, void *state);

// "SkelegonsToBones" for the object; false when a command could not be sent.
bool convertSkelegons(LWItemID object);
// Applies the settings stored in the object's file to the bones of its layer's skelegons;
// false when the file could not be read.
bool applyObjectBones(LWItemID object, bool recordPivotRotation);

// The layer name a single-layer file stands for: its file name without folder and extension.
std::string fileLayerName(const std::string &fileName);
