/*
 * Holds the fixed table of HID interfaces the program drives and finds rows in it. Each supported
 * product has a command row on the vendor usage page, and all but the headset also have a
 * secondary row on the consumer page. The row helper fills entries by position, so the table reads
 * as one line per interface. attached and path keep their defaults here, for the device list's
 * working copy to fill in.
 */
#include "core/devices/supported_interface.h"

namespace v38 {

namespace {

// The arguments follow the table's column order, which must match the field each value is stored
// in below.
SupportedInterface row(uint16_t vid, uint16_t pid, uint16_t interfaceNumber, uint16_t collection,
                       DeviceKindCode kind, uint16_t role, uint16_t usagePage, uint16_t usage,
                       uint16_t hasPeer, uint16_t peerRow) {
    SupportedInterface entry;
    entry.vendorId = vid;
    entry.productId = pid;
    entry.interfaceNumber = interfaceNumber;
    entry.collectionNumber = collection;
    entry.kind = kind;
    entry.role = role;
    entry.usagePage = usagePage;
    entry.usage = usage;
    entry.hasPeer = hasPeer;
    entry.peerRow = peerRow;
    return entry;
}

} // namespace

// attached, hasPeer, peerRow and path are left out, so a working-copy row that has a path and an
// attached flag still matches its table row.
bool SupportedInterface::sameIdentity(const SupportedInterface& other) const {
    return vendorId == other.vendorId && productId == other.productId &&
           interfaceNumber == other.interfaceNumber && collectionNumber == other.collectionNumber &&
           kind == other.kind && role == other.role && usagePage == other.usagePage && usage == other.usage;
}

const std::array<SupportedInterface, kSupportedInterfaceCount>& SupportedInterfaceTable() {
    // The row order must match SupportedInterfaceRow, which indexes this array. peerRow links each
    // cable row with the matching receiver row and back: row 0 names 2 and row 2 names 0, and row
    // 5 names 7 and row 7 names 5. Rows with hasPeer 0 carry a peerRow of 0 that is not a link.
    static const std::array<SupportedInterface, kSupportedInterfaceCount> table = {
        row(0x320F, 0x5055, 1, 4, kKindKeyboardCable, kRoleCommand, 0xFF1C, 0x0092, 1, 2),
        row(0x320F, 0x5055, 1, 3, kKindKeyboardCable, kRoleSecondary, 0x000C, 0x0001, 1, 3),
        row(0x320F, 0x5088, 1, 4, kKindKeyboardReceiver, kRoleCommand, 0xFF1C, 0x0092, 1, 0),
        row(0x320F, 0x5088, 1, 3, kKindKeyboardReceiver, kRoleSecondary, 0x000C, 0x0001, 1, 1),
        row(0x320F, 0x1000, 1, 4, kKindMouseCable, kRoleCommand, 0xFF1C, 0x0092, 1, 6),
        row(0x320F, 0x1000, 1, 3, kKindMouseCable, kRoleSecondary, 0x000C, 0x0001, 1, 7),
        row(0x320F, 0x2000, 1, 4, kKindMouseReceiver, kRoleCommand, 0xFF1C, 0x0092, 1, 4),
        row(0x320F, 0x2000, 1, 3, kKindMouseReceiver, kRoleSecondary, 0x000C, 0x0001, 1, 5),
        row(0x320F, 0x1004, 1, 4, kKindMousePad, kRoleCommand, 0xFF1C, 0x0092, 0, 0),
        row(0x320F, 0x1004, 1, 3, kKindMousePad, kRoleSecondary, 0x000C, 0x0001, 0, 0),
        row(0x0C76, 0x1630, 3, 0, kKindHeadset, kRoleCommand, 0x000C, 0x0001, 0, 0),
    };
    return table;
}

int findSupportedInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                              uint16_t collectionNumber, uint16_t usagePage, uint16_t usage) {
    const auto& table = SupportedInterfaceTable();
    // This is a linear scan where the first match wins. Kind and role are not compared, so each
    // row must differ in the six fields checked. Example: vendor 0x320F, product 0x1000, interface
    // 1, collection 3, page 0x000C, usage 1 gives 5, kRowMouseInput.
    for (size_t i = 0; i < table.size(); ++i) {
        const SupportedInterface& entry = table[i];
        if (entry.vendorId == vendorId && entry.productId == productId &&
            entry.interfaceNumber == interfaceNumber && entry.collectionNumber == collectionNumber &&
            entry.usagePage == usagePage && entry.usage == usage)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace v38
