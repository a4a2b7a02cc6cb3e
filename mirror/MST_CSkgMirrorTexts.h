// The mirror's texts in English and Japanese: control labels, popup lists, preview lines and
// messages.
#pragma once

#include <string>

#include "host/lwmodule.h"

enum class MirrorLabel : int {
    Mode,
    Markers,
    LeftMarker,
    RightMarker,
    Pages,
    MirrorLimits,
    Preview,
    Sync,
    Run,
    Count
};

enum class MirrorList : int { Modes, Markers, Count };

enum class MirrorText : int {
    // Preview lines; %d and %s are filled by the panel.
    Summary,         // pairs, without counterpart, both markers
    PairLine,        // source, target
    UnmatchedLine,   // name
    BothMarkersLine, // name
    MissingMapLine,  // target, weight map
    NothingSelected, // no skelegon selected
    MarkersNotAPair, // the custom markers cannot be told apart
    // Message boxes: the line shown and its second line.
    NeedSelect,
    BadMarkers,
    Refused,
    Done,        // pairs written
    DoneDetails, // without counterpart, both markers, weight maps missing
    Count
};

// The texts' language; the module's one (module/ModuleState holds it).
struct MirrorTexts {
    bool japanese = false;
};
MirrorTexts &mirrorTexts();

// Points the tables at the language of the host's "Locale Info" (Japanese for 0x411). Run by
// every Modeler activation.
void buildMirrorTexts(GlobalFunc *global);
bool mirrorJapanese();

const char *mirrorLabel(MirrorLabel label);
// A popup's entries, null-terminated.
const char **mirrorList(MirrorList list);
const char *mirrorText(MirrorText text);

// Shows a message in the host's info box: the text and a second line.
void showMirrorMessage(const std::string &line1, const std::string &line2);
