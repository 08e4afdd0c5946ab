// DeviceLights: the lights of one device. It holds the LED values the effects write (red | green << 8 |
// blue << 16 | intensity << 24), the frame made from them for the device (3 bytes per light), and the
// key picture's buttons bound to key and light positions with what each light button shows. The key
// picture panel observes it: it gives the picture's buttons, and re-reads the painted colours when told.
#pragma once

#include "core/lighting/led_frame.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace v38 {

constexpr uint32_t packLedValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t intensity) {
    return red | green << 8 | blue << 16 | static_cast<uint32_t>(intensity) << 24;
}

// One "DeviceKeyButton" of the key picture: its name ("key_" + position) and user data ("light_" +
// position).
struct PictureButton {
    std::string name;
    std::string userData;
};

// What a light button shows.
struct ButtonPaint {
    uint8_t red = 0, green = 0, blue = 0, intensity = 0;
    bool operator==(const ButtonPaint&) const = default;
};

class KeyPictureListener {
public:
    virtual ~KeyPictureListener() = default;
    // Light buttons were painted; re-read buttonPaint(). May arrive on any thread.
    virtual void lightButtonsChanged() = 0;
    // The device list asks for the picture to be redrawn (each frame of the selected device).
    virtual void repaintRequested() {}
};

class DeviceLights {
public:
    static constexpr int kMaxLightCount = 1024;
    static constexpr int kMaxKeyCount = 1024;

    DeviceLights(int keyCount, int lightCount);
    DeviceLights(const DeviceLights&) = delete;
    DeviceLights& operator=(const DeviceLights&) = delete;

    // Resizes the key button list when the count changes.
    void setKeyCount(int count);
    int keyCount() const { return keyCount_; }
    // Resizes the light button list, the LED values and the frame when the count changes; clears the
    // LED values and the frame in every case.
    void setLightCount(int count);
    int lightCount() const { return lightCount_; }

    // Out-of-range indices are ignored; reads give 0.
    void setLedValue(int index, uint32_t value);
    // A whole computed frame (the common part of its count and the light count), written under the
    // lock buildFrame reads under, so a frame is never painted or sent half old, half new.
    void publishLedValues(const LedFrame& frame, int count);
    uint32_t getLedValue(int index) const;

    // The key picture's buttons in child order (from its panel); an index into this list names a button.
    void setPictureButtons(std::vector<PictureButton> buttons);
    size_t pictureButtonCount() const;
    // Binds "key_N" names below the key count and "light_N" user data below the light count to their
    // buttons, and paints the light buttons white at full intensity.
    void bindButtons();
    // The picture button bound to a key or light position; -1 when none.
    int keyButton(int position) const;
    int lightButton(int position) const;
    // What a picture button shows; nullopt until it is painted.
    std::optional<ButtonPaint> buttonPaint(size_t button) const;

    // Paints every bound light button with its LED value (unless paint is false: the window is hidden)
    // and fills the frame with each LED's colour scaled by its intensity (the high byte of the 16-bit
    // product).
    const std::vector<uint8_t>& buildFrame(bool paint = true);
    // The last frame built: 3 bytes per light.
    const std::vector<uint8_t>& frame() const { return frame_; }

    void setListener(KeyPictureListener* listener);
    void requestRepaint();

    // Whether an LED value, the light count or the bindings changed since the last buildFrame().
    bool changedSinceFrame() const { return changedSinceFrame_.load(); }
    // Called, from the thread that made the change, when the lights change after a frame was built:
    // the owner schedules the next frame, so nothing has to look for changes on a timer. Set before
    // the lights are shared with other threads.
    void setChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }
    // Asks for a frame although no LED changed (the picture is shown again, for example).
    void requestFrame() { noteChange(); }
    // The owner takes no frame for the changes so far (nobody would see it): the next change calls the
    // hook again, so the owner decides anew then.
    void deferChange() { changedSinceFrame_ = false; }

    // Whether the key picture is on the screen; true while no picture says otherwise. Shown again, it
    // asks for a frame.
    void setPictureShown(bool shown);
    bool pictureShown() const { return pictureShown_.load(); }

private:
    void paintsChanged();
    void noteChange();

    int keyCount_ = 0;
    int lightCount_ = 0;
    std::vector<std::atomic<uint32_t>> ledValues_;
    std::vector<uint8_t> frame_;
    // Guards the buttons, their bindings and paints, which the panel reads from its own thread.
    mutable std::mutex lock_;
    std::vector<PictureButton> buttons_;
    std::vector<int> keyButtons_;
    std::vector<int> lightButtons_;
    std::vector<std::optional<ButtonPaint>> paints_;
    std::atomic<KeyPictureListener*> listener_{nullptr};
    std::atomic<bool> changedSinceFrame_{true};
    std::atomic<bool> pictureShown_{true};
    std::function<void()> changeHook_;
};

} // namespace v38
