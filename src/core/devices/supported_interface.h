// The HID interfaces the program talks to, by USB identity, interface, collection and usage.
#pragma once

#include "core/devices/device_kinds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace v38 {

// Role of an interface: the command interface (vendor page) or the secondary one (consumer page).
constexpr uint16_t kRoleCommand = 0;
constexpr uint16_t kRoleSecondary = 0xFF;

struct SupportedInterface {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t interfaceNumber = 0;
    uint16_t collectionNumber = 0;
    DeviceKindCode kind = kKindNone;
    uint16_t role = 0;
    uint16_t attached = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t hasPeer = 0;
    uint16_t peerRow = 0;
    std::string path;

    // Same interface identity: every field but attached, the peer fields and the path.
    bool sameIdentity(const SupportedInterface& other) const;
};

constexpr size_t kSupportedInterfaceCount = 11;

// Rows of SupportedInterfaceTable: each product's command interface and its secondary (input) one.
enum SupportedInterfaceRow : int {
    kRowNone = -1,
    kRowKeyboard = 0,
    kRowKeyboardInput = 1,
    kRowKeyboardReceiver = 2,
    kRowKeyboardReceiverInput = 3,
    kRowMouse = 4,
    kRowMouseInput = 5,
    kRowMouseReceiver = 6,
    kRowMouseReceiverInput = 7,
    kRowMousePad = 8,
    kRowMousePadInput = 9,
    kRowHeadset = 10,
};

// The fixed table; the device list keeps a working copy whose attached flags and paths change.
const std::array<SupportedInterface, kSupportedInterfaceCount>& SupportedInterfaceTable();

// Row of the table matching an interface's identity and top-level usage, or -1.
int findSupportedInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                              uint16_t collectionNumber, uint16_t usagePage, uint16_t usage);

} // namespace v38
