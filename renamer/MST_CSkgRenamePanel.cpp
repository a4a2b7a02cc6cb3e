#include "renamer/MST_CSkgRenamePanel.h"

// The renamer has no texts or panel yet.
void buildRenamerTexts(GlobalFunc *) {}

int openRenamer(CSkgRenamePanel &) { return 0; }
