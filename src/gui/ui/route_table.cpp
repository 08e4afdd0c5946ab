/*
 * Splits sender names for the routing rows and matches them against a row's type and name. A
 * RouteKey splits the sender name once. runRoutes then asks it of each row whether an indexed or a
 * named form matches.
 */
#include "gui/ui/route_table.h"

namespace v38 {

// Example: "key_12abc" gives "key_" and 12, and "key_x" gives "key_" and 0. "a_b_7" splits at the
// last "_", giving "a_b_" and 7.
bool splitIndexedName(const QString& name, QString& prefix, int& index) {
    const int underscore = name.lastIndexOf('_');
    if (underscore < 0)
        return false;
    prefix = name.left(underscore + 1);
    // As the platform's text-to-integer conversion: leading digits count, anything else gives 0.
    const QString tail = name.mid(underscore + 1);
    int digits = 0;
    // At most nine ASCII digits are read, so toInt cannot overflow an int. Other Unicode digits
    // end the number.
    while (digits < tail.size() && digits < 9 && tail[digits].isDigit() && tail[digits].unicode() < 128)
        ++digits;
    index = digits > 0 ? tail.left(digits).toInt() : 0;
    return true;
}

RouteKey::RouteKey(const Notification& notification)
    : m_notification(notification), m_name(notification.senderName()) {
    m_indexed = splitIndexedName(m_name, m_prefix, m_index);
}

int RouteKey::indexedMatch(const char* type, const char* prefix, RouteMatch match) const {
    // Returns -1 for non-indexed rows, for a name without "_", for a different type, or for a
    // prefix that differs other than in letter case.
    if (match != RouteMatch::Indexed || !m_indexed || m_notification.type != QLatin1String(type) ||
        m_prefix.compare(QLatin1String(prefix), Qt::CaseInsensitive) != 0)
        return -1;
    return m_index;
}

bool RouteKey::namedMatch(const char* type, const char* name, RouteMatch match,
                          const QWidget* titleBar) const {
    if (m_notification.type != QLatin1String(type))
        return false;
    switch (match) {
    case RouteMatch::Plain:
        // A Plain match ignores letter case.
        return m_name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    case RouteMatch::ExactCase:
        return m_name == QLatin1String(name);
    case RouteMatch::TitleBar:
        // A TitleBar match compares the sender widget itself, not its name; a null title-bar
        // control never matches.
        return titleBar && m_notification.sender == titleBar;
    case RouteMatch::Indexed:
        return false;
    }
    return false;
}

} // namespace v38
