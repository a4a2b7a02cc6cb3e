// The test host's context menus ("ContextMenuServices 2"). A menu shows the entries its popup
// description gives; the user's choice is scripted beforehand, by entry text or "#N" (from 0).
// A menu deployed with no choice waiting is dismissed: nothing is chosen. Menus live as long as
// the process, as the module keeps them; they are shown by the newest living session.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/lwcmenu.h"

namespace sim {

class ServiceBoard;

class ContextMenus {
public:
    // Answers "ContextMenuServices 2" for the session (each Host has one).
    explicit ContextMenus(ServiceBoard &services);
    ~ContextMenus();
    ContextMenus(const ContextMenus &) = delete;
    ContextMenus &operator=(const ContextMenus &) = delete;

    // The current session's, or null.
    static ContextMenus *active();

    // The entry the user picks at the next menu.
    void chooseNext(const std::string &entry) { choice_ = entry; }
    bool choiceWaiting() const { return choice_.has_value(); }

    // One showing of a menu.
    struct Shown {
        LWPanelID panel = nullptr;
        int width = 0;
        std::vector<std::string> entries;
        int chosen = -1;   // the index answered, -1 for none
        std::string error; // a scripted choice that named no entry
    };
    const std::vector<Shown> &shown() const { return shown_; }
    // Forgets the menus shown and the choice waiting.
    void forget() {
        shown_.clear();
        choice_.reset();
    }
    std::function<void(const Shown &)> onShow;
    // A person at a window picks from a menu no choice waits for: the entry's index, or -1.
    std::function<int(const Shown &)> askUser;

    ContextMenuFuncs *table() { return &funcs_; }

private:
    friend struct ContextMenuEntries;
    struct Menu {
        LWPanPopupDesc desc{};
        void *userData = nullptr;
    };
    ServiceBoard &services_;
    ContextMenuFuncs funcs_{};
    std::optional<std::string> choice_;
    std::vector<Shown> shown_;
};

} // namespace sim
