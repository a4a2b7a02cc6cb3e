// The modeler script engine of skelhost on a test module whose commands open small panels
// through the host's tables: actions, the events they show, and the errors that stop a script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/lwhost.h"
#include "sim/files.h"
#include "sim/host.h"
#include "sim/lwo_file.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/panels.h"
#include "tests/support/files.h"
#include "tests/support/temp_file.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/modeler_script.h"

namespace {

// The null entry ends the list, since the chooser is given no count. The second entry is the one
// the script action tab "Bone Property" looks for.
const char *kPages[] = {"Group", "Bone Property", nullptr};

// The test module: "Test:Panel" opens a panel whose name field renames the first skelegon and
// whose Reset asks first; "Test:Other" opens a second panel that Reset redraws.
struct TestTool {
    // Taken from the local argument of openPanel. rename starts its edits through it, so it has to
    // be set before a control of the panel can send an event.
    LWModCommand *command = nullptr;
    LWPanelFuncs *pf = nullptr;
    LWMessageFuncs *mf = nullptr;
    // other stays null until Test:Other has run, and reset uses that to decide whether there is a
    // second panel to redraw.
    LWPanelID panel = nullptr, other = nullptr;
};
// Global because the control callbacks are plain functions whose user pointer goes unused here.
// Each Session clears it, so only one Session can use the tool at a time.
TestTool g_tool;

// Creates a control, places it at x, y and installs its event handler. desc comes by value, so the
// caller can reuse one descriptor for the next control while this one gets a pointer to its own
// copy.
LWControl *addControl(LWPanelID panel, const char *type, LWPanControlDesc desc, const char *label, int x,
                      int y, LWCtlEventFunc event) {
    LWControl *c = g_tool.pf->addControl(panel, type, &desc, label);
    LWValue v{};
    v.intv.value = x;
    c->set(c, CTL_X, &v);
    v.intv.value = y;
    c->set(c, CTL_Y, &v);
    // LWValue is a union: the pointer form shares its storage with the integer used for the
    // position, so its type has to be set again before the value is passed on.
    v.ptr.type = LWT_POINTER;
    v.ptr.ptr = reinterpret_cast<void *>(event);
    c->set(c, CTL_USEREVENT, &v);
    return c;
}

// Turns each event of the name field into one complete mesh edit that sets the BONE tag of polygon
// 0, whatever is selected. With the Session object, entering "Hip Bone" changes "Hips" to "Hip
// Bone", and as each call is an edit of its own, one undo takes back one entry.
void rename(LWControl *control, void *) {
    char text[64] = "";
    LWValue v{};
    // The buffer size goes along with the pointer, so the control knows how much room it has for
    // the text.
    v.str = {LWT_STRING, text, sizeof text};
    control->get(control, CTL_VALUE, &v);
    MeshEditOp *op = g_tool.command->editBegin(0, 0, 0, 0);
    op->polTag(op->state, sim::Modeler::polygonId(0), LWID_('B', 'O', 'N', 'E'), text);
    // Ends the edit without an error, which is what lets the tag change take effect. An edit left
    // open would also stand in the way of the next one.
    op->done(op->state, EDERR_NONE, 0);
}

// Asks before it reports, so a script can see both outcomes: with ok waiting the question is
// followed by "Reset done", and with no answer waiting the question counts as cancelled and no
// info appears. The tag itself is not touched.
void reset(LWControl *, void *) {
    if (g_tool.mf->okCancel("", "Reset selected skelegon's tag ?", nullptr))
        g_tool.mf->info("Reset done", nullptr);
    // Runs whatever the answer was. The redraw of a panel other than the one acted on is what
    // gives the "refreshed" line when Test:Other was opened earlier.
    if (g_tool.other)
        g_tool.pf->draw(g_tool.other, DR_REFRESH);
}

// Handler for controls whose events have no effect in these tests. addControl installs a handler
// on every control, so these need one too.
void nothing(LWControl *, void *) {}

// Activation function of Test:Panel. It fills g_tool before the first control is made, because
// addControl works through g_tool.pf and the callbacks later rely on the other tables. A panel
// that cannot be opened is reported as AFUNC_BADGLOBAL.
int openPanel(int, GlobalFunc *global, void *local, void *) {
    g_tool.command = static_cast<LWModCommand *>(local);
    g_tool.pf = static_cast<LWPanelFuncs *>(global(LWPANELFUNCS_GLOBAL, GFUSE_TRANSIENT));
    g_tool.mf = static_cast<LWMessageFuncs *>(global(LWMESSAGEFUNCS_GLOBAL, GFUSE_TRANSIENT));
    g_tool.panel = g_tool.pf->create("Test Panel(1.20) ");
    LWPanControlDesc d{};
    // The descriptor is a union as well, so each assignment replaces the previous kind. It must
    // match the control type named in the next call; the three buttons share the area form.
    d.choice = {LWT_CHOICE, kPages, 0, 0};
    addControl(g_tool.panel, "TabChoiceControl", d, "", 10, 40, nothing);
    d.string = {LWT_STRING, 20};
    addControl(g_tool.panel, "EditControl", d, "Skelegon", 10, 10, rename);
    d.area = {LWT_AREA, 60, 0};
    addControl(g_tool.panel, "ButtonControl", d, "Reset", 10, 70, reset);
    // This button and the next carry the same label on purpose: "press Min" must fail as
    // ambiguous, with the message that it names 2 shown controls.
    addControl(g_tool.panel, "ButtonControl", d, "Min", 80, 70, nothing);
    addControl(g_tool.panel, "ButtonControl", d, "Min", 150, 70, nothing);
    return g_tool.pf->open(g_tool.panel, PANF_NOBUTT) ? AFUNC_OK : AFUNC_BADGLOBAL;
}

// Keeps only the panel handle in g_tool. The function table stays local, since reset belongs to
// Test Panel and so runs only after openPanel has stored g_tool.pf.
int openOther(int, GlobalFunc *global, void *, void *) {
    auto *pf = static_cast<LWPanelFuncs *>(global(LWPANELFUNCS_GLOBAL, GFUSE_TRANSIENT));
    g_tool.other = pf->create("Other(1.20) ");
    pf->open(g_tool.other, PANF_NOBUTT);
    return AFUNC_OK;
}

// The record of null pointers ends the list. The order of the two commands is also the order in
// which the error for an unknown command lists them.
ServerRecord g_servers[] = {
    {"CommandSequence", "Test:Panel", openPanel, nullptr},
    {"CommandSequence", "Test:Other", openOther, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};
ModuleDescriptor g_descriptor = {0, 0, 0, nullptr, nullptr, g_servers};

struct Session {
    // Members are initialised in the order they are declared, and script is built from host,
    // modeler, module and saveTo, so it has to stay the last one.
    sim::Host host{sim::App::Modeler};
    sim::Modeler &modeler = host.modeler();
    sim::Module module{&g_descriptor};
    support::TempFile saved{""}; // a path of this run only; removed below, written by saves
    std::string saveTo = saved.path();
    skelhost::ModelerScript script{host, modeler, &module, saveTo};

    Session() {
        // lines() reads the kept events. Tests about runs without kept events switch this off
        // again themselves.
        script.keepEvents(true);
        // Drops the handles of an earlier Session, whose host is gone. A leftover other would make
        // reset redraw a panel that no longer exists.
        g_tool = TestTool{};
        // Several tests take a missing file at this path as proof that nothing was saved, so it
        // must not exist when the script starts.
        std::remove(saveTo.c_str());
        sim::Object object;
        object.addLayer(0, "Body");
        // Both skelegons are on layer 1 while layer 0 stays empty. Hips becomes polygon 0 and
        // Spine polygon 1, the numbers the expected lines and tag checks use.
        object.addLayer(1, "Skeleton");
        object.addSkelegon(1, {0, 0, 0}, {0, 1, 0}, "Hips");
        object.addSkelegon(1, {0, 1, 0}, {0, 2, 0}, "Spine");
        modeler.add(object);
    }

    // Gives the printed form of all kept events as one flat list, because a single event can print
    // more than one line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto &event : script.events())
            for (const std::string &line : skelhost::ModelerScript::lines(event))
                out.push_back(line);
        return out;
    }
};

TEST(ModelerScript, DrivesAPanelAndShowsWhatTheUserSees) {
    Session s;
    // One answer is queued and Reset is pressed twice. The first question takes the ok and leads
    // to the info; the second finds no answer waiting and is cancelled. The layers, select and tab
    // actions leave no line of their own.
    ASSERT_TRUE(s.script.run("layers 1\n"
                             "select Hips\n"
                             "run Test:Panel   # opens the panel\n"
                             "set Skelegon \"Hip Bone\"\n"
                             "answer ok\n"
                             "press Reset\n"
                             "press Reset\n"
                             "tab \"Bone Property\"\n"
                             "close\n"))
        << s.script.error();
    EXPECT_EQ(s.lines(), (std::vector<std::string>{
                             "open \"Test Panel(1.20) \"",
                             "edit polygon 0 \"Hip Bone\" BONE \"Hips\" -> \"Hip Bone\"",
                             "question \"Reset selected skelegon's tag ?\" -> ok",
                             "info \"Reset done\"",
                             "question \"Reset selected skelegon's tag ?\" -> cancel (no answer was waiting)",
                             "close \"Test Panel(1.20) \"",
                         }));
    EXPECT_EQ(s.modeler.foreground(), (std::set<int>{1}));
    EXPECT_TRUE(s.modeler.current()->polygons[0].flags & sim::kSelected);
    EXPECT_FALSE(s.modeler.current()->polygons[1].flags & sim::kSelected);
    // Index 1 because the panel's open event comes first; layers and select made none before it.
    const auto &edit = s.script.events()[1];
    EXPECT_EQ(edit["kind"], "edit");
    EXPECT_EQ(
        edit["changes"][0],
        (nlohmann::json{
            {"type", "BONE"}, {"polygon", 0}, {"name", "Hip Bone"}, {"old", "Hips"}, {"new", "Hip Bone"}}));
}

TEST(ModelerScript, UndoAndRedoTakeBackWholeEditsAndTellThem) {
    Session s;
    // The tag of polygon 0 goes Hips, A, B with the two edits, back to A and Hips with two undos,
    // to A with the redo and to Hips with the last undo. The select before that last undo is no
    // step in the history, so the undo reaches the edit behind it.
    ASSERT_TRUE(s.script.run("layers 1\n"
                             "run Test:Panel\n"
                             "set Skelegon A\n"
                             "set Skelegon B\n"
                             "undo\n"
                             "undo\n"
                             "redo\n"
                             "select Spine\n"
                             "undo\n"))
        << s.script.error();
    EXPECT_EQ(s.lines(), (std::vector<std::string>{
                             "open \"Test Panel(1.20) \"",
                             "edit polygon 0 \"A\" BONE \"Hips\" -> \"A\"",
                             "edit polygon 0 \"B\" BONE \"A\" -> \"B\"",
                             "undo",
                             "edit polygon 0 \"A\" BONE \"B\" -> \"A\"",
                             "undo",
                             "edit polygon 0 \"Hips\" BONE \"A\" -> \"Hips\"",
                             "redo",
                             "edit polygon 0 \"A\" BONE \"Hips\" -> \"A\"",
                             "undo",
                             "edit polygon 0 \"Hips\" BONE \"A\" -> \"Hips\"",
                         }));
    // The selection made since stands.
    EXPECT_TRUE(s.modeler.current()->polygons[1].flags & sim::kSelected);
    EXPECT_EQ(*s.modeler.current()->tag(0, sim::kBone), "Hips");
    // The last undo already took back the oldest edit, so the history is empty and the action has
    // to fail rather than do nothing.
    EXPECT_FALSE(s.script.run("undo\n"));
    EXPECT_NE(s.script.error().find("there is no edit to undo"), std::string::npos) << s.script.error();
    // A new edit: what was undone can no longer be redone.
    ASSERT_TRUE(s.script.run("set Skelegon C\n")) << s.script.error();
    EXPECT_FALSE(s.script.run("redo\n"));
    EXPECT_NE(s.script.error().find("there is no edit to redo"), std::string::npos) << s.script.error();
    EXPECT_EQ(*s.modeler.current()->tag(0, sim::kBone), "C");
}

// Events reach onEvent as they happen; a script keeps none unless asked, and still knows its saves.
TEST(ModelerScript, EventsAreKeptOnlyWhenAsked) {
    Session s;
    // Session switched keeping on, so it is switched off here before the script runs.
    s.script.keepEvents(false);
    std::vector<std::string> seen;
    s.script.onEvent = [&](const nlohmann::json &event) {
        for (const std::string &line : skelhost::ModelerScript::lines(event))
            seen.push_back(line);
    };
    ASSERT_TRUE(
        s.script.run("layers 1\nselect Hips\nrun Test:Panel\nset Skelegon \"Hip Bone\"\nclose\nsave\n"))
        << s.script.error();
    // The three are the open, edit and close lines; layers and select send no event, and the save
    // is still queued.
    EXPECT_EQ(seen.size(), 3u); // the save is told when it has landed
    std::string error;
    ASSERT_TRUE(s.script.commit(error)) << error;
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "open \"Test Panel(1.20) \"",
                        "edit polygon 0 \"Hip Bone\" BONE \"Hips\" -> \"Hip Bone\"",
                        "close \"Test Panel(1.20) \"",
                        "save " + skelhost::quoted(s.saveTo),
                    }));
    EXPECT_TRUE(s.script.events().empty());
    EXPECT_TRUE(s.script.savedTo(s.saveTo));
    EXPECT_FALSE(s.script.savedTo(s.saveTo + "x"));
}

// onLine gets the printed lines as they happen, edits' too when no JSON event is made; an
// error is the caller's to report.
TEST(ModelerScript, LinesComeAsTheyHappenWithOrWithoutTheEvents) {
    const std::vector<std::string> expected = {
        "open \"Test Panel(1.20) \"",
        "edit polygon 0 \"Hip Bone\" BONE \"Hips\" -> \"Hip Bone\"",
        "question \"Reset selected skelegon's tag ?\" -> cancel (no answer was waiting)",
        "close \"Test Panel(1.20) \"",
    };
    // Both settings must give the same lines. Without kept events the edit line still has to come
    // out, and with them it must not come out twice.
    for (const bool keep : {false, true}) {
        Session s;
        s.script.keepEvents(keep);
        std::vector<std::string> seen;
        s.script.onLine = [&](std::string line) { seen.push_back(std::move(line)); };
        EXPECT_FALSE(s.script.run("layers 1\nselect Hips\nrun Test:Panel\nset Skelegon \"Hip Bone\"\npress "
                                  "Reset\nclose\nfrobnicate\n"));
        EXPECT_EQ(seen, expected) << keep;
        if (keep) {
            std::vector<std::string> all = s.lines();
            ASSERT_EQ(all.size(), expected.size() + 1);
            EXPECT_EQ(all.back().rfind("error line 7: unknown action", 0), 0u) << all.back();
        }
    }
}

TEST(ModelerScript, OtherPanelsRedrawnByAnActionAreShownAsRefreshed) {
    Session s;
    // The panel opened last takes the actions, so Reset goes to Test Panel and redraws Other.
    // "panel Other" then picks the panel by the start of its title, the first close shuts it, and
    // the second close falls back to Test Panel.
    ASSERT_TRUE(s.script.run("run Test:Other\n"
                             "run Test:Panel\n"
                             "press Reset\n"
                             "panel Other\n"
                             "close\n"
                             "close\n"))
        << s.script.error();
    EXPECT_EQ(s.lines(), (std::vector<std::string>{
                             "open \"Other(1.20) \"",
                             "open \"Test Panel(1.20) \"",
                             "question \"Reset selected skelegon's tag ?\" -> cancel (no answer was waiting)",
                             "notify \"Other(1.20) \" refreshed",
                             "close \"Other(1.20) \"",
                             "close \"Test Panel(1.20) \"",
                         }));
}

TEST(ModelerScript, AFailingLineStopsTheScriptWithItsNumberAndNothingIsSaved) {
    // line counts from 1, and error is only the beginning of the expected message, so longer lists
    // at its end can grow without breaking a case.
    struct Case {
        const char *script;
        int line;
        const char *error;
    };
    // Min is listed once although two buttons carry it, and the tab chooser, whose label is empty,
    // is not listed.
    const char *labels = "shown labels: \"Skelegon\", \"Reset\", \"Min\"";
    // The first two cases queue a save before the failing line. They give the check for a missing
    // file its meaning: a save that was accepted must still be dropped when a later line fails.
    const Case cases[] = {
        {"save\nfrobnicate\n", 2, "unknown action \"frobnicate\" (actions: layers, select, run, set, press"},
        {"save\nset Skelegon\n", 2, "write set CONTROL VALUE"},
        {"set Skelegon x\n", 1, "no panel is open"},
        {"run Test:Panel\npress Nothing\n", 2, "\"Nothing\" names no shown control"},
        {"run Test:Panel\npress Min\n", 2, "\"Min\" names 2 shown controls"},
        {"run Test:Panel\npress \"Reset\n", 2, "a double quote is not closed"},
        {"run Test:Panel\nset Reset 1\n", 2, "\"Reset\" is a button: press it"},
        {"run Test:Panel\ntab Scale\n", 2, "no shown tab chooser has the entry \"Scale\""},
        {"run Test:Nothing\n", 1,
         "the module has no Modeler command \"Test:Nothing\" (commands: Test:Panel, Test:Other)"},
        {"layers 1 x\n", 1, "\"x\" is not a layer number"},
        {"layers 4\n", 1, "the object has no layer 4 (layers: 0, 1)"},
        {"select Hips Nobody\n", 1, "no skelegon is named 'Nobody'"},
        {"answer maybe\n", 1, "write answer ok or answer cancel"},
        {"panel Nothing\n", 1, "no open panel's title starts with \"Nothing\""},
        {"close\n", 1, "no panel is open"},
    };
    for (const Case &c : cases) {
        Session s;
        EXPECT_FALSE(s.script.run(c.script)) << c.script;
        EXPECT_EQ(s.script.errorLine(), c.line) << c.script;
        EXPECT_EQ(s.script.error().rfind(c.error, 0), 0u) << s.script.error();
        const auto &last = s.script.events().back();
        EXPECT_EQ(last["kind"], "error");
        EXPECT_EQ(last["line"], c.line);
        // Picks the two cases where a label names no control or several; only their messages are
        // checked for the list of labels. The skelegon messages say "named" and so do not match.
        if (std::string(c.error).find("names") != std::string::npos) {
            EXPECT_NE(s.script.error().find(labels), std::string::npos) << s.script.error();
        }
        std::string error;
        // After a failed run nothing is left to write, so commit succeeds without creating the
        // file.
        EXPECT_TRUE(s.script.commit(error));
        EXPECT_FALSE(std::ifstream(s.saveTo).good()) << c.script;
    }
}

TEST(ModelerScript, SavesAreWrittenWhenTheScriptWentThrough) {
    Session s;
    // A save without a path goes to the Session's saveTo.
    ASSERT_TRUE(s.script.run("select all\nsave\n")) << s.script.error();
    std::string error;
    ASSERT_TRUE(s.script.commit(error)) << error;
    sim::Object saved;
    ASSERT_TRUE(sim::loadObject(s.saveTo, saved, error)) << error;
    ASSERT_EQ(saved.polygons.size(), 2u);
    EXPECT_EQ(saved.tags(1).at(sim::kBone), "Spine");
    EXPECT_EQ(s.lines(), (std::vector<std::string>{"save \"" + s.saveTo + "\""}));
}

// Either every save of a script lands or none does: one that cannot be written leaves the
// files of the others as they were.
TEST(ModelerScript, OneSaveThatCannotBeWrittenLeavesTheOthersUnwritten) {
    support::TempDir dir;
    const std::string first = dir.path() + "/first.lwo", missing = dir.path() + "/missing/second.lwo";
    support::writeFile(first, "old");
    Session s;
    // run accepts all three saves, as writing waits for commit. The bad path stands in the middle,
    // so both a save before it and one after it must be held back.
    ASSERT_TRUE(s.script.run("save " + first + "\nsave " + missing + "\nsave\n")) << s.script.error();
    std::string error;
    EXPECT_FALSE(s.script.commit(error));
    EXPECT_EQ(error, missing + ": cannot be written: its folder does not exist");
    EXPECT_EQ(support::readFile(first), "old");
    EXPECT_FALSE(std::ifstream(s.saveTo).good());
    // Only first.lwo may be in the folder: the failed commit must not leave a half-written or
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save writes the object as it was at that line, whatever the script does after it; one that
// cannot be stored is told by commit, and then nothing is written.
TEST(ModelerScript, ASaveHoldsTheObjectAsAtItsLine) {
    support::TempDir dir;
    const std::string first = dir.path() + "/first.lwo";
    Session s;
    ASSERT_TRUE(s.script.run("save " + first + "\nrun Test:Panel\nset Skelegon Renamed\nclose\nsave\n"))
        << s.script.error();
    std::string error;
    ASSERT_TRUE(s.script.commit(error)) << error;
    // The first save was queued before the rename and must hold "Hips"; the one after it must hold
    // "Renamed", though both are written by the same commit.
    for (const auto &[path, name] : {std::pair{first, "Hips"}, std::pair{s.saveTo, "Renamed"}}) {
        sim::Object saved;
        ASSERT_TRUE(sim::loadObject(path, saved, error)) << error;
        EXPECT_EQ(saved.tags(0).at(sim::kBone), name) << path;
    }

    Session unstorable;
    // The explicit length of 6 keeps the NUL inside the string; without it the text would end
    // after "Sp".
    unstorable.modeler.current()->setTag(1, sim::kBone, std::string("Sp\0ine", 6));
    ASSERT_TRUE(unstorable.script.run("save " + first + "x\nsave\n")) << unstorable.script.error();
    EXPECT_FALSE(unstorable.script.commit(error));
    EXPECT_EQ(error, first + "x: a 'BONE' tag text holds a NUL character");
    EXPECT_FALSE(std::ifstream(unstorable.saveTo).good());
    EXPECT_FALSE(std::ifstream(first + "x").good());
}

// Saving or picturing into a pipe fails its line at once instead of waiting for a reader.
TEST(ModelerScript, SavesAndPicturesIntoAPipeFailTheirLine) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A snapshot needs an open panel, so its script runs Test:Panel first. Otherwise it would fail
    // for another reason than the pipe.
    const std::string scripts[] = {"save " + fifo + "\n", "run Test:Panel\nsnapshot " + fifo + "\n"};
    for (const std::string &script : scripts) {
        Session s;
        EXPECT_FALSE(s.script.run(script));
        EXPECT_EQ(s.script.error(), fifo + ": is not a regular file");
    }
    // The same for a picture of the snapshot folder.
    const std::string picture = dir.path() + "/line001-Test_Panel_1_20.png";
    ASSERT_EQ(::mkfifo(picture.c_str(), 0600), 0);
    Session s;
    s.script.setSnapshotDir(dir.path());
    // With a snapshot folder set, opening the panel makes a picture without a snapshot action, so
    // the run line itself has to fail.
    EXPECT_FALSE(s.script.run("run Test:Panel\n"));
    EXPECT_EQ(s.script.error(), picture + ": is not a regular file");
}

// An error is one line: control bytes escaped wherever the text came from, and a long value
// cut where the message repeats it.
TEST(ModelerScript, ErrorsAreOneEscapedLineWithLongValuesCut) {
    // The name starts with one character of three bytes. Repeated values are cut after 64 bytes,
    // so 61 n follow it in the expected message, just as 60 x follow the four letters of "frob".
    const std::string longWord(300, 'x'), longName = "\xE5\x90\x8D" + std::string(300, 'n');
    // In the second case the literal is split after \x0B because b is a hex digit and would
    // otherwise be read as part of the escape.
    struct Case {
        std::string script, error;
    } cases[] = {
        {"select \"a\x1B[2Jb\"\n", "no skelegon is named 'a\\x1B[2Jb'"},
        {"select \"a\x0B"
         "b\"\n",
         "no skelegon is named 'a\\x0Bb'"},
        {"frob" + longWord + "\n",
         "unknown action \"frob" + std::string(60, 'x') + "...\" (actions: layers,"},
        {"layers " + longWord + "\n", "\"" + std::string(64, 'x') + "...\" is not a layer number"},
        {"select " + longName + "\n", "no skelegon is named '\xE5\x90\x8D" + std::string(61, 'n') + "...'"},
        {"run Test:Panel\nsnapshot \"/nonexistent/\x1B.png\"\n", "/nonexistent/\\x1B.png: cannot be written"},
    };
    for (const Case &c : cases) {
        Session s;
        EXPECT_FALSE(s.script.run(c.script));
        EXPECT_EQ(s.script.error().substr(0, c.error.size()), c.error);
        EXPECT_LT(s.script.error().size(), 200u) << s.script.error();
        EXPECT_EQ(s.script.events().back()["message"], s.script.error());
    }
}

TEST(ModelerScript, WordsSplitAsAShellSplitsThem) {
    struct Case {
        const char *line;
        std::vector<std::string> words;
    };
    // A # at the start of a word begins a comment unless a digit follows, so #2 and #3 stay words
    // while "#not a number" is dropped; inside a word, as in Min#2, it is plain text. Quotes join
    // with the text around them, so a"b c"d is one word, "" gives an empty word, and a backslash
    // in quotes keeps the next quote or backslash.
    const Case cases[] = {
        {"set \"Falloff Type\" #2", {"set", "Falloff Type", "#2"}},
        {"  press   Reset  # a comment", {"press", "Reset"}},
        {"# only a comment", {}},
        {"set Mode #3 #not a number", {"set", "Mode", "#3"}},
        {"set Name \"say \\\"hi\\\" \\\\\"", {"set", "Name", "say \"hi\" \\"}},
        {"set Name \"\"", {"set", "Name", ""}},
        {"set a\"b c\"d", {"set", "ab cd"}},
        {"press Min#2", {"press", "Min#2"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(skelhost::splitWords(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

} // namespace

namespace {

// Two runs that opened the same object: the one saving second must not wipe out the first's
// save without a word.
TEST(ModelerScript, ASaveOverTheObjectChangedOnDiskIsRefusedUnlessForced) {
    support::TempDir dir;
    const std::string object = dir.path() + "/rig.lwo", link = dir.path() + "/link.lwo";
    Session s;
    std::string error;
    ASSERT_TRUE(sim::saveObject(*s.modeler.current(), object, error)) << error;
    ASSERT_EQ(::symlink("rig.lwo", link.c_str()), 0);
    // Records the file and its state on disk as the run opened it. Later saves to the same file
    // are compared with this stamp.
    s.script.setOpened(object, sim::stampOf(object));
    // Saving over it as long as nobody else did, again and again.
    for (int i = 0; i < 2; ++i) {
        // The second round shows that a landed save renews the stamp: otherwise the run's own
        // first save would count as a change by somebody else.
        ASSERT_TRUE(s.script.run("save " + link + "\n")) << s.script.error();
        ASSERT_TRUE(s.script.commit(error)) << error;
    }
    // Another run saves it (a new file renamed over it).
    const std::string theirs = "another run's object";
    ASSERT_TRUE(sim::writeFileWhole(object, theirs, error)) << error;
    // The same file under another spelling, so comparing the path texts would miss it.
    const std::string spelled = dir.path() + "/./rig.lwo";
    ASSERT_TRUE(s.script.run("save " + spelled + "\n")) << s.script.error();
    EXPECT_FALSE(s.script.commit(error));
    EXPECT_EQ(error, spelled + ": it changed on disk since it was opened; --force saves over it");
    EXPECT_EQ(s.script.events().back(), (nlohmann::json{{"kind", "error"}, {"line", 0}, {"message", error}}));
    EXPECT_EQ(support::readFile(object), theirs);
    // Nor through a linked folder, or another hard link of the file.
    const std::string here = dir.path() + "/here", other = dir.path() + "/other.lwo";
    ASSERT_EQ(::symlink(".", here.c_str()), 0);
    // The hard link has to be made after the other run's save. That save put a new file in place
    // of the old one, and an earlier link would still lead to the old one.
    ASSERT_EQ(::link(object.c_str(), other.c_str()), 0);
    for (const std::string &path : {here + "/rig.lwo", other}) {
        ASSERT_TRUE(s.script.run("save " + path + "\n")) << s.script.error();
        EXPECT_FALSE(s.script.commit(error)) << path;
        EXPECT_EQ(error, path + ": it changed on disk since it was opened; --force saves over it");
        EXPECT_EQ(support::readFile(object), theirs);
    }
    ASSERT_EQ(::unlink(other.c_str()), 0);
    // Another name is free to take the object.
    ASSERT_TRUE(s.script.run("save " + dir.path() + "/copy.lwo\n")) << s.script.error();
    // This also shows that a failed commit drops its saves: the refused ones from above are not
    // tried again here.
    EXPECT_TRUE(s.script.commit(error)) << error;
    s.script.setForce(true);
    ASSERT_TRUE(s.script.run("save " + link + "\n")) << s.script.error();
    ASSERT_TRUE(s.script.commit(error)) << error;
    sim::Object saved;
    // Loads through the real name although the save went to the link, so the write must have
    // reached the file the link points to.
    ASSERT_TRUE(sim::loadObject(object, saved, error)) << error;
    EXPECT_EQ(saved.tags(1).at(sim::kBone), "Spine");
}

// Every edit since the last save that landed counts as not saved, whoever made it.
TEST(ModelerScript, EditsSinceTheLastLandedSaveAreUnsaved) {
    Session s;
    // The object added while the Session was set up does not count as an edit.
    EXPECT_FALSE(s.script.unsaved());
    ASSERT_TRUE(s.script.run("layers 1\nselect Hips\nrun Test:Panel\nset Skelegon \"Hip Bone\"\n"))
        << s.script.error();
    EXPECT_TRUE(s.script.unsaved());
    ASSERT_TRUE(s.script.run("save\n")) << s.script.error();
    EXPECT_TRUE(s.script.unsaved()); // queued, not landed
    std::string error;
    ASSERT_TRUE(s.script.commit(error)) << error;
    EXPECT_FALSE(s.script.unsaved());
    // The panel is still open from the earlier run, so set works without opening it again. The
    // save holds the object from before this edit, which is why landing it does not clear the
    // unsaved state.
    ASSERT_TRUE(s.script.run("save\nset Skelegon \"Hips\"\n")) << s.script.error();
    ASSERT_TRUE(s.script.commit(error)) << error;
    EXPECT_TRUE(s.script.unsaved()); // edited after the save
    // The folder does not exist, so commit fails, and a save that did not land must leave the edit
    // counted as unsaved.
    ASSERT_TRUE(s.script.run("save /nonexistent/x.lwo\n")) << s.script.error();
    EXPECT_FALSE(s.script.commit(error));
    EXPECT_TRUE(s.script.unsaved());
}

} // namespace
