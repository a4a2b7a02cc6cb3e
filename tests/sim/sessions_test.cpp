// The test host's sessions: hosts ending in any order with the Layout and Modeler each owns,
// what a session's parts install in it, and modules whose start-up fails.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "sim/host.h"
#include "sim/layout.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/validator.h"

namespace {

// Which of three sessions made in order 0, 1, 2 end, in order; the newest left must answer.
const std::vector<std::vector<int>> kEndings = {{0}, {1}, {2}, {0, 1}, {1, 0}, {2, 0}, {0, 2}, {1, 2, 0}};

// `answerOf` gives what a session is expected to answer with (the session itself, or a part).
template <typename Session, typename Make, typename Newest, typename Answer>
void expectNewestLivingAnswers(Make make, Newest newest, Answer answerOf) {
    for (const auto &ending : kEndings) {
        std::vector<std::unique_ptr<Session>> sessions;
        for (int i = 0; i < 3; ++i)
            sessions.push_back(make());
        for (int index : ending)
            sessions[static_cast<std::size_t>(index)].reset();
        decltype(answerOf(*sessions.front())) expected = nullptr;
        for (auto &session : sessions)
            if (session)
                expected = answerOf(*session);
        std::string what;
        for (int index : ending)
            what += std::to_string(index) + " ";
        EXPECT_EQ(newest(), expected) << "ended: " << what;
    }
}

template <typename Session, typename Make, typename Newest>
void expectNewestLivingAnswers(Make make, Newest newest) {
    expectNewestLivingAnswers<Session>(make, newest, [](Session &session) { return &session; });
}

TEST(SimSessions, TheNewestLivingHostAnswersWhateverOrderHostsEnd) {
    expectNewestLivingAnswers<sim::Host>(
        [] { return std::make_unique<sim::Host>(); },
        [] { return sim::Host::active() ? &sim::Host::current() : nullptr; });
    EXPECT_FALSE(sim::Host::active());

    // A host replaced by a new one: the new one is made before the old one ends.
    auto host = std::make_unique<sim::Host>();
    host = std::make_unique<sim::Host>();
    ASSERT_TRUE(sim::Host::active());
    EXPECT_EQ(&sim::Host::current(), host.get());
}

TEST(SimSessions, TheNewestLivingHostsLayoutAndModelerAnswerWhateverOrderHostsEnd) {
    const auto withParts = [] {
        auto host = std::make_unique<sim::Host>();
        host->layout();
        host->modeler();
        return host;
    };
    expectNewestLivingAnswers<sim::Host>(
        withParts, [] { return sim::Layout::active() ? &sim::Layout::current() : nullptr; },
        [](sim::Host &host) { return &host.layout(); });
    expectNewestLivingAnswers<sim::Host>(
        withParts, [] { return sim::Modeler::active(); }, [](sim::Host &host) { return &host.modeler(); });
}

int nullsNamed(sim::Layout &layout, const std::string &name) {
    int count = 0;
    for (const std::string &candidate : {name, name + " (2)", name + " (3)"})
        count += layout.find(candidate) != nullptr;
    return count;
}

TEST(SimSessions, AHostsLayoutIsMadeOnceAndCarriesOutEachCommandOnce) {
    sim::Host host{sim::App::Layout};
    sim::Layout &layout = host.layout();
    EXPECT_EQ(&host.layout(), &layout);
    EXPECT_EQ(host.evaluateLayout("AddNull Guide"), 1);
    EXPECT_EQ(nullsNamed(layout, "Guide"), 1);
}

// A report that takes the commands as they are sent leaves the host holding none of them,
// and is told which the host refused; the commands are still carried out.
TEST(SimSessions, ACommandSinkTakesEachCommandAndTheHostKeepsNone) {
    sim::Host host{sim::App::Layout};
    sim::Layout &layout = host.layout();
    host.refuseCommand("AddNull Refused");
    std::vector<std::pair<std::string, bool>> taken;
    host.setCommandSink(
        [&](const std::string &command, bool accepted) { taken.emplace_back(command, accepted); });
    EXPECT_EQ(host.evaluateLayout("AddNull Guide"), 1);
    EXPECT_EQ(host.evaluateLayout("AddNull Refused"), 0);
    EXPECT_TRUE(host.commands().empty());
    EXPECT_EQ(taken, (std::vector<std::pair<std::string, bool>>{{"AddNull Guide", true},
                                                                {"AddNull Refused", false}}));
    EXPECT_EQ(nullsNamed(layout, "Guide"), 1);
    EXPECT_EQ(nullsNamed(layout, "Refused"), 0);
    // Without a sink the host keeps them again, as tests that read the whole log need.
    host.setCommandSink({});
    host.evaluateLayout("AddNull Kept");
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"AddNull Kept"}));

    sim::Host modeler{sim::App::Modeler};
    modeler.setModelerAnswer([](const std::string &command) { return command == "bad" ? 1 : 0; });
    taken.clear();
    modeler.setCommandSink(
        [&](const std::string &command, bool accepted) { taken.emplace_back(command, accepted); });
    modeler.evaluateModeler("good");
    modeler.evaluateModeler("bad");
    EXPECT_TRUE(modeler.commands().empty());
    EXPECT_EQ(taken, (std::vector<std::pair<std::string, bool>>{{"good", true}, {"bad", false}}));
}

// The services a Layout or Modeler installs are the host's once it has made that part, and
// not before.
TEST(SimSessions, APartsServicesAreInstalledWhenTheHostMakesIt) {
    sim::Host host;
    const std::vector<const char *> layoutServices = {
        LWITEMINFO_GLOBAL,      LWOBJECTINFO_GLOBAL, LWBONEINFO_GLOBAL,     LWCHANNELINFO_GLOBAL,
        LWENVELOPEFUNCS_GLOBAL, LWTIMEINFO_GLOBAL,   LWINTERFACEINFO_GLOBAL};
    const std::vector<const char *> modelerServices = {LWSTATEQUERYFUNCS_GLOBAL, LWSCENEOBJECTS_GLOBAL};
    const void *untouched = host.answer(LWFOGINFO_GLOBAL); // a known service nobody installs

    for (const char *name : layoutServices)
        EXPECT_EQ(host.answer(name), untouched) << name;
    host.layout();
    for (const char *name : layoutServices)
        EXPECT_NE(host.answer(name), untouched) << name;

    MeshEditBeginFunc *begin = host.modCommand()->editBegin;
    for (const char *name : modelerServices)
        EXPECT_EQ(host.answer(name), untouched) << name;
    host.modeler().add(sim::Object{});
    EXPECT_NE(host.modCommand()->editBegin, begin);
    for (const char *name : modelerServices)
        EXPECT_NE(host.answer(name), untouched) << name;
    MeshEditOp *op = host.modCommand()->editBegin(0, 0, 0, OPSEL_USER);
    ASSERT_NE(op, nullptr);
    op->done(op->state, EDERR_NONE, 0);
    ASSERT_EQ(host.modeler().edits().size(), 1u);
}

// Repeats of one name are kept as often and where they were asked, however many; clearing
// starts the record afresh.
TEST(SimSessions, EveryServiceRequestIsRecordedInOrderRepeatsAndAll) {
    sim::Host host;
    host.layout();
    const std::vector<std::string> asked = {LWINTERFACEINFO_GLOBAL, LWINTERFACEINFO_GLOBAL, LWITEMINFO_GLOBAL,
                                            LWINTERFACEINFO_GLOBAL, "No Such Service",      LWITEMINFO_GLOBAL,
                                            LWITEMINFO_GLOBAL};
    for (const std::string &name : asked)
        host.answer(name);
    EXPECT_EQ(host.requests(), asked);
    host.clearRequests();
    EXPECT_TRUE(host.requests().empty());
    host.answer(LWITEMINFO_GLOBAL);
    EXPECT_EQ(host.requests(), std::vector<std::string>{LWITEMINFO_GLOBAL});
}

TEST(SimSessions, AnEntryOfAServiceTheHostDoesNotModelAnswersZeroAndIsRecorded) {
    sim::Host host;
    auto table = static_cast<std::uintptr_t (**)()>(host.answer(LWFOGINFO_GLOBAL));
    ASSERT_NE(table, nullptr);
    // Called again once a misuse is on record, too: a caller may read what it answers.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(table[3](), 0u) << "call " << call;
    ASSERT_TRUE(sim::validator::first().has_value());
    EXPECT_NE(sim::validator::first()->find("never uses"), std::string::npos);
    sim::validator::reset();
}

int g_shutdowns = 0;
void *failedStartup() { return nullptr; }
void countShutdown(void *) { ++g_shutdowns; }

// A module whose start-up fails is unloaded without being shut down: nothing was started.
TEST(SimSessions, AModuleWhoseStartupFailsIsNotShutDown) {
    // Lazily: the module's platform calls come from a host program that exports them, which
    // this one does not; none is called here.
    void *handle = dlopen(SKELEGON_MODULE_PATH, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto *descriptor = static_cast<ModuleDescriptor *>(dlsym(handle, MODULE_DESCRIPTOR_SYMBOL));
    ASSERT_NE(descriptor, nullptr);
    const ModuleDescriptor saved = *descriptor;
    descriptor->startup = failedStartup;
    descriptor->shutdown = countShutdown;

    std::string error;
    auto module = sim::Module::load(SKELEGON_MODULE_PATH, error);
    *descriptor = saved;
    dlclose(handle);

    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(error, std::string(SKELEGON_MODULE_PATH) + ": module start-up failed");
    EXPECT_EQ(g_shutdowns, 0);
}

} // namespace
