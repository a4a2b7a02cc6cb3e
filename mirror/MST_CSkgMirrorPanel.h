// The skelegon mirror (VX:SkelegonMirror): a panel that carries one side's bone settings to the
// other side's skelegons with the names in them swapped, or copies the current skelegon's
// settings to the other selected ones, and shows what it found before anything is written.
#pragma once

#include <string>
#include <vector>

#include "host/lwpanel.h"
#include "mirror/MST_CSkgMirror.h"
#include "mirror/MST_CSkgMirrorTexts.h"

class CSkgMirrorPanel {
public:
    // Control numbers, in building order.
    enum : int {
        ctlMode,
        ctlMarkers,
        ctlLeftMarker,
        ctlRightMarker,
        ctlPagesHeading,
        ctlPageGroup,
        ctlPageBoneProperty,
        ctlPageIKOption,
        ctlPageControllers,
        ctlMirrorLimits,
        ctlPreview,
        ctlBorder,
        ctlSync,
        ctlRun,
        ctlCount,
    };
    static constexpr int width = 330, height = 244;
    static constexpr int customMarkers = 5; // the markers popup's last entry

    LWPanelID panel = nullptr;
    LWControl *controls[ctlCount] = {};
    bool open = false;
    PropertyStoreState scan; // the skelegons of the last rescan
    MirrorPlan plan;
    std::vector<std::string> preview; // the preview list's lines, a summary first
};

// Opens the panel, building it on first use; does nothing while it is open. 1 when the panel is
// open afterwards, 0 when it could not be built or opened.
int openMirror();
// The command's one panel (module/ModuleState holds it).
CSkgMirrorPanel &mirrorPanel();

// The panel's title: VX:SkelegonMirror(1.00) and a space.
std::string mirrorTitle();

// The settings the controls hold.
MirrorSettings readMirrorSettings(const CSkgMirrorPanel &record);
// Pairs again from the last rescan and rebuilds the preview list.
void updateMirrorPreview(CSkgMirrorPanel &record);
// Re-reads the skelegons from the mesh, then updates the preview.
void rescanMirror(CSkgMirrorPanel &record);
// Run: re-reads the mesh and writes every pair in one mesh edit, then tells the other panels
// and shows the counts. With nothing selected, or markers that are not a pair, it refuses.
void runMirror(CSkgMirrorPanel &record);
