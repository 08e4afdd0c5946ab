/*
 * Simulates the bus the virtual devices sit on: which identities are plugged, their open handles,
 * the fault rules, and the firmware models behind them. A product's cable and receiver identities
 * share one model. Host output reaches submitOutput, which pads the report to its declared length
 * and logs it. Plain reports go to the firmware's output handler. 64-byte command reports first
 * pass through the fault rules, and the answer then goes back through sendToHost to every live
 * handle on that interface. takeFault, liveHandles, sendToHost and unplugLocked are called with
 * the mutex already held.
 */
#include "sim/virtual_bus.h"

#include "core/hid/hid_path.h"
#include "core/platform/text_utils.h"
#include "sim/headset_firmware.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"
#include "sim/mouse_pad_firmware.h"
#include "sim/virtual_hid_handle.h"

#include <algorithm>
#include <cctype>

namespace v38::sim {

namespace {

constexpr uint8_t kCommandReportId = 4;
constexpr uint8_t kReceiverQueryCode = 0xAA;

// The output report of that id anywhere on the interface (the device node takes any of them).
uint16_t outputLength(const InterfaceSpec& interface, uint8_t id) {
    // The first collection declaring the id gives the length; 0 means no collection declares it,
    // which submitOutput treats as a stall.
    for (const CollectionSpec& collection : interface.collections)
        if (uint16_t length = collection.reportLength(id, HidReportType::Output))
            return length;
    return 0;
}

// What the receiver says when it cannot reach the wireless device.
// A data byte the corrupt-answer fault changes after the answer was sealed.
constexpr size_t kCorruptedByte = 9;

std::array<uint8_t, 64> unreachableAnswer(const uint8_t* request) {
    // Starts from a status answer with status 0, puts the receiver-query code in byte 3 and zeroes
    // bytes 4 to 6 and 8. Sealing after these edits keeps the checksum valid.
    std::array<uint8_t, 64> answer = FirmwareModel::statusAnswer(request, 0);
    answer[3] = kReceiverQueryCode;
    answer[4] = answer[5] = answer[6] = 0;
    answer[8] = 0x00;
    FirmwareModel::seal(answer);
    return answer;
}

} // namespace

std::shared_ptr<VirtualBus> VirtualBus::create() {
    // Always made inside a shared_ptr, because open() passes shared_from_this() to each handle and
    // that needs an owning shared_ptr.
    return std::shared_ptr<VirtualBus>(new VirtualBus());
}

VirtualBus::VirtualBus() {
    // Every slot starts on, but only receiver slots are ever read or changed.
    wirelessOn_.fill(true);
    auto keyboard = std::make_shared<KeyboardFirmware>();
    auto mouse = std::make_shared<MouseFirmware>();
    // Cable and receiver share one object, so settings written over either route are seen on the
    // other.
    firmware_[identityIndex(Identity::Keyboard)] = keyboard;
    firmware_[identityIndex(Identity::KeyboardReceiver)] = keyboard;
    firmware_[identityIndex(Identity::Mouse)] = mouse;
    firmware_[identityIndex(Identity::MouseReceiver)] = mouse;
    firmware_[identityIndex(Identity::MousePad)] = std::make_shared<MousePadFirmware>();
    firmware_[identityIndex(Identity::Headset)] = std::make_shared<HeadsetFirmware>();
}

bool VirtualBus::listPaths(std::vector<std::string>& paths) const {
    std::lock_guard lock(mutex_);
    paths.clear();
    // Paths come in kAllIdentities order, plugged identities only; the call never fails.
    for (Identity identity : kAllIdentities) {
        if (!plugged_[identityIndex(identity)])
            continue;
        for (std::string& path : identityPaths(identity))
            paths.push_back(std::move(path));
    }
    return true;
}

std::shared_ptr<HidDeviceHandle> VirtualBus::open(const std::string& path, const HidOpenMode& mode,
                                                  HidOpenError& error) {
    if (path.empty() || path.size() > kMaxHidPathLength) {
        error = HidOpenError::InvalidPath;
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    for (Identity identity : kAllIdentities) {
        if (!plugged_[identityIndex(identity)])
            continue;
        const IdentitySpec& layout = identitySpec(identity);
        for (size_t i = 0; i < layout.interfaces.size(); ++i) {
            for (size_t c = 0; c < layout.interfaces[i].collections.size(); ++c) {
                CollectionAddress address{i, c};
                // Paths match case-insensitively; the first plugged identity and collection whose
                // path matches decides, and no match gives NotFound.
                if (!equalsIgnoringCase(collectionPath(identity, address), path))
                    continue;
                // Denial is checked only after a match, so an unknown path still reports NotFound.
                if (accessDenied_[identityIndex(identity)]) {
                    error = HidOpenError::AccessDenied;
                    return nullptr;
                }
                // Exclusivity is per collection: opening the same interface and collection again
                // fails if either side asked for exclusive, while other collections stay open to
                // anyone.
                for (const auto& other : liveHandles(identity)) {
                    bool same = other->address().interfaceIndex == i && other->address().collectionIndex == c;
                    if (same && (mode.exclusive || other->mode().exclusive)) {
                        error = HidOpenError::AccessDenied;
                        return nullptr;
                    }
                }
                auto handle = std::make_shared<VirtualHidHandle>(shared_from_this(), identity, address, mode);
                // The list holds weak references, so a handle the caller drops is pruned at the
                // next liveHandles sweep.
                handles_[identityIndex(identity)].push_back(handle);
                error = HidOpenError::None;
                return handle;
            }
        }
    }
    error = HidOpenError::NotFound;
    return nullptr;
}

bool VirtualBus::plug(Identity identity) {
    std::lock_guard lock(mutex_);
    bool& plugged = plugged_[identityIndex(identity)];
    if (plugged)
        return false;
    plugged = true;
    // Plugging powers a cable identity's firmware; a receiver leaves the power flag alone.
    if (!isReceiver(identity))
        firmware_[identityIndex(identity)]->setCablePowered(true);
    return true;
}

void VirtualBus::setAccessDenied(Identity identity, bool denied) {
    std::lock_guard lock(mutex_);
    accessDenied_[identityIndex(identity)] = denied;
}

bool VirtualBus::unplug(Identity identity) {
    std::lock_guard lock(mutex_);
    if (!plugged_[identityIndex(identity)])
        return false;
    unplugLocked(identity);
    return true;
}

void VirtualBus::unplugLocked(Identity identity) {
    size_t index = identityIndex(identity);
    plugged_[index] = false;
    // Cable power is cleared here only for the keyboard and mouse identities.
    if (!isReceiver(identity) && (identity == Identity::Keyboard || identity == Identity::Mouse))
        firmware_[index]->setCablePowered(false);
    // Handles are detached and the list cleared, so a later plug starts with no open handles.
    for (auto& weak : handles_[index])
        if (auto handle = weak.lock())
            handle->detach();
    handles_[index].clear();
}

bool VirtualBus::isPlugged(Identity identity) const {
    std::lock_guard lock(mutex_);
    return plugged_[identityIndex(identity)];
}

std::vector<Identity> VirtualBus::pluggedIdentities() const {
    std::lock_guard lock(mutex_);
    std::vector<Identity> identities;
    for (Identity identity : kAllIdentities)
        if (plugged_[identityIndex(identity)])
            identities.push_back(identity);
    return identities;
}

bool VirtualBus::setWirelessOn(Identity receiver, bool on) {
    // Checked before locking: a non-receiver returns false and leaves the table untouched.
    if (!isReceiver(receiver))
        return false;
    std::lock_guard lock(mutex_);
    wirelessOn_[identityIndex(receiver)] = on;
    return true;
}

bool VirtualBus::wirelessOn(Identity receiver) const {
    std::lock_guard lock(mutex_);
    return isReceiver(receiver) && wirelessOn_[identityIndex(receiver)];
}

bool VirtualBus::inputReport(Identity identity, const uint8_t* report, size_t length) {
    std::optional<CollectionAddress> address = findCollection(identity, CollectionRole::Consumer);
    if (!address || !report || length == 0)
        return false;
    const CollectionSpec& consumer =
        identitySpec(identity).interfaces[address->interfaceIndex].collections[address->collectionIndex];
    // Byte 0 is the report id. The report must be declared as input on the consumer collection and
    // no longer than declared, then it is zero-padded; for example 3 bytes for a 16-byte report
    // become 16.
    uint16_t declared = consumer.reportLength(report[0], HidReportType::Input);
    if (declared == 0 || length > declared)
        return false;
    std::vector<uint8_t> bytes(report, report + length);
    bytes.resize(declared, 0);
    std::lock_guard lock(mutex_);
    // Checked under the lock after padding, so an identity unplugged meanwhile sends nothing.
    if (!plugged_[identityIndex(identity)])
        return false;
    sendToHost(identity, address->interfaceIndex, bytes);
    return true;
}

void VirtualBus::addFault(const FaultRule& rule) {
    std::lock_guard lock(mutex_);
    // Each new rule starts with no packets seen.
    faults_.push_back({rule, 0});
}

void VirtualBus::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<FaultRule> VirtualBus::faults() const {
    std::lock_guard lock(mutex_);
    std::vector<FaultRule> rules;
    for (const ActiveFault& fault : faults_)
        rules.push_back(fault.rule);
    return rules;
}

bool VirtualBus::useKeyboardModel(KeyboardModel model) {
    std::lock_guard lock(mutex_);
    // The model changes only while neither keyboard identity is plugged; the fresh object replaces
    // all earlier keyboard state for both routes.
    if (plugged_[identityIndex(Identity::Keyboard)] || plugged_[identityIndex(Identity::KeyboardReceiver)])
        return false;
    auto keyboard = std::make_shared<KeyboardFirmware>(model);
    firmware_[identityIndex(Identity::Keyboard)] = keyboard;
    firmware_[identityIndex(Identity::KeyboardReceiver)] = keyboard;
    return true;
}

std::shared_ptr<FirmwareModel> VirtualBus::firmware(Identity identity) const {
    return firmware_[identityIndex(identity)];
}

std::optional<FaultKind> VirtualBus::takeFault(uint8_t command) {
    std::optional<FaultKind> chosen;
    // Every rule for the command counts the packet, and the first rule that is due supplies the
    // fault; due means packet 0 or seen reaching packet.
    for (auto it = faults_.begin(); it != faults_.end();) {
        if (it->rule.command != command) {
            ++it;
            continue;
        }
        // Every rule counts the packets of its command, whether or not an earlier rule fired.
        ++it->seen;
        bool due = it->rule.packet == 0 || it->seen >= it->rule.packet;
        if (!due || chosen) {
            ++it;
            continue;
        }
        chosen = it->rule.kind;
        // Only the rule that fired spends a use: remaining 1 erases it, above 1 counts down, and 0
        // keeps it firing on every due packet. For example packet 3 with remaining 2 fires on the
        // 3rd and 4th packets of its command, then is gone.
        if (it->rule.remaining == 1) {
            it = faults_.erase(it);
            continue;
        }
        if (it->rule.remaining > 1)
            --it->rule.remaining;
        ++it;
    }
    return chosen;
}

std::vector<std::shared_ptr<VirtualHidHandle>> VirtualBus::liveHandles(Identity identity) {
    std::vector<std::shared_ptr<VirtualHidHandle>> live;
    auto& list = handles_[identityIndex(identity)];
    // Drops entries whose handle is gone or no longer live and returns strong pointers to the
    // rest, so they stay valid while the caller uses them.
    std::erase_if(list, [&live](const std::weak_ptr<VirtualHidHandle>& weak) {
        auto handle = weak.lock();
        if (!handle || !handle->live())
            return true;
        live.push_back(std::move(handle));
        return false;
    });
    return live;
}

void VirtualBus::sendToHost(Identity identity, size_t interfaceIndex, const std::vector<uint8_t>& report) {
    const InterfaceSpec& interface = identitySpec(identity).interfaces[interfaceIndex];
    // Logged once, and every handle on the interface gets a copy with the same ready time,
    // whatever its collection.
    wireLog_.record(identity, WireDirection::DeviceToHost, interface.number, report.data(), report.size());
    auto readyAt = std::chrono::steady_clock::now() + latency();
    for (const auto& handle : liveHandles(identity))
        if (handle->address().interfaceIndex == interfaceIndex)
            handle->deliver(report, readyAt);
}

HidIoResult VirtualBus::submitOutput(VirtualHidHandle& from, const uint8_t* report, size_t length) {
    Identity identity = from.identity();
    size_t interfaceIndex = from.address().interfaceIndex;
    const InterfaceSpec& interface = identitySpec(identity).interfaces[interfaceIndex];
    // A report the interface does not declare, or longer than declared, is stalled by the device.
    uint16_t declared = outputLength(interface, report[0]);
    if (declared == 0 || length > declared)
        return HidIoResult::Failed;
    std::vector<uint8_t> bytes(report, report + length);
    bytes.resize(declared, 0);

    std::lock_guard lock(mutex_);
    size_t index = identityIndex(identity);
    // A handle that is no longer live fails even while its identity is plugged.
    if (!plugged_[index] || !from.live())
        return HidIoResult::Failed;
    FirmwareModel& firmware = *firmware_[index];

    // A command is report id 4 padded to exactly 64 bytes. Anything else goes to the firmware's
    // output handler with no fault rules and no answer.
    bool isCommand = bytes[0] == kCommandReportId && bytes.size() == 64;
    if (!isCommand) {
        wireLog_.record(identity, WireDirection::HostToDevice, interface.number, bytes.data(), bytes.size());
        firmware.handleOutputReport(bytes.data(), bytes.size());
        return HidIoResult::Ok;
    }

    // Fault rules match on this byte.
    uint8_t code = bytes[3];
    std::optional<FaultKind> fault = takeFault(code);
    // WriteFailure returns before logging, as if the packet never left the host.
    if (fault == FaultKind::WriteFailure)
        return HidIoResult::Failed;
    wireLog_.record(identity, WireDirection::HostToDevice, interface.number, bytes.data(), bytes.size());
    if (fault == FaultKind::UnplugDuringTransfer) {
        // The packet is logged as sent, then the identity is unplugged with no answer, and the
        // write still reports success.
        unplugLocked(identity);
        return HidIoResult::Ok;
    }
    if (fault == FaultKind::NoAnswer)
        return HidIoResult::Ok;

    auto answerWith = [&](const std::array<uint8_t, 64>& answer) {
        sendToHost(identity, interfaceIndex, std::vector<uint8_t>(answer.begin(), answer.end()));
    };
    // Something left over from an earlier exchange: the last other code answered, else 2.
    auto foreignAnswer = [&] {
        // Uses the last code this identity answered. When that is the current code, 0 (none yet)
        // or the receiver-query code, it falls back to 2, or to 1 when the current code is 2. For
        // example, after answering 0x07, a 0x03 request gets a stale 0x07 answer.
        uint8_t stale = lastAnswered_[index];
        if (stale == code || stale == 0 || stale == kReceiverQueryCode)
            stale = code == 0x02 ? 0x01 : 0x02;
        std::array<uint8_t, 64> old = FirmwareModel::statusAnswer(bytes.data(), 0);
        old[3] = stale;
        FirmwareModel::seal(old);
        return old;
    };
    // Queued before the real answer, so the host reads it first.
    if (fault == FaultKind::StaleAnswerFirst)
        answerWith(foreignAnswer());

    // A receiver with its wireless device off answers like the Unreachable fault without reaching
    // the firmware.
    bool unreachable = fault == FaultKind::Unreachable || (isReceiver(identity) && !wirelessOn_[index]);
    std::array<uint8_t, 64> answer{};
    if (unreachable)
        answer = unreachableAnswer(bytes.data());
    else if (fault == FaultKind::StatusFF)
        answer = FirmwareModel::statusAnswer(bytes.data(), kAnswerRefused);
    else if (fault == FaultKind::StatusFE)
        answer = FirmwareModel::statusAnswer(bytes.data(), kAnswerError);
    else
        answer = firmware.handleCommand(bytes.data(), isReceiver(identity) ? Route::Receiver : Route::Cable);

    // The faults below apply only when the device was reachable. The firmware has already handled
    // the command, so its state changes even though the host never sees the real answer.
    if (fault == FaultKind::ForeignAnswers && !unreachable) {
        // One for each read the host makes; its own answer never comes.
        answerWith(foreignAnswer());
        answerWith(foreignAnswer());
        return HidIoResult::Ok;
    }
    if (fault == FaultKind::ShortAnswer && !unreachable) {
        // Only the first 8 bytes are sent, yet the code still counts as answered.
        sendToHost(identity, interfaceIndex, std::vector<uint8_t>(answer.begin(), answer.begin() + 8));
        lastAnswered_[index] = code;
        return HidIoResult::Ok;
    }
    // Bit 4 of byte 9 is flipped, for example 0x05 becomes 0x15.
    if (fault == FaultKind::CorruptAnswer && !unreachable)
        answer[kCorruptedByte] ^= 0x10; // after sealing: the checksum no longer matches
    answerWith(answer);
    // Unreachable answers leave the last answered code unchanged, so later stale answers keep the
    // last real code.
    if (!unreachable)
        lastAnswered_[index] = code;
    return HidIoResult::Ok;
}

} // namespace v38::sim
