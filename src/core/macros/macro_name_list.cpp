/*
 * Guards the name list and its listener with one mutex and tells the listener only when the names
 * actually differ.
 */
#include "core/macros/macro_name_list.h"

namespace v38 {

void MacroNameList::set(const std::vector<std::string>& names) {
    const std::lock_guard lock(mutex_);
    if (names == names_)
        return;
    names_ = names;
    // The call runs inside the lock, so setListener cannot replace the listener while it is being
    // called.
    if (listener_)
        listener_->macroNamesChanged(names_);
}

std::vector<std::string> MacroNameList::names() const {
    const std::lock_guard lock(mutex_);
    return names_;
}

void MacroNameList::setListener(MacroNameListListener* listener) {
    const std::lock_guard lock(mutex_);
    listener_ = listener;
}

} // namespace v38
