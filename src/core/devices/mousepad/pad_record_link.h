// Reading and writing the onboard lighting record over a device's command link. The mouse pad and the
// headset keep their lighting in records of the same layout.
#pragma once

#include "core/devices/mousepad/pad_mode_record.h"

#include <cstdint>

namespace v38 {

class DeviceLink;

// Reads the active slot (settings byte 0) and that slot's record. On success record holds the record
// with its slot byte set; on failure record is untouched. Returns the link's result.
int readActivePadRecord(DeviceLink& link, PadRecordBytes& record, uint8_t& slot);

// Writes the record at slot x 64 inside one command sequence; the sequence is closed whatever the
// write did. Returns the first failing result. A closed link sends nothing.
int writePadRecord(DeviceLink& link, const PadRecordBytes& record, int slot);

} // namespace v38
