/*
 * Serves one fixed path through handles that share the backend's state. A handle's write records
 * the report and hands it to the responder, and the responder's answers join an input queue that
 * reads drain in order. One mutex guards the queue, the recorded writes, the responder and the
 * failure flag. One condition variable wakes readers when input arrives or a handle is cancelled.
 * makeAnswer and sealAnswer build answers in the 64-byte command layout, with a two-byte sum over
 * bytes 3 to 63.
 */
#include "fakes/scripted_hid_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace v38::test {

// A function-local static is built once, on the first call, so every caller gets a reference to
// the same vector for the rest of the program.
const std::vector<uint8_t>& commandInterfaceDescriptor() {
    static const std::vector<uint8_t> descriptor = {
        0x06, 0x1C, 0xFF, // Usage Page (vendor FF1C)
        0x09, 0x92,       // Usage (92)
        0xA1, 0x01,       // Collection (Application)
        0x85, 0x04,       //   Report ID (4)
        0x15, 0x00,       //   Logical Minimum (0)
        0x26, 0xFF, 0x00, //   Logical Maximum (255)
        0x75, 0x08,       //   Report Size (8)
        0x95, 0x3F,       //   Report Count (63)
        0x09, 0x01,       //   Usage (1)
        0x81, 0x02,       //   Input (Data, Var, Abs)
        0x09, 0x01,       //   Usage (1)
        0x91, 0x02,       //   Output (Data, Var, Abs)
        0xC0,             // End Collection
    };
    return descriptor;
}

class ScriptedHandle : public HidDeviceHandle {
public:
    explicit ScriptedHandle(std::shared_ptr<ScriptedHidBackend> backend) : backend_(std::move(backend)) {}

    HidAttributes attributes() const override { return backend_->attributes; }
    const std::vector<uint8_t>& reportDescriptor() const override { return backend_->descriptor_; }
    size_t collectionIndex() const override { return 0; }

    // Waits until this handle is cancelled or the shared queue holds a report. kHidInfinite waits
    // with no limit; any other value gives TimedOut after that many milliseconds. Cancellation is
    // checked before dequeuing, so a cancelled handle returns Cancelled even while reports are
    // queued.
    HidIoResult read(uint8_t* buffer, size_t length, size_t& transferred, uint32_t timeoutMs) override {
        transferred = 0;
        std::unique_lock lock(backend_->mutex_);
        auto ready = [&] { return cancelled_.load() || !backend_->inputs_.empty(); };
        if (timeoutMs == kHidInfinite)
            backend_->arrived_.wait(lock, ready);
        else if (!backend_->arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
            return HidIoResult::TimedOut;
        if (cancelled_)
            return HidIoResult::Cancelled;
        Report report = std::move(backend_->inputs_.front());
        backend_->inputs_.pop_front();
        // The report is already popped, so a short buffer loses the rest of it: a length of 32
        // against a 64-byte report copies 32 bytes and drops the last 32. An empty report gives Ok
        // with nothing transferred.
        transferred = std::min(length, report.size());
        if (transferred)
            std::memcpy(buffer, report.data(), transferred);
        return HidIoResult::Ok;
    }

    // A cancelled handle returns before deliver, so its write is not recorded. A failing backend
    // still records the write and its time-out, and the handle reports Failed with nothing
    // transferred.
    HidIoResult write(const uint8_t* buffer, size_t length, size_t& transferred,
                      uint32_t timeoutMs) override {
        transferred = 0;
        if (cancelled_)
            return HidIoResult::Cancelled;
        Report report(buffer, buffer + length);
        bool ok = true;
        backend_->deliver(report, ok, timeoutMs);
        if (!ok)
            return HidIoResult::Failed;
        transferred = length;
        return HidIoResult::Ok;
    }

    // The flag is set and the wait is notified under the mutex, so the change cannot land between
    // a reader's predicate check and its wait. Readers on other handles of this backend also wake,
    // recheck their own flag and keep waiting.
    void cancel() override {
        std::lock_guard lock(backend_->mutex_);
        cancelled_ = true;
        backend_->arrived_.notify_all();
    }

private:
    // Shared ownership keeps the backend alive for as long as any handle it opened.
    std::shared_ptr<ScriptedHidBackend> backend_;
    std::atomic<bool> cancelled_{false};
};

ScriptedHidBackend::ScriptedHidBackend() : ScriptedHidBackend(commandInterfaceDescriptor()) {}

// A new backend answers with echo until setResponder replaces it.
ScriptedHidBackend::ScriptedHidBackend(std::vector<uint8_t> descriptor)
    : descriptor_(std::move(descriptor)), responder_(&ScriptedHidBackend::echo) {}

bool ScriptedHidBackend::listPaths(std::vector<std::string>& paths) {
    paths = {kPath};
    return true;
}

// shared_from_this needs the backend to be owned by a shared_ptr. The open mode is not looked at.
std::shared_ptr<HidDeviceHandle> ScriptedHidBackend::open(const std::string& path, const HidOpenMode&,
                                                          HidOpenError& error) {
    if (path != kPath) {
        error = HidOpenError::NotFound;
        return nullptr;
    }
    error = HidOpenError::None;
    return std::make_shared<ScriptedHandle>(shared_from_this());
}

void ScriptedHidBackend::setResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

// Takes the command code from byte 3, or 0 when the write is shorter than 4 bytes. For a full
// 64-byte request, bytes 4 to 6 are copied into the answer. The copy changes bytes the checksum
// covers, so the answer is sealed again.
std::vector<Report> ScriptedHidBackend::echo(const Report& written) {
    Report answer = makeAnswer(written.size() > 3 ? written[3] : 0);
    if (written.size() >= 64)
        std::copy(written.begin() + 4, written.begin() + 7, answer.begin() + 4);
    sealAnswer(answer);
    return {answer};
}

void ScriptedHidBackend::setWriteFails(bool fails) {
    std::lock_guard lock(mutex_);
    writeFails_ = fails;
}

void ScriptedHidBackend::pushInput(Report report) {
    std::lock_guard lock(mutex_);
    inputs_.push_back(std::move(report));
    arrived_.notify_all();
}

void ScriptedHidBackend::clearInputs() {
    std::lock_guard lock(mutex_);
    inputs_.clear();
}

// The write and its time-out are recorded before the failure check, so failed writes still show in
// written(). The responder is copied under the lock, so a setResponder during the call does not
// change the one that is running. An empty responder adds no input.
void ScriptedHidBackend::deliver(const Report& written, bool& ok, uint32_t timeoutMs) {
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        written_.push_back(written);
        lastWriteTimeoutMs_ = timeoutMs;
        if (writeFails_) {
            ok = false;
            return;
        }
        responder = responder_;
    }
    // The responder runs unlocked so a test can hold a transfer inside it.
    std::vector<Report> answers = responder ? responder(written) : std::vector<Report>{};
    // Answers are queued only after the responder returns, all under one lock, so a reader sees
    // them in the order returned.
    std::lock_guard lock(mutex_);
    for (Report& answer : answers)
        inputs_.push_back(std::move(answer));
    arrived_.notify_all();
}

uint32_t ScriptedHidBackend::lastWriteTimeoutMs() const {
    std::lock_guard lock(mutex_);
    return lastWriteTimeoutMs_;
}

// Returns a copy, so the caller can look at it without holding the lock.
std::vector<Report> ScriptedHidBackend::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

size_t ScriptedHidBackend::writeCount() const {
    std::lock_guard lock(mutex_);
    return written_.size();
}

void ScriptedHidBackend::clearWritten() {
    std::lock_guard lock(mutex_);
    written_.clear();
}

// Data is cut to 56 bytes, which fill bytes 8 to 63. Bytes 4 to 6 stay zero.
Report makeAnswer(uint8_t command, uint8_t status, const std::vector<uint8_t>& data) {
    Report answer(64, 0);
    answer[0] = 4;
    answer[3] = command;
    answer[7] = status;
    std::copy_n(data.begin(), std::min<size_t>(data.size(), 56), answer.begin() + 8);
    sealAnswer(answer);
    return answer;
}

// Sums bytes 3 up to the smaller of the size and 64, and stores the low byte in byte 1 and the
// next in byte 2. For example, byte 3 = 0x10 and byte 7 = 0x02 with the rest zero give a sum of
// 0x12, so byte 1 = 0x12 and byte 2 = 0. At most 61 × 255 = 15555, which fits in those two bytes.
// Reports shorter than 3 bytes are left as they are.
void sealAnswer(Report& answer) {
    if (answer.size() < 3)
        return;
    uint32_t sum = 0;
    for (size_t i = 3; i < answer.size() && i < 64; ++i)
        sum += answer[i];
    answer[1] = static_cast<uint8_t>(sum & 0xFF);
    answer[2] = static_cast<uint8_t>(sum >> 8 & 0xFF);
}

} // namespace v38::test
