// What a session's parts (its Modeler, its Layout, its panels and context menus) need of the
// session that owns them: a place to install the service tables they answer and a way to
// carry out the commands the session accepted. Host implements it; the parts know nothing
// else of Host, so that they stay parts and the host stays the one that puts them together.
#pragma once

#include <functional>
#include <string>

#include "host/lwhost.h"

namespace sim {

class ServiceBoard {
public:
    // Installs the table answered for a service name.
    virtual void provide(const std::string &name, void *table) = 0;
    // A service whose answer is made at each request (a snapshot such as the interface info).
    virtual void provideSnapshot(const std::string &name, std::function<void *()> answer) = 0;
    // Forgets what `provide` or `provideSnapshot` installed for a name.
    virtual void withdraw(const std::string &name) = 0;
    // Called for each command the session accepted, to carry it out. The id removes it again.
    virtual int addCommandHandler(std::function<void(const std::string &)> handler) = 0;
    virtual void removeCommandHandler(int id) = 0;
    // The command context handed to Modeler activations.
    virtual LWModCommand *modCommand() = 0;

protected:
    ~ServiceBoard() = default;
};

} // namespace sim
