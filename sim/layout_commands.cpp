// The commands the test host's Layout carries out: one handler per command word; the words of
// no handler here go to the rigging commands of sim/layout_rig.cpp. Every command is recorded
// by the host; one nobody carries out is accepted without effect.
//
// To carry out another command, write its handler in LayoutCommands and add one row to
// kHandlers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "sim/layout.h"
#include "sim/validator.h"

namespace sim {

// The handlers; a friend of Layout, so that a command may change whatever the scene keeps.
struct LayoutCommands {
    using Handler = void (*)(Layout &, const Layout::Command &);

    // The item named by an argument "0x%x", or null (a misuse recorded: the module sent an id
    // the host never gave out).
    static Layout::Item *itemArgument(Layout &layout, const Layout::Command &command) {
        Layout::Item *found = nullptr;
        const std::string &text = command.argument;
        if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
            char *end = nullptr;
            const unsigned long long value = std::strtoull(text.c_str() + 2, &end, 16);
            if (*end == '\0')
                found = layout.item(reinterpret_cast<LWItemID>(static_cast<std::uintptr_t>(value)));
        }
        if (!found)
            validator::misuse("\"" + command.text + "\" names an item id the host never gave out");
        return found;
    }

    // "SelectItem 0x%x": the item alone is selected.
    static void selectItem(Layout &layout, const Layout::Command &command) {
        if (Layout::Item *target = itemArgument(layout, command)) {
            layout.selection_.clear();
            layout.selection_.insert(layout.selection_.begin(), target->id);
        }
    }

    // "AddToSelection 0x%x": the item goes to the front of the selection.
    static void addToSelection(Layout &layout, const Layout::Command &command) {
        if (Layout::Item *target = itemArgument(layout, command)) {
            auto &selection = layout.selection_;
            selection.erase(std::remove(selection.begin(), selection.end(), target->id), selection.end());
            selection.insert(selection.begin(), target->id);
        }
    }

    // "AddNull <name>": a new null, alone selected ("Null" when the name is empty).
    static void addNull(Layout &layout, const Layout::Command &command) {
        layout.selection_.clear();
        if (!layout.addNullSelectsNothing_)
            layout.selection_.push_back(
                layout.addNull(command.argument.empty() ? "Null" : command.argument).id);
    }
};

namespace {

const std::unordered_map<std::string, LayoutCommands::Handler> kHandlers = {
    {"SelectItem", LayoutCommands::selectItem},
    {"AddToSelection", LayoutCommands::addToSelection},
    {"AddNull", LayoutCommands::addNull},
};

} // namespace

void Layout::command(const std::string &text) {
    const auto space = text.find(' ');
    const Command command{text, text.substr(0, space),
                          space == std::string::npos ? std::string() : text.substr(space + 1)};
    if (auto handler = kHandlers.find(command.word); handler != kHandlers.end())
        handler->second(*this, command);
    else
        rigCommand(command.word, command.argument);
}

} // namespace sim
