/*
 * Plays the device side of the command channel. Each 64-byte request is checked against its own
 * checksum, handled as a control command or mapped through kTargets to a memory region, and
 * answered with a sealed 64-byte packet whose byte 7 holds the status. handleCommand holds the
 * mutex while handleCommandLocked does the work, and calls the sequence-end listener only after
 * releasing it. Derived models define their regions in their constructors, can adjust or refuse
 * writes through acceptWrite and wrote, and keep extra state through saveExtraState and
 * loadExtraState. The public accessors take the same mutex, so they never see a command half
 * applied.
 */
#include "sim/firmware_model.h"

#include <algorithm>
#include <cstring>

namespace v38::sim {

namespace {

// Header bytes 0-7 hold the report id, checksum (1-2), command code (3), length (4), offset (5-6)
// and status (7). Data starts at byte 8, so one request moves at most 56 bytes.
constexpr size_t kPacket = 64;
constexpr size_t kData = 8;
constexpr size_t kDataCapacity = kPacket - kData;

// A command code, the region it addresses and whether it writes. Codes neither listed here nor
// handled as control commands are refused.
struct CommandTarget {
    uint8_t code;
    MemoryRegion region;
    bool write;
};

constexpr CommandTarget kTargets[] = {
    {0x03, MemoryRegion::Info, false},      {0x05, MemoryRegion::Settings, false},
    {0x06, MemoryRegion::Settings, true},   {0x07, MemoryRegion::DefaultKeys, false},
    {0x09, MemoryRegion::ActiveKeys, true}, {0x0B, MemoryRegion::KeyColours, true},
    {0x12, MemoryRegion::Frame, true},      {0x15, MemoryRegion::Macros, true},
    {0x17, MemoryRegion::Recoil, true},     {0x1A, MemoryRegion::Power, false},
    {0x1B, MemoryRegion::LedSlots, false},
};

// Returns null for an unlisted code.
const CommandTarget* findTarget(uint8_t code) {
    for (const CommandTarget& target : kTargets)
        if (target.code == code)
            return &target;
    return nullptr;
}

// The firmware sums on its own rather than with the host's packet code, so a fault in either shows
// up against the other.
bool checksumValid(const uint8_t* packet) {
    // If bytes 3-63 sum to 0x1234, byte 1 must hold 0x34 and byte 2 must hold 0x12. Bytes 1-2 are
    // outside the sum, so sealing never changes what is summed.
    uint32_t sum = 0;
    for (size_t i = 3; i < kPacket; ++i)
        sum += packet[i];
    return (packet[1] | packet[2] << 8) == static_cast<int>(sum & 0xFFFF);
}

} // namespace

// Info and Power exist for every kind. A battery model starts at 85 % on battery (state 2); any
// other model shows 100 % and state 0.
FirmwareModel::FirmwareModel(uint8_t kindCode, bool hasBattery)
    : kindCode_(kindCode), hasBattery_(hasBattery) {
    defineRegion(MemoryRegion::Info, kInfoSize);
    std::vector<uint8_t>& power = defineRegion(MemoryRegion::Power, kPowerSize);
    power[kPowerBattery] = hasBattery ? 85 : 100;
    power[kPowerState] = hasBattery ? 2 : 0;
}

std::vector<uint8_t>& FirmwareModel::defineRegion(MemoryRegion region, size_t size) {
    // Marking the region present is what stops handleCommandLocked from refusing its commands.
    // assign discards any earlier contents.
    present_[index(region)] = true;
    regions_[index(region)].assign(size, 0);
    return regions_[index(region)];
}

void FirmwareModel::fillInfo(uint16_t firmwareVersion, uint8_t profileSlots, uint8_t ledCount,
                             uint8_t keySlots, uint8_t macroUnits, const char* modelName) {
    // Relies on the constructor having defined Info. A name longer than 16 bytes is cut to 16;
    // bytes after a shorter name keep what the region held, which is zeros after defineRegion.
    std::vector<uint8_t>& info = regionBytes(MemoryRegion::Info);
    // Low byte first: 0x0105 is stored as 0x05, 0x01.
    info[kInfoFirmwareVersion] = static_cast<uint8_t>(firmwareVersion & 0xFF);
    info[kInfoFirmwareVersion + 1] = static_cast<uint8_t>(firmwareVersion >> 8);
    info[kInfoDeviceKind] = kindCode_;
    info[kInfoProfileSlots] = profileSlots;
    info[kInfoLedCount] = ledCount;
    info[kInfoKeySlots] = keySlots;
    info[kInfoMacroUnits] = macroUnits;
    size_t nameLength = std::min<size_t>(std::strlen(modelName), 16);
    std::memcpy(info.data() + kInfoModelName, modelName, nameLength);
}

void FirmwareModel::seal(std::array<uint8_t, 64>& packet) {
    uint32_t sum = 0;
    for (size_t i = 3; i < kPacket; ++i)
        sum += packet[i];
    // At most 61 bytes of 255 sum to 15555, which always fits the two bytes.
    packet[1] = static_cast<uint8_t>(sum & 0xFF);
    packet[2] = static_cast<uint8_t>(sum >> 8 & 0xFF);
}

std::array<uint8_t, 64> FirmwareModel::statusAnswer(const uint8_t* request, uint8_t status) {
    std::array<uint8_t, 64> answer{};
    answer[0] = request[0];
    std::memcpy(answer.data() + 3, request + 3, 4); // command code, length, offset
    answer[7] = status;
    seal(answer);
    return answer;
}

std::array<uint8_t, 64> FirmwareModel::handleCommand(const uint8_t* request, Route route) {
    // The listener is copied while locked and run after the lock is released, so it may call
    // snapshot or other locking accessors without deadlock.
    std::function<void()> listener;
    std::array<uint8_t, 64> answer;
    {
        std::lock_guard lock(mutex_);
        answer = handleCommandLocked(request, route);
        // The flag is cleared under the lock, so each qualifying sequence end calls the listener
        // once.
        if (sequenceEnded_) {
            sequenceEnded_ = false;
            listener = sequenceEndListener_;
        }
    }
    if (listener)
        listener();
    return answer;
}

std::array<uint8_t, 64> FirmwareModel::handleCommandLocked(const uint8_t* request, Route route) {
    // The answer starts as an echo with zero data. finish re-seals it because a read fills data
    // bytes after statusAnswer has already sealed them.
    std::array<uint8_t, 64> answer = statusAnswer(request, kAnswerOk);
    auto finish = [&answer](uint8_t status) {
        answer[7] = status;
        seal(answer);
        return answer;
    };
    // A bad checksum is refused before the code is examined, control commands included.
    if (!checksumValid(request))
        return finish(kAnswerRefused);

    uint8_t code = request[3];
    switch (code) {
    case 0x01:
        inSequence_ = true;
        return finish(kAnswerOk);
    case 0x02:
        inSequence_ = false;
        // Only a write landed since the previous 0x02 triggers the listener. Writes outside a 1
        // ... 2 pair count too, because the written flag is set whatever inSequence_ is.
        sequenceEnded_ = writtenSinceSequenceEnd_;
        writtenSinceSequenceEnd_ = false;
        return finish(kAnswerOk);
    case 0x1C:
        // No command shown here clears hostLighting_ again.
        hostLighting_ = true;
        return finish(kAnswerOk);
    case 0xAA:
        // On the cable the device itself answers: always reachable.
        answer[kData] = 0xFF;
        return finish(kAnswerOk);
    default:
        break;
    }

    const CommandTarget* target = findTarget(code);
    // A listed command for a region the kind never defined gets the same 0xFF as an unknown code.
    if (!target || !present_[index(target->region)])
        return finish(kAnswerRefused);
    size_t length = request[4];
    size_t offset = static_cast<size_t>(request[5] | request[6] << 8);
    std::vector<uint8_t>& memory = regions_[index(target->region)];
    // Checking offset first keeps size - offset from wrapping. For the 6-byte Power region, offset
    // 4 with length 3 gives 3 > 2 and so 0xFE.
    if (length > kDataCapacity || offset > memory.size() || length > memory.size() - offset)
        return finish(kAnswerError);
    if (target->write) {
        // The data goes through a local buffer so acceptWrite can change or refuse it. A refusal
        // leaves memory and the written flag untouched.
        uint8_t data[kDataCapacity];
        std::memcpy(data, request + kData, length);
        if (uint8_t status = acceptWrite(target->region, offset, data, length); status != kAnswerOk)
            return finish(status);
        std::memcpy(memory.data() + offset, data, length);
        writtenSinceSequenceEnd_ = true;
        wrote(target->region, offset, length);
    } else {
        // Refreshed on every read, so the link byte reflects this request's route and the state
        // byte reflects the current cable and battery.
        if (target->region == MemoryRegion::Power)
            refreshPowerBlock(route);
        std::memcpy(answer.data() + kData, memory.data() + offset, length);
    }
    return finish(kAnswerOk);
}

uint8_t FirmwareModel::acceptWrite(MemoryRegion, size_t, uint8_t*, size_t) {
    return kAnswerOk;
}

bool FirmwareModel::handleOutputReport(const uint8_t*, size_t) {
    return false;
}

void FirmwareModel::refreshPowerBlock(Route route) {
    std::vector<uint8_t>& power = regions_[index(MemoryRegion::Power)];
    // The link byte is set for every kind. Without a battery only the state is forced to 0, and
    // the alert byte is left alone.
    power[kPowerLink] = route == Route::Receiver ? 1 : 0;
    if (!hasBattery_) {
        power[kPowerState] = 0;
        return;
    }
    // On cable, 100 % gives state 0 and 60 % gives 1; off cable the state is 2. The alert is 1 at
    // 15 % and 0 at 16 %.
    if (cablePowered_)
        power[kPowerState] = power[kPowerBattery] < 100 ? 1 : 0;
    else
        power[kPowerState] = 2;
    power[kPowerAlert] = power[kPowerBattery] <= 15 ? 1 : 0;
}

size_t FirmwareModel::regionSize(MemoryRegion region) const {
    std::lock_guard lock(mutex_);
    return regions_[index(region)].size();
}

std::vector<uint8_t> FirmwareModel::memory(MemoryRegion region) const {
    std::lock_guard lock(mutex_);
    return regions_[index(region)];
}

std::vector<uint8_t> FirmwareModel::memory(MemoryRegion region, size_t offset, size_t length) const {
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t>& bytes = regions_[index(region)];
    // An offset at or past the end yields nothing. Otherwise the length is clipped: a 6-byte
    // region read at offset 4 for 10 bytes returns 2.
    if (offset >= bytes.size())
        return {};
    length = std::min(length, bytes.size() - offset);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

bool FirmwareModel::setMemory(MemoryRegion region, size_t offset, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t>& memory = regions_[index(region)];
    // Unlike the clipped read, the whole write lands or nothing does.
    if (offset > memory.size() || bytes.size() > memory.size() - offset)
        return false;
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

void FirmwareModel::setBatteryLevel(uint8_t percent) {
    std::lock_guard lock(mutex_);
    // 150 is clamped to 100; the call changes nothing on a model without a battery.
    if (hasBattery_)
        regions_[index(MemoryRegion::Power)][kPowerBattery] = std::min<uint8_t>(percent, 100);
}

void FirmwareModel::setCablePowered(bool powered) {
    std::lock_guard lock(mutex_);
    // Shows up at the next Power read, when refreshPowerBlock recomputes the state byte.
    cablePowered_ = powered;
}

bool FirmwareModel::hostLighting() const {
    std::lock_guard lock(mutex_);
    return hostLighting_;
}

bool FirmwareModel::inSequence() const {
    std::lock_guard lock(mutex_);
    return inSequence_;
}

FirmwareSnapshot FirmwareModel::snapshot() const {
    std::lock_guard lock(mutex_);
    FirmwareSnapshot snapshot;
    snapshot.kindCode = kindCode_;
    snapshot.regions = regions_;
    // Taken under the same lock as the regions, so memory and extra state come from one instant.
    snapshot.extra = saveExtraState();
    return snapshot;
}

bool FirmwareModel::restore(const FirmwareSnapshot& snapshot, std::string& error) {
    std::lock_guard lock(mutex_);
    if (snapshot.kindCode != kindCode_) {
        error = "it belongs to a device of kind " + std::to_string(snapshot.kindCode) + ", not " +
                std::to_string(kindCode_);
        return false;
    }
    for (size_t i = 0; i < kMemoryRegionCount; ++i) {
        if (snapshot.regions[i].size() != regions_[i].size()) {
            error = "memory region " + std::to_string(i) + " has " +
                    std::to_string(snapshot.regions[i].size()) + " bytes, the device has " +
                    std::to_string(regions_[i].size());
            return false;
        }
    }
    // The information block never changes, so a different one means another model or variant.
    if (snapshot.regions[index(MemoryRegion::Info)] != regions_[index(MemoryRegion::Info)]) {
        error = "it belongs to another model (its information block differs)";
        return false;
    }
    // Runs after every other check. loadExtraState must not change anything when it refuses, so
    // any failure here or earlier leaves the model as it was.
    if (!loadExtraState(snapshot.extra)) {
        error =
            "the device does not take its extra state (" + std::to_string(snapshot.extra.size()) + " bytes)";
        return false;
    }
    // present_ is not part of the snapshot; it stays valid because every region size matched.
    regions_ = snapshot.regions;
    return true;
}

void FirmwareModel::setSequenceEndListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    // A listener replaced while a command runs affects only later sequence ends, since
    // handleCommand already holds its own copy.
    sequenceEndListener_ = std::move(listener);
}

} // namespace v38::sim
