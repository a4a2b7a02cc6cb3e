#include "layout_builder/ST_CSkgConvPanel.h"

namespace {
bool g_japanese = false;
}

void selectConversionLabels(bool japanese) { g_japanese = japanese; }

// The conversion panel does not exist yet: the activation reports that it could not run.
int runConversionPanel() { return 0; }
