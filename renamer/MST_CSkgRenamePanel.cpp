#include "renamer/MST_CSkgRenamePanel.h"

int openRenamer(CSkgRenamePanel &) { return 0; }
