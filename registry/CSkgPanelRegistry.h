// The panel registry: a tool that changed or re-read the mesh tells every other open panel of
// the module to reload.
#pragma once

#include <cstddef>
#include <vector>

class CSkgPanelRegistry {
public:
    // A receiver: called with the instance it was registered with and a change code.
    using Callback = void (*)(void *instance, int code);

    // Change codes.
    static constexpr int changeSelection = 0;      // the mesh's skelegon selection changed
    static constexpr int changeNames = 1;          // skelegon names were written
    static constexpr int changePropertyValues = 2; // bone property values were written
    static constexpr int changeRescan = 5;         // a panel re-read the skelegons from the mesh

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
    void notifyOthers(const void *sender, int code);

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
