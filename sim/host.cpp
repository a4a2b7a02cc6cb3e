/*
 * Keeps the list of simulated sessions and routes the module's calls to them. A Host joins the
 * process-wide list when built, and the plain functions handed to the module search that list from
 * its newest end, or by command context for Modeler's evaluate. A service request ends in
 * answer(), which logs it before choosing what to return. A command ends in evaluateModeler() or
 * evaluateLayout(), which log it or give it to the sink and pass it to the handlers if it was
 * accepted. The Modeler and Layout parts are made on demand and must end before the maps they
 * registered in.
 */
#include "sim/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/context_menu.h"
#include "sim/layout.h"
#include "sim/modeler.h"
#include "sim/panels.h"
#include "sim/process.h"
#include "sim/validator.h"

namespace sim {

namespace {

// The living sessions, oldest first: any of them may end first.

// Entries of the dummy table given for services the module asks for but the test host does
// not model: the module is not meant to call them. Null is the least harmful answer to a
// caller that reads one anyway.
std::uintptr_t dummyEntry() {
    validator::misuse("an entry of a service table the module never uses was called");
    return 0;
}
using Entry = std::uintptr_t (*)();
// Eight rows of eight entries, 64 in all. The table is given out as an untyped pointer, so a
// module that calls through one of these slots lands in dummyEntry and is reported.
Entry g_dummyTable[64] = {
#define E8 dummyEntry, dummyEntry, dummyEntry, dummyEntry, dummyEntry, dummyEntry, dummyEntry, dummyEntry
    E8, E8, E8, E8, E8, E8, E8, E8,
#undef E8
};

// Each application has its own accessor, as each of the host's applications hands out its own.
void *applicationGlobal(App app, const char *name, int useMode) {
    if (!Host::active()) {
        validator::misuse("the service accessor was called with no host session");
        return nullptr;
    }
    // A wrong use mode is reported but the request is still answered, so the run goes on as it
    // would have. A null name is looked up as the empty string.
    if (useMode != GFUSE_TRANSIENT)
        validator::misuse(std::string("service requested with a use mode other than transient: ") +
                          (name ? name : "(null)"));
    return Host::current(app).answer(name ? name : "");
}

void *modelerGlobal(const char *name, int useMode) { return applicationGlobal(App::Modeler, name, useMode); }
void *layoutGlobal(const char *name, int useMode) { return applicationGlobal(App::Layout, name, useMode); }

// The data pointer is the address of a session's own command context, so the command reaches that
// session even when a newer one is alive. The result is a failure code: 1 for an unknown pointer,
// where layoutCommand uses 0 for refusal.
int modelerEvaluate(void *data, const char *command) {
    for (auto it = process().sessions.rbegin(); it != process().sessions.rend(); ++it)
        if (data == (*it)->modCommand())
            return (*it)->evaluateModeler(command);
    validator::misuse("evaluate called with a data pointer the host never gave out");
    return 1;
}

int layoutCommand(const char *command) {
    if (!Host::active()) {
        validator::misuse("the command interface was called with no host session");
        return 0;
    }
    return Host::current(App::Layout).evaluateLayout(command);
}

MeshEditOp *noMeshEdit(int, int, int, int) { return nullptr; }

void undoGroup(void *) {}

} // namespace

Host::Host(App app) : app_(app) {
    // The context points at itself, which is how modelerEvaluate recognises its session. This
    // relies on the Host staying at one address for its whole life.
    modCommand_.data = &modCommand_;
    modCommand_.argument = "";
    modCommand_.evaluate = modelerEvaluate;
    modCommand_.editBegin = noMeshEdit;
    modCommand_.undoGroupBegin = undoGroup;
    modCommand_.undoGroupEnd = undoGroup;
    tables_[LWCOMMANDINTERFACE_GLOBAL] = reinterpret_cast<void *>(layoutCommand);
    // The session is on the list before the panels and menus are made, so it can already be found
    // while they are being built.
    process().sessions.push_back(this);
    panels_ = std::make_unique<Panels>(*this);
    contextMenus_ = std::make_unique<ContextMenus>(*this);
}

Host::~Host() {
    // The parts go first and by hand. Layout's destructor withdraws its tables and its command
    // handler from this host, and those members are declared after layout_, so the default order
    // would destroy them before it.
    layout_.reset();
    modeler_.reset();
    process().sessions.erase(std::find(process().sessions.begin(), process().sessions.end(), this));
}

Host &Host::current() {
    if (process().sessions.empty()) {
        std::fprintf(stderr, "sim::Host::current() with no host session\n");
        std::abort();
    }
    return *process().sessions.back();
}

// Falls back to the newest session of the other application when none matches, and aborts through
// current() when there is no session at all.
Host &Host::current(App app) {
    for (auto it = process().sessions.rbegin(); it != process().sessions.rend(); ++it)
        if ((*it)->app_ == app)
            return **it;
    return current();
}

Modeler &Host::modeler() {
    if (!modeler_)
        modeler_.reset(new Modeler(*this));
    return *modeler_;
}

// Layout registers its tables and command handler as it is built, so until the first call here its
// services get whatever answer() finds without them.
Layout &Host::layout() {
    if (!layout_)
        layout_.reset(new Layout(*this));
    return *layout_;
}

Modeler *Host::newestModeler() {
    for (auto it = process().sessions.rbegin(); it != process().sessions.rend(); ++it)
        if (Modeler *m = (*it)->modeler_.get())
            return m;
    return nullptr;
}

Layout *Host::newestLayout() {
    for (auto it = process().sessions.rbegin(); it != process().sessions.rend(); ++it)
        if (Layout *l = (*it)->layout_.get())
            return l;
    return nullptr;
}

bool Host::active() { return !process().sessions.empty(); }

// A plain function pointer cannot carry the application with it, hence one accessor function for
// each.
GlobalFunc *Host::global() const { return app_ == App::Layout ? layoutGlobal : modelerGlobal; }

void Host::setMissing(const std::string &name, bool missing) {
    if (missing)
        missing_.insert(name);
    else
        missing_.erase(name);
}

void Host::provide(const std::string &name, void *table) { tables_[name] = table; }

void Host::provideSnapshot(const std::string &name, std::function<void *()> answer) {
    answers_[name] = std::move(answer);
}

void Host::withdraw(const std::string &name) {
    tables_.erase(name);
    answers_.erase(name);
}

// Ids start at 1, so a holder can keep 0 to mean that it has no handler, as Layout does.
int Host::addCommandHandler(std::function<void(const std::string &)> handler) {
    handlers_.emplace_back(++nextHandler_, std::move(handler));
    return nextHandler_;
}

void Host::removeCommandHandler(int id) {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto &h) { return h.first == id; }),
        handlers_.end());
}

// Unfolds the runs again: (A, 2), (B, 1) becomes A, A, B.
std::vector<std::string> Host::requests() const {
    std::vector<std::string> all;
    for (const auto &[name, times] : requests_)
        all.insert(all.end(), times, *name);
    return all;
}

void *Host::answer(const std::string &name) {
    // Only a repeat of the latest name lengthens a run, which keeps the order of requests exact.
    // The run points at the name inside requestNames_, a set whose elements stay put as others are
    // added. Requests for missing services are logged too.
    if (!requests_.empty() && *requests_.back().first == name)
        ++requests_.back().second;
    else
        requests_.emplace_back(&*requestNames_.insert(name).first, 1);
    if (missing_.count(name))
        return nullptr;
    // The product and locale answers are numbers carried in the pointer itself, not addresses to
    // read from. They come before the installed answers, so provide() has no effect for these two
    // names.
    if (name == LWPRODUCTINFO_GLOBAL)
        return reinterpret_cast<void *>(std::uintptr_t{productInfo_});
    if (name == LWLOCALEINFO_GLOBAL)
        return reinterpret_cast<void *>(std::uintptr_t{locale_});
    // A snapshot wins over a table installed under the same name, and its function runs again at
    // each request.
    if (auto it = answers_.find(name); it != answers_.end())
        return it->second();
    if (auto it = tables_.find(name); it != tables_.end())
        return it->second;
    for (const std::string &known : knownServices())
        if (known == name)
            return g_dummyTable;
    return nullptr;
}

const std::vector<std::string> &Host::knownServices() {
    // Every name of the module's acquisition and of its full host context, each once.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        auto add = [&all](const char *name) {
            if (std::find(all.begin(), all.end(), name) == all.end())
                all.emplace_back(name);
        };
#define SIM_ACQUIRED(slot, name, apps, required) add(name);
#define SIM_CONTEXT(name) add(name);
        LW_ACQUIRED_SERVICES(SIM_ACQUIRED)
        LW_CONTEXT_SERVICES(SIM_CONTEXT)
#undef SIM_ACQUIRED
#undef SIM_CONTEXT
        return all;
    }();
    return names;
}

int Host::evaluateModeler(const char *command) {
    if (!command) {
        validator::misuse("evaluate called with a null command");
        return 1;
    }
    // Without a sink the command is logged before anything acts on it. A sink is told after the
    // answer is known, since it also receives whether the command was accepted.
    if (!commandSink_)
        commands_.emplace_back(command);
    const int result = modelerAnswer_ ? modelerAnswer_(command) : 0;
    if (commandSink_)
        commandSink_(command, result == 0);
    if (result == 0)
        for (auto &handler : handlers_)
            handler.second(command);
    return result;
}

int Host::evaluateLayout(const char *command) {
    if (!command) {
        validator::misuse("the command interface was called with a null command");
        return 0;
    }
    const std::string text(command); // one text for the checks, the log and every handler
    if (!commandSink_)
        commands_.push_back(text);
    // The exact texts are checked first; the refusal function is asked only about a command that
    // is not among them.
    const bool refused = refused_.count(text) || (layoutRefuses_ && layoutRefuses_(text));
    if (commandSink_)
        commandSink_(text, !refused);
    if (refused)
        return 0;
    for (auto &handler : handlers_)
        handler.second(text);
    return 1;
}

} // namespace sim
