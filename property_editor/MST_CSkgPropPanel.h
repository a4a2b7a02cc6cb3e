// The skelegon property editor (VX:SkelegonProperty): a non-modal panel of the selected
// skelegons' Layout bone settings, written straight into their tags.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/lwpanel.h"
#include "property_editor/MST_CSkgPropStore.h"

// The panel's state: one for the life of the module, created at the first opening.
struct PropertyPanelState : PropertyStoreState {
    PropertyPanelState();
    ~PropertyPanelState();
    PropertyPanelState(const PropertyPanelState &) = delete;
    PropertyPanelState &operator=(const PropertyPanelState &) = delete;

    std::string title;
    LWPanelID panel = nullptr;
    std::array<LWControl *, kControlCount> controls{}; // by ControlPosition; 0 stays empty
    int open = 0;                                      // non-zero while the panel is open
    int widthToggle = 0;                               // added to the width at each full redraw, then flipped
    std::string popupText;                             // the last entry text handed to the host
    // The catalogue's choice lists as the host gets them, by language: without the ending
    // empty entry, null-terminated; made at their first use, then kept for the panels made later.
    std::vector<const char *> shownChoices[2][kChoiceListCount];
};

// The module's one state (module/ModuleState holds it).
PropertyPanelState &propertyPanelState();

// Opens the property panel; 0 when it could not be opened.
int openPropertyPanel();

// The panel's steps, also run by its callbacks.
void refreshPropertyPanel(PropertyPanelState &state);
void switchPropertyPage(PropertyPanelState &state);
void switchChannelGroup(PropertyPanelState &state);
