// The skelegon property catalogue.
#pragma once

#include "host/lwmodule.h"

// Rebuilds the property editor's text tables and choice lists for the host's language.
void selectLocale(GlobalFunc *global);
