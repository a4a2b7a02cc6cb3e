#include "selector/MST_CSkgSelPanel.h"

// The selector's panel does not exist yet: the activation reports that it could not open.
int openSelector(CSkgSelPanel &) { return 0; }
