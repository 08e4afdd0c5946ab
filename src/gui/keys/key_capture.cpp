/*
 * An event filter on one field turns key events into capture table rows while armed. Focus events
 * and clicks arm or disarm it, and a taken key that is not a modifier disarms it.
 */
#include "gui/keys/key_capture.h"

#include "core/keys/key_capture_table.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace v38 {

// Parented to the field, so it is deleted with the field; m_field is a QPointer, so a field
// already gone is skipped.
KeyCapture::KeyCapture(QWidget* field, std::function<void(int row)> captured)
    : QObject(field), m_field(field), m_captured(std::move(captured)) {
    field->installEventFilter(this);
}

KeyCapture::~KeyCapture() {
    if (m_field)
        m_field->removeEventFilter(this);
}

void KeyCapture::setArmed(bool armed) {
    m_armed = armed && m_field;
    if (m_field)
        m_field->setProperty("capturing", m_armed);
}

int KeyCapture::rowOfEvent(const QKeyEvent& event) {
    const auto scanCode = static_cast<int>(event.nativeScanCode());
    // Native codes of 8 or below give -1 and pass through uncaptured.
    if (scanCode <= 8)
        return -1;
    return captureRowForLinuxKey(linuxKeyFromNativeScanCode(scanCode));
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        setArmed(true);
        return false;
    case QEvent::FocusOut:
    case QEvent::Hide:
        setArmed(false);
        return false;
    case QEvent::MouseButtonPress:
        // A click into the field asks for another key.
        QMetaObject::invokeMethod(
            this, [this] { setArmed(true); }, Qt::QueuedConnection);
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!m_armed)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = rowOfEvent(*key);
        // Keys no function names (media keys, ...) go their usual way.
        if (row < 0)
            return false;
        // Press, release and shortcut override of a capturable key are all consumed, so the field
        // types nothing and no shortcut fires. Only a first press, not an auto-repeat, reports the
        // row.
        event->accept();
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            // A modifier waits for its key; any other key completes the capture.
            if (static_cast<size_t>(row) >= kModifierRowCount)
                setArmed(false);
            if (m_captured)
                m_captured(row);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace v38
