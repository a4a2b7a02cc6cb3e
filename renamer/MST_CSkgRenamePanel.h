// The skelegon renamer (VX:SkelegonRenamer).
#pragma once

#include "host/lwmodule.h"
#include "renamer/MST_CSkgRenameTexts.h"

// The renamer's tool object, built at its first activation and kept for the module's life.
class CSkgRenamePanel {};

// Opens the renamer's panel of the command; the activation does not examine the result.
int openRenamer(CSkgRenamePanel &tool);
