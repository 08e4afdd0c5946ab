// The base of the panels on a device page: its own control index over its own subtree (every device
// page repeats the same control names) and its own routes, offered the notifications of its controls
// before the window that holds it.
#pragma once

#include "gui/ui/control_index.h"
#include "gui/ui/route_table.h"
#include "gui/ui/ui_loader.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

namespace v38 {

class WindowBase;

class PanelBase : public QWidget, protected ControlFactory {
    Q_OBJECT
public:
    explicit PanelBase(QWidget* parent = nullptr);

    // Builds a sub-layout of the skin as the panel's content, asking the panel's createControl for
    // its program controls first. False when the layout is missing.
    bool loadLayout(const QString& layoutName);

    // A control of this panel's subtree by name without regard to case (the panel itself included).
    QWidget* findControl(const QString& name);
    template <class T>
    T* findControlAs(const QString& name) {
        return qobject_cast<T*>(findControl(name));
    }
    // Connects controls added to the panel and refreshes the index. Before the panel is in a window
    // only the index is refreshed: the window connects the panel's controls when it attaches the panel.
    void attachControls(QWidget* subtree);
    // Forgets the index; the window calls it when controls were attached in or around the panel.
    void invalidateIndex() { m_index.invalidate(); }

    // The window that holds the panel, or null.
    WindowBase* hostWindow() const;
    // The innermost panel holding the widget (the widget itself included), looking no further up than
    // the first window on the way.
    static PanelBase* enclosing(QWidget* widget);

    // Offered every notification of the panel's controls (timers of its controls included) before the
    // window, innermost panel first. True when handled: it then goes no further. The base runs the
    // panel's routes; a panel overriding it calls the base for them.
    virtual bool notify(const Notification& notification);

protected:
    // The panel's program controls by class name; null for Qt's classes.
    QWidget* createControl(const QString& className, QWidget* parent) override;

    // The panel's routing rows, run with the panel as their target (a class derived from PanelBase:
    // the rows' actions take it). The rows must outlive the panel (constexpr tables do).
    template <class Panel>
    void addRoutes(std::span<const Route<Panel>> rows) {
        static_assert(std::is_base_of_v<PanelBase, Panel>, "the rows' target must be a panel");
        m_routes.push_back([this, rows](const Notification& notification) {
            return runRoutes(static_cast<Panel&>(*this), rows, notification);
        });
    }
    template <class Panel, std::size_t N>
    void addRoutes(const Route<Panel> (&rows)[N]) {
        addRoutes(std::span<const Route<Panel>>(rows));
    }

private:
    ControlIndex m_index;
    std::vector<std::function<bool(const Notification&)>> m_routes;
};

} // namespace v38
