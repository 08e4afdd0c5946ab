/*
 * Stops after the macros unless writeMacros returns 0, so the key table from profile 0 is sent and
 * the profile saved only after the macros were written. A device missing either ability gets the
 * default result, with macros at -1.
 */
#include "core/devices/key_macro_write.h"

#include "core/devices/zelvix_usb_device.h"

namespace v38 {

KeysAndMacrosWrite writeKeysAndMacros(CZelvixUSBDevice& device) {
    KeysAndMacrosWrite result;
    KeyTableAbility* keys = device.ability<KeyTableAbility>();
    MacroAbility* macros = device.ability<MacroAbility>();
    if (!keys || !macros)
        return result;
    result.capacity = static_cast<size_t>(macros->macroCapacity());
    result.macros = macros->writeMacros(macros->collectUsedMacros());
    if (result.macros != 0)
        return result;
    result.keys = keys->writeKeyTableFromProfile(0);
    result.keysWritten = true;
    if (ProfileAbility* profile = device.ability<ProfileAbility>())
        profile->saveProfile();
    return result;
}

} // namespace v38
