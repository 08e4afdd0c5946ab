/*
 * Reads the pad's active lighting record and writes a record to a slot over the device link.
 */
#include "core/devices/mousepad/pad_record_link.h"

#include "core/protocol/device_link.h"

#include <algorithm>
#include <array>

namespace v38 {

int readActivePadRecord(DeviceLink& link, PadRecordBytes& record, uint8_t& slot) {
    if (!link.isOpen())
        return kLinkFailed;
    uint8_t active = 0;
    int result = link.readSettings(&active, 1, 0);
    // Read into a scratch record: a failed read leaves the caller's record as it was.
    std::array<uint8_t, kPadRecordReadSize> read{};
    if (result == kLinkOk)
        result =
            link.readSettings(read.data(), read.size(), static_cast<uint16_t>(active * kPadRecordReadStride));
    if (result != kLinkOk)
        return result;
    // Only the first 21 of the 31 bytes read are kept, and the slot byte is replaced by the active
    // slot.
    std::copy_n(read.begin(), record.size(), record.begin());
    record[pad_record::kSlot] = active;
    slot = active;
    return kLinkOk;
}

int writePadRecord(DeviceLink& link, const PadRecordBytes& record, int slot) {
    // The write offset must fit 16 bits: slot 1023 gives 65472, slot 1024 (65536) is refused.
    if (slot < 0 || static_cast<size_t>(slot) * kPadRecordWriteStride > 0xFFFF)
        return kLinkRefused;
    if (!link.isOpen())
        return kLinkFailed;
    int result = link.beginSequence();
    if (result != kLinkOk)
        return result;
    result = link.writeSettings(record.data(), record.size(),
                                static_cast<uint16_t>(static_cast<size_t>(slot) * kPadRecordWriteStride));
    // The sequence is ended even after a failed write; the write's error is returned first,
    // otherwise endSequence's result.
    const int end = link.endSequence();
    if (result != kLinkOk)
        return result;
    return end;
}

} // namespace v38
