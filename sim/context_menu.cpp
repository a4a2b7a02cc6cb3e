/*
 * Fills the host's table of context menu functions and plays the user's part when a menu is
 * deployed. Creating a menu stores it in a process-wide list, where deploy and destroy first look
 * up the id they are given. Deploying asks the module's callbacks for the entries, settles the
 * choice from the scripted text or the askUser hook, records the showing in the active session and
 * returns the chosen index.
 */
#include "sim/context_menu.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/lwglobals.h"
#include "sim/host.h"
#include "sim/process.h"
#include "sim/validator.h"

namespace sim {

namespace {

std::vector<std::unique_ptr<void, void (*)(void *)>> &madeMenus() { return process().madeMenus; }

} // namespace

struct ContextMenuEntries {
    static ContextMenus::Menu *menu(LWContextMenuID id, const char *entry) {
        auto &made = madeMenus();
        if (std::find_if(made.begin(), made.end(), [&](const auto &m) { return m.get() == id; }) ==
            made.end()) {
            validator::misuse(std::string(entry) + " was given a menu the host never made");
            return nullptr;
        }
        return static_cast<ContextMenus::Menu *>(id);
    }

    static LWContextMenuID create(LWPanPopupDesc *desc, void *userData) {
        if (!desc || desc->type != LWT_POPUP || !desc->countFn || !desc->nameFn)
            return nullptr;
        auto *m = new ContextMenus::Menu{*desc, userData};
        // The list owns the menu through a void pointer, so the deleter has to cast it back for
        // the right destructor to run.
        madeMenus().emplace_back(m, [](void *p) { delete static_cast<ContextMenus::Menu *>(p); });
        return m;
    }

    static int deploy(LWContextMenuID id, LWPanelID panel, int) {
        ContextMenus::Menu *m = menu(id, "cmenuDeploy");
        if (!m || !ContextMenus::active())
            return -1;
        ContextMenus &menus = *ContextMenus::active();
        ContextMenus::Shown shown;
        shown.panel = panel;
        shown.width = m->desc.width;
        int count = 0;
        validator::callModule("a context menu's count callback",
                              [&] { count = m->desc.countFn(m->userData); });
        // A zero or negative count gives an empty menu, and at most 1000 names are asked for
        // however large the count is.
        for (int i = 0; i < count && i < 1000; ++i) {
            const char *name = nullptr;
            validator::callModule("a context menu's name callback",
                                  [&] { name = m->desc.nameFn(m->userData, i); });
            shown.entries.push_back(name ? name : "");
        }
        if (menus.choice_) {
            const std::string &want = *menus.choice_;
            // "#2" picks the third entry, while a lone "#" or "#2a" is matched as entry text.
            if (want.size() > 1 && want[0] == '#' &&
                want.find_first_not_of("0123456789", 1) == std::string::npos) {
                const long n = std::strtol(want.c_str() + 1, nullptr, 10);
                if (n >= 0 && n < count)
                    shown.chosen = int(n);
            } else {
                auto it = std::find(shown.entries.begin(), shown.entries.end(), want);
                if (it != shown.entries.end())
                    shown.chosen = int(it - shown.entries.begin());
            }
            if (shown.chosen < 0) {
                shown.error = "the menu has no entry \"" + want + "\"; its entries:";
                for (const std::string &e : shown.entries)
                    shown.error += " \"" + e + "\"";
            }
            // The choice is used up even when it matched nothing, so it cannot leak into the next
            // menu.
            menus.choice_.reset();
        } else if (menus.askUser) {
            const int chosen = menus.askUser(shown);
            // An answer outside the entries counts as a dismissal.
            shown.chosen = chosen >= 0 && chosen < int(shown.entries.size()) ? chosen : -1;
        }
        menus.shown_.push_back(shown);
        if (menus.onShow)
            menus.onShow(menus.shown_.back());
        return shown.chosen;
    }

    static void destroy(LWContextMenuID id) {
        if (!menu(id, "cmenuDestroy"))
            return;
        auto &made = madeMenus();
        // The lookup above proved the id is listed, so erase gets a valid iterator; erasing also
        // frees the menu.
        made.erase(std::find_if(made.begin(), made.end(), [&](const auto &m) { return m.get() == id; }));
    }
};

ContextMenus::ContextMenus(ServiceBoard &services) : services_(services) {
    funcs_.cmenuCreate = ContextMenuEntries::create;
    funcs_.cmenuDeploy = ContextMenuEntries::deploy;
    funcs_.cmenuDestroy = ContextMenuEntries::destroy;
    services_.provide(LWCONTEXTMENU_GLOBAL, &funcs_);
}

// The board was given a pointer to a member of this object, so it is withdrawn before that member
// dies.
ContextMenus::~ContextMenus() { services_.withdraw(LWCONTEXTMENU_GLOBAL); }

ContextMenus *ContextMenus::active() { return Host::active() ? &Host::current().contextMenus() : nullptr; }

} // namespace sim
