/*
 * NotifyRouter keeps route rows and menu rows in the order they were added. dispatch sends each
 * notification through the window's own steps or through runRoutes, and dispatchMenu runs the
 * action of the first menu row whose item matches.
 */
#include "gui/app/notify_router.h"

#include "core/platform/debug_log.h"
#include "gui/app/main_wnd.h"

namespace v38 {

void NotifyRouter::addRoutes(std::span<const NotifyRoute> routes) {
    m_routes.insert(m_routes.end(), routes.begin(), routes.end());
}

void NotifyRouter::addMenuRoutes(std::span<const MenuRoute> routes) {
    m_menuRoutes.insert(m_menuRoutes.end(), routes.begin(), routes.end());
}

bool NotifyRouter::dispatch(CMainWnd& window, const Notification& n) const {
    const QString name = n.senderName();
    if (n.type != notify::kTimer)
        debugOutput((n.type + " " + name).toStdString());

    if (n.type == notify::kWindowInit) {
        window.windowInitSequence();
        return true;
    }
    if (n.type == notify::kWindowSize) {
        if (name.compare("root", Qt::CaseInsensitive) == 0)
            window.onRootSized();
        return true;
    }
    // These two types return false before any row runs. Every other type returns true after
    // runRoutes, whether or not a row matched.
    if (n.type == "click_wpremove" || n.type == "click_wpedit")
        return false;

    runRoutes(window, std::span<const NotifyRoute>(m_routes), n);
    return true;
}

bool NotifyRouter::dispatchMenu(CMainWnd& window, const QString& item) const {
    for (const MenuRoute& route : m_menuRoutes) {
        // Only the first matching row runs, so a later row with the same item, in any case, is
        // never reached.
        if (item.compare(QLatin1String(route.item), Qt::CaseInsensitive) == 0) {
            route.action(window);
            return true;
        }
    }
    return false;
}

} // namespace v38
