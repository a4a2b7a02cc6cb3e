// scripts/demo.sh as a newcomer runs it: it says which step it is in, and the build shows its
// own progress. Run in a copy of the top folder whose package check and cmake are stand-ins
// (the build is this one), so that the steps and what each prints can be read.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SKELEGON_SOURCE_DIR;
const fs::path kBuild = fs::path(SKELHOST_PATH).parent_path();

void writeScript(const fs::path &path, const std::string &text) {
    support::writeFile(path.string(), text);
    fs::permissions(path, fs::perms::owner_all);
}

TEST(DemoScript, SaysEachStepAndShowsTheBuildsProgress) {
    std::string pattern = (fs::path(::testing::TempDir()) / "demo_script_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "scripts");
    fs::create_directories(dir / "build");
    fs::create_directories(dir / "bin");
    fs::copy_file(kSource / "scripts" / "demo.sh", dir / "scripts" / "demo.sh");
    fs::create_directory_symlink(kSource / "samples", dir / "samples");
    fs::create_directory_symlink(kBuild, dir / "build" / "default");
    writeScript(dir / "scripts" / "deps.sh", "#!/bin/sh\necho 'packages: all there'\n");
    // cmake as the build prints its progress.
    writeScript(dir / "bin" / "cmake",
                "#!/bin/sh\n[ \"$1\" = --build ] && echo '[1/2] Building CXX object skelhost' "
                "&& echo '[2/2] Linking CXX executable skelhost'\nexit 0\n");
    const auto run = support::run({"/usr/bin/env", "PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
                                   "bash", (dir / "scripts" / "demo.sh").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto lines = support::lines(run.out);
    std::vector<std::string> steps;
    for (const std::string &line : lines)
        if (line.rfind("== demo, step ", 0) == 0)
            steps.push_back(line.substr(0, std::string("== demo, step 1 of 5").size()));
    EXPECT_EQ(steps, (std::vector<std::string>{"== demo, step 1 of 5", "== demo, step 2 of 5",
                                               "== demo, step 3 of 5", "== demo, step 4 of 5",
                                               "== demo, step 5 of 5"}))
        << run.out;
    // The build's own lines come under its step, and the run's listing under the last.
    const auto at = [&](const std::string &text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.find(text) == 0; }) -
               lines.begin();
    };
    EXPECT_LT(at("== demo, step 3 of 5"), at("[1/2] Building CXX object skelhost"));
    EXPECT_LT(at("[2/2] Linking CXX executable skelhost"), at("== demo, step 4 of 5"));
    EXPECT_LT(at("== demo, step 5 of 5"), at("commands"));
    EXPECT_LT(at("commands"), std::ptrdiff_t(lines.size()));
    fs::remove_all(dir);
}

} // namespace
