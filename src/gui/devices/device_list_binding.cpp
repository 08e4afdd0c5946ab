/*
 * Connects the core DeviceList to the main window. It builds the list's context (backend, message
 * sink, timers, clock, folders, device factory) and installs lambdas into the window's deviceList
 * hooks. As the list's observer, it creates an entry widget, an optional power panel and an
 * optional device page for each new entry. Pages and panels go into their stacked widgets after
 * the empty page at index 0, and are kept by index in QPointer vectors. The binding also starts
 * the capture and synchronised-lighting workers, opens pages by kind and feature name, and moves
 * power updates onto the window's thread. The destructor undoes all this in a set order so no
 * worker, timer or device reaches a freed page or this object.
 */
#include "gui/devices/device_list_binding.h"

#include "core/devices/device_abilities.h"
#include "core/devices/device_objects.h"
#include "core/lighting/same_lighting.h"
#include "core/platform/clock.h"
#include "core/platform/data_folders.h"
#include "gui/app/main_wnd.h"
#include "gui/app/worker_slots.h"
#include "gui/controls/colour_chooser.h"
#include "gui/devices/device_option_ui.h"
#include "gui/devices/device_page.h"
#include "gui/devices/mp_device_power_ui.h"
#include "gui/devices/qt_timer_service.h"
#include "gui/macros/macro_control_ui.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/window_message.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>

namespace v38 {

namespace {
// "device_switch" and "device_power_switch" keep their empty page at index 0.
constexpr int kFirstPage = 1;

// A kind by its start-page name ("mouse", "keyboard", "mousepad", "headset"); -1 for none.
int kindIndexOfName(const QString& kind) {
    // Callers cast the position to DeviceKindIndex, so the order here must match that
    // enumeration's. Matching ignores case, so "Keyboard" gives 1.
    static const char* const kKinds[] = {"mouse", "keyboard", "mousepad", "headset"};
    for (int i = 0; i < 4; ++i)
        if (kind.compare(QLatin1String(kKinds[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

DeviceListBinding::DeviceListBinding(CMainWnd& window, std::shared_ptr<HidBackend> backend)
    : QObject(nullptr), m_window(&window), m_backend(backend ? std::move(backend) : processHidBackend()) {
    // The callback reads m_list when a timer fires, so the list must exist before any timer runs.
    // The service is parented to this binding.
    m_timers = new QtTimerService([this](const void* owner, int id) { m_list->timerFired(owner, id); }, this);
    DeviceListContext context;
    context.backend = m_backend;
    context.window = &window.messageSink();
    context.timers = m_timers;
    context.clock = &systemClock();
    context.folders = {userDataHome(), resourceFolder()};
    context.factory = makeDeviceObject;
    m_list = std::make_unique<DeviceList>(std::move(context));
    m_list->setObserver(this);
    // Hooks are installed last, so the window can call into the list only once the list and its
    // observer are in place.
    installHooks();
}

DeviceListBinding::~DeviceListBinding() {
    if (m_window) {
        // Stops the workers (the capture thread among them) after releasing any sent message.
        m_window->sendMessage(msg::kDestroy);
        // Empty hooks keep the window from calling the lambdas, which capture this, after the
        // binding is gone.
        m_window->deviceList = {};
    }
    // Stopped first, so no timer reaches the list while it is torn down.
    m_timers->stopAll();
    // The capture worker holds only a raw pointer to this object. The destroy message above stops
    // the workers before it is freed here.
    m_capture.reset();
    // No device operation runs while the pages let go of the devices.
    m_list->stopSessions();
    // The pages go with the window; the devices must not reach them afterwards.
    for (const QPointer<QWidget>& page : m_pages)
        if (auto* devicePage = qobject_cast<DevicePage*>(page.data()))
            devicePage->detachDevice();
    // The observer and every power-panel listener are cleared before the list is destroyed, so no
    // late notice reaches this binding.
    m_list->setObserver(nullptr);
    for (size_t i = 0; i < m_list->powerPanelCount(); ++i)
        m_list->powerPanel(i).setListener(nullptr);
    m_list.reset();
}

void DeviceListBinding::installHooks() {
    DeviceListHooks& hooks = m_window->deviceList;
    hooks.createInitialEntries = [this] { m_list->createInitialDevices(); };
    hooks.startCaptureThread = [this](WorkerSlots& workers, int slot, MessageSink& sink) {
        startCapture(workers, slot, sink);
    };
    hooks.deviceArrived = [this](qintptr row) { m_list->deviceArrived(static_cast<int>(row)); };
    hooks.deviceRemoved = [this](qintptr row) { m_list->deviceRemoved(static_cast<int>(row)); };
    hooks.entryVisibility = [this](qintptr kind, qintptr show) {
        m_list->entryVisibility(kindIndexFromNumber(kind), show != 0);
    };
    hooks.entryTimerRequest = [this](qintptr wParam, qintptr lParam) {
        m_list->handleMessage(wm::kStartEntryTimer, static_cast<uintptr_t>(wParam), lParam);
    };
    hooks.devicesInaccessible = [this] { refreshAccessNotice(); };
    hooks.deviceNotices = [this] { m_list->runNotices(); };
    hooks.connectedDeviceCount = [this] { return m_list->visibleEntryCount(); };
    hooks.windowHidden = [this](bool hidden) { m_list->setWindowHidden(hidden); };
    // Only the sign counts: any negative step selects the previous entry, any positive step the
    // next, and 0 does nothing.
    hooks.scrollEntries = [this](int step) {
        if (step < 0)
            m_list->selectPrevious();
        else if (step > 0)
            m_list->selectNext();
    };
    hooks.showPage = [this](const QString& kind, const QString& feature) { return showPage(kind, feature); };
    hooks.pageSettled = [this](const QString& kind) { return pageSettled(kind); };
    hooks.entrySelected = [this](QWidget* option) {
        if (CDeviceOptionUI* entry = CDeviceOptionUI::ofControl(option))
            m_list->entryClicked(entry->entryIndex());
    };
}

// Returns -1 for an unknown kind, a hidden entry or no device, and 0 while the device is not
// attached. It returns 1 once the page has no pending jobs, and also when there is no page.
int DeviceListBinding::pageSettled(const QString& kind) const {
    const int kindIndex = kindIndexOfName(kind);
    const int entry = kindIndex < 0 ? -1 : m_list->entryOfKind(static_cast<DeviceKindIndex>(kindIndex));
    if (entry < 0)
        return -1;
    const DeviceEntry& shown = m_list->entry(static_cast<size_t>(entry));
    CZelvixUSBDevice* device = shown.device;
    if (!shown.visible || !device)
        return -1;
    if (device->attachCount() == 0)
        return 0;
    auto* page = qobject_cast<DevicePage*>(devicePage(shown.devicePanelIndex));
    return !page || page->jobs().pending() == 0 ? 1 : 0;
}

bool DeviceListBinding::showPage(const QString& kind, const QString& featureAndKey) {
    // "key:64" also clicks key 64 of the picture (a screenshot of a key's assignment).
    const QString feature = featureAndKey.section(':', 0, 0);
    // "key:64" gives feature "key" and key "64". Without a colon, the key is empty.
    const QString key = featureAndKey.section(':', 1, 1);
    static const char* const kFeatures[] = {"light",  "key",   "macro", "system",
                                            "cursor", "voice", "magic", "virtual"};
    const int kindIndex = kindIndexOfName(kind);
    // "palette": the lighting page with the palette window open over it.
    const bool palette = feature.compare(QLatin1String("palette"), Qt::CaseInsensitive) == 0;
    // Type 0 means unknown. An empty feature or "palette" means 1, the light tab, and a listed
    // feature gets its position plus one, so "macro" is 3. The type minus one indexes
    // featureTabNames.
    int type = feature.isEmpty() || palette ? 1 : 0;
    for (int i = 0; i < 8; ++i)
        if (feature.compare(QLatin1String(kFeatures[i]), Qt::CaseInsensitive) == 0)
            type = i + 1;
    // "recoil": the key page with the recoil panel in its key function tabs (no feature tab of its own).
    const bool recoil = feature.compare(QLatin1String("recoil"), Qt::CaseInsensitive) == 0;
    if (recoil)
        type = 2;
    const int entry = kindIndex < 0 ? -1 : m_list->entryOfKind(static_cast<DeviceKindIndex>(kindIndex));
    // An unknown kind or feature, a kind with no entry, or a hidden entry opens nothing.
    if (entry < 0 || type == 0 || !m_list->entry(static_cast<size_t>(entry)).visible)
        return false;
    // Clicking the entry selects it, which brings its device page forward before the tab is looked
    // up.
    m_list->entryClicked(entry);
    auto* page =
        qobject_cast<DevicePage*>(devicePage(m_list->entry(static_cast<size_t>(entry)).devicePanelIndex));
    if (!page)
        return false;
    auto* tab = page->findChild<QPushButton*>(
        QLatin1String(DevicePage::featureTabNames()[static_cast<size_t>(type - 1)]));
    // The device may lack the tab or hide it for this model. Either way the page cannot be shown,
    // so the result is false.
    if (!tab || !tab->isVisibleTo(page))
        return false;
    tab->click();
    // "macro:1" also selects the second macro of the list, with its steps.
    if (!key.isEmpty() && feature.compare(QLatin1String("macro"), Qt::CaseInsensitive) == 0) {
        auto* macros = page->findChild<CMacroControlUI*>(QStringLiteral("MacroControlItem"));
        bool isNumber = false;
        const int index = key.toInt(&isNumber);
        // The key must be a whole number below the macro count. "macro:x" or "macro:9" with three
        // macros gives false.
        if (!macros || !isNumber || index < 0 || index >= macros->macroCount())
            return false;
        macros->selectMacro(index);
    } else if (!key.isEmpty()) {
        // Picture buttons are found by object name, so "key:64" looks for "key_64".
        auto* button = page->findChild<QPushButton*>(QStringLiteral("key_") + key);
        if (!button)
            return false;
        button->click();
    }
    if (recoil) {
        // Through the device's page state, as the key panel's way in goes: a tab set here directly
        // would be taken back by the next page change the device reports.
        page->showPageType(kRecoilPageType);
        QWidget* shown = page->keyFunctionSwitch()->currentWidget();
        // The recoil panel must now be in the shown key function tab. If the device's state put
        // another page there, the result is false.
        if (!shown || !shown->findChild<QWidget*>(QStringLiteral("ShootControlItem")))
            return false;
    }
    // Opened with a fixed starting colour and an empty done callback, so nothing acts on a colour
    // chosen there.
    if (palette)
        chooseColour(m_window, QColor(0x19, 0xc3, 0xff), {});
    return true;
}

void DeviceListBinding::startCapture(WorkerSlots& workers, int slot, MessageSink& sink) {
    // A second call does nothing once the capture exists, so neither worker is started twice.
    if (m_capture)
        return;
    // Synchronised lighting's shared frame, started with the capture at window initialisation.
    workers.start(WorkerSlots::kSyncLightSlot, [this](std::stop_token token) {
        // The device list is copied under m_syncLock on each read, so the sync thread never walks
        // the vector while entryCreated rebuilds it.
        runSyncLightThread(token, syncLightState(), systemClock(), [this] {
            std::lock_guard guard(m_syncLock);
            return m_syncDevices;
        });
    });
    m_capture = std::make_unique<CaptureThread>(m_list->interfaces(), sink, m_backend);
    // The worker keeps this raw pointer. m_capture is reset only in the destructor, after the
    // workers were told to stop.
    CaptureThread* capture = m_capture.get();
    // The cycle runs in the worker slot; the wait between cycles ends as soon as a stop is asked.
    workers.start(slot, [capture](std::stop_token token) {
        // The first scan runs at once. waitForNextCycle returns false once a stop is asked, which
        // ends the loop.
        do
            capture->scanStep(token);
        while (capture->waitForNextCycle(token));
    });
}

void DeviceListBinding::refreshAccessNotice() {
    if (!m_window)
        return;
    QStringList names;
    for (const std::string& id : m_list->inaccessibleDeviceNameIds())
        names << QString::fromStdString(id);
    // Any device found but not openable switches the notice from "no device" to "no access", with
    // those devices named.
    const bool denied = !names.isEmpty();
    QWidget* title = m_window->findControl("no_device_title");
    QWidget* text = m_window->findControl("no_device_text");
    if (!title || !text)
        return;
    // The notice names what was found and how to give this user access, instead of "no device".
    title->setProperty("textid", denied ? "no_access_title" : "no_device_title");
    text->setProperty("textid", denied ? "no_access_text" : "no_device_text");
    text->setProperty("textargids", names);
    // Applied after the ids change so the shown text is built again from them.
    LanguageTexts::current().apply(title);
    LanguageTexts::current().apply(text);
}

CDeviceOptionUI* DeviceListBinding::entryWidget(int entry) const {
    // Out-of-range indexes give null, and so does a widget already deleted, which the QPointer
    // reports as null.
    return entry >= 0 && static_cast<size_t>(entry) < m_entries.size()
               ? m_entries[static_cast<size_t>(entry)].data()
               : nullptr;
}

CMpDevicePowerUI* DeviceListBinding::powerWidget(int powerIndex) const {
    return powerIndex >= 0 && static_cast<size_t>(powerIndex) < m_powers.size()
               ? m_powers[static_cast<size_t>(powerIndex)].data()
               : nullptr;
}

QWidget* DeviceListBinding::devicePage(int devicePanelIndex) const {
    return devicePanelIndex >= 0 && static_cast<size_t>(devicePanelIndex) < m_pages.size()
               ? m_pages[static_cast<size_t>(devicePanelIndex)].data()
               : nullptr;
}

void DeviceListBinding::entryCreated(int index) {
    {
        // Rebuilt from all four families on each new entry, under the lock the sync thread reads
        // with. This happens even when no window is there.
        std::lock_guard guard(m_syncLock);
        m_syncDevices.clear();
        for (DeviceKindIndex kind :
             {kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset, kKindIndexKeyboard})
            for (CZelvixUSBDevice* device : m_list->family(kind))
                m_syncDevices.push_back(device);
    }
    if (!m_window)
        return;
    const DeviceEntry& entry = m_list->entry(static_cast<size_t>(index));
    QWidget* container = m_window->findControl("device_select_layout");
    auto* stack = m_window->findControlAs<QStackedWidget>("device_switch");
    auto* powerStack = m_window->findControlAs<QStackedWidget>("device_power_switch");
    if (!container || !stack || !powerStack)
        return;

    auto* option = new CDeviceOptionUI(index, container);
    // Kept hidden until refreshEntry shows it according to the entry's visibility.
    option->setVisible(false);
    if (auto* layout = qobject_cast<QBoxLayout*>(container->layout()))
        layout->addWidget(option);
    // The vectors grow to index + 1. Indexes not yet created hold null pointers, which the lookups
    // treat as absent.
    if (m_entries.size() <= static_cast<size_t>(index))
        m_entries.resize(static_cast<size_t>(index) + 1);
    m_entries[static_cast<size_t>(index)] = option;

    if (entry.powerIndex >= 0) {
        auto* power = new CMpDevicePowerUI(powerStack);
        // Offset by kFirstPage, so power panel 0 lands at stack index 1, after the empty page.
        powerStack->insertWidget(kFirstPage + entry.powerIndex, power);
        if (m_powers.size() <= static_cast<size_t>(entry.powerIndex))
            m_powers.resize(static_cast<size_t>(entry.powerIndex) + 1);
        m_powers[static_cast<size_t>(entry.powerIndex)] = power;
        PowerPanel& panel = m_list->powerPanel(static_cast<size_t>(entry.powerIndex));
        // Panel changes now come to powerPanelChanged, possibly from another thread.
        panel.setListener(this);
        power->showPanel(panel);
    }
    if (entry.devicePanelIndex >= 0) {
        DeviceSession* session = m_list->session(index);
        QWidget* page =
            new DevicePage(entry.kindIndex, entry.device, stack, session ? &session->jobs() : nullptr);
        stack->insertWidget(kFirstPage + entry.devicePanelIndex, page);
        if (m_pages.size() <= static_cast<size_t>(entry.devicePanelIndex))
            m_pages.resize(static_cast<size_t>(entry.devicePanelIndex) + 1);
        m_pages[static_cast<size_t>(entry.devicePanelIndex)] = page;
    }
    // Attached to the window, and their texts set, before the first refresh fills in the entry.
    m_window->attachControls(option);
    if (entry.devicePanelIndex >= 0)
        m_window->attachControls(devicePage(entry.devicePanelIndex));
    LanguageTexts::current().apply(option);
    LanguageTexts::current().apply(stack);
    refreshEntry(index);
    refreshListControls();
}

void DeviceListBinding::entryChanged(int index) {
    refreshEntry(index);
    refreshListControls();
}

void DeviceListBinding::refreshEntry(int index) {
    CDeviceOptionUI* option = entryWidget(index);
    if (!option)
        return;
    const DeviceEntry& entry = m_list->entry(static_cast<size_t>(index));
    // True only when a hidden entry becomes visible, so it is measured before setVisible changes
    // the widget.
    const bool appears = entry.visible && option->isHidden();
    option->showEntry(entry);
    option->setVisible(entry.visible);
    // The battery panel is filled at once instead of after the entry's first power timer.
    if (appears)
        m_list->requestPowerRefresh(index);
    LanguageTexts::current().apply(option);
}

void DeviceListBinding::refreshListControls() {
    if (!m_window)
        return;
    // Two or more visible entries show the synchro checks and the previous and next buttons. The
    // empty-list label shows only at zero.
    const int visible = m_list->visibleEntryCount();
    for (const QPointer<CDeviceOptionUI>& option : m_entries)
        if (option)
            option->showSynchroCheck(visible >= 2);
    for (const char* name : {"device_select_prev", "device_select_next"})
        if (QWidget* button = m_window->findControl(QLatin1String(name)))
            button->setVisible(visible >= 2);
    if (QWidget* empty = m_window->findControl("device_list_empty"))
        empty->setVisible(visible == 0);
}

void DeviceListBinding::noDeviceNoticeChanged(bool shown) {
    if (!m_window)
        return;
    if (QWidget* notice = m_window->findControl("No_device_Link"))
        notice->setVisible(shown);
    if (QWidget* stack = m_window->findControl("device_switch"))
        stack->setVisible(!shown);
    // The notice's visibility decides which page the device stack shows, so the current tab is
    // applied again.
    deviceTabSelected(m_list->deviceTab());
    refreshListControls();
}

void DeviceListBinding::deviceTabSelected(int tab) {
    if (!m_window)
        return;
    auto* stack = m_window->findControlAs<QStackedWidget>("device_switch");
    if (!stack)
        return;
    // While the no-device notice shows, or when the tab has no page, the stack falls back to the
    // empty page at index 0.
    QWidget* page = m_list->noDeviceNoticeShown() ? nullptr : devicePage(tab);
    stack->setCurrentIndex(page ? stack->indexOf(page) : 0);
}

void DeviceListBinding::powerTabSelected(int tab) {
    if (!m_window)
        return;
    auto* stack = m_window->findControlAs<QStackedWidget>("device_power_switch");
    if (!stack)
        return;
    CMpDevicePowerUI* power = powerWidget(tab);
    // A negative tab hides the power stack altogether.
    stack->setVisible(tab >= 0);
    stack->setCurrentIndex(power ? stack->indexOf(power) : 0);
}

void DeviceListBinding::bringToFront() {
    if (m_window)
        m_window->deviceArrivedToFront();
}

void DeviceListBinding::powerPanelChanged(const PowerPanel& panel, unsigned changes) {
    for (size_t i = 0; i < m_list->powerPanelCount(); ++i)
        if (&m_list->powerPanel(i) == &panel) {
            // The panel is matched by address. A panel not in the list is ignored. From another
            // thread, the update is queued with this binding as context.
            const int index = static_cast<int>(i);
            // Widgets are only touched on the window's thread.
            if (QThread::currentThread() == thread())
                showPower(index, changes);
            else
                QMetaObject::invokeMethod(
                    this, [this, index, changes] { showPower(index, changes); }, Qt::QueuedConnection);
            return;
        }
}

void DeviceListBinding::showPower(int powerIndex, unsigned changes) {
    // A panel without a widget, or whose widget is gone, is skipped.
    if (CMpDevicePowerUI* power = powerWidget(powerIndex))
        power->showPanel(m_list->powerPanel(static_cast<size_t>(powerIndex)), changes);
}

} // namespace v38
