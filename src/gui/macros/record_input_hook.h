// RecordInputHook: the input the macro recorder takes while it records. An application-wide event
// filter on our own windows turns key presses and releases (as Linux key codes) and mouse button
// events into calls of its sinks; keys go no further while it is installed (Caps Lock, Num Lock and
// Scroll Lock excepted, so the lock lights still follow), mouse clicks do, so the stop button works.
#pragma once

#include "core/macros/macro_event.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QKeyEvent;

namespace v38 {

class RecordInputHook : public QObject {
    Q_OBJECT
public:
    using KeySink = std::function<void(int linuxKey, bool pressed)>;
    using MouseSink = std::function<void(MouseButton button, bool pressed, QPoint globalPosition)>;

    RecordInputHook(KeySink keys, MouseSink mouse, QObject* parent = nullptr);
    ~RecordInputHook() override; // removes itself

    void install();
    void remove();
    bool installed() const { return m_installed; }

    // The Linux key code of a key event: its native scan code less 8 (X11 and Wayland), -1 when the
    // platform gives none.
    static int linuxKeyOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeySink m_keys;
    MouseSink m_mouse;
    bool m_installed = false;
};

} // namespace v38
