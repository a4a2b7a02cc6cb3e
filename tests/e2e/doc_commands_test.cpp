// The commands of the README and of docs/ run as they are shown. A fenced `sh` block holds
// commands: a line "$ COMMAND" is followed by the output it prints ("..." stands for any run of
// lines); a block without "$" lines is all commands. Commands of the built programs run from a
// copy of the top folder whose build/default is this build; the others (cmake, ctest, the
// scripts, the fuzz build) are what CI itself runs, so for them the programs and files they name
// must exist.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SKELEGON_SOURCE_DIR;
const fs::path kBuild = fs::path(SKELHOST_PATH).parent_path();

struct Shown {
    int line = 0; // in the document, from 1
    std::string command;
    std::vector<std::string> output; // empty when none is shown
    bool outputShown = false;
};

std::vector<Shown> shownCommands(const std::string &text) {
    std::vector<Shown> out;
    const auto all = support::lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != "```sh")
            continue;
        std::size_t end = i + 1;
        while (end < all.size() && all[end].rfind("```", 0) != 0)
            ++end;
        bool prompts = false;
        for (std::size_t k = i + 1; k < end; ++k)
            prompts = prompts || all[k].rfind("$ ", 0) == 0;
        for (std::size_t k = i + 1; k < end; ++k) {
            const std::string &line = all[k];
            if (!prompts) {
                if (!line.empty()) {
                    out.push_back({int(k + 1), line, {}, false});
                }
            } else if (line.rfind("$ ", 0) == 0) {
                out.push_back({int(k + 1), line.substr(2), {}, true});
            } else if (!out.empty()) {
                out.back().output.push_back(line);
            }
        }
        i = end;
    }
    return out;
}

bool isDots(const std::string &line) {
    const std::size_t text = line.find_first_not_of(' ');
    return text != std::string::npos && line.compare(text, std::string::npos, "...") == 0;
}

// Whether the lines match the shown lines, where a shown "..." (indented or not) stands for any
// run of lines.
bool matches(const std::vector<std::string> &got, std::vector<std::string> shown) {
    while (!shown.empty() && shown.back().empty())
        shown.pop_back(); // the blank line before the next command
    const std::size_t m = got.size(), n = shown.size();
    // fits[i * (n + 1) + j]: got from line i matches shown from line j.
    std::vector<char> fits((m + 1) * (n + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> char & { return fits[i * (n + 1) + j]; };
    at(m, n) = 1;
    for (std::size_t i = m + 1; i-- > 0;)
        for (std::size_t j = n; j-- > 0;)
            at(i, j) = isDots(shown[j]) ? at(i, j + 1) || (i < m && at(i + 1, j))
                                        : i < m && got[i] == shown[j] && at(i + 1, j + 1);
    return at(0, 0);
}

TEST(DocCommands, OutputMatchingTakesDotsForAnyRunOfLines) {
    EXPECT_TRUE(matches({"a", "b", "c"}, {"a", "...", "c"}));
    EXPECT_TRUE(matches({"a", "c"}, {"a", "...", "c"}));
    EXPECT_TRUE(matches({"a", "b", "c", "d"}, {"...", "c", "  ..."}));
    EXPECT_TRUE(matches({"x", "c", "y", "c"}, {"...", "c"}));
    EXPECT_FALSE(matches({"a", "b", "c"}, {"a", "c"}));
    EXPECT_FALSE(matches({"a", "b"}, {"a", "...", "c"}));
    EXPECT_FALSE(matches({"a", "b", "d"}, {"...", "c", "..."}));
}

std::string quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The words of a command line before any comment, split at "&&" and "|" into programs.
std::vector<std::string> programsOf(const std::string &command) {
    std::vector<std::string> programs;
    std::istringstream words(command);
    std::string word;
    bool first = true;
    while (words >> word) {
        if (word[0] == '#')
            break;
        if (word == "&&" || word == "|" || word == ";") {
            first = true;
            continue;
        }
        if (first)
            programs.push_back(word);
        first = false;
    }
    return programs;
}

// The folders of the top folder that the commands run on a copy of.
const char *const kCopied[] = {"docs", "samples", "fuzz", "scripts"};

// A copy of the top folder for the commands: the documents' inputs, and build/default this build.
// A folder of its own, as other builds on the machine may run these tests at the same time.
fs::path workspace(const std::string &name) {
    std::string pattern = (fs::path(::testing::TempDir()) / ("doc_commands_" + name + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    const fs::path dir = pattern;
    fs::create_directories(dir / "build" / "demo");
    fs::create_directory_symlink(kBuild, dir / "build" / "default");
    // Copies of what a command might write into, so that one that does is seen and the source
    // tree is left as it is; the tests' folder is only read.
    fs::create_directory_symlink(kSource / "tests", dir / "tests");
    for (const char *copied : kCopied)
        fs::copy(kSource / copied, dir / copied, fs::copy_options::recursive);
    return dir;
}

// Runs the document's commands; the folder they ran in (removed by the caller).
fs::path runDocument(const std::string &relative) {
    const std::string text = support::readFile((kSource / relative).string());
    EXPECT_FALSE(text.empty()) << relative;
    const auto commands = shownCommands(text);
    const fs::path dir = workspace(fs::path(relative).stem().string());
    if (dir.empty()) {
        ADD_FAILURE() << "no folder for the commands";
        return dir;
    }
    for (const Shown &shown : commands) {
        const std::string where = relative + ":" + std::to_string(shown.line) + ": " + shown.command;
        const auto programs = programsOf(shown.command);
        if (programs.empty()) {
            ADD_FAILURE() << where << ": no program";
            continue;
        }
        if (programs[0].rfind("build/default/", 0) == 0) {
            std::string command = shown.command;
            if (programs[0].rfind("build/default/bench/", 0) == 0) {
                if (!fs::exists(dir / programs[0]))
                    continue;                         // this build has no benchmarks
                command += " --benchmark_list_tests"; // the program and its options, not a run
            }
            const auto run = support::run({"/bin/sh", "-c", "cd " + quoted(dir.string()) + " && " + command});
            EXPECT_EQ(run.exitCode, 0) << where << "\n" << run.err;
            if (shown.outputShown) {
                EXPECT_TRUE(matches(support::lines(run.out), shown.output)) << where << "\nprints:\n"
                                                                            << run.out;
            }
            if (command != shown.command) {
                EXPECT_FALSE(run.out.empty()) << where << " lists no benchmark";
            }
            continue;
        }
        for (const std::string &program : programs) {
            if (program.rfind("build/fuzz/fuzz/", 0) == 0) {
                const std::string target = program.substr(std::string("build/fuzz/fuzz/").size());
                EXPECT_TRUE(fs::exists(kSource / "fuzz" / (target + ".cpp"))) << where;
                // The fuzzer adds what it finds to its first corpus folder: one under build/,
                // never the committed corpus.
                std::istringstream words(shown.command.substr(shown.command.find(program)));
                std::string word;
                words >> word;
                while (words >> word && word[0] == '-')
                    ;
                EXPECT_EQ(word.rfind("build/", 0), 0u) << where << ": the first corpus folder is " << word;
            } else if (program.find('/') != std::string::npos) {
                EXPECT_TRUE(fs::exists(kSource / program)) << where;
            } else {
                const auto found = support::run({"/bin/sh", "-c", "command -v " + quoted(program)});
                EXPECT_EQ(found.exitCode, 0) << where << ": no program " << program;
            }
        }
        std::istringstream words(shown.command);
        std::string word;
        while (words >> word && word[0] != '#') {
            if (word.rfind("fuzz/corpus/", 0) == 0) {
                EXPECT_TRUE(fs::is_directory(kSource / word)) << where;
            }
        }
    }
    // The commands wrote only under build/ (docs/pictures.txt remakes the pictures of docs/ in
    // their places): nothing new at the top, nothing new or changed in the copied folders.
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "build" || name == "docs" || fs::exists(kSource / name))
            << relative << ": a command wrote " << name << " at the top of the tree";
    }
    for (const char *copied : kCopied)
        for (const auto &entry : fs::recursive_directory_iterator(dir / copied)) {
            const fs::path inTree = fs::relative(entry.path(), dir);
            EXPECT_TRUE(fs::exists(kSource / inTree)) << relative << ": a command wrote " << inTree.string();
            // The committed inputs stay as they are; the pictures of docs/ are remade.
            if (std::string(copied) != "docs" && entry.is_regular_file() && fs::exists(kSource / inTree)) {
                EXPECT_EQ(support::readFile(entry.path().string()),
                          support::readFile((kSource / inTree).string()))
                    << relative << ": a command changed " << inTree.string();
            }
        }
    return dir;
}

TEST(DocCommands, Readme) {
    const fs::path dir = runDocument("README.md");
    // The pictures shown are the ones the shown script makes.
    for (const char *picture : {"docs/selector.png", "docs/property_editor.png"})
        EXPECT_TRUE(support::readFile((dir / picture).string()) ==
                    support::readFile((kSource / picture).string()))
            << picture << " is not what docs/pictures.txt makes";
    fs::remove_all(dir);
}

// Every manual in docs/, so that a new one is checked too.
TEST(DocCommands, Manuals) {
    for (const auto &entry : fs::directory_iterator(kSource / "docs"))
        if (entry.path().extension() == ".md")
            fs::remove_all(runDocument("docs/" + entry.path().filename().string()));
}

// The README is the front door: what the project is, the road, a tour, the folders, the links.
TEST(DocCommands, TheReadmeIsAtMostTwoHundredLines) {
    EXPECT_LE(support::lines(support::readFile((kSource / "README.md").string())).size(), 200u);
}

} // namespace
