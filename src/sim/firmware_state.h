// The file form of a firmware snapshot, as --sim-state keeps it: a fixed header (magic, version,
// kind, the size of every region and of the extra state), the bytes, and a CRC-32 of all before it.
// Files are untrusted: decoding bounds and checks every field and never trusts a size it has not
// compared with the bytes that are there.
#pragma once

#include "sim/firmware_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace v38::sim {

constexpr uint16_t kFirmwareStateVersion = 1;
// Far above the largest model (about 14 KB) and small enough that reading one never hurts.
constexpr size_t kMaxFirmwareStateBytes = 1024 * 1024;
constexpr size_t kMaxFirmwareExtraBytes = 64 * 1024;

std::string encodeFirmwareState(const FirmwareSnapshot& snapshot);

// False with a reason when bytes are not a whole, intact state file of this version.
bool decodeFirmwareState(std::string_view bytes, FirmwareSnapshot& snapshot, std::string& error);

} // namespace v38::sim
