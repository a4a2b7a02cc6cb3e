// skelhost activate: one activation of a server against the test host, and every command the
// module sent; the exit code is 0 when the activation answered AFUNC_OK, else 1.
#include <cstdio>

#include "sim/escape.h"
#include "sim/host.h"
#include "tools/skelhost/subcommand.h"

namespace {

// Registers a subcommand in two stages: the outer function declares the options, and the job it
// returns does the work once they are parsed, both sharing one Options object. The job checks the
// numbers, loads the module, finds the server, prepares a simulated host and only then activates.
// Bad numbers and an unknown server name end as usage errors, while a module that does not load
// counts as a failure.
struct Options {
    std::string module, server;
    int version = -1;
    std::string productInfo = "0x00F10000", locale = "0x0409";
    std::vector<std::string> missing;
};

// Leaves value untouched on failure. Text without digits, or a number too big for unsigned long,
// makes stoul throw, which becomes false here.
bool parseHex(const std::string &text, std::uint32_t &value) {
    try {
        std::size_t used = 0;
        const unsigned long parsed = std::stoul(text, &used, 16);
        // stoul stops quietly at the first character it cannot use: "12G" gives used = 2 against a
        // size of 3 and is refused. The second test matters where unsigned long has 64 bits, as
        // 100000000 would otherwise lose its top digit in the cast.
        if (used != text.size() || parsed > 0xFFFFFFFFul)
            return false;
        value = static_cast<std::uint32_t>(parsed);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

skelhost::Registration registration(
    "activate", "run one activation of a server and print the commands it sent",
    [](CLI::App &command) -> skelhost::Job {
        // The option parser keeps references to these fields and fills them after this function
        // has returned, so they live on the heap and the job's copy of the pointer keeps them
        // alive.
        auto o = std::make_shared<Options>();
        skelhost::addModuleOption(command, o->module);
        command.add_option("server", o->server, "the server name, e.g. VX:SkelegonOptimize")->required();
        command.add_option("--version", o->version, "interface version offered (default: the host's own)");
        command
            .add_option("--product-info", o->productInfo, "the host's \"Product Info\" value, hexadecimal")
            ->capture_default_str();
        command.add_option("--locale", o->locale, "the host's \"Locale Info\" value, hexadecimal")
            ->capture_default_str();
        command.add_option("--missing", o->missing, "a service the host lacks (repeatable)");
        return [o] {
            std::uint32_t product = 0, locale = 0;
            if (!parseHex(o->productInfo, product) || !parseHex(o->locale, locale)) {
                std::fprintf(stderr, "skelhost: --product-info and --locale take hexadecimal numbers\n");
                return int{skelhost::kUsage};
            }
            auto module = skelhost::loadModule(o->module);
            if (!module)
                return int{skelhost::kFailed};
            const ServerRecord *server = module->server(o->server);
            if (!server) {
                std::fprintf(stderr, "skelhost: the module has no server named '%s'\n",
                             sim::escaped(o->server).c_str());
                return int{skelhost::kUsage};
            }
            // The server's class picks the simulated application: "LayoutGeneric" gets Layout, any
            // other class Modeler. Building a std::string compares the characters, not the
            // pointers.
            const bool layout = std::string(server->className) == "LayoutGeneric";
            sim::Host host(layout ? sim::App::Layout : sim::App::Modeler);
            host.setProductInfo(product);
            host.setLocale(locale);
            // The missing services must be set before the activation, since they shape what the
            // server meets during it.
            for (const std::string &name : o->missing)
                host.setMissing(name);
            const int result = module->activate(host, o->server, o->version);
            // The result and the commands are printed for a failed activation too, so the output
            // shows how far it got.
            std::printf("result %d\n", result);
            for (const std::string &sent : host.commands())
                std::printf("%s\n", sim::escaped(sent).c_str());
            // The activation's own answer decides: anything but AFUNC_OK failed.
            return int{result == AFUNC_OK ? skelhost::kOk : skelhost::kFailed};
        };
    });

} // namespace
