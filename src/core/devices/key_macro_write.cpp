#include "core/devices/key_macro_write.h"

#include "core/devices/device_abilities.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/mouse/zelvix_mouse_device.h"

namespace v38 {

KeysAndMacrosWrite writeKeysAndMacros(CZelvixUSBDevice& device) {
    KeysAndMacrosWrite result;
    if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device))
        result.capacity = keyboard->layout().macroCapacity();
    else if (auto* mouse = dynamic_cast<CZelvixMouseDevice*>(&device))
        result.capacity = mouse->layout().macroCapacity();
    KeyTableAbility* keys = abilityOf<KeyTableAbility>(&device);
    if (!keys)
        return result;
    result.macros = keys->writeMacros(keys->collectUsedMacros());
    if (result.macros != 0)
        return result;
    result.keys = keys->writeKeyTableFromProfile(0);
    result.keysWritten = true;
    if (ProfileAbility* profile = abilityOf<ProfileAbility>(&device))
        profile->saveProfile();
    return result;
}

} // namespace v38
