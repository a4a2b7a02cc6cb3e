#include "registry/CSkgPanelRegistry.h"

#include <algorithm>

CSkgPanelRegistry &CSkgPanelRegistry::instance() {
    static CSkgPanelRegistry registry;
    return registry;
}

void CSkgPanelRegistry::add(void *instance, Callback callback) {
    const bool present = std::any_of(entries_.begin(), entries_.end(), [&](const Entry &entry) {
        return entry.instance == instance && entry.callback == callback;
    });
    if (!present)
        entries_.push_back({instance, callback});
}

void CSkgPanelRegistry::notifyOthers(const void *sender, PanelChange code) {
    if (busy_)
        return;
    // Cleared however the wave ends, or every later notification would be dropped.
    struct Busy {
        int &flag;
        explicit Busy(int &f) : flag(f) { flag = 1; }
        ~Busy() { flag = 0; }
    } busy(busy_);
    // By index and up to the entries present at the start: a registration made by a receiver
    // cannot invalidate the walk.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry entry = entries_[i];
        if (entry.instance != sender)
            entry.callback(entry.instance, code);
    }
}

void CSkgPanelRegistry::remove(const void *instance) {
    if (busy_)
        return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry &entry) { return entry.instance == instance; }),
                   entries_.end());
}
