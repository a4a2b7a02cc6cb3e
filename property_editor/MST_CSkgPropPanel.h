// The skelegon property editor (VX:SkelegonProperty).
#pragma once

// Opens the property panel; 0 when it could not be opened.
int openPropertyPanel();
