/*
 * Gives a window's sub-area its own layout, its own control index and its own routing tables.
 * loadLayout places the loaded content in a margin-free layout and attaches its controls.
 * Attaching goes through the host window when there is one, so bridge wiring and index
 * invalidation stay in one place. enclosing and hostWindow walk the parent chain, which lets the
 * window offer a notification to panels innermost first.
 */
#include "gui/ui/panel_base.h"

#include "gui/ui/window_base.h"

#include <QVBoxLayout>

namespace v38 {

PanelBase::PanelBase(QWidget* parent) : QWidget(parent), m_index(this) {}

bool PanelBase::loadLayout(const QString& layoutName) {
    UiLoader loader(this);
    QWidget* content = loader.loadLayout(layoutName, this);
    if (!content)
        return false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    // Must follow placing the content, since hostWindow is found through the parent chain.
    attachControls(content);
    return true;
}

QWidget* PanelBase::createControl(const QString&, QWidget*) {
    return nullptr;
}

QWidget* PanelBase::findControl(const QString& name) {
    return m_index.find(name);
}

void PanelBase::attachControls(QWidget* subtree) {
    // Without a host window, only the index is forgotten; the controls stay unwired until a window
    // attaches them.
    if (WindowBase* window = hostWindow())
        window->attachControls(subtree); // refreshes this panel's index as well
    else
        m_index.invalidate();
}

WindowBase* PanelBase::hostWindow() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* window = qobject_cast<WindowBase*>(widget))
            return window;
    return nullptr;
}

PanelBase* PanelBase::enclosing(QWidget* widget) {
    // The walk stops at the first window, so a panel in an outer window is never returned for a
    // widget in an inner one.
    for (; widget && !qobject_cast<WindowBase*>(widget); widget = widget->parentWidget())
        if (auto* panel = qobject_cast<PanelBase*>(widget))
            return panel;
    return nullptr;
}

bool PanelBase::notify(const Notification& notification) {
    // The loop does not stop at the first table that handles it: every table runs, and the results
    // are OR-ed.
    bool handled = false;
    // Every table is offered the notification, as the window's rows all run.
    for (const auto& routes : m_routes)
        handled |= routes(notification);
    return handled;
}

} // namespace v38
