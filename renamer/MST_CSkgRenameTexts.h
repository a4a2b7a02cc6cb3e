// The renamer's texts in English and Japanese: control labels, popup lists and messages.
#pragma once

#include <vector>

#include "host/lwmodule.h"

constexpr int kRenamerControlCount = 34;

// The choice lists, in the order of the choice-list table.
enum RenamerChoiceList { choiceMode, choiceTarget, choiceOrder, choiceLetters, choiceListCount };

enum class RenamerMessage { NeedSelect, Duplicated, RegexInvalid, RegexStopped };

// A message box's texts: the title (not shown), the line shown and a second, empty line.
struct RenamerMessageText {
    const char *title;
    const char *line1;
    const char *line2;
};

// The texts in use: their language and the choice-list table of that language.
struct RenamerTexts {
    bool japanese = false;
    std::vector<const char *const *> choices;
};
// The module's one (module/ModuleState holds it).
RenamerTexts &renamerTexts();

// Points the tables at the language of the host's "Locale Info" (Japanese for 0x411) and fills
// the choice-list table anew. Run by every Modeler activation.
void buildRenamerTexts(GlobalFunc *global);

// True when the tables hold the Japanese texts.
bool renamerJapanese();
// A control's label, "" for a control without one or out of range.
const char *renamerLabel(int control);
// The choice-list table: each list null-terminated.
const std::vector<const char *const *> &renamerChoiceLists();
// The entries of a choice list, without the ending null; 0 out of range.
int renamerChoiceCount(int list);
const RenamerMessageText &renamerMessageText(RenamerMessage message);

// Shows a message in the host's info box, in the current language.
void showRenamerMessage(RenamerMessage message);
