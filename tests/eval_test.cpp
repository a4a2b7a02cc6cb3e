// Command evaluation and the status, progress and error lines, in both hosts.
#include <gtest/gtest.h>

#include "lwtool2/lwtool2.h"
#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/module.h"

namespace {

using Commands = std::vector<std::string>;

// A session whose module acquired its services, as after an activation.
struct Session {
    // The services land in module-wide state under lw::, not in the Session, so the Session built
    // last decides where later lw:: calls go. Only Modeler passes a modCommand; Layout passes
    // null. A failed EXPECT_TRUE here is recorded but does not stop the test.
    explicit Session(sim::App app) : host(app) {
        EXPECT_TRUE(lw::AcquireHostServices(app == sim::App::Layout, host.global(),
                                            app == sim::App::Modeler ? host.modCommand() : nullptr));
    }
    sim::Host host;
};

TEST(Messages, LayoutStatusProgressAndErrorLines) {
    Session s(sim::App::Layout);
    lw::status_msg("Converting %d", 3);
    lw::progress_msg(0.5f, "%s", "half");
    lw::progress_msg(1.0f, "done %d/%d", 4, 4);
    lw::error_msg("item not found ! (Arm)");
    // The source name and the line number are left out of the shown text: only "bad thing"
    // appears, between the same asterisks that error_msg gives.
    lw::report_error("lwtool2", 1, "bad %s", "thing");
    EXPECT_EQ(
        s.host.commands(),
        (Commands{"StatusMsg Converting 3", "StatusMsg {0.50}half", "StatusMsg {1.00}done 4/4",
                  "StatusMsg *** ERROR: item not found ! (Arm) ***", "StatusMsg *** ERROR: bad thing ***"}));
}

TEST(Messages, ModelerShowsNone) {
    Session s(sim::App::Modeler);
    lw::status_msg("Converting %d", 3);
    lw::progress_msg(0.5f, "%s", "half");
    lw::error_msg("polTag() !");
    lw::report_error("lwtool2", 1, "%s", "bad");
    EXPECT_TRUE(s.host.commands().empty());
}

TEST(Messages, OutsideTextIsAnArgumentNeverTheFormat) {
    Session s(sim::App::Layout);
    // The text holds conversions of its own. Were it formatted a second time, %s and %n would read
    // arguments that do not exist.
    lw::status_msg("%s", "100% %s %n");
    EXPECT_EQ(s.host.commands(), Commands{"StatusMsg 100% %s %n"});
}

TEST(Eval, LayoutAcceptedAndRefused) {
    Session s(sim::App::Layout);
    // The refusal goes by the command's final text, so the literal "SelectItem 0x10" and the one
    // evalf builds from 0x%x with 0x10u both meet it.
    s.host.refuseCommand("SelectItem 0x10");
    EXPECT_EQ(lw::eval("EnableIK"), lw::Evaluated::Taken);
    EXPECT_EQ(lw::eval("SelectItem 0x10"), lw::Evaluated::Refused);
    // In Layout a refusal does not show in evalf's result; only eval tells Refused from Taken. The
    // refused command still reaches the host, followed by an error line with the answer 0 in
    // brackets, hence the two pairs in the list below.
    EXPECT_TRUE(lw::evalf("SelectItem 0x%x", 0x10u));
    EXPECT_TRUE(lw::evalf("%s", "EnableIK")); // true whatever the host answered
    EXPECT_EQ(s.host.commands(),
              (Commands{"EnableIK", "SelectItem 0x10",
                        "StatusMsg *** ERROR: eval( \"SelectItem 0x10\" ) !(0) ***", "SelectItem 0x10",
                        "StatusMsg *** ERROR: eval( \"SelectItem 0x10\" ) !(0) ***", "EnableIK"}));
}

// A module lives in one application: each test below is one host's session.
void expectEmptyCommandRaises(sim::App app, const Commands &shown) {
    Session s(app);
    try {
        lw::eval("");
        ADD_FAILURE() << "no exception";
    } catch (const lw::ex::CEvalEx &e) {
        // There is no "!(code)" part as after a refusal, because the host was never asked: the
        // list checked below holds at most the error line, not an empty command.
        EXPECT_EQ(e.message, "eval( \"\" )");
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(s.host.commands(), shown);
}

TEST(Eval, EmptyCommandRaisesInLayout) {
    expectEmptyCommandRaises(sim::App::Layout, {"StatusMsg *** ERROR: eval( \"\" ) ***"});
}

TEST(Eval, EmptyCommandRaisesInModeler) { expectEmptyCommandRaises(sim::App::Modeler, {}); }

TEST(Eval, ModelerRefusalRaisesWithTheHostCode) {
    Session s(sim::App::Modeler);
    // An answer of 0 means the command was taken. Any other is a refusal, and its number ends up
    // in the message: 7 gives "!(7)".
    s.host.setModelerAnswer([](const std::string &c) { return c == "SEL_POLYGON" ? 7 : 0; });
    EXPECT_EQ(lw::eval("DESELECT"), lw::Evaluated::Taken);
    try {
        lw::evalf("%s", "SEL_POLYGON");
        ADD_FAILURE() << "no exception";
    } catch (const lw::ex::CBaseEx &e) { // CEvalEx is a CBaseEx
        EXPECT_EQ(e.message, "eval( \"SEL_POLYGON\" ) !(7)");
        EXPECT_NE(dynamic_cast<const lw::ex::CEvalEx *>(&e), nullptr);
    }
    // The refused command is listed because the host had to see it to refuse it; no error line
    // follows in Modeler.
    EXPECT_EQ(s.host.commands(), (Commands{"DESELECT", "SEL_POLYGON"}));
}

TEST(Eval, CommandWithAControlCharacterIsNeverSentInLayout) {
    Session s(sim::App::Layout);
    // The format itself is clean and the newline comes in with the argument, so the check has to
    // run on the finished command. The error line shows the newline as a question mark.
    EXPECT_TRUE(lw::evalf("AddNull %s", "Goal\nClearScene"));
    EXPECT_EQ(s.host.commands(),
              Commands{"StatusMsg *** ERROR: eval( \"AddNull Goal?ClearScene\" ) ! (control character) ***"});
}

TEST(Eval, CommandWithAControlCharacterIsNeverSentInModeler) {
    Session s(sim::App::Modeler);
    // The same check raises in Modeler, where Layout shows an error line and carries on.
    EXPECT_THROW(lw::eval("SEL\x01"), lw::ex::CEvalEx);
    EXPECT_TRUE(s.host.commands().empty());
}

TEST(Eval, ErrorLinesCarryNoControlCharacters) {
    Session s(sim::App::Layout);
    // Each control character is replaced by itself: \r\n gives two question marks, not one.
    lw::error_msg("item not found ! (Arm\r\nQuit)");
    EXPECT_EQ(s.host.commands(), Commands{"StatusMsg *** ERROR: item not found ! (Arm??Quit) ***"});
}

TEST(InterfaceInfo, RereadEachTimeAndMissingRaises) {
    Session s(sim::App::Layout);
    // Drops the lookups made while the Session acquired its services, so that the list below holds
    // just the one made by interface_info.
    s.host.clearRequests();
    EXPECT_NE(lw::interface_info(), nullptr);
    EXPECT_EQ(s.host.requests(), std::vector<std::string>{"LW Interface Info 8"});
    // The lookup succeeded a moment ago, so a pointer kept from that call would hide the loss.
    s.host.setMissing("LW Interface Info 8");
    try {
        lw::interface_info();
        ADD_FAILURE() << "no exception";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, "g_global( LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT )");
    }
    EXPECT_EQ(s.host.commands(),
              Commands{"StatusMsg *** ERROR: g_global( LWINTERFACEINFO_GLOBAL, GFUSE_TRANSIENT ) ***"});
}

TEST(Acquisition, LaterSlotsKeepTheirOldValues) {
    sim::Host host(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));
    void *before = lw::slot::lightInfo;
    ASSERT_NE(before, nullptr);
    host.setMissing("Channel Info 3");
    EXPECT_FALSE(lw::AcquireHostServices(true, host.global(), nullptr));
    // The failed lookup is stored as null, yet lightInfo still has its earlier pointer. After a
    // false result, a slot that is not null does not show that this acquisition filled it.
    EXPECT_EQ(lw::slot::channelInfo, nullptr);
    EXPECT_EQ(lw::slot::lightInfo, before);
}

TEST(Acquisition, NullAccessorFails) {
    EXPECT_FALSE(lw::AcquireHostServices(true, nullptr, nullptr));
    // The accessor is stored even though the call fails, so none from an earlier acquisition
    // remains.
    EXPECT_EQ(lw::g_global, nullptr);
}

TEST(Acquisition, ReportErrorKeepsItsSourceAndLine) {
    Session s(sim::App::Layout);
    lw::report_error("ST_CSkgConvPanel", 314, "item not found ! (%s)", "Arm");
    EXPECT_EQ(lw::last_error_report().source, "ST_CSkgConvPanel");
    EXPECT_EQ(lw::last_error_report().line, 314);
    EXPECT_EQ(lw::last_error_report().message, "item not found ! (Arm)");
    EXPECT_EQ(s.host.commands(), Commands{"StatusMsg *** ERROR: item not found ! (Arm) ***"});
}

// One module, two applications: the module is told which one at each activation, and nothing
// of the other application's acquisition is used.
TEST(Acquisition, LayoutAfterModelerSendsCommandsToLayout) {
    Session modeler(sim::App::Modeler);
    EXPECT_EQ(lw::current_app(), lw::App::Modeler);
    Session layout(sim::App::Layout);
    EXPECT_EQ(lw::current_app(), lw::App::Layout);
    // Slots filled for Modeler must be null again here, or a command could still take the Modeler
    // route.
    EXPECT_EQ(lw::slot::editBegin, nullptr);
    EXPECT_EQ(lw::slot::evaluate, nullptr);
    EXPECT_EQ(lw::slot::stateQuery, nullptr);
    EXPECT_EQ(lw::eval("AddNull X"), lw::Evaluated::Taken);
    lw::status_msg("Converting %d", 1);
    // Both hosts are alive at once, so a command sent to the wrong one would show up in its list.
    EXPECT_TRUE(modeler.host.commands().empty());
    EXPECT_EQ(layout.host.commands(), (Commands{"AddNull X", "StatusMsg Converting 1"}));
}

TEST(Acquisition, ModelerAfterLayoutSendsCommandsToModeler) {
    Session layout(sim::App::Layout);
    Session modeler(sim::App::Modeler);
    EXPECT_EQ(lw::current_app(), lw::App::Modeler);
    EXPECT_EQ(lw::command_interface(), nullptr);
    EXPECT_EQ(lw::slot::itemInfo, nullptr);
    EXPECT_EQ(lw::eval("DESELECT"), lw::Evaluated::Taken);
    lw::status_msg("Converting %d", 1);
    lw::error_msg("polTag() !");
    EXPECT_TRUE(layout.host.commands().empty());
    // The status and error texts reach neither host: Modeler has no line for them, and Layout is
    // no longer the current application.
    EXPECT_EQ(modeler.host.commands(), Commands{"DESELECT"});
}

TEST(Acquisition, TypedAccessOfAServiceTheApplicationLacksRaises) {
    Session layout(sim::App::Layout);
    // Works while Layout is current; the same call raises once the Modeler session has taken over,
    // instead of handing back a null pointer.
    EXPECT_NO_THROW(lw::itemInfo());
    Session modeler(sim::App::Modeler);
    EXPECT_NO_THROW(lw::stateQuery());
    try {
        lw::itemInfo();
        ADD_FAILURE() << "no exception";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, "g_global( \"LW Item Info 9\" ) !");
    }
}

} // namespace
