// Writing the keys and macros of a keyboard or mouse: the macros its keys use as the macro image,
// then, only when they reached the device, the key table of the profile, and the profile saved. The
// key table is held back otherwise, so no key plays a macro the device does not hold.
#pragma once

#include <cstddef>

namespace v38 {

class CZelvixUSBDevice;

struct KeysAndMacrosWrite {
    // writeMacros: 0 written, -1 (or another negative code) failed, above 0 the image size or step
    // count that does not fit.
    int macros = -1;
    int keys = 0;             // writeKeyTableFromProfile's result, 0 when not written
    bool keysWritten = false; // the key table was sent
    size_t capacity = 0;      // the device's macro memory in bytes (for the size message)
};

// Needs the key table ability (keyboards and mice); for others macros stays -1 and nothing is sent.
KeysAndMacrosWrite writeKeysAndMacros(CZelvixUSBDevice& device);

} // namespace v38
