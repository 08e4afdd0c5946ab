#include "gui/devices/key_picture_view.h"

#include "gui/devices/device_key_button_ui.h"

#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace v38 {

KeyPictureView::KeyPictureView(DeviceLights& lights, std::vector<CDeviceKeyButtonUI*> buttons,
                               QWidget* picture, QObject* parent)
    : QObject(parent), m_lights(&lights), m_picture(picture) {
    m_buttons.assign(buttons.begin(), buttons.end());
    lights.setPictureButtons(pictureButtons(buttons));
    lights.setListener(this);
    if (picture) {
        picture->installEventFilter(this);
        // Frames for a picture nobody sees are not built (the device keeps its own stream).
        lights.setPictureShown(picture->isVisible());
    }
}

bool KeyPictureView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picture && m_lights) {
        // Hidden also when the window goes to the tray or another page or tab is chosen.
        if (event->type() == QEvent::Show) {
            m_lights->setPictureShown(true);
            QTimer::singleShot(0, this, [this] { repaintLights(); });
        } else if (event->type() == QEvent::Hide) {
            m_lights->setPictureShown(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

KeyPictureView::~KeyPictureView() {
    detach();
}

void KeyPictureView::detach() {
    if (m_lights)
        m_lights->setListener(nullptr);
    m_lights = nullptr;
}

std::vector<PictureButton> KeyPictureView::pictureButtons(const std::vector<CDeviceKeyButtonUI*>& buttons) {
    std::vector<PictureButton> list;
    list.reserve(buttons.size());
    for (CDeviceKeyButtonUI* button : buttons)
        list.push_back(
            {button->objectName().toStdString(), button->property("userData").toString().toStdString()});
    return list;
}

void KeyPictureView::lightButtonsChanged() {
    if (QThread::currentThread() == thread()) {
        scheduleRepaint();
        return;
    }
    // One repaint on the window's thread however many frames arrive before it runs.
    if (m_repaintQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintQueued = false;
            scheduleRepaint();
        },
        Qt::QueuedConnection);
}

void KeyPictureView::repaintRequested() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { repaintRequested(); }, Qt::QueuedConnection);
        return;
    }
    // Brings the light buttons up to date; Qt draws the rest of the picture when it is exposed, so
    // the whole picture is not invalidated on every frame.
    scheduleRepaint();
}

void KeyPictureView::scheduleRepaint() {
    if (m_repaintTimed)
        return;
    const qint64 since = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : kPreviewIntervalMs;
    if (since >= kPreviewIntervalMs) {
        repaintLights();
        return;
    }
    m_repaintTimed = true;
    QTimer::singleShot(static_cast<int>(kPreviewIntervalMs - since), this, [this] {
        m_repaintTimed = false;
        repaintLights();
    });
}

void KeyPictureView::repaintLights() {
    // A picture that is not on the screen (another device's page, the window in the tray) is not drawn.
    if (!m_lights || (m_picture && !m_picture->isVisible()))
        return;
    m_sinceRepaint.start();
    // The picture draws its buttons: one repaint of the area of the changed ones, not one per button.
    QRect changed;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CDeviceKeyButtonUI* button = m_buttons[i];
        // Hidden buttons are skipped.
        if (!button || button->isHidden())
            continue;
        std::optional<ButtonPaint> paint = m_lights->buttonPaint(i);
        if (!paint)
            continue;
        const quint32 colour = paint->red | paint->green << 8 | paint->blue << 16;
        if (button->parentWidget() != m_picture)
            button->setLight(colour, paint->intensity, true);
        else if (button->storeLight(colour, paint->intensity, true))
            changed |= button->geometry();
    }
    if (m_picture && !changed.isEmpty())
        m_picture->update(changed);
}

} // namespace v38
