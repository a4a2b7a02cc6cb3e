// The panel registry: a tool that changed or re-read the mesh tells every other open panel of
// the module to reload.
#pragma once

#include <cstddef>
#include <vector>

// What changed, as a panel tells the others; a code of its own type, so that no other number
// passes for one.
enum class PanelChange : int {
    Selection = 0,      // the mesh's skelegon selection changed
    Names = 1,          // skelegon names were written
    PropertyValues = 2, // bone property values were written
    Rescan = 5,         // a panel re-read the skelegons from the mesh
};

// Whether the code is one of the changes above, which the open panels reload for; a code of
// another number changes nothing they show.
inline bool isPanelChange(PanelChange code) {
    switch (code) {
    case PanelChange::Selection:
    case PanelChange::Names:
    case PanelChange::PropertyValues:
    case PanelChange::Rescan: return true;
    }
    return false;
}

class CSkgPanelRegistry {
public:
    // A receiver: called with the instance it was registered with and a change code.
    using Callback = void (*)(void *instance, PanelChange code);

    // Change codes.
    static constexpr PanelChange changeSelection = PanelChange::Selection;
    static constexpr PanelChange changeNames = PanelChange::Names;
    static constexpr PanelChange changePropertyValues = PanelChange::PropertyValues;
    static constexpr PanelChange changeRescan = PanelChange::Rescan;

    // The module's one registry, created on first use and kept until unload.
    static CSkgPanelRegistry &instance();

    CSkgPanelRegistry() = default;
    CSkgPanelRegistry(const CSkgPanelRegistry &) = delete;
    CSkgPanelRegistry &operator=(const CSkgPanelRegistry &) = delete;

    // Appends the pair unless the same instance is already registered with the same callback.
    void add(void *instance, Callback callback);

    // Delivers the code to every entry, in registration order, whose instance is not the
    // sender. A call made while a delivery is under way does nothing, so one user action gives
    // one wave of notifications.
    void notifyOthers(const void *sender, PanelChange code);

    // Removes every entry of the instance, keeping the order of the others; does nothing while
    // a delivery is under way.
    void remove(const void *instance);

    // True while a delivery is under way; tools do not register then.
    bool busy() const { return busy_ != 0; }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        void *instance;
        Callback callback;
    };
    std::vector<Entry> entries_;
    int busy_ = 0;
};
