#include "gui/devices/key_picture_view.h"

#include "gui/devices/device_key_button_ui.h"

#include <QThread>
#include <QWidget>

namespace v38 {

KeyPictureView::KeyPictureView(DeviceLights& lights, std::vector<CDeviceKeyButtonUI*> buttons,
                               QWidget* picture, QObject* parent)
    : QObject(parent), m_lights(&lights), m_picture(picture) {
    m_buttons.assign(buttons.begin(), buttons.end());
    lights.setPictureButtons(pictureButtons(buttons));
    lights.setListener(this);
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
        repaintLights();
        return;
    }
    // One repaint on the window's thread however many frames arrive before it runs.
    if (m_repaintQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintQueued = false;
            repaintLights();
        },
        Qt::QueuedConnection);
}

void KeyPictureView::repaintRequested() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { repaintRequested(); }, Qt::QueuedConnection);
        return;
    }
    if (m_picture)
        m_picture->update();
}

void KeyPictureView::repaintLights() {
    if (!m_lights)
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CDeviceKeyButtonUI* button = m_buttons[i];
        // Hidden buttons are skipped.
        if (!button || button->isHidden())
            continue;
        if (std::optional<ButtonPaint> paint = m_lights->buttonPaint(i))
            button->setLight(paint->red | paint->green << 8 | paint->blue << 16, paint->intensity, true);
    }
}

} // namespace v38
