// The window's thread must never wait on a device: every report is exchanged on a device's session
// or one of its own workers. The window marks its thread at start-up; each transaction of a link
// checks the thread it runs on and reports a breach (counted, written to the debug stream and handed
// to the handler, through which the window tests fail). v38ctl marks nothing: it has no window.
#pragma once

#include <functional>
#include <string_view>

namespace v38 {

// Marks the calling thread as the window's (one per process; the last mark wins).
void markWindowThread();
// No thread is the window's any more.
void clearWindowThreadMark();
bool onWindowThread();

// Called by every link transaction before a report goes out.
void checkDeviceIoThread(std::string_view what);
// Breaches seen since the start.
int windowThreadDeviceIoCount();

// Runs for each breach, on the breaching thread; returns the previous handler.
using WindowThreadIoHandler = std::function<void(std::string_view what)>;
WindowThreadIoHandler setWindowThreadIoHandler(WindowThreadIoHandler handler);

// While one lives on the window's thread, exchanges on it are allowed: a test that plays the device's
// own worker, or a shutdown step that runs after the window's loop ended.
class AllowDeviceIoOnWindowThread {
public:
    AllowDeviceIoOnWindowThread();
    ~AllowDeviceIoOnWindowThread();
    AllowDeviceIoOnWindowThread(const AllowDeviceIoOnWindowThread&) = delete;
    AllowDeviceIoOnWindowThread& operator=(const AllowDeviceIoOnWindowThread&) = delete;
};

} // namespace v38
