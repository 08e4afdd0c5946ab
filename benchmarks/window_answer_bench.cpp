// How long the window's thread takes to answer while the default virtual set (keyboard, mouse on its
// receiver, mouse pad, headset) attaches and is resynchronised, each report taking 1 ms on the wire
// as with real devices: a probe is posted to the window's thread from another thread every 5 ms and
// timed until it runs. Reported: the median and the worst answer, in milliseconds. first_arrival
// includes building the pages of the devices that first arrive; replug unplugs and plugs the set
// again once every page exists, so only attach, adoption, resync and polls are measured.
#include <benchmark/benchmark.h>

#ifdef V38_BENCH_GUI

#include "core/devices/device_list.h"
#include "core/platform/window_messages.h"
#include "gui/app/language_settings.h"
#include "gui/app/main_wnd.h"
#include "gui/devices/device_list_binding.h"
#include "gui/ui/resource_paths.h"
#include "sim/simulation.h"
#include "sim/virtual_hid_backend.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace v38;
using Clock = std::chrono::steady_clock;

void BM_WindowAnswerWhileDevicesAttach(benchmark::State& state, bool replug) {
    // The QApplication is created once per process on the offscreen platform. argc and argv are
    // static because Qt requires them to stay valid for the application's whole lifetime.
    if (!QCoreApplication::instance()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "v38_benchmarks";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // kept to the end of the process, as the other window benchmarks do
    }
    for (auto _ : state) {
        // Each iteration gets its own temporary folder holding copied default data, a link to the
        // built skin, and the data home. The environment variables and setResourceDir point the
        // window at that folder.
        QTemporaryDir folder;
        const QString resources = folder.path() + "/resources/";
        QDir().mkpath(resources + "DefaultData");
        for (const QString& file :
             QDir(QStringLiteral(V38_BENCH_SOURCE_DIR "/DefaultData")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(V38_BENCH_SOURCE_DIR "/DefaultData/") + file,
                        resources + "DefaultData/" + file);
        QFile::link(QStringLiteral(V38_BENCH_BINARY_DIR "/bin/skin"), resources + "skin");
        ::setenv("V38_DATA_HOME", (folder.path() + "/data").toUtf8().constData(), 1);
        ::setenv("V38_RESOURCE_DIR", resources.toUtf8().constData(), 1);
        setResourceDir(resources);
        auto window = std::make_unique<CMainWnd>(nullptr, LanguageSettings(folder.path() + "/settings.conf"));
        auto backend = std::make_shared<sim::VirtualHidBackend>();
        backend->setLatency(std::chrono::milliseconds(1));
        // binding refers to the window and is reset before it at the end, so it never outlives the
        // window.
        auto binding = std::make_unique<DeviceListBinding>(*window, backend);
        if (!window->create()) {
            state.SkipWithError("no skin");
            return;
        }
        window->show();
        // Pumps this thread's events in slices of up to 5 ms until done holds or ms milliseconds
        // pass, then checks done once more. With a predicate that is always false, it simply keeps
        // the window's thread running for ms. The probes are queued to this same thread, so they
        // only run inside these event pumps.
        const auto spin = [](const std::function<bool()>& done, int ms) {
            QElapsedTimer timer;
            timer.start();
            while (!done() && timer.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return done();
        };
        if (!spin([&] { return window->initDone(); }, 10000)) {
            state.SkipWithError("the window did not start");
            return;
        }

        const std::vector<DeviceKindIndex> kinds{kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad,
                                                 kKindIndexHeadset};
        // Holds only when each of the four kinds has a list entry that is visible and whose device
        // has attached at least times times. Replug asks for 2 because the preliminary plug
        // already counted one attach.
        const auto attachedAll = [&](int times) {
            for (DeviceKindIndex kind : kinds) {
                const int entry = binding->list().entryOfKind(kind);
                if (entry < 0 ||
                    binding->list().entry(static_cast<size_t>(entry)).device->attachCount() < times ||
                    !binding->list().entry(static_cast<size_t>(entry)).visible)
                    return false;
            }
            return true;
        };
        // For replug, the set is plugged and all pages are built first, followed by one more
        // second of events, so that page building is not counted in the timed phase.
        if (replug) {
            for (sim::Identity identity : sim::defaultSimulationIdentities())
                backend->plug(identity);
            if (!spin([&] { return attachedAll(1); }, 30000)) {
                state.SkipWithError("not every device attached");
                return;
            }
            spin([] { return false; }, 1000);
        }

        std::mutex mutex;
        std::vector<double> answers;
        std::atomic<bool> probing{true};
        std::atomic<int> outstanding{0};
        // Every 5 ms the prober stamps a time and queues a call to the window. That call captures
        // the stamp by value and everything else by reference, and it records the delay under the
        // mutex. outstanding counts calls that have not yet run.
        std::thread prober([&] {
            while (probing) {
                const Clock::time_point asked = Clock::now();
                ++outstanding;
                QMetaObject::invokeMethod(
                    window.get(),
                    [&, asked] {
                        const double ms =
                            std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
                        std::lock_guard lock(mutex);
                        answers.push_back(ms);
                        --outstanding;
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        if (replug) {
            for (sim::Identity identity : sim::defaultSimulationIdentities())
                backend->unplug(identity);
            // Waits until the list shows no device before plugging again, so the second attach
            // really starts from nothing.
            spin([&] { return binding->list().visibleEntryCount() == 0; }, 10000);
        }
        for (sim::Identity identity : sim::defaultSimulationIdentities())
            backend->plug(identity);
        const bool attached = spin([&] { return attachedAll(replug ? 2 : 1); }, 30000);
        for (DeviceKindIndex kind : kinds)
            window->messageSink().post(wm::kStartEntryTimer, static_cast<uintptr_t>(kind),
                                       DeviceList::kTimerResync << 16 | 0);
        spin([] { return false; }, 4000); // the resyncs, the first power and receiver polls
        probing = false;
        prober.join();
        // Queued calls still hold references to answers, mutex and outstanding, so these are
        // drained before the window and the locals go away.
        spin([&] { return outstanding == 0; }, 5000);
        binding.reset();
        window.reset();
        if (!attached) {
            state.SkipWithError("not every device attached");
            return;
        }
        // Percentiles are taken by index on the sorted delays. For example, 1000 answers give the
        // median at index 500 and the 99th percentile at index 990.
        std::sort(answers.begin(), answers.end());
        state.counters["probes"] = static_cast<double>(answers.size());
        state.counters["median_ms"] = answers.empty() ? 0 : answers[answers.size() / 2];
        state.counters["p99_ms"] = answers.empty() ? 0 : answers[answers.size() * 99 / 100];
        state.counters["worst_ms"] = answers.empty() ? 0 : answers.back();
    }
}

} // namespace

// Two registrations share the function: first_arrival passes false and replug passes true. Each
// runs one iteration, reported in seconds of real time.
BENCHMARK_CAPTURE(BM_WindowAnswerWhileDevicesAttach, first_arrival, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowAnswerWhileDevicesAttach, replug, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

#endif // V38_BENCH_GUI
