/*
 * Runs the request and answer protocol of one device over whichever of its two HID channels is
 * active. Each command builds CommandPacket requests: one through singlePacket, or a series
 * covering a byte range through chunked. Each request goes to exchange, which takes the command or
 * lighting lock, and then to run, which holds the I/O lock for one write and up to two reads.
 * Mode, chunk size, data block size and the open flag are atomics shared across threads. Opening,
 * switching and closing routes wait on the I/O lock, while cancelTransfers does not.
 */
#include "core/protocol/device_link.h"

#include "core/platform/debug_log.h"
#include "core/protocol/window_thread_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace v38 {

namespace {

// Two lines of 32 bytes, groups of four: three spaces after each of the first three groups, two
// after the next four.
void tracePacket(const char* title, const uint8_t* packet) {
    // Prints only the first 64 bytes, so packet must hold two lines of 32.
    debugOutput(title);
    for (int line = 0; line < 2; ++line) {
        const uint8_t* b = packet + line * 32;
        std::string text;
        char hex[4];
        for (int i = 0; i < 32; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", b[i]);
            text += hex;
            // Stopping at byte 31 leaves no gap at the end of the line.
            if (i == 31)
                break;
            if (i % 4 != 3)
                text += ' ';
            else
                text += i < 12 ? "   " : "  ";
        }
        debugOutput(text);
    }
}

std::string commandName(uint8_t code) {
    // 24 bytes hold "command 0x", two hex digits and the terminator; code 7 gives "command 0x07".
    char text[24];
    std::snprintf(text, sizeof text, "command 0x%02x", code);
    return text;
}

// Counts a transaction from its start until it returns, including the time spent waiting for the
// I/O lock, so busy() is also true while one is queued.
class BusyScope {
public:
    explicit BusyScope(std::atomic<int>& count) : count_(count) { ++count_; }
    ~BusyScope() { --count_; }

private:
    std::atomic<int>& count_;
};

} // namespace

DeviceLink::DeviceLink() : DeviceLink(processHidBackend()) {}

// Both routes' channels are built on the same backend; neither is opened here.
DeviceLink::DeviceLink(std::shared_ptr<HidBackend> backend) : wired_(backend), receiver_(backend) {}

void DeviceLink::setMode(int mode) {
    // Only 2 selects the receiver; any other value, 0 included, selects the cable's 56-byte chunk.
    bool receiver = mode == 2;
    receiverMode_ = receiver;
    chunkSize_ = receiver ? kReceiverChunkSize : kWiredChunkSize;
}

bool DeviceLink::setDataBlockSize(uint16_t size) {
    // Sizes above 512 are refused and the previous size is kept; the key table and LED slot reads
    // and writes transfer this many bytes, or a third of it.
    if (size > kMaxDataBlockSize)
        return false;
    dataBlockSize_ = size;
    return true;
}

int DeviceLink::transact(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerSize,
                         size_t& bytesRead) {
    // Both entry points forward to run and differ only in whether the two packets go to the debug
    // stream.
    return run(request, requestLength, answer, answerSize, bytesRead, true);
}

int DeviceLink::transactQuiet(const uint8_t* request, size_t requestLength, uint8_t* answer,
                              size_t answerSize, size_t& bytesRead) {
    return run(request, requestLength, answer, answerSize, bytesRead, false);
}

int DeviceLink::run(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerSize,
                    size_t& bytesRead, bool trace) {
    // Counted before any check, so a call still waiting below for ioLock_ already makes busy()
    // true.
    BusyScope busy(busyCount_);
    // bytesRead stays zero on every early return.
    bytesRead = 0;
    if (!open_ || !answer || answerSize == 0)
        return kLinkFailed;

    // Shorter requests are zero-padded and longer ones cut; a null request sends an all-zero
    // packet.
    uint8_t packet[kPacketSize] = {};
    if (request)
        std::memcpy(packet, request, std::min(requestLength, kPacketSize));
    if (trace)
        tracePacket("命令", packet);

    // One lock from the write to the last read: an exchange released between its phases would let
    // another thread's read take this one's answer.
    std::lock_guard transaction(ioLock_);
    // Checked again under the lock: closeRoutes, switchRoute or cancelTransfers may have closed
    // the link while this call waited.
    if (!open_)
        return kLinkFailed;
    // Byte 3 is the command code; it names the exchange in a report of I/O on the window's thread.
    checkDeviceIoThread(commandName(packet[3]));
    // The mode is read once under the lock, so the channel and the timeout belong to the same
    // route even if setMode runs meanwhile.
    bool receiver = receiverMode_;
    HidChannel& channel = receiver ? receiver_ : wired_;
    uint32_t timeout = receiver ? kReceiverTimeoutMs : kWiredTimeoutMs;

    size_t written = 0;
    // A failed or partial write ends the exchange without any read.
    if (channel.write(packet, kPacketSize, written, timeout) != 1)
        return kLinkWriteFailed;

    uint8_t received[kPacketSize] = {};
    size_t got = 0;
    int result = kLinkNoAnswer;
    // An answer whose byte 3 carries another command's code is skipped only once; a second
    // mismatch leaves kLinkNoAnswer.
    for (int reads = 0; reads < 2; ++reads) {
        // Cleared before each read so the copy below never mixes in bytes from the previous
        // report.
        std::memset(received, 0, sizeof received);
        if (channel.read(received, sizeof received, got, timeout) != 1) {
            result = kLinkFailed;
            break;
        }
        // Byte 3 of a short or damaged report says nothing about whose answer it is.
        if (got < kPacketSize || !CommandPacket::hasValidChecksum(received)) {
            result = kLinkBadAnswer;
            break;
        }
        if (received[3] == packet[3]) {
            result = kLinkOk;
            break;
        }
        // Only in receiver mode does an answer echoing the receiver query instead of the request
        // mean the wireless device is out of reach.
        if (receiver && received[3] == kCmdReceiverQuery) {
            result = kLinkUnreachable;
            break;
        }
    }
    // The last report read is copied even on failure, so callers must check the result before
    // using the bytes.
    bytesRead = std::min(got, answerSize);
    std::memcpy(answer, received, bytesRead);

    if (trace)
        tracePacket("返回", received);
    return result;
}

// Takes the command or lighting lock before run takes the I/O lock, keeping the lock order.
// Command and lighting traffic queue separately and interleave only packet by packet. Lock::None
// takes only the I/O lock.
int DeviceLink::exchange(CommandPacket& request, uint8_t* answer, Lock lock, bool trace) {
    size_t bytesRead = 0;
    switch (lock) {
    case Lock::Command: {
        std::lock_guard guard(commandLock_);
        return run(request.bytes.data(), kPacketSize, answer, kPacketSize, bytesRead, trace);
    }
    case Lock::Lighting: {
        std::lock_guard guard(lightingLock_);
        return run(request.bytes.data(), kPacketSize, answer, kPacketSize, bytesRead, trace);
    }
    case Lock::None:
        break;
    }
    return run(request.bytes.data(), kPacketSize, answer, kPacketSize, bytesRead, trace);
}

namespace {

// Byte 7 of an answer is its status; any value other than the two named ones counts as success.
int judgeStatus(const uint8_t* answer) {
    if (answer[7] == kStatusRefused)
        return kLinkRefused;
    if (answer[7] == kStatusError)
        return kLinkError;
    return kLinkOk;
}

} // namespace

// Sends one packet carrying length and offset in its address fields. On success it copies up to
// the packet's data capacity from the answer's data area into dest. A null dest or zero length
// only checks the status.
int DeviceLink::singlePacket(uint8_t code, uint8_t length, uint16_t offset, uint8_t* dest) {
    CommandPacket request;
    request.setCommand(code);
    request.setAddress(length, offset);
    request.seal();
    uint8_t answer[kPacketSize] = {};
    int result = exchange(request, answer, Lock::Command, true);
    if (result != kLinkOk)
        return result;
    result = judgeStatus(answer);
    if (result == kLinkOk && dest && length)
        std::memcpy(dest, answer + kPacketDataOffset, std::min<size_t>(length, kPacketDataCapacity));
    return result;
}

// Splits total bytes into packets of chunk bytes at consecutive offsets; total 34 from 0 with
// chunk 24 sends 24 bytes at offset 0 and 10 at offset 24. A start of 0xFFF0 with 32 bytes is
// refused, since 0xFFF0 > 0x10000 - 32. The first failing link or status result stops the loop, so
// part of a write may already be on the device. With dropWhileBusy, a chunk is skipped while any
// exchange runs or waits, and the call still returns kLinkOk.
int DeviceLink::chunked(uint8_t code, Direction direction, uint8_t* dest, const uint8_t* src, size_t total,
                        uint32_t startOffset, uint8_t chunk, Lock lock, bool dropWhileBusy) {
    // A zero or oversized chunk falls back to 24 bytes.
    if (chunk == 0 || chunk > kPacketDataCapacity)
        chunk = kReceiverChunkSize;
    // Offsets are 16 bits on the wire: a transfer past the end would wrap and overwrite the start.
    if (total > kAddressSpace || startOffset > kAddressSpace - total)
        return kLinkFailed;
    // Cleared once per call: a short last packet still carries the previous packet's tail.
    CommandPacket request;
    request.setCommand(code);
    uint8_t answer[kPacketSize];
    for (size_t position = 0; position < total; position += chunk) {
        size_t length = std::min<size_t>(chunk, total - position);
        // Both casts fit: length is at most the chunk, and the range check keeps startOffset +
        // position below 0x10000.
        request.setAddress(static_cast<uint8_t>(length), static_cast<uint16_t>(startOffset + position));
        if (direction == Direction::Write)
            request.setData(src + position, length);
        request.seal();

        if (dropWhileBusy && busy()) {
            debugOutput("放弃灯光数据");
            continue;
        }
        std::memset(answer, 0, sizeof answer);
        // Lighting frames (dropWhileBusy) go untraced; every other transfer is traced.
        int result = exchange(request, answer, lock, !dropWhileBusy);
        if (result != kLinkOk)
            return result;
        result = judgeStatus(answer);
        if (result != kLinkOk)
            return result;
        if (direction == Direction::Read)
            std::memcpy(dest + position, answer + kPacketDataOffset, length);
    }
    return kLinkOk;
}

int DeviceLink::beginSequence() {
    return singlePacket(kCmdBeginSequence, 0, 0, nullptr);
}

int DeviceLink::endSequence() {
    // Blocks the calling thread for 10 ms before the end command is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return singlePacket(kCmdEndSequence, 0, 0, nullptr);
}

int DeviceLink::readDeviceInfo(uint8_t* dest) {
    // Read into a local block so dest is written only after all 34 bytes arrived: one packet on
    // the cable, 24 plus 10 through the receiver.
    uint8_t block[kDeviceInfoSize] = {};
    int result = chunked(kCmdReadDeviceInfo, Direction::Read, block, nullptr, kDeviceInfoSize, 0, chunkSize(),
                         Lock::Command, false);
    if (result == kLinkOk && dest)
        std::memcpy(dest, block, kDeviceInfoSize);
    return result;
}

int DeviceLink::readSettings(uint8_t* dest, size_t length, uint16_t offset) {
    return chunked(kCmdReadSettings, Direction::Read, dest, nullptr, length, offset, chunkSize(),
                   Lock::Command, false);
}

int DeviceLink::writeSettings(const uint8_t* src, size_t length, uint16_t offset) {
    return chunked(kCmdWriteSettings, Direction::Write, nullptr, src, length, offset, chunkSize(),
                   Lock::Command, false);
}

int DeviceLink::readKeyTable(uint8_t* dest) {
    // Transfers dataBlockSize() bytes from offset 0; dest must hold that many, at most 512.
    return chunked(kCmdReadKeyTable, Direction::Read, dest, nullptr, dataBlockSize(), 0, chunkSize(),
                   Lock::Command, false);
}

int DeviceLink::writeKeyTable(const uint8_t* src, int page) {
    // Only page 0 passes, so the offset page * 512 is always 0 below.
    if (page >= 1 || page < 0)
        return kLinkBadKeyTablePage;
    return chunked(kCmdWriteKeyTable, Direction::Write, nullptr, src, dataBlockSize(),
                   static_cast<uint32_t>(page) * 512u, chunkSize(), Lock::Command, false);
}

int DeviceLink::writeKeyColours(const uint8_t* src, size_t length, int page, int pageSize) {
    // A negative page or page size counts as 0; page 3 with 128-byte pages starts at offset 384.
    // The 64-bit product cannot wrap before the check.
    uint64_t start = static_cast<uint64_t>(std::max(page, 0)) * static_cast<uint64_t>(std::max(pageSize, 0));
    if (start > kAddressSpace)
        return kLinkFailed;
    return chunked(kCmdWriteKeyColours, Direction::Write, nullptr, src, length, start, chunkSize(),
                   Lock::Lighting, false);
}

int DeviceLink::sendLightingFrame(const uint8_t* src, size_t length) {
    return chunked(kCmdLightingFrame, Direction::Write, nullptr, src, length, 0, chunkSize(), Lock::Lighting,
                   true);
}

int DeviceLink::writeMacroImage(const uint8_t* src, size_t length) {
    return chunked(kCmdWriteMacros, Direction::Write, nullptr, src, length, 0, chunkSize(), Lock::Command,
                   false);
}

int DeviceLink::writeRecoilImage(const uint8_t* src, size_t length) {
    // Uses the cable's 56-byte chunk in either mode and takes no command or lighting lock, only
    // run's I/O lock.
    return chunked(kCmdWriteRecoil, Direction::Write, nullptr, src, length, 0, kWiredChunkSize, Lock::None,
                   false);
}

int DeviceLink::readShortBlock(uint8_t* dest, size_t length, uint16_t offset) {
    // Lengths above 56 are cut to 56, so at most 56 bytes reach dest.
    return singlePacket(kCmdReadShort, static_cast<uint8_t>(std::min(length, kMaxShortRead)), offset, dest);
}

int DeviceLink::readLedSlotTable(uint8_t* dest) {
    // A third by integer division: 170 bytes for a 512-byte block.
    return chunked(kCmdReadLedSlots, Direction::Read, dest, nullptr, dataBlockSize() / 3, 0, chunkSize(),
                   Lock::Command, false);
}

int DeviceLink::handLightingToHost() {
    return singlePacket(kCmdHostLighting, 0, 0, nullptr);
}

// On the cable route nothing is sent and the result is true. Through the receiver, the query must
// succeed, byte 8 of the answer must be 0xFF, and its status must be neither refused nor error.
bool DeviceLink::ReceiverQuery() {
    if (!receiverMode())
        return true;
    CommandPacket request;
    request.setCommand(kCmdReceiverQuery);
    request.seal();
    uint8_t answer[kPacketSize] = {};
    int result = exchange(request, answer, Lock::Command, true);
    return result == kLinkOk && answer[8] == 0xFF && answer[7] != kStatusRefused && answer[7] != kStatusError;
}

bool DeviceLink::openRoute(LinkRoute route, const std::string& path, int mode) {
    std::lock_guard io(ioLock_);
    // open_ is set only after the channel opened; a mode of 0 keeps the current mode.
    if (!channelOf(route).open(path, true, true, true, false))
        return false;
    open_ = true;
    if (mode != 0)
        setMode(mode);
    return true;
}

bool DeviceLink::switchRoute(LinkRoute to, const std::string& path, int mode) {
    std::lock_guard io(ioLock_);
    // open_ drops first, so exchanges waiting for the I/O lock fail rather than use the closing
    // channel; after a failed open the link stays closed.
    open_ = false;
    channelOf(to == LinkRoute::Cable ? LinkRoute::Receiver : LinkRoute::Cable).close();
    if (!channelOf(to).open(path, true, true, true, false))
        return false;
    open_ = true;
    // Unlike openRoute, the mode is always set here, and 0 selects the cable's chunk size and
    // timeout.
    setMode(mode);
    return true;
}

void DeviceLink::closeRoutes(bool receiverToo) {
    std::lock_guard io(ioLock_);
    // With receiverToo false the receiver channel stays open while the link counts as closed.
    open_ = false;
    wired_.close();
    if (receiverToo)
        receiver_.close();
}

void DeviceLink::cancelTransfers() {
    // Not under the I/O lock: the transfer holding it is the one to cut short.
    open_ = false;
    wired_.close();
    receiver_.close();
}

} // namespace v38
