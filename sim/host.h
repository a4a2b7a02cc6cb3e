// One simulated host session (Modeler or Layout): the services the module asks for, the
// command context and command interface, the parts that answer for the application (its
// Modeler, its Layout), and a record of everything the module did.
//
// Sessions: every living Host is on one list. The module's calls that carry no session of their
// own (the service accessor, Layout's command interface, the parts' tables) go to the newest
// living host of the application they belong to; Modeler's evaluate goes to the host whose
// command context it was given. So a Modeler session and a Layout session may live side by
// side, each answering its own application.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/lwhost.h"
#include "sim/services.h"

namespace sim {

class Panels;
class ContextMenus;

enum class App { Modeler, Layout };

class Modeler;
class Layout;

class Host final : public ServiceBoard {
public:
    explicit Host(App app = App::Modeler);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The newest living session; of one application, the newest living one of it (or the
    // newest of all when none is of that application).
    static Host &current();
    static Host &current(App app);
    static bool active();

    App app() const { return app_; }

    // ---- Parts ----
    // The parts that answer the application's services: the host makes each on first use and
    // owns it; it ends with the host. Tests and skelhost get them here.
    Modeler &modeler();
    Layout &layout();
    // The part of the newest living host that has one, or null: whom the parts' tables answer
    // for.
    static Modeler *newestModeler();
    static Layout *newestLayout();

    // ---- Services ----
    // The accessor handed to activations.
    GlobalFunc *global() const;
    // "Product Info": major 15 by default.
    void setProductInfo(std::uint32_t value) { productInfo_ = value; }
    // "Locale Info": English (0x0409) by default.
    void setLocale(std::uint32_t value) { locale_ = value; }
    // A missing service answers null.
    void setMissing(const std::string &name, bool missing = true);
    // Every service request, in order.
    std::vector<std::string> requests() const;
    void clearRequests() { requests_.clear(); }
    // Installs the table answered for a service name (the Modeler and Layout halves do).
    void provide(const std::string &name, void *table) override;
    // A service whose answer is made at each request (a snapshot such as the interface info).
    void provideSnapshot(const std::string &name, std::function<void *()> answer) override;
    // Forgets what `provide` or `provideSnapshot` installed for a name.
    void withdraw(const std::string &name) override;
    void *answer(const std::string &name);
    // The names the host knows: every service a module of this kind may ask for.
    static const std::vector<std::string> &knownServices();

    // ---- Commands ----
    // Every command the module sent, in order: Modeler's evaluate and Layout's command
    // interface alike, including status lines. Empty while a sink takes them.
    const std::vector<std::string> &commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }
    // Hands each command sent to `sink` as it is sent, with whether the host accepted it,
    // instead of keeping it: a report of a large run holds none of them. An empty sink keeps
    // them again.
    using CommandSink = std::function<void(const std::string &command, bool accepted)>;
    void setCommandSink(CommandSink sink) { commandSink_ = std::move(sink); }
    // The command context handed to Modeler activations.
    LWModCommand *modCommand() override { return &modCommand_; }
    // Modeler: the failure code evaluate returns for a command (0 accepts it).
    void setModelerAnswer(std::function<int(const std::string &)> answer) {
        modelerAnswer_ = std::move(answer);
    }
    // Layout: commands the command interface refuses (answers 0 for).
    void refuseCommand(const std::string &command) { refused_.insert(command); }
    void setLayoutRefusal(std::function<bool(const std::string &)> refuses) {
        layoutRefuses_ = std::move(refuses);
    }
    // Called for each command the host accepted, to carry it out. The id removes it again.
    int addCommandHandler(std::function<void(const std::string &)> handler) override;
    void removeCommandHandler(int id) override;
    int evaluateModeler(const char *command);
    int evaluateLayout(const char *command);

    // ---- Panels and messages ("LWPanelServices 3", "Info Messages 4") ----
    Panels &panels() { return *panels_; }
    // ---- Context menus ("ContextMenuServices 2") ----
    ContextMenus &contextMenus() { return *contextMenus_; }

    // ---- Platform ----
    // The system's ANSI code page: UTF-8 (65001) by default, or Shift-JIS (932).
    void setCodePage(unsigned int codePage) { codePage_ = codePage; }
    unsigned int codePage() const { return codePage_; }

private:
    friend class Modeler;
    friend class Layout;
    App app_;
    std::unique_ptr<Modeler> modeler_;
    std::unique_ptr<Layout> layout_;
    std::uint32_t productInfo_ = 0x00F00000u | (1u << 16);
    std::uint32_t locale_ = 0x0409;
    std::set<std::string> missing_;
    std::map<std::string, void *> tables_;
    std::map<std::string, std::function<void *()>> answers_;
    // The requests as runs of one name, each name kept once: a module asks for the same
    // service again and again, millions of times in a long run.
    std::vector<std::pair<const std::string *, std::size_t>> requests_;
    std::set<std::string> requestNames_;
    std::vector<std::string> commands_;
    CommandSink commandSink_;
    std::function<int(const std::string &)> modelerAnswer_;
    std::set<std::string> refused_;
    std::function<bool(const std::string &)> layoutRefuses_;
    std::vector<std::pair<int, std::function<void(const std::string &)>>> handlers_;
    int nextHandler_ = 0;
    LWModCommand modCommand_{};
    std::unique_ptr<Panels> panels_;
    std::unique_ptr<ContextMenus> contextMenus_;
    unsigned int codePage_ = CP_UTF8;
};

} // namespace sim
