// FunctionPages: the state of a device page's function tabs ("device_function_switch" and
// "device_key_function_switch") as the device object chose them from a page type. The page observes it
// and re-reads the tabs.
#pragma once

#include "core/devices/device_kinds.h"

namespace v38 {

class FunctionPages;

class FunctionPagesListener {
public:
    virtual ~FunctionPagesListener() = default;
    virtual void functionPagesChanged(const FunctionPages& pages) = 0;
};

class FunctionPages {
public:
    // Stores the type and selects the tabs it gives for the kind (a -1 tab stays as it is).
    void show(int type, DeviceKindCode kind);

    // The last type shown (1 before any).
    int pageType() const { return pageType_; }
    int functionTab() const { return functionTab_; }
    int keyFunctionTab() const { return keyFunctionTab_; }
    // What the last show asked for, -1 where it left a tab unchanged.
    FunctionTabs lastSelection() const { return lastSelection_; }

    void setListener(FunctionPagesListener* listener) { listener_ = listener; }

private:
    int pageType_ = 1;
    int functionTab_ = 0;
    int keyFunctionTab_ = 0;
    FunctionTabs lastSelection_{0, 0};
    FunctionPagesListener* listener_ = nullptr;
};

} // namespace v38
