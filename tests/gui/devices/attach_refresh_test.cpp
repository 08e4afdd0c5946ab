// A device's page opened the moment its entry appears, before the device object's first attach: the
// panels on screen show the attached device's state once it has attached, with nobody touching them.
#include "../settings/settings_panel_fixture.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/audio/virtual_audio_conf_lib.h"
#include "gui/headset/voice6533_control_ui.h"
#include "gui/keys/key_set_control_ui.h"
#include "gui/ui/language_texts.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSlider>

namespace v38 {
namespace {

class AttachRefreshTest : public SettingsPanelTest {
protected:
    void SetUp() override {
        setProcessAudioConfLib(audio);
        SettingsPanelTest::SetUp();
    }
    void TearDown() override {
        SettingsPanelTest::TearDown();
        setProcessAudioConfLib(nullptr);
    }

    // Plugs the device and shows the feature tab as soon as its entry is selected, before the first
    // attach (which the entry's timer runs half a second later); the page, or null.
    DevicePage* openBeforeAttach(sim::Identity identity, DeviceKindIndex kind, const char* kindName,
                                 const char* feature) {
        if (!backend->plug(identity))
            return nullptr;
        auto selected = [&] {
            const int entry = binding->list().entryOfKind(kind);
            return entry >= 0 && binding->list().selectedEntry() == entry &&
                   binding->list().entry(static_cast<size_t>(entry)).visible;
        };
        if (!QTest::qWaitFor(selected, kWaitMs))
            return nullptr;
        const DeviceEntry& entry =
            binding->list().entry(static_cast<size_t>(binding->list().entryOfKind(kind)));
        page = qobject_cast<DevicePage*>(binding->devicePage(entry.devicePanelIndex));
        if (!page || !page->device() || page->device()->attachCount() != 0 ||
            !binding->showPage(QLatin1String(kindName), QLatin1String(feature)))
            return nullptr;
        return page;
    }

    // What the start page of a screenshot waits for: only the event loop runs meanwhile.
    bool waitUntilSettled(const char* kindName) {
        auto settled = [&] { return binding->pageSettled(QLatin1String(kindName)) == 1; };
        if (!QTest::qWaitFor(settled, kWaitMs))
            return false;
        // What the last job handed to the window is shown meanwhile.
        QTest::qWait(100);
        return settled();
    }

    // Gives a keyboard key a function in every keyboard profile of the data home (the window made its
    // first one from the shipped profile when it started); false when there was none.
    bool assignInKeyboardProfiles(int position, uint32_t code) {
        int patched = 0;
        QDirIterator files(data.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            QJsonArray devices = root.value("Device").toArray();
            QJsonObject device = devices.at(0).toObject();
            QJsonArray keys = device.value("KeyList").toArray();
            // The keyboard's list: the mouse's is short.
            if (keys.size() <= position || keys.size() < 100)
                continue;
            QJsonObject key = keys.at(position).toObject();
            key.insert("Assignment", static_cast<qint64>(code));
            keys.replace(position, key);
            device.insert("KeyList", keys);
            devices.replace(0, device);
            root.insert("Device", devices);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(QJsonDocument(root).toJson()) <= 0)
                return false;
            ++patched;
        }
        return patched > 0;
    }

    std::shared_ptr<VirtualAudioConfLib> audio = std::make_shared<VirtualAudioConfLib>();
};

TEST_F(AttachRefreshTest, TheShownKeyPanelGetsTheKeyListOnceTheKeyboardHasAttached) {
    ASSERT_TRUE(assignInKeyboardProfiles(64, 0x30CD00)); // A plays and pauses
    ASSERT_NE(openBeforeAttach(sim::Identity::Keyboard, kKindIndexKeyboard, "keyboard", "key"), nullptr);
    auto* panel = page->findChild<CKeySetControlUI*>(QStringLiteral("KeySetControlItem"));
    ASSERT_TRUE(panel && panel->isVisible());
    auto* key = page->findChild<QPushButton*>(QStringLiteral("key_64"));
    ASSERT_NE(key, nullptr);
    const QString media = LanguageTexts::current().text(QStringLiteral("keyset_media_play_pause"));
    // Before the attach the keys are only known by their factory functions.
    EXPECT_FALSE(key->accessibleDescription().contains(media));
    ASSERT_TRUE(waitUntilSettled("keyboard"));
    EXPECT_EQ(page->device()->attachCount(), 1);
    EXPECT_TRUE(key->accessibleDescription().contains(media)) << key->accessibleDescription().toStdString();
}

TEST_F(AttachRefreshTest, TheShownVoicePanelGetsTheHeadsetSettingsOnceTheHeadsetHasAttached) {
    ASSERT_NE(openBeforeAttach(sim::Identity::Headset, kKindIndexHeadset, "headset", "voice"), nullptr);
    auto* panel = page->findChild<CVoice6533ControlUI*>();
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_TRUE(waitUntilSettled("headset"));
    auto* headset = dynamic_cast<CZelvixHS6533Device*>(page->device());
    ASSERT_NE(headset, nullptr);
    const HeadsetAudioView view = headset->audioView();
    ASSERT_TRUE(view.started);
    EXPECT_EQ(control<QSlider>(panel, "6533_MicIn_slider")->value(), view.settings.micInValue);
    EXPECT_EQ(control<QSlider>(panel, "6533_MicMoniter_slider")->value(), view.settings.micMonitorValue);
    // Not what a panel built before the attach shows anyway.
    EXPECT_NE(view.settings.micInValue, 0);
}

} // namespace
} // namespace v38
