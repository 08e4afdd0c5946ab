// One change of the keyboard's system settings as the settings panel and "v38ctl set keyboard" make
// it: the value into the settings, the profile saved, then the mode record written (it carries the
// polling rate and the three flags; repeat rate and delay only live in the profile).
#pragma once

#include "core/profiles/profile_records.h"

namespace v38 {

class CZelvixKeyboardDevice;

enum class KeyboardSystemField { PollingRate, RepeatDelay, WinLock, WFlag, Key6, Repeat };

// The highest value a field takes (the lowest is 0): the operation table's ranges.
constexpr int keyboardSystemFieldMaximum(KeyboardSystemField field) {
    switch (field) {
    case KeyboardSystemField::PollingRate:
    case KeyboardSystemField::RepeatDelay:
        return 3; // four steps
    case KeyboardSystemField::Repeat:
        return 255; // the repeat rate slider's top
    case KeyboardSystemField::WinLock:
    case KeyboardSystemField::WFlag:
    case KeyboardSystemField::Key6:
        return 1;
    }
    return 0;
}
// The settings with the field set to value (no range check).
KeyboardSystemSettings withKeyboardSystemField(KeyboardSystemSettings settings, KeyboardSystemField field,
                                               int value);
// The field's value in the settings.
int keyboardSystemField(const KeyboardSystemSettings& settings, KeyboardSystemField field);

// setSystemSettings, saveProfile, writeModeRecord (slot 0, byte 0 = 0). Returns the record write's
// result (1 when written and read back alike), or kLinkRefused without any change for a value
// outside 0 .. the field's maximum.
int changeKeyboardSystemSetting(CZelvixKeyboardDevice& keyboard, KeyboardSystemField field, int value);

} // namespace v38
