// The built module, loaded as the host loads it, and skelhost as a user runs it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/panels.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;

TEST(BuiltModule, ExportsOnlyTheDescriptor) {
    // The -D option lists the dynamic symbol table, which is what a loading host can look up, and
    // --defined-only drops the symbols the module merely imports.
    const auto nm = support::run({"/usr/bin/nm", "-D", "--defined-only", SKELEGON_MODULE_PATH});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    Lines ours;
    for (const std::string &line : support::lines(nm.out)) {
        // The symbol's name is the last column of an nm line, so everything after the last space
        // is taken. A line with no space is kept whole, because npos + 1 wraps to 0.
        const std::string name = line.substr(line.rfind(' ') + 1);
        // The toolchain adds _init, _fini and names that start with two underscores, so they do
        // not count as the module's own. The call rfind("__", 0) can match only at position 0,
        // which makes it a prefix test: "_mod_descrip" has one underscore and stays in the list.
        if (name != "_init" && name != "_fini" && name.rfind("__", 0) != 0)
            ours.push_back(name);
    }
    // Comparing whole vectors catches a missing descriptor as well as an extra export.
    EXPECT_EQ(ours, Lines{"_mod_descrip"});
}

TEST(BuiltModule, LoadsAndActivates) {
    std::string error;
    auto module = sim::Module::load(SKELEGON_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->serverData(), reinterpret_cast<void *>(4));
    EXPECT_EQ(module->servers().size(), 5u);
    sim::Host host(sim::App::Layout);
    EXPECT_EQ(module->activate(host, "VX:SkelegonOptimize", 6), AFUNC_BADVERSION);
    EXPECT_EQ(module->activate(host, "VX:SkelegonOptimize"), AFUNC_OK);
}

// The module keeps its panels until it is unloaded, and a module loaded again starts anew: each
// load opens every tool's panel as the first did, in panels it makes itself.
TEST(BuiltModule, LoadedAgainAfterUnloadStartsAnew) {
    std::vector<Lines> rounds;
    for (int round = 0; round < 2; ++round) {
        std::string error;
        auto module = sim::Module::load(SKELEGON_MODULE_PATH, error);
        ASSERT_TRUE(module) << error;
        Lines opened;
        {
            sim::Host host(sim::App::Modeler);
            ASSERT_TRUE(host.modeler().load(SKELEGON_SOURCE_DIR "/samples/figure.lwo", error)) << error;
            host.modeler().selectPolygons({host.modeler().current()->polygons.size() - 1});
            for (const char *server :
                 {"VX:SkelegonProperty", "VX:SkelegonSelector", "VX:SkelegonRenamer", "VX:SkelegonMirror"})
                EXPECT_EQ(module->activate(host, server), AFUNC_OK) << server;
            sim::Host layout(sim::App::Layout);
            EXPECT_EQ(module->activate(layout, "VX:SkelegonOptimize"), AFUNC_OK);
            for (sim::Host *session : {&host, &layout})
                for (sim::Panel *panel : session->panels().all())
                    opened.push_back(panel->title() + (panel->isOpen() ? " open" : " closed"));
        }
        rounds.push_back(opened);
    }
    const Lines expected = {"VX:SkelegonProperty(1.20)  open", "VX:SkelegonSelector(1.20)  open",
                            "VX:SkelegonRenamer(1.20)  open", "VX:SkelegonMirror(1.00)  open",
                            "VX:SkelegonOptimize(1.20)  open"};
    EXPECT_EQ(rounds[0], expected);
    EXPECT_EQ(rounds[1], expected);
}

TEST(BuiltModule, LoadFailuresAreReported) {
    std::string error;
    EXPECT_FALSE(sim::Module::load("/nonexistent/tools.so", error));
    // The same error string goes into the next load too. The exact comparison at the end of this
    // test therefore also shows that a failure replaces the old text and does not append to it.
    EXPECT_NE(error.find("/nonexistent/tools.so: cannot load module"), std::string::npos) << error;
    // A shared library that is not a plugin module: the C library, by its full path.
    Dl_info libc{};
    // Looking up strlen in the running process and asking which file holds it finds the C library
    // without a fixed path. dladdr returns 0 on failure, unlike most C calls, so nonzero is the
    // good result here.
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "strlen"), &libc), 0);
    // The path has to begin with a slash. A bare name would be taken as a file in the current
    // directory, and the load would fail with another message than the one tested below.
    ASSERT_EQ(std::string(libc.dli_fname).find('/'), 0u) << libc.dli_fname;
    EXPECT_FALSE(sim::Module::load(libc.dli_fname, error));
    EXPECT_EQ(error, std::string(libc.dli_fname) + ": not a plugin module: no _mod_descrip") << error;
}

// The loader takes a file: a name without a slash is one in the current directory, never a
// library of the system's search path; what is no regular file never reaches the dynamic
// loader, where a pipe would keep it waiting.
TEST(BuiltModule, LoadTakesAFileOnly) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(SKELEGON_MODULE_PATH, (dir.path() + "/tools.so").c_str()), 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0); // this test runs in a process of its own
    const struct {
        std::string name;
        std::string error; // empty: it loads
    } cases[] = {
        {"", "cannot load module: an empty name names no file"},
        {"libz.so.1", "./libz.so.1: cannot load module: no such file"}, // not the system's zlib
        {"libc.so.6", "./libc.so.6: cannot load module: no such file"},
        {fifo, fifo + ": cannot load module: it is not a regular file"},
        {"pipe.so", "./pipe.so: cannot load module: it is not a regular file"},
        {dir.path(), dir.path() + ": cannot load module: it is a directory"},
        {"tools.so", ""},
        {dir.path() + "/tools.so", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto module = sim::Module::load(c.name, error);
        EXPECT_EQ(module != nullptr, c.error.empty());
        EXPECT_EQ(error, c.error);
        if (module) {
            EXPECT_EQ(module->servers().size(), 5u);
        }
    }
}

TEST(Skelhost, ServersInTableOrder) {
    const auto r = support::skelhost({"servers"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(support::lines(r.out),
              (Lines{"CommandSequence VX:SkelegonSelector", "CommandSequence VX:SkelegonRenamer",
                     "CommandSequence VX:SkelegonProperty", "LayoutGeneric VX:SkelegonOptimize",
                     "CommandSequence VX:SkelegonMirror"}));
}

TEST(Skelhost, ActivationResultAndCommands) {
    // The exit code follows the activation: 0 when it answered AFUNC_OK, else 1.
    struct {
        std::vector<std::string> args;
        Lines out;
        int exitCode;
    } cases[] = {
        {{"VX:SkelegonOptimize"}, {"result 0"}, 0}, // its panel opens, nothing is sent
        {{"VX:SkelegonOptimize", "--version", "8"}, {"result 1"}, 1},
        {{"VX:SkelegonOptimize", "--product-info", "E00000"}, {"result 1"}, 1},
        {{"VX:SkelegonOptimize", "--missing", "LW Time Info"}, {"result 2"}, 1},
        {{"VX:SkelegonProperty", "--missing", "LWXPanel 3"}, {"result 2"}, 1},
        {{"VX:SkelegonMirror"}, {"result 0"}, 0}, // its panel opens; Modeler shows no status line
        {{"VX:SkelegonMirror", "--version", "3"}, {"result 1"}, 1},
        {{"VX:SkelegonMirror", "--missing", "LWM: State Query 5"}, {"result 2"}, 1},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"activate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = support::skelhost(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << r.err;
        EXPECT_EQ(support::lines(r.out), c.out) << c.args[0];
    }
}

TEST(Skelhost, UsageErrorsAndFailures) {
    // Exit code 2 stands for a command line that cannot be carried out as written, including a
    // server name the module does not have. Exit code 1 is for a module that cannot be loaded. The
    // err text need only occur somewhere in the error output.
    struct {
        std::vector<std::string> args;
        int exitCode;
        const char *err;
    } cases[] = {
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "skelhost: unknown subcommand 'frobnicate'"},
        {{"frobnicate", "--json"}, 2, "skelhost: unknown subcommand 'frobnicate'"},
        {{"activate"}, 2, "server"},
        {{"activate", "VX:Nothing"}, 2, "no server named 'VX:Nothing'"},
        {{"activate", "VX:SkelegonOptimize", "--locale", "zz"}, 2, "hexadecimal"},
        {{"servers", "--module", "/nonexistent/tools.so"}, 1, "cannot load module"},
    };
    for (const auto &c : cases) {
        const auto r = support::skelhost(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Help goes to standard output with exit code 0, and "activate --help" works although the
    // server name that activate otherwise demands is absent.
    for (const char *command : {"servers", "activate"}) {
        const auto help = support::skelhost({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("--module"), std::string::npos);
    }
}

// --module names a file: never a library of the system's search path, never skelhost itself,
// never a pipe, which would keep the dynamic loader waiting.
TEST(Skelhost, TheModuleOptionNamesAFile) {
    support::TempDir dir;
    const std::string fifo = dir.path() + "/pipe.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An empty name is turned down as a bad option value, hence 2, while the other names fail in
    // loading, hence 1. In the last case the newline inside the name is printed as \x0A, so the
    // message stays on one line.
    const struct {
        std::string module;
        int exitCode;
        std::string err;
    } cases[] = {
        {"libm.so.6", 1, "skelhost: ./libm.so.6: cannot load module: no such file\n"},
        {"", 2, "--module: names no file"},
        {fifo, 1, "skelhost: " + fifo + ": cannot load module: it is not a regular file\n"},
        {dir.path(), 1, "skelhost: " + dir.path() + ": cannot load module: it is a directory\n"},
        {dir.path() + "/new\nline.so", 1,
         "skelhost: " + dir.path() + "/new\\x0Aline.so: cannot load module: no such file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        for (const char *command : {"servers", "activate"}) {
            std::vector<std::string> args{command, "--module", c.module};
            // Without a server name, activate would stop with a usage error, and the message about
            // the module would not be reached.
            if (args[0] == "activate")
                args.push_back("VX:SkelegonOptimize");
            const auto r = support::skelhost(args);
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
            // Load failures are compared in full, so extra output would fail the test. The usage
            // error is matched by its telling part only.
            if (c.exitCode == 1)
                EXPECT_EQ(r.err, c.err);
            else
                EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

// A name without a slash is a file in the current directory.
TEST(Skelhost, AModuleNamedWithoutASlashIsInTheCurrentDirectory) {
    support::TempDir dir;
    ASSERT_EQ(::symlink(SKELEGON_MODULE_PATH, (dir.path() + "/tools.so").c_str()), 0);
    const auto r = support::run({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" servers --module tools.so", "sh",
                                 dir.path(), SKELHOST_PATH});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(support::lines(r.out).size(), 5u) << r.out;
}

} // namespace
