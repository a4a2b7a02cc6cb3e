// The skelegon renamer (VX:SkelegonRenamer).
#pragma once

#include "host/lwmodule.h"

// The renamer's tool object, built at its first activation and kept for the module's life.
class CSkgRenamePanel {};

// Rebuilds the renamer's label, message and choice-list tables for the host's language.
void buildRenamerTexts(GlobalFunc *global);

// Opens the renamer's panel of the command; the activation does not examine the result.
int openRenamer(CSkgRenamePanel &tool);
