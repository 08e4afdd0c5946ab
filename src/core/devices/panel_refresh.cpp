#include "core/devices/panel_refresh.h"

#include <algorithm>

namespace v38 {

void PanelRefresh::addListener(PanelRefreshListener* listener) {
    std::lock_guard guard(lock_);
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void PanelRefresh::removeListener(PanelRefreshListener* listener) {
    std::lock_guard guard(lock_);
    std::erase(listeners_, listener);
}

void PanelRefresh::removeAllListeners() {
    std::lock_guard guard(lock_);
    listeners_.clear();
}

void PanelRefresh::profileShown() {
    // Under the lock: a listener is not removed (and destroyed) while it is told.
    std::lock_guard guard(lock_);
    for (PanelRefreshListener* listener : listeners_)
        listener->profileShown();
}

} // namespace v38
