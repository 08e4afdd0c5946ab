/*
 * Reads and writes one keyboard system setting chosen by enum, and applies a single change to the
 * keyboard. withKeyboardSystemField and keyboardSystemField work only on settings values.
 * changeKeyboardSystemSetting range-checks the value, stores the new settings in the keyboard and
 * its profile, saves, and then writes the mode record to slot 0.
 */
#include "core/devices/keyboard/keyboard_system_change.h"

#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/protocol/device_link.h"

namespace v38 {

KeyboardSystemSettings withKeyboardSystemField(KeyboardSystemSettings settings, KeyboardSystemField field,
                                               int value) {
    // Narrowed to 16 bits without a check, so 65537 would become 1; changeKeyboardSystemSetting
    // checks the range before calling.
    const auto v = static_cast<uint16_t>(value);
    switch (field) {
    case KeyboardSystemField::PollingRate:
        settings.pollingRate = v;
        break;
    case KeyboardSystemField::RepeatDelay:
        settings.repeatDelay = v;
        break;
    case KeyboardSystemField::WinLock:
        settings.winFlag = v;
        break;
    case KeyboardSystemField::WFlag:
        settings.wFlag = v;
        break;
    case KeyboardSystemField::Key6:
        settings.key6Flag = v;
        break;
    case KeyboardSystemField::Repeat:
        settings.repeat = v;
        break;
    }
    return settings;
}

int keyboardSystemField(const KeyboardSystemSettings& settings, KeyboardSystemField field) {
    switch (field) {
    case KeyboardSystemField::PollingRate:
        return settings.pollingRate;
    case KeyboardSystemField::RepeatDelay:
        return settings.repeatDelay;
    case KeyboardSystemField::WinLock:
        return settings.winFlag;
    case KeyboardSystemField::WFlag:
        return settings.wFlag;
    case KeyboardSystemField::Key6:
        return settings.key6Flag;
    case KeyboardSystemField::Repeat:
        return settings.repeat;
    }
    // Reached only for an enum value outside the listed cases.
    return 0;
}

int changeKeyboardSystemSetting(CZelvixKeyboardDevice& keyboard, KeyboardSystemField field, int value) {
    // The check runs before any change, so a refused value leaves the settings, profile file and
    // record untouched.
    if (value < 0 || value > keyboardSystemFieldMaximum(field))
        return kLinkRefused;
    keyboard.setSystemSettings(withKeyboardSystemField(keyboard.systemSettings(), field, value));
    keyboard.saveProfile();
    // The profile is saved before the record write, so it keeps the new value even if the write
    // fails; repeat rate and delay go no further than the profile.
    return keyboard.writeModeRecord(0, 0);
}

} // namespace v38
