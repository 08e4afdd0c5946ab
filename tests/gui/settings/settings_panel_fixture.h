// A main window on the real skin with virtual devices and a data home of its own, opened on a device's
// page and feature tab, for driving the settings panels by control name.
#pragma once

#include "gui/app/main_wnd_fixture.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/mouse/zelvix_mouse_device.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "sim/firmware_model.h"
#include "sim/virtual_hid_backend.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>

namespace v38 {

class SettingsPanelTest : public MainWndTest {
protected:
    static constexpr int kWaitMs = 10000;

    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ::setenv("V38_DATA_HOME", data.path().toUtf8().constData(), 1);
        // The test's own copy of the default data, so no run depends on what another left behind.
        const QString defaults = data.path() + "/resources/DefaultData/";
        ASSERT_TRUE(QDir().mkpath(defaults));
        for (const QString& name : QDir(QStringLiteral(V38_SOURCE_DIR "/DefaultData")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QStringLiteral(V38_SOURCE_DIR "/DefaultData/") + name, defaults + name));
        ::setenv("V38_RESOURCE_DIR", (data.path() + "/resources/").toUtf8().constData(), 1);
        MainWndTest::SetUp();
        backend = std::make_shared<sim::VirtualHidBackend>();
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        binding.reset();
        MainWndTest::TearDown();
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }

    // Plugs the device, waits for its entry and opens the feature tab; the page, or null.
    DevicePage* open(sim::Identity identity, DeviceKindIndex kind, const char* kindName,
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
        if (!page)
            return nullptr;
        // The first attach (layout read, profile loaded) runs from the entry's timer after it shows.
        auto attached = [&] {
            if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device()))
                return keyboard->layout().keySlotCount() > 0;
            if (auto* mouse = dynamic_cast<CZelvixMouseDevice*>(page->device()))
                return mouse->layout().infoRead && !mouse->stages().empty();
            if (auto* headset = dynamic_cast<CZelvixHS6533Device*>(page->device()))
                return headset->audioPanel().view().started;
            return false;
        };
        if (!QTest::qWaitFor(attached, kWaitMs) ||
            !binding->showPage(QLatin1String(kindName), QLatin1String(feature)))
            return nullptr;
        settle();
        return page;
    }

    // Every queued panel job done and its result shown.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            page->jobs().waitIdle();
            QCoreApplication::processEvents();
        }
    }

    template <class T = QWidget>
    T* control(QWidget* panel, const QString& name) {
        for (QWidget* widget : panel->findChildren<QWidget*>())
            if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return qobject_cast<T*>(widget);
        return nullptr;
    }

    // A person's click on a button or option, then the panel's write.
    void click(QWidget* panel, const QString& name) {
        auto* button = control<QAbstractButton>(panel, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        settle();
    }

    // Types into an edit and leaves it.
    void typeAndLeave(QWidget* panel, const QString& name, const QString& text) {
        auto* edit = control<QLineEdit>(panel, name);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        settle();
    }

    std::vector<uint8_t> memory(sim::Identity identity, size_t offset, size_t length) {
        return backend->firmware(identity)->memory(sim::MemoryRegion::Settings, offset, length);
    }

    QTemporaryDir data;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
    DevicePage* page = nullptr;
};

} // namespace v38
