// Activation of the five servers: the interface-version and host-version gate, the service
// acquisition, the full host context, and what a tool's failed run shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "lwtool2/lwtool2.h"
#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/module.h"
#include "sim/panels.h"

namespace {

// Runs the plugin module inside a simulated host and checks what an activation asks for, what it
// returns and what it leaves in the shared host context. A Server row gives the name, application
// and interface version, and the parameterised tests run once per row. acquisition() gives the
// expected service order, which those tests compare with the host's request log behind the leading
// "Product Info". Later tests follow lw::host_context(), which outlives a sim::Host, so the order
// of activations under one module matters there. A host has to be set up, for example with a
// missing service, before activate is called.
struct Server {
    const char *name;
    sim::App app;
    int version;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Server. Without it a failing parameterised test would print the parameter as raw bytes
// instead of the server's name.
void PrintTo(const Server &server, std::ostream *os) { *os << server.name; }

// The order is that of the module's server table, which DescriptorAndServerTable spells out again.
// A server added there needs a row here to be covered by the parameterised tests. The last value
// is the interface version an activation accepts: 4 for the Modeler servers and 7 for the Layout
// one.
const Server kServers[] = {
    {"VX:SkelegonSelector", sim::App::Modeler, 4}, {"VX:SkelegonRenamer", sim::App::Modeler, 4},
    {"VX:SkelegonProperty", sim::App::Modeler, 4}, {"VX:SkelegonOptimize", sim::App::Layout, 7},
    {"VX:SkelegonMirror", sim::App::Modeler, 4},
};

// The services an acquisition requests, in order.
std::vector<std::string> acquisition(sim::App app) {
    // The application's own list comes first and the shared list follows, so Modeler expects 2 +
    // 25 = 27 names and Layout 9 + 25 = 34. "Instance Update" stands twice in the shared list
    // because it is requested twice; dropping the second entry would break the order check.
    const std::vector<std::string> modelerOnly = {"LWM: Dynamic Monitor 2", "LWM: State Query 5"};
    const std::vector<std::string> layoutOnly = {
        "LW Bone Info 7",    "LW Fog Info",      "LW Camera Info 10", "LW Interface Info 8", "LW Item Info 9",
        "LW Object Info 14", "LW Scene Info 12", "LW Time Info",      "LW Command Interface"};
    const std::vector<std::string> both = {
        "Animation Envelopes 4", "Channel Info 3",    "Color Picker",         "ContextMenuServices 2",
        "Directory Info 2",      "File Request",      "File Request 3",       "Image Utility 6",
        "LW Image List 9",       "Info Messages 4",   "Instance Update",      "Locale Info",
        "LWPanelServices 3",     "RasterServices 4",  "Scene Objects 9",      "LWShelfFuncs 2",
        "Surface Functions 6",   "LWXPanel 3",        "LSUniversalRequester", "LW Communication Ring",
        "NodeInputFuncs 5",      "NodeOutputFuncs 4", "NodeFuncs 3",          "Instance Update",
        "LW Light Info 6"};
    std::vector<std::string> names = app == sim::App::Modeler ? modelerOnly : layoutOnly;
    names.insert(names.end(), both.begin(), both.end());
    return names;
}

int count(const std::vector<std::string> &list, const std::string &name) {
    return static_cast<int>(std::count(list.begin(), list.end(), name));
}

class Activation : public ::testing::TestWithParam<Server> {};

TEST_P(Activation, WrongInterfaceVersionRequestsNothing) {
    sim::Module module(&_mod_descrip);
    // For a Modeler server the loop tries 3, 5 and 0, for the Layout one 6, 8 and 0. The interface
    // version is checked before the host is asked for anything, so even "Product Info" must be
    // absent from the log.
    for (int version : {GetParam().version - 1, GetParam().version + 1, 0}) {
        sim::Host host(GetParam().app);
        EXPECT_EQ(module.activate(host, GetParam().name, version), AFUNC_BADVERSION) << version;
        EXPECT_TRUE(host.requests().empty()) << version;
        EXPECT_TRUE(host.commands().empty()) << version;
    }
}

TEST_P(Activation, HostVersionGateReadsProductInfoOnly) {
    sim::Module module(&_mod_descrip);
    // Bits 20 to 23 decide: 0x00E00000 holds 14 there and is refused, 0x00F00000 holds 15 and
    // passes. 0xFF0FFFFF holds 0 there however large the whole word is, so comparing the full
    // value instead of these four bits would accept it. 0xFFFFFFFF shows that the bits around a
    // major of 15 do not matter.
    struct {
        std::uint32_t productInfo;
        int result;
    } cases[] = {
        {0x00E00000u, AFUNC_BADVERSION},                                  // major 14
        {0x00EF0FFFu, AFUNC_BADVERSION},                                  // major 14, every other bit set
        {0x00000000u, AFUNC_BADVERSION}, {0xFF0FFFFFu, AFUNC_BADVERSION}, // major 0, every other bit set
        {0x00F00000u, AFUNC_OK},                                          // major 15
        {0xFFFFFFFFu, AFUNC_OK},                                          // major 15, every other bit set
    };
    for (const auto &c : cases) {
        sim::Host host(GetParam().app);
        host.setProductInfo(c.productInfo);
        EXPECT_EQ(module.activate(host, GetParam().name), c.result) << std::hex << c.productInfo;
        // A refused host is asked for "Product Info" and nothing more. An accepted one goes on to
        // the acquisition, so its longer log is left to the order tests.
        if (c.result == AFUNC_BADVERSION) {
            EXPECT_EQ(host.requests(), std::vector<std::string>{"Product Info"});
        }
    }
}

TEST_P(Activation, EachMissingServiceFailsTheAcquisition) {
    sim::Module module(&_mod_descrip);
    const std::vector<std::string> services = acquisition(GetParam().app);
    // A name that occurs twice is tried twice with the same expectation, since std::find stops at
    // its first place. For "Instance Update" in Modeler that is the 13th service, so the expected
    // log holds 14 names together with "Product Info".
    for (const std::string &missing : services) {
        sim::Host host(GetParam().app);
        host.setMissing(missing);
        EXPECT_EQ(module.activate(host, GetParam().name), AFUNC_BADGLOBAL) << missing;
        // The acquisition asks in order up to the missing service, and stops there.
        std::vector<std::string> expected = {"Product Info"};
        // The + 1 keeps the missing service itself in the range, because the request for it is
        // logged even though it gets no answer.
        expected.insert(expected.end(), services.begin(),
                        std::find(services.begin(), services.end(), missing) + 1);
        const auto &asked = host.requests();
        // This has to be an ASSERT: the next check builds a vector up to asked.begin() +
        // expected.size(), which would run past the end of a shorter log.
        ASSERT_GE(asked.size(), expected.size()) << missing;
        EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + expected.size()), expected)
            << missing;
        // Only the selector fills the full host context before it gives up.
        if (std::string(GetParam().name) != "VX:SkelegonSelector") {
            EXPECT_EQ(asked.size(), expected.size()) << missing;
        }
    }
}

// Compares the start of the log and not the whole of it, since the selector and the renamer go on
// to fill the full host context and ask for further names after the acquisition.
TEST_P(Activation, RequestsServicesInOrder) {
    sim::Module module(&_mod_descrip);
    sim::Host host(GetParam().app);
    ASSERT_EQ(module.activate(host, GetParam().name), AFUNC_OK);
    std::vector<std::string> expected = {"Product Info"};
    const auto services = acquisition(GetParam().app);
    expected.insert(expected.end(), services.begin(), services.end());
    const auto &asked = host.requests();
    ASSERT_GE(asked.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, Activation, ::testing::ValuesIn(kServers), [](const auto &info) {
    // Skips the three characters of "VX:", because GoogleTest accepts only letters, digits and
    // underscores in a parameter name. "VX:SkelegonMirror" becomes SkelegonMirror. A server
    // without this prefix would lose the first three characters of its real name.
    std::string name = info.param.name + 3;
    return name;
});

TEST(ActivationModeler, MissingCommandContextEntryGivesBadGlobal) {
    sim::Module module(&_mod_descrip);
    // One entry is cleared per pass, on a new host, so editBegin, evaluate and data are each shown
    // to be required by themselves. The change goes through the pointer the host gives to its
    // command structure, and the saved copy puts the entries back after the activation.
    for (int entry = 0; entry < 3; ++entry) {
        sim::Host host(sim::App::Modeler);
        LWModCommand *command = host.modCommand();
        LWModCommand saved = *command;
        if (entry == 0)
            command->editBegin = nullptr;
        if (entry == 1)
            command->evaluate = nullptr;
        if (entry == 2)
            command->data = nullptr;
        EXPECT_EQ(module.activate(host, "VX:SkelegonRenamer"), AFUNC_BADGLOBAL) << entry;
        *command = saved;
    }
}

// The panel functions come from the host, but their globalFun member is filled in by the plugin.
// The test fetches the structure after the activation and compares the member with the host's own
// accessor.
TEST(ActivationModeler, PanelServicesLearnTheAccessor) {
    sim::Module module(&_mod_descrip);
    sim::Host host(sim::App::Modeler);
    ASSERT_EQ(module.activate(host, "VX:SkelegonProperty"), AFUNC_OK);
    auto *panels = static_cast<LWPanelFuncs *>(host.answer("LWPanelServices 3"));
    EXPECT_EQ(panels->globalFun, host.global());
}

// Services only the full host context asks for show when, and how often, it was filled.
int contextRequests(const sim::Host &host) { return count(host.requests(), "Texture Functions 6"); }

TEST(HostContext, FilledOnceByTheFirstSelectorOrRenamerActivation) {
    // The module lives across the three blocks while each activation gets a new host. The context
    // filled in the second block is therefore what the third one finds, and nothing is requested
    // again although the host is another one.
    sim::Module module(&_mod_descrip);
    {
        sim::Host host(sim::App::Modeler);
        module.activate(host, "VX:SkelegonProperty");
        EXPECT_EQ(contextRequests(host), 0);
        // Relies on the context being empty under a new sim::Module, since an earlier test in the
        // same process may have filled it. The property server leaves it alone.
        EXPECT_FALSE(lw::host_context().initialised);
    }
    {
        sim::Host host(sim::App::Modeler);
        module.activate(host, "VX:SkelegonSelector");
        EXPECT_EQ(contextRequests(host), 1);
        EXPECT_TRUE(lw::host_context().initialised);
        // The context keeps the data pointer of the host that filled it. The command interface
        // belongs to Layout, so under Modeler it stays null while the state query is set.
        EXPECT_EQ(lw::host_context().data, host.modCommand()->data);
        EXPECT_NE(lw::host_context().stateQuery, nullptr);
        EXPECT_EQ(lw::host_context().commandInterface, nullptr);
        EXPECT_NE(lw::host_context().service("Info Messages 4"), nullptr);
    }
    for (const char *server : {"VX:SkelegonSelector", "VX:SkelegonRenamer"}) {
        sim::Host host(sim::App::Modeler);
        module.activate(host, server);
        EXPECT_EQ(contextRequests(host), 0) << server;
    }
}

TEST(HostContext, SelectorFillsItEvenWhenAServiceIsMissing) {
    sim::Module module(&_mod_descrip);
    sim::Host host(sim::App::Modeler);
    // The selector fills the context before it reports the failure, whereas the renamer in the
    // next test does not get that far. The same missing service gives AFUNC_BADGLOBAL for both,
    // but the context is left filled after the selector alone.
    host.setMissing("Info Messages 4");
    EXPECT_EQ(module.activate(host, "VX:SkelegonSelector"), AFUNC_BADGLOBAL);
    EXPECT_TRUE(lw::host_context().initialised);
}

TEST(HostContext, RenamerDoesNotFillItWhenAServiceIsMissing) {
    sim::Module module(&_mod_descrip);
    sim::Host host(sim::App::Modeler);
    host.setMissing("Info Messages 4");
    EXPECT_EQ(module.activate(host, "VX:SkelegonRenamer"), AFUNC_BADGLOBAL);
    EXPECT_FALSE(lw::host_context().initialised);
}

TEST(HostContext, RequestsItsServicesInOrder) {
    sim::Module module(&_mod_descrip);
    sim::Host host(sim::App::Modeler);
    module.activate(host, "VX:SkelegonRenamer");
    const auto &asked = host.requests();
    // The first three names of the context's list also occur in the acquisition, so a search for
    // "LWM: State Query 5" would stop too early. "Texture Functions 6" is the first name that does
    // not, which makes it the mark to search for.
    auto first = std::find(asked.begin(), asked.end(), "Texture Functions 6");
    ASSERT_NE(first, asked.end());
    // The context asks for the Modeler state services, then its list from the start.
    const std::vector<std::string> expected = {"LWM: State Query 5",
                                               "LWM: Dynamic Monitor 2",
                                               "Surface Functions 6",
                                               "Texture Functions 6",
                                               "LWVParmFuncs 4",
                                               "Animation Envelopes 4",
                                               "LW Item Info 9",
                                               "LW Object Info 14",
                                               "Scene Objects 9",
                                               "LW Scene Info 12",
                                               "NodeInputFuncs 5",
                                               "NodeOutputFuncs 4",
                                               "NodeFuncs 3",
                                               "NodeEditorFuncs 7",
                                               "Instance Update",
                                               "LW Light Info 6",
                                               "File Type Pattern",
                                               "Directory Info 2",
                                               "LWXPanel 3",
                                               "LWPanelServices 3",
                                               "Image Utility 6",
                                               "LW Image List 9",
                                               "LW Communication Ring",
                                               "File Request 3",
                                               "LW Interface Info 8",
                                               "LW Camera Info 10",
                                               "LW Viewport Info 9",
                                               "Channel Info 3",
                                               "LW Time Info",
                                               "Info Messages 4",
                                               "RasterServices 4",
                                               "ContextMenuServices 2",
                                               "LWColorSpace",
                                               "AOV Functions",
                                               "LW Backdrop Info 3",
                                               "LW Bone Info 7",
                                               "Buffer List Global 2",
                                               "BSDF Functions 2",
                                               "LW Camera Evaluation Funcs 4",
                                               "LW Compositing Info",
                                               "Dopetrack Proxy 2",
                                               "Fiber Info 2",
                                               "LW Fog Info",
                                               "ItemInstancerFuncs 2",
                                               "ItemInstanceInfo",
                                               "LWM: Dynamic Monitor",
                                               "LW List Info",
                                               "Particle Services 3",
                                               "LW Timer",
                                               "LW Base Funcs 2",
                                               "Color Picker",
                                               "File IO 5",
                                               "Mesh Functions 2",
                                               "LWShelfFuncs 2",
                                               "SurfaceEditor Functions 2",
                                               "Texture Editor 3"};
    // The mark is the fourth name of the list, so the list starts three places before it. Stepping
    // back stays inside the log, because "Product Info" and the acquisition come earlier. If names
    // are added ahead of the mark, this 3 has to change with them.
    const auto start = first - 3;
    ASSERT_GE(asked.end() - start, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + expected.size()), expected);
}

// The bone builder's activation opens its panel and sends nothing.
TEST(RunFailure, LayoutShowsNoErrorLineWhenThePanelOpens) {
    sim::Module module(&_mod_descrip);
    sim::Host host(sim::App::Layout);
    EXPECT_EQ(module.activate(host, "VX:SkelegonOptimize"), AFUNC_OK);
    EXPECT_TRUE(host.commands().empty());
    // The open panel shows that the tool really ran. AFUNC_OK with an empty command log would look
    // the same for an activation that did nothing.
    EXPECT_EQ(host.panels().openPanels().size(), 1u);
}

TEST(RunFailure, ModelerShowsNothing) {
    sim::Module module(&_mod_descrip);
    for (const char *server :
         {"VX:SkelegonSelector", "VX:SkelegonRenamer", "VX:SkelegonProperty", "VX:SkelegonMirror"}) {
        sim::Host host(sim::App::Modeler);
        EXPECT_EQ(module.activate(host, server), AFUNC_OK) << server;
        EXPECT_TRUE(host.commands().empty()) << server;
    }
}

TEST(Locale, LowSixteenBitsChooseJapanese) {
    // Only the low sixteen bits count, so 0x10411 and 0xFFFF0411 reduce to 0x0411 and match.
    // 0x4110 holds the same digits one place up and must not match.
    struct {
        std::uint32_t locale;
        bool japanese;
    } cases[] = {{0x0411, true},  {0x10411, true}, {0xFFFF0411u, true},
                 {0x0409, false}, {0x0412, false}, {0x4110, false}};
    for (const auto &c : cases) {
        sim::Host host;
        host.setLocale(c.locale);
        EXPECT_EQ(lw::japanese_locale(host.global()), c.japanese) << std::hex << c.locale;
    }
}

TEST(Module, DescriptorAndServerTable) {
    EXPECT_EQ(_mod_descrip.sysSync, 0x04121994u);
    EXPECT_EQ(_mod_descrip.sysVersion, 3u);
    EXPECT_EQ(_mod_descrip.sysMachine, 0x300u);
    // The result of startup is compared as a plain value. The 4 is a marker and not an address
    // that may be read.
    EXPECT_EQ(_mod_descrip.startup(), reinterpret_cast<void *>(4));
    sim::Module module(&_mod_descrip);
    std::vector<std::string> listed;
    for (const ServerRecord *r : module.servers()) {
        listed.push_back(std::string(r->className) + " " + r->name);
        EXPECT_EQ(r->tagInfo, nullptr);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "CommandSequence VX:SkelegonSelector", "CommandSequence VX:SkelegonRenamer",
                          "CommandSequence VX:SkelegonProperty", "LayoutGeneric VX:SkelegonOptimize",
                          "CommandSequence VX:SkelegonMirror"}));
    // With five servers, index 5 is the closing record. Its null members mark the end for code
    // that walks the table, so a new server has to go in before it and this index then moves up by
    // one.
    const ServerRecord &end = _mod_descrip.serverDefs[5];
    EXPECT_EQ(end.className, nullptr);
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.activate, nullptr);
}

} // namespace
