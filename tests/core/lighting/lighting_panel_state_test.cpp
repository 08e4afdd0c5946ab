#include "core/lighting/lighting_panel_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>
#include <vector>

namespace v38 {
namespace {

using Change = LightingPanelChange;

struct Recorder : LightingPanelListener {
    void lightingPanelChanged(const LightingPanelState& state, unsigned changes) override {
        notices.push_back(changes);
        several = state.severalDevicesVisible();
    }
    std::vector<unsigned> notices;
    bool several = false;
};

TEST(LightingPanelState, EachChangeTellsItsPartAndARepeatTellsNothing) {
    LightingPanelState state;
    Recorder recorder;
    state.setListener(&recorder);
    state.setSeveralDevicesVisible(true);
    state.setSeveralDevicesVisible(true);
    state.setAudioLightInfo({1, 2, 3});
    state.setAudioLightInfo({1, 2, 3});
    state.lightInfoChanged();
    state.lightInfoChanged(); // the record may have changed again: always told
    EXPECT_EQ(recorder.notices, (std::vector<unsigned>{Change::Sync, Change::Music, Change::StoredRecord,
                                                       Change::StoredRecord}));
    EXPECT_TRUE(recorder.several) << "the listener reads the state from its call";
    state.setListener(nullptr);
    state.setSeveralDevicesVisible(false);
    EXPECT_EQ(recorder.notices.size(), 4u);
}

// A panel sets no listener and then goes: a notice another thread started must have ended by then,
// or it would call into a widget that is gone.
TEST(LightingPanelState, RemovingTheListenerWaitsForACallInProgress) {
    LightingPanelState state;
    struct Blocking : LightingPanelListener {
        void lightingPanelChanged(const LightingPanelState&, unsigned) override {
            std::unique_lock lock(mutex);
            entered = true;
            wake.notify_all();
            wake.wait(lock, [this] { return released; });
        }
        std::mutex mutex;
        std::condition_variable wake;
        bool entered = false, released = false;
    } listener;
    state.setListener(&listener);
    std::thread publisher([&] { state.lightInfoChanged(); });
    {
        std::unique_lock lock(listener.mutex);
        listener.wake.wait(lock, [&] { return listener.entered; });
    }
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        state.setListener(nullptr);
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed) << "the listener was removed while its call ran";
    {
        std::lock_guard lock(listener.mutex);
        listener.released = true;
    }
    listener.wake.notify_all();
    publisher.join();
    remover.join();
    EXPECT_TRUE(removed);
}

// Listeners come and go while another thread publishes; each is destroyed right after it is removed
// (the sanitizer build reports a call into a destroyed one).
TEST(LightingPanelState, ListenersComeAndGoWhileAnotherThreadPublishes) {
    LightingPanelState state;
    std::atomic<bool> stop{false};
    std::thread publisher([&] {
        bool several = false;
        while (!stop) {
            state.setSeveralDevicesVisible(several = !several);
            state.lightInfoChanged();
        }
    });
    size_t told = 0;
    for (int i = 0; i < 200000 && told < 100; ++i) {
        auto listener = std::make_unique<Recorder>();
        state.setListener(listener.get());
        std::this_thread::yield();
        state.setListener(nullptr);
        told += listener->notices.size();
    }
    stop = true;
    publisher.join();
    EXPECT_GE(told, 100u);
}

} // namespace
} // namespace v38
