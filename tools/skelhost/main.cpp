// skelhost: a command-line host that loads the built module like the real host does and runs
// its tools against the test host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "sim/escape.h"
#include "sim/validator.h"
#include "tools/skelhost/subcommand.h"

namespace skelhost {

namespace {

struct Entry {
    std::string name, description;
    Setup setup;
};

std::vector<Entry> &registry() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

Registration::Registration(const char *name, const char *description, Setup setup) {
    registry().push_back({name, description, std::move(setup)});
}

std::string defaultModulePath() {
    if (const char *env = std::getenv("SKELHOST_MODULE"); env && *env)
        return env;
    return SKELHOST_DEFAULT_MODULE;
}

void addModuleOption(CLI::App &command, std::string &path) {
    path = defaultModulePath();
    command.add_option("--module", path, "the plugin module file to load")
        ->capture_default_str()
        ->check([](const std::string &value) { return value.empty() ? std::string("names no file") : std::string(); });
}

std::string unreadableFile(const std::string &path, std::uint64_t *size) {
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (path.empty() || errno == ENOENT || errno == ENOTDIR)
            return "no such file";
        if (errno == EACCES || errno == EPERM)
            return "reading it is not permitted";
        return std::strerror(errno);
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known)
        return "its kind cannot be told";
    if (S_ISDIR(info.st_mode))
        return "it is a directory";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (size)
        *size = static_cast<std::uint64_t>(info.st_size);
    return "";
}

std::unique_ptr<sim::Module> loadModule(const std::string &path) {
    // The option names a file: without a slash it is one in the current directory, never a
    // library found along the system's search path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    std::string error;
    std::unique_ptr<sim::Module> module;
    // Only a regular file reaches the dynamic loader: a pipe would keep it waiting.
    if (const std::string why = unreadableFile(file); !why.empty())
        error = file + ": cannot load module: " + why;
    else
        module = sim::Module::load(file, error);
    if (!module)
        std::fprintf(stderr, "skelhost: %s\n", sim::escaped(error).c_str());
    return module;
}

} // namespace skelhost

int main(int argc, char **argv) {
    CLI::App app{"skelhost: runs the skelegon tools against a simulated Modeler and Layout"};
    app.require_subcommand(1);
    std::map<CLI::App *, skelhost::Job> jobs;
    auto &entries = skelhost::registry();
    std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.name < b.name; });
    for (auto &entry : entries) {
        CLI::App *command = app.add_subcommand(entry.name, entry.description);
        jobs[command] = entry.setup(*command);
    }
    // A word that names no subcommand is named back, not taken for a missing subcommand.
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(entries.begin(), entries.end(), [&](const auto &e) { return e.name == argv[1]; })) {
        std::fprintf(stderr, "skelhost: unknown subcommand '%s'\nRun with --help for more information.\n", argv[1]);
        return skelhost::kUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        app.exit(e);
        return skelhost::kUsage;
    }
    for (auto &[command, job] : jobs) {
        if (!command->parsed())
            continue;
        int result = skelhost::kFailed;
        try {
            result = job();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "skelhost: %s\n", sim::escaped(e.what()).c_str());
            return skelhost::kFailed;
        }
        // A module that misused the host failed, whatever it answered.
        if (const auto &misuse = sim::validator::first()) {
            std::fprintf(stderr, "skelhost: the module misused the host: %s\n", sim::escaped(*misuse).c_str());
            return skelhost::kFailed;
        }
        return result;
    }
    return skelhost::kUsage;
}
