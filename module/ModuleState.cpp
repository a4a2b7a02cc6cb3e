#include "module/ModuleState.h"

#include "registry/CSkgPanelRegistry.h"

ModuleState::ModuleState() {
    // Made first, the registry is destroyed after the panels, which leave it as they go.
    CSkgPanelRegistry::instance();
}

ModuleState::~ModuleState() = default;

ModuleState &moduleState() {
    static ModuleState state;
    return state;
}

// The tools reach their own panel through these; the module owns them all.
PropertyPanelState &propertyPanelState() { return moduleState().propertyEditor; }
CSkgMirrorPanel &mirrorPanel() { return moduleState().mirror; }
CSkgRenamePanel &selectorRenamePanel() { return moduleState().selectorRenamer; }
ConversionPanelState &conversionPanelState() { return moduleState().conversion; }
RenamerTexts &renamerTexts() { return moduleState().renamerTexts; }
MirrorTexts &mirrorTexts() { return moduleState().mirrorTexts; }
