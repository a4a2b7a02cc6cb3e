// The Layout bone builder's conversion panel (VX:SkelegonOptimize).
#pragma once

// Points the conversion panel's labels at their Japanese or English texts.
void selectConversionLabels(bool japanese);

// Runs the conversion panel; 0 when it could not run.
int runConversionPanel();
