// The test host's calls into a module's descriptor (start-up, activations, shut-down) run under
// the validator: what leaves a call and what it leaves open are recorded, as for the panels'
// and context menus' callbacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/lwhost.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/object.h"
#include "sim/validator.h"

namespace {

// The address of a static gives the module a non-null data pointer that stays valid until
// shut-down.
void *startsUp() {
    static int data;
    return &data;
}
void *raisesAtStartup() { throw std::runtime_error("start-up"); }
void shutsDown(void *) {}
void raisesAtShutdown(void *) { throw std::runtime_error("shut-down"); }

int runs(int, GlobalFunc *, void *, void *) { return AFUNC_OK; }
int raises(int, GlobalFunc *, void *, void *) { throw std::runtime_error("activation"); }
// The operation that editBegin returns is dropped, so nothing can end the edit before the
// activation returns.
int leavesAnEditOpen(int, GlobalFunc *, void *local, void *) {
    auto *command = static_cast<LWModCommand *>(local);
    command->editBegin(0, 0, 0, OPSEL_GLOBAL);
    return AFUNC_OK;
}

struct Case {
    const char *what;
    void *(*startup)();
    void (*shutdown)(void *);
    ActivateFunc *activate;
    // An activation that raises has no result of its own; the host answers -1 for it. After a
    // start-up that raises, the activation still runs and gives AFUNC_OK.
    int result;         // of the activation
    const char *misuse; // the first misuse recorded, or none
};

TEST(SimModule, EveryCallIntoTheDescriptorRunsUnderTheValidator) {
    const Case cases[] = {
        {"a module that behaves", startsUp, shutsDown, runs, AFUNC_OK, nullptr},
        {"an activation that raises", startsUp, shutsDown, raises, -1,
         "an exception left the activation of Test:Server"},
        {"an activation that leaves an edit open", startsUp, shutsDown, leavesAnEditOpen, AFUNC_OK,
         "a mesh edit was still open when the activation of Test:Server returned"},
        {"a start-up that raises", raisesAtStartup, shutsDown, runs, AFUNC_OK,
         "an exception left the module's start-up"},
        {"a shut-down that raises", startsUp, raisesAtShutdown, runs, AFUNC_OK,
         "an exception left the module's shut-down"},
    };
    for (const Case &c : cases) {
        // The row of nulls ends the table. Table and descriptor stand outside the inner block, so
        // they outlive the module that points to them.
        ServerRecord servers[] = {{"CommandSequence", "Test:Server", c.activate, nullptr},
                                  {nullptr, nullptr, nullptr, nullptr}};
        ModuleDescriptor descriptor{};
        descriptor.startup = c.startup;
        descriptor.shutdown = c.shutdown;
        descriptor.serverDefs = servers;
        {
            // Declared before the module and therefore destroyed after it. The block ends before
            // the checks so that a misuse at shut-down is on record by then.
            sim::Host host;
            sim::Module module(&descriptor);
            sim::Object object;
            object.addLayer(1);
            host.modeler().add(std::move(object));
            EXPECT_EQ(module.activate(host, "Test:Server"), c.result) << c.what;
        }
        if (c.misuse) {
            ASSERT_TRUE(sim::validator::first()) << c.what;
            EXPECT_EQ(*sim::validator::first(), c.misuse) << c.what;
        } else {
            // The message dereferences first(), which is sound because it is evaluated just when
            // the expectation fails, and then a misuse exists.
            EXPECT_FALSE(sim::validator::first()) << c.what << ": " << *sim::validator::first();
        }
        // The record outlives the host, so it is cleared for the next case.
        sim::validator::reset();
    }
}

} // namespace
