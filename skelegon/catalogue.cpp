#include "skelegon/catalogue.h"

// The catalogue's text tables do not exist yet.
void selectLocale(GlobalFunc *) {}
