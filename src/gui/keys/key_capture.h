// Key capture for the key assignment: while the key field has the focus, the next key pressed is
// taken as the key's new function instead of being typed. Keys are recognised by the keyboard's own
// code (the native scan code, mapped through the capture table), so the layout does not matter.
// Capture ends with a key that is not a modifier, when the field loses the focus, or when it is hidden;
// the keyboard is never held: the lock keys keep working and other windows get their keys as ever.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace v38 {

class KeyCapture : public QObject {
    Q_OBJECT
public:
    // captured(row) gets the capture table's row of each key taken.
    KeyCapture(QWidget* field, std::function<void(int row)> captured);
    ~KeyCapture() override;

    bool armed() const { return m_armed; }
    // Arms or ends the capture (the field's focus does it; a click into the focused field arms it again).
    void setArmed(bool armed);

    // The capture table row of a key event, -1 when the key is not one a function can name.
    static int rowOfEvent(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_field;
    std::function<void(int)> m_captured;
    bool m_armed = false;
};

} // namespace v38
