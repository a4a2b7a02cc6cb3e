// What the module keeps from the activation that first needs it until it is unloaded, in one
// place: each tool's panel with its settings, made once and reused at every opening (the
// property editor's state makes its host panel anew at each opening), and the tools' texts. The floors below
// keep their own few facts beside the code that owns them: the host library its service slots, buffers and
// the application last activated, the catalogue the language of its texts, the registry its receivers.
#pragma once

#include "layout_builder/ST_CSkgConvPanel.h"
#include "mirror/MST_CSkgMirrorPanel.h"
#include "mirror/MST_CSkgMirrorTexts.h"
#include "property_editor/MST_CSkgPropPanel.h"
#include "renamer/MST_CSkgRenamePanel.h"
#include "renamer/MST_CSkgRenameTexts.h"
#include "selector/MST_CSkgSelPanel.h"

struct ModuleState {
    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState &) = delete;
    ModuleState &operator=(const ModuleState &) = delete;

    CSkgSelPanel selector;
    CSkgRenamePanel renamer;         // VX:SkelegonRenamer's
    CSkgRenamePanel selectorRenamer; // the one the selector's menu opens
    PropertyPanelState propertyEditor;
    CSkgMirrorPanel mirror;
    ConversionPanelState conversion;
    // The texts' language of the tools that keep one of their own, picked at each activation.
    RenamerTexts renamerTexts;
    MirrorTexts mirrorTexts;
};

// Made at its first use, an activation's; destroyed when the module is unloaded.
ModuleState &moduleState();
