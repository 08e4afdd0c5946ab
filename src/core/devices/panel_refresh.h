// PanelRefresh: the device object tells the panels that show its profile's settings that the profile
// they show was replaced (another profile chosen, the defaults loaded, the device switched its onboard
// profile). Each panel listens and reads the object again; the lighting panel has its own state.
#pragma once

#include <mutex>
#include <vector>

namespace v38 {

class PanelRefreshListener {
public:
    virtual ~PanelRefreshListener() = default;
    // May come from any thread.
    virtual void profileShown() = 0;
};

class PanelRefresh {
public:
    void addListener(PanelRefreshListener* listener);
    void removeListener(PanelRefreshListener* listener);
    // The page that showed the panels lets the device go.
    void removeAllListeners();
    void profileShown();

private:
    // Panels come and go on the window's thread while a device job tells from the page's worker.
    std::mutex lock_;
    std::vector<PanelRefreshListener*> listeners_;
};

} // namespace v38
