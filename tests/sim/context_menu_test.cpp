// The test host's context menus: entries from the description's callbacks, scripted choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/context_menu.h"
#include "sim/host.h"

namespace {

// The order matters: an entry's index is the number a deploy answers, so "rename" gives 1.
const char *const kEntries[] = {"--", "rename", "skgProp"};

// The description is a local that ends with this call, while the menu is deployed later. A
// sim::Host must be alive, since the callbacks table comes from the current one.
LWContextMenuID makeMenu(void *userData) {
    LWPanPopupDesc desc{};
    desc.type = LWT_POPUP;
    desc.width = 200;
    // The count hangs on the user data, so a null pointer gives an empty menu.
    desc.countFn = [](void *data) { return data ? 3 : 0; };
    desc.nameFn = [](void *, int i) -> const char * { return i >= 0 && i < 3 ? kEntries[i] : nullptr; };
    auto *funcs = static_cast<ContextMenuFuncs *>(sim::Host::current().answer(LWCONTEXTMENU_GLOBAL));
    return funcs->cmenuCreate(&desc, userData);
}

int deploy(LWContextMenuID menu) {
    auto *funcs = static_cast<ContextMenuFuncs *>(sim::Host::current().answer(LWCONTEXTMENU_GLOBAL));
    return funcs->cmenuDeploy(menu, nullptr, -1);
}

TEST(SimContextMenu, ChoicesByTextOrNumberAndNoneWithoutAChoice) {
    sim::Host host;
    sim::ContextMenus &menus = host.contextMenus();
    int data = 0;
    LWContextMenuID menu = makeMenu(&data);
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char *choice; // null: none scripted
        // Index of the chosen entry, or -1 when nothing is chosen.
        int answer;
    } cases[] = {{"rename", 1}, {"#2", 2}, {"#0", 0}, {nullptr, -1}, {"Rename", -1}, {"#3", -1}};
    for (const Case &c : cases) {
        if (c.choice)
            menus.chooseNext(c.choice);
        EXPECT_EQ(deploy(menu), c.answer) << (c.choice ? c.choice : "none");
        // A choice is used up even when it matches no entry, so "Rename" cannot carry over into
        // the "#3" case.
        EXPECT_FALSE(menus.choiceWaiting());
    }
    // Deploys without a valid choice are recorded too, so indexes here follow the cases: 3 is the
    // null one, 4 is "Rename".
    ASSERT_EQ(menus.shown().size(), 6u);
    EXPECT_EQ(menus.shown()[0].entries, (std::vector<std::string>{"--", "rename", "skgProp"}));
    EXPECT_EQ(menus.shown()[0].width, 200);
    EXPECT_TRUE(menus.shown()[3].error.empty()); // dismissed, not an error
    EXPECT_EQ(menus.shown()[4].error,
              "the menu has no entry \"Rename\"; its entries: \"--\" \"rename\" \"skgProp\"");
}

TEST(SimContextMenu, EntriesComeFromTheModulesCallbacksWithItsUserData) {
    sim::Host host;
    sim::ContextMenus &menus = host.contextMenus();
    LWContextMenuID menu = makeMenu(nullptr);
    // With no entries, even number 0 is out of range.
    menus.chooseNext("#0");
    EXPECT_EQ(deploy(menu), -1);
    EXPECT_TRUE(menus.shown().back().entries.empty());
}

} // namespace
