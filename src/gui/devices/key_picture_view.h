// KeyPictureView: the key picture's observer of its device's lights. It gives the lights the picture's
// buttons and repaints the light buttons from what the lights painted; notices from other threads are
// coalesced into one repaint on the window's thread. The preview is drawn at most 30 times a second
// (the device still gets every frame): the eye sees no difference, the processor does.
#pragma once

#include "core/lighting/device_lights.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <vector>

namespace v38 {

class CDeviceKeyButtonUI;

class KeyPictureView : public QObject, public KeyPictureListener {
    Q_OBJECT
public:
    KeyPictureView(DeviceLights& lights, std::vector<CDeviceKeyButtonUI*> buttons, QWidget* picture,
                   QObject* parent);
    ~KeyPictureView() override;

    // The lights go away before the view: it stops observing.
    void detach();
    // The picture's buttons as the lights bind them.
    static std::vector<PictureButton> pictureButtons(const std::vector<CDeviceKeyButtonUI*>& buttons);

    void lightButtonsChanged() override;
    // The picture shown again (its page chosen, the window back from the tray) is brought up to date.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void repaintRequested() override;

    // Shortest time between two preview repaints.
    static constexpr int kPreviewIntervalMs = 33;

private:
    // Repaints now, or once the preview interval since the last repaint has passed.
    void scheduleRepaint();
    void repaintLights();

    DeviceLights* m_lights;
    std::vector<QPointer<CDeviceKeyButtonUI>> m_buttons;
    QPointer<QWidget> m_picture;
    std::atomic<bool> m_repaintQueued{false};
    QElapsedTimer m_sinceRepaint;
    bool m_repaintTimed = false;
};

} // namespace v38
