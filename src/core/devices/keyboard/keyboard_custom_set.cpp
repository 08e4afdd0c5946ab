/*
 * Rejects a group outside 0 to kMaxCustomColorGroups - 1 with kLinkFailed before touching
 * anything. Both the mode record and the colours are always written, so a failed record still
 * sends the colours but returns the record's failure.
 */
#include "core/devices/keyboard/keyboard_custom_set.h"

#include "core/devices/keyboard/zelvix_keyboard_device.h"

namespace v38 {

int chooseCustomSet(CZelvixKeyboardDevice& keyboard, int group) {
    if (group < 0 || group >= kMaxCustomColorGroups)
        return kLinkFailed;
    keyboard.setCustomGroup(group);
    LightSetting light = keyboard.profile().readLightInfo();
    light.customGroup = static_cast<uint8_t>(group);
    keyboard.setLightSetting(light);
    keyboard.saveProfile();
    const int record = keyboard.writeModeRecord(0, 0);
    const int colours = keyboard.loadCustomGroup();
    return record == kLinkOk ? colours : record;
}

} // namespace v38
