// The skelegon selector (VX:SkelegonSelector).
#pragma once

// The selector's tool object, built at its first activation and kept for the module's life.
class CSkgSelPanel {};

// Opens the selector's panel; 0 when it could not be opened.
int openSelector(CSkgSelPanel &tool);
