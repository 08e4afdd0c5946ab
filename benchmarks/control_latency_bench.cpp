// What a person waits for after touching a control: the window runs on the real skin with the virtual
// keyboard and mouse, each report taking 1 ms on the wire, and a control's notification goes to its
// panel as a person's action sends it. Measured: the time from the notification to the last report
// of the resulting write arriving at the device (the wire log's time), next to the reports' own wire
// time (their count times 1 ms). The devices keep streaming their lighting frames meanwhile, as they
// do for a person; those frames are not counted as part of the write.
#include <benchmark/benchmark.h>

#ifdef V38_BENCH_GUI

#include "core/devices/device_job_queue.h"
#include "core/devices/device_list.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/protocol/command_packet.h"
#include "gui/app/language_settings.h"
#include "gui/app/main_wnd.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "gui/lighting/light_control_ui.h"
#include "gui/settings/keyboard_system_panel.h"
#include "gui/settings/mouse_dpi_panel.h"
#include "gui/ui/notification.h"
#include "gui/ui/resource_paths.h"
#include "sim/virtual_hid_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace v38;
using Clock = std::chrono::steady_clock;

constexpr auto kWireLatency = std::chrono::milliseconds(1);
constexpr int kWaitMs = 15000;

bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// One window for every case of this file, built on first use and kept to the end of the process
// (Qt's objects may not outlive the application object, which is never destroyed here either).
struct Session {
    QTemporaryDir folder;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<CMainWnd> window;
    std::unique_ptr<DeviceListBinding> binding;
    bool ready = false;

    Session() {
        if (!folder.isValid())
            return;
        // The devices keep their changes in a copy of the default data, never in the build's.
        const QString resources = folder.path() + "/resources/";
        QDir().mkpath(resources + "DefaultData");
        for (const QString& name :
             QDir(QStringLiteral(V38_BENCH_SOURCE_DIR "/DefaultData")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(V38_BENCH_SOURCE_DIR "/DefaultData/") + name,
                        resources + "DefaultData/" + name);
        QFile::link(QStringLiteral(V38_BENCH_BINARY_DIR "/bin/skin"), resources + "skin");
        ::setenv("V38_DATA_HOME", (folder.path() + "/data").toUtf8().constData(), 1);
        ::setenv("V38_RESOURCE_DIR", resources.toUtf8().constData(), 1);
        setResourceDir(resources);
        window = std::make_unique<CMainWnd>(nullptr, LanguageSettings(folder.path() + "/settings.conf"));
        backend = std::make_shared<sim::VirtualHidBackend>();
        backend->setLatency(kWireLatency);
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        if (!window->create())
            return;
        window->show();
        if (!waitFor([this] { return window->initDone(); }))
            return;
        ready =
            plug(sim::Identity::Keyboard, kKindIndexKeyboard) && plug(sim::Identity::Mouse, kKindIndexMouse);
    }

    bool plug(sim::Identity identity, DeviceKindIndex kind) {
        if (!backend->plug(identity))
            return false;
        return waitFor([&] {
            DeviceList& list = binding->list();
            const int entry = list.entryOfKind(kind);
            if (entry < 0 || !list.entry(static_cast<size_t>(entry)).visible)
                return false;
            // Counted once the attach (layout and profile read) returned.
            const CZelvixUSBDevice* device = list.entry(static_cast<size_t>(entry)).device;
            return device && device->attachCount() > 0;
        });
    }

    // The page of a kind with one of its feature tabs open.
    DevicePage* open(DeviceKindIndex kind, const char* kindName, const char* feature) {
        if (!binding->showPage(QLatin1String(kindName), QLatin1String(feature)))
            return nullptr;
        const int entry = binding->list().entryOfKind(kind);
        if (entry < 0)
            return nullptr;
        auto* page = qobject_cast<DevicePage*>(
            binding->devicePage(binding->list().entry(static_cast<size_t>(entry)).devicePanelIndex));
        if (page)
            settle(*page);
        return page;
    }

    // Every queued job of the page done and its result shown, the window running its event loop all
    // the while as it does for a person; the jobs stay done for a moment, so a write a panel starts
    // from a timer or a queued call is counted too.
    static void settle(DevicePage& page) {
        QElapsedTimer quiet, total;
        quiet.start();
        total.start();
        while (quiet.elapsed() < 40 && total.elapsed() < kWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (page.jobs().pending() > 0)
                quiet.restart();
            QThread::usleep(200);
        }
    }
};

QApplication* app = nullptr;
Session* shared = nullptr;

// The window and its device threads end before the process's own objects go.
void endSession() {
    delete shared;
    shared = nullptr;
    delete app;
    app = nullptr;
}

Session* session() {
    if (!shared) {
        // Another window benchmark of the run may have made the application object already.
        if (!QCoreApplication::instance()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "v38_benchmarks";
            static char* argv[] = {name, nullptr};
            app = new QApplication(argc, argv);
        }
        shared = new Session;
        std::atexit(endSession);
    }
    return shared && shared->ready ? shared : nullptr;
}

struct WriteTiming {
    double untilFirstMs = -1;
    double untilLastMs = 0;
    int reports = 0;
};

// The write's reports to the device since start: everything but the streamed lighting frames and the
// power poll, which the entry's own timers send.
WriteTiming writeSince(sim::VirtualHidBackend& backend, sim::Identity identity, Clock::time_point start) {
    WriteTiming timing;
    for (const sim::WireRecord& record : backend.wireLog().snapshot()) {
        if (record.identity != identity || record.direction != sim::WireDirection::HostToDevice ||
            record.time < start || record.bytes.size() < 4)
            continue;
        const uint8_t code = record.bytes[3];
        if (code == kCmdLightingFrame || code == kCmdReadShort)
            continue;
        ++timing.reports;
        const double at = std::chrono::duration<double, std::milli>(record.time - start).count();
        if (std::getenv("V38_BENCH_TRACE"))
            std::fprintf(stderr, "%.2f ms: command %02x\n", at, code);
        timing.untilLastMs = std::max(timing.untilLastMs, at);
        if (timing.untilFirstMs < 0 || at < timing.untilFirstMs)
            timing.untilFirstMs = at;
    }
    return timing;
}

// Runs the control's action once per iteration (each a change: it goes between two values) and reports
// the median time to the write's last report and the median wire time.
void measure(benchmark::State& state, DevicePage& page, sim::Identity identity,
             const std::function<void()>& act) {
    Session& s = *session();
    std::vector<double> untilFirst, untilLast, wire;
    for (auto _ : state) {
        s.backend->wireLog().clear();
        const Clock::time_point start = Clock::now();
        act();
        Session::settle(page);
        const WriteTiming timing = writeSince(*s.backend, identity, start);
        if (timing.reports == 0) {
            state.SkipWithError("the control wrote nothing to the device");
            return;
        }
        untilFirst.push_back(timing.untilFirstMs);
        untilLast.push_back(timing.untilLastMs);
        wire.push_back(timing.reports * std::chrono::duration<double, std::milli>(kWireLatency).count());
        state.SetIterationTime(timing.untilLastMs / 1000.0);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["to_first_report_ms"] = median(untilFirst);
    state.counters["to_last_report_ms"] = median(untilLast);
    state.counters["wire_ms"] = median(wire);
    state.counters["overhead_ms"] = median(untilLast) - median(wire);
}

void BM_ControlToDevice_KeyboardEffect(benchmark::State& state) {
    Session* s = session();
    DevicePage* page = s ? s->open(kKindIndexKeyboard, "keyboard", "light") : nullptr;
    auto* panel = page ? page->findChild<CLightControlUI*>() : nullptr;
    auto* box = panel ? panel->findControlAs<QComboBox>("light_combo_modeSelect") : nullptr;
    if (!box || box->count() < 3) {
        state.SkipWithError("no keyboard lighting panel");
        return;
    }
    measure(state, *page, sim::Identity::Keyboard, [&] {
        const int old = box->currentIndex();
        const int index = old == 1 ? 2 : 1;
        box->setCurrentIndex(index);
        s->window->sendNotify(box, notify::kItemSelect, index, old);
    });
}

void BM_ControlToDevice_KeyboardBrightnessRelease(benchmark::State& state) {
    Session* s = session();
    DevicePage* page = s ? s->open(kKindIndexKeyboard, "keyboard", "light") : nullptr;
    auto* panel = page ? page->findChild<CLightControlUI*>() : nullptr;
    auto* slider = panel ? panel->findControlAs<QSlider>("deng_light_slider") : nullptr;
    if (!slider || !slider->isEnabled()) {
        state.SkipWithError("no brightness slider");
        return;
    }
    // The slider sends its notification when it is let go.
    measure(state, *page, sim::Identity::Keyboard, [&] {
        slider->setValue(slider->value() == slider->maximum() ? slider->minimum() + 1 : slider->maximum());
        s->window->sendNotify(slider, notify::kValueChanged);
    });
}

// A click on a control: the notification bridge turns it into the panel's notification.
QAbstractButton* button(QWidget* panel, const QString& name) {
    for (auto* widget : panel->findChildren<QAbstractButton*>())
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

void BM_ControlToDevice_MouseDpiStage(benchmark::State& state) {
    Session* s = session();
    DevicePage* page = s ? s->open(kKindIndexMouse, "mouse", "cursor") : nullptr;
    auto* panel = page ? page->findChild<MouseDpiPanel*>() : nullptr;
    QAbstractButton* stages[] = {panel ? button(panel, "DPI_select_check_1") : nullptr,
                                 panel ? button(panel, "DPI_select_check_2") : nullptr};
    if (!stages[0] || !stages[1] || !stages[0]->isEnabled() || !stages[1]->isEnabled()) {
        state.SkipWithError("no DPI stage choices");
        return;
    }
    measure(state, *page, sim::Identity::Mouse,
            [&] { (stages[0]->isChecked() ? stages[1] : stages[0])->click(); });
}

void BM_ControlToDevice_KeyboardPollingRate(benchmark::State& state) {
    Session* s = session();
    DevicePage* page = s ? s->open(kKindIndexKeyboard, "keyboard", "system") : nullptr;
    auto* panel = page ? page->findChild<KeyboardSystemPanel*>() : nullptr;
    QAbstractButton* rates[] = {panel ? button(panel, "polling_rate_option_1") : nullptr,
                                panel ? button(panel, "polling_rate_option_2") : nullptr};
    if (!rates[0] || !rates[1]) {
        state.SkipWithError("no polling rate options");
        return;
    }
    measure(state, *page, sim::Identity::Keyboard,
            [&] { (rates[0]->isChecked() ? rates[1] : rates[0])->click(); });
}

} // namespace

BENCHMARK(BM_ControlToDevice_KeyboardEffect)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlToDevice_KeyboardBrightnessRelease)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlToDevice_MouseDpiStage)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlToDevice_KeyboardPollingRate)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#endif // V38_BENCH_GUI
