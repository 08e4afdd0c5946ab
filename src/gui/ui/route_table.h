// Rows that route notifications to operations by type and sender name. The main window's router and
// each panel's own table use the same rows and the same matching.
#pragma once

#include "gui/ui/notification.h"

#include <QString>

#include <span>

namespace v38 {

enum class RouteMatch {
    Plain,     // the name, without regard to case
    ExactCase, // the name, letter case included
    Indexed,   // a prefix ending in "_" followed by the index
    TitleBar,  // the window's title-bar control of that name (see WindowBase::titleBarControl)
};

// index is the index of an indexed name, else 0.
template <class Target>
struct Route {
    const char* type;
    const char* name;
    RouteMatch match;
    void (*action)(Target& target, const Notification& notification, int index);
};

// Splits "key_12" into "key_" and 12 at the last "_"; a tail that is not a number gives 0. False for
// a name without "_".
bool splitIndexedName(const QString& name, QString& prefix, int& index);

// A notification's type and sender name, split once for matching against every row.
class RouteKey {
public:
    explicit RouteKey(const Notification& notification);

    // The index when an indexed row of that type and prefix matches, else -1.
    int indexedMatch(const char* type, const char* prefix, RouteMatch match) const;
    // Whether a row that is not indexed matches; titleBar is the title-bar control of the row's name
    // (null where the target has no title bar).
    bool namedMatch(const char* type, const char* name, RouteMatch match, const QWidget* titleBar) const;

private:
    const Notification& m_notification;
    QString m_name;
    QString m_prefix;
    int m_index = 0;
    bool m_indexed = false;
};

// Runs every row that matches, indexed rows first, then the others (a click may run both). True when
// a row ran.
template <class Target>
bool runRoutes(Target& target, std::span<const Route<Target>> rows, const Notification& notification) {
    const RouteKey key(notification);
    bool ran = false;
    for (const Route<Target>& row : rows) {
        const int index = key.indexedMatch(row.type, row.name, row.match);
        if (index >= 0) {
            row.action(target, notification, index);
            ran = true;
        }
    }
    for (const Route<Target>& row : rows) {
        const QWidget* titleBar = nullptr;
        if constexpr (requires { target.titleBarControl(QString()); }) {
            if (row.match == RouteMatch::TitleBar)
                titleBar = target.titleBarControl(QLatin1String(row.name));
        }
        if (key.namedMatch(row.type, row.name, row.match, titleBar)) {
            row.action(target, notification, 0);
            ran = true;
        }
    }
    return ran;
}

} // namespace v38
