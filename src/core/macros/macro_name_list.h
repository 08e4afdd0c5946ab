// MacroNameList: the names of a keyboard's or mouse's macros in macro index order, as the device
// object last read them from its macro list. The device re-reads them whenever a macro is added,
// imported, renamed or deleted; its page observes them so the key assignment offers the macros as
// they are, without waiting to be shown again.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace v38 {

class MacroNameListListener {
public:
    virtual ~MacroNameListListener() = default;
    // Called on the thread that read the names, with the list locked: keep the names given and do not
    // call back into the list.
    virtual void macroNamesChanged(const std::vector<std::string>& names) = 0;
};

class MacroNameList {
public:
    // Keeps the names; the listener hears of them when they differ from the names held.
    void set(const std::vector<std::string>& names);
    std::vector<std::string> names() const;

    void setListener(MacroNameListListener* listener);

private:
    // The device's job thread reads the names while the window's thread sets the listener.
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    MacroNameListListener* listener_ = nullptr;
};

} // namespace v38
