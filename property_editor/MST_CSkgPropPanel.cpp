#include "property_editor/MST_CSkgPropPanel.h"

// The property panel does not exist yet: the activation reports that it could not open.
int openPropertyPanel() { return 0; }
