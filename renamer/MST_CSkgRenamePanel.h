// The skelegon renamer (VX:SkelegonRenamer): its panel, with a quick face for the simple modes
// and an advanced face for the template rename.
#pragma once

#include <string>
#include <vector>

#include "host/lwmeshedit.h"
#include "host/lwmodule.h"
#include "host/lwpanel.h"
#include "renamer/MST_CSkgRenameTexts.h"

// One renamer panel and what it keeps between openings. Two exist: the command's and the one
// the selector's context menu opens; each has its own registration list.
class CSkgRenamePanel {
public:
    // Control numbers.
    enum : int {
        ctlMode,
        ctlText1,
        ctlText2,
        ctlHeading,
        ctlBasedNameOn,
        ctlBasedName,
        ctlPrefixOn,
        ctlPrefix,
        ctlSuffixOn,
        ctlSuffix,
        ctlReplaceOn,
        ctlReplaceFrom,
        ctlReplaceTo,
        ctlRegexOn,
        ctlRegexPattern,
        ctlRegexFormat,
        ctlTarget,
        ctlCount,
        ctlAdd,
        ctlClear,
        ctlOverlapCheck,
        ctlColumnOn,
        ctlOrder,
        ctlColumnStart,
        ctlInvert,
        ctlRowOn,
        ctlRowDigits,
        ctlRowStart,
        ctlTagHeading,
        ctlRenameSkelegon,
        ctlRenameWeightMap,
        ctlRenameProperties,
        ctlBorder,
        ctlRun,
    };
    static constexpr int modeAdvanced = 5;
    static constexpr int width = 320, quickHeight = 130, advancedHeight = 630;

    struct Position {
        int x = 0, y = 0;
    };

    LWPanelID panel = nullptr;
    LWControl *controls[kRenamerControlCount] = {};
    Position home[kRenamerControlCount] = {};
    bool open = false;
    std::vector<LWPolID> registered; // registration order, without repeats
    std::string rememberedName;      // the first selected skelegon's, at the last opening
    std::string replaceDefaults[2] = {"_L_", "_R_"};
    std::string regexDefaults[2] = {"(.*)_L(.*)", "$1_R$2"};
};

// Opens the panel of the record, building it on first use; does nothing while it is open.
// 1 when the panel is open afterwards, 0 when it could not be built or opened.
int openRenamer(CSkgRenamePanel &record);

// The second renamer, opened from the selector's context menu ("rename"): closes its panel
// when it is open, then opens it as openRenamer does. Same result as openRenamer.
int openRenamerFromSelector();
// That second record, for whoever needs to look at it (module/ModuleState holds it).
CSkgRenamePanel &selectorRenamePanel();

// The panel's title: VX:SkelegonRenamer(1.20) and a space.
std::string renamerTitle();

// The panel's actions, as its controls run them.
void layoutForMode(CSkgRenamePanel &record);
void addSelection(CSkgRenamePanel &record);
void clearRegistration(CSkgRenamePanel &record);
void runRename(CSkgRenamePanel &record);
