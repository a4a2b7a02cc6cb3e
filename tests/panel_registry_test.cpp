// The panel registry: one wave of notifications per user action, never back to the sender.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "registry/CSkgPanelRegistry.h"

namespace {

using Registry = CSkgPanelRegistry;

// What every receiver heard, in order: "<panel>:<code>".
std::vector<std::string> heard;

// A panel like the property editor or the selector: it reloads on codes 0, 1, 2 and 5 while
// open, and its reload ends by notifying the others with code 5.
struct Panel {
    std::string name;
    Registry *registry;
    bool open = true;
};

void onNotify(void *instance, PanelChange code) {
    auto &panel = *static_cast<Panel *>(instance);
    if (!panel.open || !(int(code) < 3 || code == Registry::changeRescan))
        return;
    heard.push_back(panel.name + ":" + std::to_string(int(code)));
    panel.registry->notifyOthers(&panel, Registry::changeRescan);
}

// The renamer's receiver does nothing.
void ignore(void *, PanelChange) {}

struct RegistryTest : ::testing::Test {
    void SetUp() override { heard.clear(); }
    Registry registry;
    Panel editor{"editor", &registry}, selector{"selector", &registry}, renamer{"renamer", &registry};
    void registerAll() {
        registry.add(&editor, onNotify);
        registry.add(&selector, onNotify);
        registry.add(&renamer, ignore);
    }
};

TEST_F(RegistryTest, ChangeCodesAreTheStoredValues) {
    EXPECT_EQ(int(Registry::changeSelection), 0);
    EXPECT_EQ(int(Registry::changeNames), 1);
    EXPECT_EQ(int(Registry::changePropertyValues), 2);
    EXPECT_EQ(int(Registry::changeRescan), 5);
}

TEST_F(RegistryTest, OneActionGivesOneWaveThatSkipsTheSender) {
    registerAll();
    struct Case {
        const void *sender;
        std::vector<int> codes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The selector re-read the mesh: only the editor reloads; its own code 5 goes nowhere.
        {&selector, {5}, {"editor:5"}},
        // A selection change in the selector reloads the editor.
        {&selector, {0}, {"editor:0"}},
        // A rename run that also renamed the property tags: both panels reload twice.
        {&renamer, {1, 2}, {"editor:1", "selector:1", "editor:2", "selector:2"}},
        // Codes that nobody reacts to.
        {&editor, {3, 4}, {}},
    };
    for (const Case &c : cases) {
        heard.clear();
        for (int code : c.codes)
            registry.notifyOthers(c.sender, PanelChange(code));
        EXPECT_EQ(heard, c.expected);
        EXPECT_FALSE(registry.busy());
    }
}

TEST_F(RegistryTest, ClosedPanelsAndLoneSendersHearNothing) {
    registry.notifyOthers(&editor, PanelChange(1)); // no entries
    registry.add(&editor, onNotify);
    registry.notifyOthers(&editor, PanelChange(1)); // only the sender's own entry
    EXPECT_TRUE(heard.empty());
    registry.add(&selector, onNotify);
    selector.open = false;
    registry.notifyOthers(&editor, PanelChange(2));
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegistryTest, ARegistrationIsKeptOncePerInstanceAndCallback) {
    registry.add(&editor, onNotify);
    registry.add(&editor, onNotify);
    EXPECT_EQ(registry.size(), 1u);
    registry.notifyOthers(&selector, PanelChange(2));
    EXPECT_EQ(heard, std::vector<std::string>{"editor:2"});
    // Another callback for the same instance is another entry.
    registry.add(&editor, ignore);
    EXPECT_EQ(registry.size(), 2u);
}

TEST_F(RegistryTest, RemoveKeepsTheOthersInOrderAndWaitsOutADelivery) {
    registerAll();
    Panel other{"other", &registry};
    registry.add(&other, onNotify);
    registry.remove(&selector);
    registry.notifyOthers(&renamer, PanelChange(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"editor:1", "other:1"}));

    // A receiver that leaves during a delivery stays registered.
    struct Leaver {
        Registry *registry;
    } leaver{&registry};
    registry.add(&leaver, [](void *instance, PanelChange) {
        auto *self = static_cast<Leaver *>(instance);
        self->registry->remove(self);
    });
    const std::size_t before = registry.size();
    registry.notifyOthers(&renamer, PanelChange(1));
    EXPECT_EQ(registry.size(), before);
    registry.remove(&leaver);
    EXPECT_EQ(registry.size(), before - 1);
}

TEST_F(RegistryTest, AReceiverThatFailsDoesNotSilenceTheRegistry) {
    registry.add(&renamer, [](void *, PanelChange) { throw std::runtime_error("refresh failed"); });
    registry.add(&editor, onNotify);
    EXPECT_THROW(registry.notifyOthers(&selector, PanelChange(1)), std::runtime_error);
    EXPECT_FALSE(registry.busy());
    registry.remove(&renamer);
    registry.notifyOthers(&selector, PanelChange(1));
    EXPECT_EQ(heard, std::vector<std::string>{"editor:1"});
}

TEST_F(RegistryTest, ARegistrationDuringADeliveryCannotBreakTheWalk) {
    // Many late entries, so that the list reallocates while it is walked.
    static std::vector<Panel> late;
    late.clear();
    late.reserve(64);
    for (int i = 0; i < 64; ++i)
        late.push_back({"late" + std::to_string(i), &registry});
    registry.add(&editor, [](void *instance, PanelChange code) {
        auto &panel = *static_cast<Panel *>(instance);
        heard.push_back(panel.name + ":" + std::to_string(int(code)));
        for (Panel &p : late)
            panel.registry->add(&p, ignore);
    });
    registry.notifyOthers(&selector, PanelChange(0));
    EXPECT_EQ(heard, std::vector<std::string>{"editor:0"});
    EXPECT_EQ(registry.size(), 65u);
}

} // namespace
