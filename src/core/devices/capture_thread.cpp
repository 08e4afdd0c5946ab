/*
 * Finds supported HID interfaces and watches them on a worker thread. Each cycle first scans when
 * the interface table has a free row: it matches listed paths against the supported table, claims
 * rows and sends arrivals to the window. It then reopens each attached path and releases rows
 * whose path no longer opens. Between cycles it waits for the backend's change watch, or polls at
 * a fixed period when there is none. One channel serves listing, probing and presence tests alike.
 */
#include "core/devices/capture_thread.h"

#include "core/hid/hid_path.h"
#include "core/platform/debug_log.h"

namespace v38 {

CaptureThread::CaptureThread(InterfaceTable& table, MessageSink& window, std::shared_ptr<HidBackend> backend,
                             uint32_t appInstanceMessage)
    : table_(table), window_(window), appInstanceMessage_(appInstanceMessage), channel_(backend) {
    // With no backend given, the watch comes from the process-wide backend; with no watch, cycles
    // run every period.
    if (!backend)
        backend = processHidBackend();
    // Taken before the first scan, so nothing plugged in between goes unnoticed.
    watch_ = backend ? backend->watchChanges() : nullptr;
}

CaptureThread::~CaptureThread() {
    stop();
}

void CaptureThread::start() {
    worker_.start([this](std::stop_token token) { run(token); });
}

WorkerThread::StopResult CaptureThread::stop() {
    // Waits up to one second for the thread; a late stop is only logged.
    WorkerThread::StopResult result = worker_.stop(std::chrono::milliseconds(1000));
    if (result == WorkerThread::StopResult::Late)
        debugOutput("capture thread stopped late");
    return result;
}

void CaptureThread::run(std::stop_token token) {
    while (!token.stop_requested()) {
        scanStep(token);
        if (!waitForNextCycle(token))
            break;
    }
    debugOutput("抓取设备线程设定退出");
}

bool CaptureThread::waitForNextCycle(std::stop_token token) {
    // waitForStop reports whether a stop came within the period.
    if (!watch_)
        return !waitForStop(token, period_);
    // Nothing is due until the backend reports a change.
    while (!watch_->waitForChange(token, std::chrono::hours(24)))
        if (token.stop_requested())
            return false;
    return !token.stop_requested();
}

void CaptureThread::scanStep(std::stop_token token) {
    // A full table skips the scan, but presence is still tested. A removal frees a row, so the
    // next cycle scans again.
    if (table_.hasFreeRow())
        scan(token);
    testPresence(token);
}

void CaptureThread::scan(std::stop_token token) {
    // A failed listing skips this cycle's scan only: ending the thread would stop detection for
    // the rest of the run over one transient error.
    if (!channel_.enumerate()) {
        if (!enumerationFailed_)
            debugOutput("HID enumeration failed; retrying every cycle");
        enumerationFailed_ = true;
        return;
    }
    enumerationFailed_ = false;
    std::vector<int> denied;
    // Stays false when a stop cuts the listing short, so a partial list of denied rows is never
    // published.
    bool complete = true;
    while (const std::string* listed = channel_.nextPath()) {
        if (token.stop_requested()) {
            complete = false;
            break;
        }
        const std::string path = *listed;
        HidPathFields fields = parseHidPathFields(path);
        bool known = false;
        for (const SupportedInterface& row : SupportedInterfaceTable())
            known = known || (row.vendorId == fields.vendorId && row.productId == fields.productId &&
                              row.interfaceNumber == fields.interfaceNumber &&
                              row.collectionNumber == fields.collectionNumber);
        if (!known || !table_.hasFreeRowFor(fields.vendorId, fields.productId, fields.interfaceNumber,
                                            fields.collectionNumber))
            continue;
        // A refused open records the table row that would have taken this interface.
        if (!channel_.open(path, true, false, true, false)) {
            if (channel_.lastOpenError() == HidOpenError::AccessDenied)
                denied.push_back(table_.rowFor(fields.vendorId, fields.productId, fields.interfaceNumber,
                                               fields.collectionNumber));
            continue;
        }
        uint16_t vendorId = channel_.vendorId();
        uint16_t productId = channel_.productId();
        uint16_t usagePage = channel_.usagePage();
        uint16_t usage = channel_.usage();
        // The identity is read while the device is open, and it is closed before the row is
        // claimed. A negative row means nothing was claimed and nothing is sent.
        channel_.close();
        int row = table_.claim(vendorId, productId, fields.interfaceNumber, fields.collectionNumber,
                               usagePage, usage, path);
        if (row >= 0)
            window_.send(wm::kDeviceArrived, static_cast<uintptr_t>(row), 0);
    }
    // The inaccessible count is posted only when setDeniedRows returns true, and that includes a
    // count of 0.
    if (complete && table_.setDeniedRows(denied)) {
        if (!denied.empty())
            debugOutput("supported HID interfaces present but not accessible: " +
                        std::to_string(denied.size()));
        window_.post(wm::kDevicesInaccessible, denied.size(), 0);
    }
    // Posted once, after the first scan whose listing succeeded, even if that scan was cut short.
    if (!firstScanDone_) {
        firstScanDone_ = true;
        window_.post(appInstanceMessage_, 0, 0);
    }
    channel_.freePathList();
}

void CaptureThread::testPresence(std::stop_token token) {
    for (int row : table_.attachedRows()) {
        if (token.stop_requested())
            return;
        std::string path = table_.path(static_cast<size_t>(row));
        // A path that still opens counts as present; any failure counts as a removal.
        if (channel_.open(path, false, false, true, false)) {
            channel_.close();
            continue;
        }
        // The row is released before the removal is sent, so the window already sees it free.
        table_.release(static_cast<size_t>(row));
        window_.send(wm::kDeviceRemoved, static_cast<uintptr_t>(row), 0);
    }
}

} // namespace v38
