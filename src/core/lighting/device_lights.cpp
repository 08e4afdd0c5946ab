/*
 * Keeps one device's LED values, builds from them the frame sent to the device (3 bytes per
 * light), and binds the key picture's buttons to key and light positions. Each writer raises
 * changedSinceFrame_ through noteChange: setLedValue, publishLedValues, setLightCount and
 * bindButtons. noteChange calls the change hook only on the first change after a frame. buildFrame
 * clears the flag, converts every value and repaints the bound light buttons. The listener is told
 * of repaints after lock_ is released. Bindings index the list that setPictureButtons stores, so
 * that list must be set before bindButtons runs.
 */
#include "core/lighting/device_lights.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace v38 {

namespace {

// The number after prefix when the rest of text is decimal digits only; -1 otherwise.
int indexAfter(const std::string& text, std::string_view prefix) {
    // The text must be longer than the prefix, so "key_" alone gives -1.
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const char* first = text.data() + prefix.size();
    const char* last = text.data() + text.size();
    // Checking the digits first rejects signs and trailing text, as in "key_-1" or "key_1a". A
    // number too large for int makes from_chars fail, which also gives -1.
    if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int value = -1;
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last ? value : -1;
}

} // namespace

// keyCount_ starts at 0, so setKeyCount(0) returns at once. setLightCount always clears the lights
// and notes a change.
DeviceLights::DeviceLights(int keyCount, int lightCount) {
    setKeyCount(keyCount);
    setLightCount(lightCount);
}

void DeviceLights::setKeyCount(int count) {
    count = std::clamp(count, 0, kMaxKeyCount);
    // An unchanged count keeps the bindings. A new count resets every key binding to -1 until
    // bindButtons runs again.
    if (count == keyCount_)
        return;
    std::lock_guard guard(lock_);
    keyCount_ = count;
    keyButtons_.assign(static_cast<size_t>(count), -1);
}

void DeviceLights::setLightCount(int count) {
    count = std::clamp(count, 0, kMaxLightCount);
    if (count != lightCount_) {
        std::lock_guard guard(lock_);
        lightCount_ = count;
        lightButtons_.assign(static_cast<size_t>(count), -1);
        // std::atomic cannot be copied or moved, so the value list is rebuilt rather than resized.
        ledValues_ = std::vector<std::atomic<uint32_t>>(static_cast<size_t>(count));
    }
    // This runs on every call, changed count or not, so setting the same count again still clears
    // the LED values and the frame.
    frame_.assign(static_cast<size_t>(count) * 3, 0);
    for (auto& value : ledValues_)
        value = 0;
    noteChange();
}

void DeviceLights::setLedValue(int index, uint32_t value) {
    // exchange returns the old value, so only a real change is noted; writing the same value twice
    // calls no hook.
    if (index >= 0 && static_cast<size_t>(index) < ledValues_.size() &&
        ledValues_[static_cast<size_t>(index)].exchange(value) != value)
        noteChange();
}

void DeviceLights::noteChange() {
    // Only the change of the flag from false to true calls the hook, so any number of changes
    // between two frames schedules one frame.
    if (!changedSinceFrame_.exchange(true) && changeHook_)
        changeHook_();
}

void DeviceLights::publishLedValues(const LedFrame& frame, int count) {
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        // LEDs at or past common keep their old values; a 20-LED frame on a 15-light device writes
        // the first 15, if kMaxEngineLeds allows.
        const int common = std::min({count, lightCount_, kMaxEngineLeds});
        for (int i = 0; i < common; ++i)
            changed |= ledValues_[static_cast<size_t>(i)].exchange(frame[static_cast<size_t>(i)].packed()) !=
                       frame[static_cast<size_t>(i)].packed();
    }
    // The hook is called after lock_ is released, so it runs without the lock held.
    if (changed)
        noteChange();
}

uint32_t DeviceLights::getLedValue(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < ledValues_.size())
        return ledValues_[static_cast<size_t>(index)];
    return 0;
}

void DeviceLights::setPictureButtons(std::vector<PictureButton> buttons) {
    std::lock_guard guard(lock_);
    buttons_ = std::move(buttons);
    // Every button starts unpainted. The bindings are not touched here and stay as they are until
    // bindButtons rebuilds them.
    paints_.assign(buttons_.size(), std::nullopt);
}

size_t DeviceLights::pictureButtonCount() const {
    std::lock_guard guard(lock_);
    return buttons_.size();
}

void DeviceLights::bindButtons() {
    bool painted = false;
    {
        std::lock_guard guard(lock_);
        // All bindings are cleared first, so buttons that no longer carry a matching name lose
        // them. A later button with the same position replaces an earlier one.
        std::fill(keyButtons_.begin(), keyButtons_.end(), -1);
        std::fill(lightButtons_.begin(), lightButtons_.end(), -1);
        for (size_t i = 0; i < buttons_.size(); ++i) {
            int key = indexAfter(buttons_[i].name, "key_");
            if (key >= 0 && key < keyCount_)
                keyButtons_[static_cast<size_t>(key)] = static_cast<int>(i);
            int light = indexAfter(buttons_[i].userData, "light_");
            if (light >= 0 && light < lightCount_) {
                lightButtons_[static_cast<size_t>(light)] = static_cast<int>(i);
                // Paints of buttons that lost their binding are kept.
                paints_[i] = ButtonPaint{255, 255, 255, 255};
                painted = true;
            }
        }
    }
    if (painted) {
        paintsChanged();
        // The next frame paints the new buttons with their LEDs.
        noteChange();
    }
}

int DeviceLights::keyButton(int position) const {
    std::lock_guard guard(lock_);
    return position >= 0 && static_cast<size_t>(position) < keyButtons_.size() ? keyButtons_[position] : -1;
}

int DeviceLights::lightButton(int position) const {
    std::lock_guard guard(lock_);
    return position >= 0 && static_cast<size_t>(position) < lightButtons_.size() ? lightButtons_[position]
                                                                                 : -1;
}

std::optional<ButtonPaint> DeviceLights::buttonPaint(size_t button) const {
    std::lock_guard guard(lock_);
    return button < paints_.size() ? paints_[button] : std::nullopt;
}

const std::vector<uint8_t>& DeviceLights::buildFrame(bool paint) {
    // Cleared first: a change made while the frame is built asks for the next one.
    changedSinceFrame_ = false;
    bool painted = false;
    {
        std::lock_guard guard(lock_);
        for (int i = 0; i < lightCount_; ++i) {
            uint32_t value = ledValues_[static_cast<size_t>(i)];
            // The bytes are unpacked in the packLedValue layout: red in the low byte, intensity in
            // the high byte.
            uint8_t red = value & 0xFF, green = value >> 8 & 0xFF, blue = value >> 16 & 0xFF;
            uint8_t intensity = value >> 24 & 0xFF;
            int button = lightButtons_[static_cast<size_t>(i)];
            // Buttons show the raw colour and intensity, not the scaled bytes sent to the device.
            if (paint && button >= 0) {
                paints_[static_cast<size_t>(button)] = ButtonPaint{red, green, blue, intensity};
                painted = true;
            }
            uint8_t* bytes = frame_.data() + 3 * i;
            // Integer promotion keeps the product in int. Red 200 at intensity 128 gives 25600 >>
            // 8 = 100, and 255 at 255 gives 254.
            bytes[0] = static_cast<uint8_t>(red * intensity >> 8);
            bytes[1] = static_cast<uint8_t>(green * intensity >> 8);
            bytes[2] = static_cast<uint8_t>(blue * intensity >> 8);
        }
    }
    if (painted)
        paintsChanged();
    // This is a reference to the member, which the next build or setLightCount overwrites.
    return frame_;
}

void DeviceLights::setPictureShown(bool shown) {
    // exchange returns the previous state, so only a change from hidden to shown asks for a frame.
    // The flag starts true, so a first call with true asks for none.
    if (!pictureShown_.exchange(shown) && shown)
        requestFrame();
}

void DeviceLights::setListener(KeyPictureListener* listener) {
    listener_ = listener;
}

void DeviceLights::requestRepaint() {
    // The listener pointer is loaded once; with none set nothing happens.
    if (KeyPictureListener* listener = listener_.load())
        listener->repaintRequested();
}

void DeviceLights::paintsChanged() {
    if (KeyPictureListener* listener = listener_.load())
        listener->lightButtonsChanged();
}

} // namespace v38
