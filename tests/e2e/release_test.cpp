// What a release shows of itself: the version skelhost prints and the module's SONAME carry,
// and skelhost finding its module from its own folder in a build, an installed or an unpacked
// tree, from any working folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kVersion = SKELEGON_VERSION;

TEST(Skelhost, PrintsTheProjectVersion) {
    const auto r = support::skelhost({"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "skelhost " + kVersion + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(BuiltModule, SonameNamesTheRelease) {
    const auto r = support::run({"/usr/bin/objdump", "-p", SKELEGON_MODULE_PATH});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Lines sonames;
    for (const std::string &line : support::lines(r.out))
        if (line.find("SONAME") != std::string::npos)
            sonames.push_back(line.substr(line.find_last_of(' ') + 1));
    EXPECT_EQ(sonames, Lines{"skelegon_tools.so." + kVersion});
}

// A copy of skelhost in DIR/bin, as an install lays it out (a link would be followed back to the
// build folder by /proc/self/exe), with the module at MODULE under DIR when one is given.
std::string layTree(const fs::path &dir, const std::string &module) {
    fs::create_directories(dir / "bin");
    const fs::path program = dir / "bin" / "skelhost";
    std::error_code error;
    fs::create_hard_link(SKELHOST_PATH, program, error);
    if (error)
        fs::copy_file(SKELHOST_PATH, program);
    if (!module.empty()) {
        fs::create_directories((dir / module).parent_path());
        fs::copy_file(SKELEGON_MODULE_PATH, dir / module);
    }
    return program.string();
}

// Runs skelhost in FOLDER with SKELHOST_MODULE set to ENV (unset when empty).
support::RunResult runIn(const fs::path &folder, const std::vector<std::string> &args,
                         const std::string &env = {}) {
    std::vector<std::string> argv{"/bin/sh",       "-c",          "cd \"$1\" && shift && exec \"$@\"", "sh",
                                  folder.string(), "/usr/bin/env"};
    argv.push_back(env.empty() ? "-uSKELHOST_MODULE" : "SKELHOST_MODULE=" + env);
    argv.insert(argv.end(), args.begin(), args.end());
    return support::run(argv);
}

TEST(Skelhost, FindsTheModuleFromItsOwnFolder) {
    const std::string installed = std::string("bin/") + SKELHOST_MODULE_FROM_BIN + "/skelegon_tools.so";
    const struct {
        const char *tree;
        std::string module; // under the tree's top, none when empty
    } cases[] = {
        {"installed", fs::path(installed).lexically_normal().string()},
        {"build", "bin/skelegon_tools.so"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tree);
        support::TempDir dir;
        const std::string program = layTree(fs::path(dir.path()) / "top", c.module);
        const fs::path elsewhere = fs::path(dir.path()) / "elsewhere";
        fs::create_directory(elsewhere);
        // A link to the program, as in a folder of the PATH, leads to the program's own tree.
        fs::create_symlink(program, elsewhere / "skelhost");
        for (const std::string &run : {program, (elsewhere / "skelhost").string()}) {
            const auto r = runIn(elsewhere, {run, "servers"});
            EXPECT_EQ(r.exitCode, 0) << run << r.err;
            EXPECT_EQ(support::lines(r.out).size(), 5u) << r.out;
            EXPECT_NE(r.out.find("LayoutGeneric VX:SkelegonOptimize"), std::string::npos) << r.out;
        }
    }
}

TEST(Skelhost, WithoutItsModuleNamesWhereItLooked) {
    support::TempDir dir;
    const std::string program = layTree(dir.path(), "");
    const fs::path expected = (fs::path(dir.path()) / "bin" / SKELHOST_MODULE_FROM_BIN / "skelegon_tools.so");
    const auto r = runIn("/", {program, "servers"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "skelhost: " + expected.lexically_normal().string() + ": cannot load module: no such file\n");
    EXPECT_EQ(r.out, "");
}

// SKELHOST_MODULE comes before the module found beside skelhost, and --module before both.
TEST(Skelhost, EnvironmentAndOptionNameTheModuleFirst) {
    support::TempDir dir;
    const std::string program = layTree(dir.path(), "bin/skelegon_tools.so");
    const std::string missing = dir.path() + "/missing.so";
    const struct {
        std::vector<std::string> args;
        std::string env;
        int exitCode;
        std::string err;
    } cases[] = {
        {{program, "servers"}, missing, 1, "skelhost: " + missing + ": cannot load module: no such file\n"},
        {{program, "servers", "--module", SKELEGON_MODULE_PATH}, missing, 0, ""},
        {{program, "servers", "--module", missing},
         SKELEGON_MODULE_PATH,
         1,
         "skelhost: " + missing + ": cannot load module: no such file\n"},
        {{program, "servers"}, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back() + " SKELHOST_MODULE=" + c.env);
        const auto r = runIn(dir.path(), c.args, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(support::lines(r.out).size(), c.exitCode == 0 ? 5u : 0u) << r.out;
    }
}

} // namespace
