/*
 * Keeps one entry per device object and follows interface arrivals and removals by
 * supported-interface row. entries_, devices_, sessions_, powerPanels_ and linkGenerations_ are
 * parallel vectors indexed by entry number, all grown together in createDevice, while families_
 * groups device pointers by kind index. Device I/O is posted to the entry's DeviceSession, and a
 * job reports back through notices pushed to notices_, which one window message drains via
 * runNotices. Each attach, detach or route switch raises the entry's link generation, and notices
 * that entryNotice built for an older generation are dropped. Visibility and selection changes are
 * diffed and reported to the observer.
 */
#include "core/devices/device_list.h"

#include "core/devices/session/thread_names.h"
#include "core/operations/device_attach.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"

#include <algorithm>

namespace v38 {

namespace {

// Precondition: row lies within the supported table, as validRow checks.
const SupportedInterface& supported(int row) {
    return SupportedInterfaceTable()[static_cast<size_t>(row)];
}

bool validRow(int row) {
    return row >= 0 && static_cast<size_t>(row) < kSupportedInterfaceCount;
}

// Receiver codes fold to their cable code, so both routes log the same line; the headset logs
// nothing.
void arrivalDebugLine(DeviceKindCode kind) {
    switch (cableKindOf(kind)) {
    case kKindKeyboardCable:
        debugOutput("添加一个键盘设备");
        break;
    case kKindMouseCable:
        debugOutput("添加一个鼠标设备");
        break;
    case kKindMousePad:
        debugOutput("添加一个鼠标垫设备");
        break;
    default:
        break;
    }
}

// A row with the command role logs a second line after the removal line.
void removalDebugLines(const SupportedInterface& row) {
    switch (cableKindOf(row.kind)) {
    case kKindKeyboardCable:
        debugOutput("删除一个键盘设备");
        if (row.role == kRoleCommand)
            debugOutput("键盘设备丢失");
        break;
    case kKindMouseCable:
        debugOutput("删除一个鼠标设备");
        if (row.role == kRoleCommand)
            debugOutput("鼠标设备丢失");
        break;
    case kKindMousePad:
        debugOutput("删除一个鼠标垫设备");
        break;
    default:
        break;
    }
}

} // namespace

// Without a clock in the context, the system clock is used. The notice queue's callback only posts
// the wake message, so pushing a notice from a session thread does no window work itself.
DeviceList::DeviceList(DeviceListContext context)
    : context_(std::move(context)), clock_(context_.clock ? *context_.clock : systemClock()),
      // One message wakes the window for all notices queued until it runs them.
      notices_([this] {
          if (context_.window)
              context_.window->post(wm::kDeviceNotices, 0, 0);
      }) {
    // A missing backend is replaced by the process-wide HID backend before any device is created.
    if (!context_.backend)
        context_.backend = processHidBackend();
}

// Sessions are joined first, so no job touches a device while its entry timers are being stopped
// and the device destroyed.
DeviceList::~DeviceList() {
    stopSessions();
    if (context_.timers)
        for (const auto& entry : entries_)
            for (int id : {kTimerLightFrame, kTimerAttach, kTimerResync, kTimerPower, kTimerReceiver})
                context_.timers->stopTimer(entry.get(), id);
    // Devices stop their threads before the entries and panels they point at go.
    devices_.clear();
}

// Sessions.

DeviceSession* DeviceList::session(int entry) const {
    // Out-of-range entries, including the -1 returned by the entry lookups, give null.
    return entry >= 0 && static_cast<size_t>(entry) < sessions_.size()
               ? sessions_[static_cast<size_t>(entry)].get()
               : nullptr;
}

void DeviceList::stopSessions() {
    // Every session winds down together, then each is joined.
    for (const auto& session : sessions_)
        session->jobs().requestStop();
    // Each stop() joins only after every queue has already dropped its jobs and had its cancel
    // token set, so no session keeps working through its queue while another is being joined.
    for (const auto& session : sessions_)
        session->stop();
}

void DeviceList::waitSessionsIdle() {
    for (const auto& session : sessions_)
        session->waitIdle();
}

size_t DeviceList::runNotices() {
    return notices_.runAll();
}

uint64_t DeviceList::linkGeneration(int entry) const {
    // at() throws std::out_of_range for an entry number beyond the created entries.
    return linkGenerations_.at(static_cast<size_t>(entry));
}

DeviceSession::Notice DeviceList::entryNotice(int entry, uint64_t generation, std::function<void()> apply) {
    // The generation is checked when the notice runs, not when it is built. An attach posted at
    // generation 3 whose notice runs after a detach has raised it to 4 never applies setIdentity.
    return [this, entry, generation, apply = std::move(apply)] {
        if (linkGenerations_[static_cast<size_t>(entry)] == generation)
            apply();
    };
}

void DeviceList::requestPowerRefresh(int entry) {
    DeviceSession* s = session(entry);
    CZelvixUSBDevice* device = s ? entries_[static_cast<size_t>(entry)]->device : nullptr;
    // Only devices with a receiver variant poll power. The device is read only when a session
    // exists for the entry, so a bad entry posts nothing.
    if (device && device->hasReceiverVariant())
        s->post([device] { refreshPowerState(*device); });
}

bool DeviceList::createInitialDevices() {
    // Both creations are tried even when the mouse fails; the result is true only if both made a
    // device.
    bool mouse = createDevice(kRowMouse) != nullptr;
    bool keyboard = createDevice(kRowKeyboard) != nullptr;
    return mouse && keyboard;
}

// Returns false for any other message, so the caller can handle it.
bool DeviceList::handleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case wm::kDeviceArrived:
        deviceArrived(static_cast<int>(wParam));
        return true;
    case wm::kDeviceRemoved:
        deviceRemoved(static_cast<int>(wParam));
        return true;
    case wm::kEntryVisibility:
        entryVisibility(kindIndexFromNumber(static_cast<long long>(wParam)), lParam != 0);
        return true;
    case wm::kStartEntryTimer: {
        int entry = entryOfKind(kindIndexFromNumber(static_cast<long long>(wParam)));
        // lParam packs the timer id in bits 16 to 30 and the delay in milliseconds in the low 16
        // bits; 0x301F4, for example, starts timer 3 after 500 ms.
        if (entry >= 0)
            startTimer(entry, static_cast<int>(lParam >> 16 & 0x7FFF),
                       std::chrono::milliseconds(lParam & 0xFFFF));
        return true;
    }
    case wm::kDeviceNotices:
        runNotices();
        return true;
    case wm::kRefreshDevicePanel: {
        int entry = entryOfKind(kindIndexFromNumber(static_cast<long long>(wParam)));
        CZelvixUSBDevice* device = entry >= 0 ? entries_[static_cast<size_t>(entry)]->device : nullptr;
        // The shown profile is reloaded only when the kind has an entry whose device yields a
        // profile ability.
        if (ProfileAbility* profile = abilityOf<ProfileAbility>(device))
            profile->reloadShownProfile();
        return true;
    }
    default:
        return false;
    }
}

// Row relations.

int DeviceList::commandRowOf(int row) {
    // A command row is its own answer. Otherwise the result is the first command row with the same
    // vendor, product and kind code, or -1 when none exists.
    const SupportedInterface& r = supported(row);
    if (r.role == kRoleCommand)
        return row;
    const auto& table = SupportedInterfaceTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].role == kRoleCommand && sameProduct(table[i], r))
            return static_cast<int>(i);
    return -1;
}

int DeviceList::identityRowOf(int row) {
    int command = commandRowOf(row);
    if (command < 0)
        return -1;
    const SupportedInterface& r = supported(command);
    // A receiver command row with a peer resolves to the peer's row, so both routes of one device
    // share a single identity row and a single device object.
    if (isReceiverKind(r.kind) && r.hasPeer)
        return r.peerRow;
    return command;
}

bool DeviceList::sameProduct(const SupportedInterface& a, const SupportedInterface& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.kind == b.kind;
}

bool DeviceList::otherRouteAttached(int row) const {
    const SupportedInterface& r = supported(row);
    if (!r.hasPeer)
        return false;
    // The peer's live state comes from table_, while r is the static supported row; the peer must
    // also point back at this row.
    SupportedInterface peer = table_.row(r.peerRow);
    return peer.attached && !peer.path.empty() && peer.peerRow == row;
}

CZelvixUSBDevice* DeviceList::deviceWithIdentity(int identityRow) const {
    // An invalid row gives null; otherwise the result is the first device whose identity matches
    // the row, or null.
    if (!validRow(identityRow))
        return nullptr;
    for (const auto& device : devices_)
        if (device->identity().sameIdentity(supported(identityRow)))
            return device.get();
    return nullptr;
}

// Device objects and entries.

CZelvixUSBDevice* DeviceList::createDevice(int row) {
    // Nothing is pushed until the factory has succeeded, so on any failure the parallel vectors
    // stay aligned and the power panel and entry made here are freed.
    if (!validRow(row))
        return nullptr;
    const SupportedInterface* use = &supported(row);
    DeviceKindCode kind = use->kind;
    // Reached through the receiver, the device is made as its cable kind from the cable row.
    if (isReceiverKind(kind)) {
        kind = cableKindOf(kind);
        if (use->hasPeer)
            use = &supported(use->peerRow);
    }
    // Variant 0 is the only icon variant searched for, so a product whose row has another variant
    // makes no device.
    DeviceKindIndex kindIndex = findDeviceKind(use->vendorId, use->productId, kind, 0);
    if (kindIndex == kKindIndexNone)
        return nullptr;
    const DeviceKindInfo& kindInfo = deviceKind(kindIndex);

    auto power = std::make_unique<PowerPanel>(kindInfo.iconKind, 0);
    auto entry = std::make_unique<DeviceEntry>();
    entry->kindIndex = kindIndex;
    entry->synchroCheck = false;
    entry->tabGroup = kindInfo.entryTabGroup;
    // Taken before the pushes below, these values equal the positions the new device and power
    // panel receive, so the tab indices match the vector positions.
    entry->devicePanelIndex = static_cast<int>(devices_.size());
    entry->powerContainer = kindInfo.powerContainer;
    entry->powerIndex = static_cast<int>(powerPanels_.size());
    if (std::optional<EntryIcons> icons = entryIconsFor(kindInfo.iconKind, kindInfo.iconVariant))
        entry->icons = *icons;
    entry->iconKind = kindInfo.iconKind;
    entry->iconVariant = kindInfo.iconVariant;
    entry->visible = false;
    entry->name = kindInfo.name;

    DeviceSetup setup = deviceSetupOf(kindIndex, *use);
    setup.backend = context_.backend;
    setup.clock = &clock_;
    setup.window = context_.window;
    setup.entry = entry.get();
    setup.powerPanel = power.get();
    setup.folders = context_.folders;
    setup.currentProfileName = context_.currentProfileName;
    std::unique_ptr<CZelvixUSBDevice> device = context_.factory
                                                   ? context_.factory(std::move(setup))
                                                   : std::make_unique<CZelvixUSBDevice>(std::move(setup));
    if (!device)
        return nullptr;
    device->bindPanelControls();

    CZelvixUSBDevice* made = device.get();
    // The session's first callback moves notices from its thread into notices_; the second cancels
    // transfers on the device's command link.
    auto session = std::make_unique<DeviceSession>(
        deviceThreadName("job", kindIndex),
        [this](DeviceSession::Notice notice) { notices_.push(std::move(notice)); },
        [made] { made->commandLink().cancelTransfers(); });
    powerPanels_.push_back(std::move(power));
    entries_.push_back(std::move(entry));
    devices_.push_back(std::move(device));
    sessions_.push_back(std::move(session));
    linkGenerations_.push_back(0);
    families_[static_cast<size_t>(kindIndex)].push_back(made);
    // The new entry's index is the last position.
    if (observer_)
        observer_->entryCreated(static_cast<int>(entries_.size()) - 1);
    return made;
}

int DeviceList::entryOfKind(DeviceKindIndex kindIndex) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->kindIndex == kindIndex)
            return static_cast<int>(i);
    return -1;
}

int DeviceList::entryOfDevice(const CZelvixUSBDevice* device) const {
    // A null device matches no entry and gives -1.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (device && entries_[i]->device == device)
            return static_cast<int>(i);
    return -1;
}

const std::vector<CZelvixUSBDevice*>& DeviceList::family(DeviceKindIndex kindIndex) const {
    // The empty vector is returned for indices outside families_, kKindIndexNone included, so
    // callers can iterate without a check.
    static const std::vector<CZelvixUSBDevice*> none;
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= families_.size())
        return none;
    return families_[static_cast<size_t>(kindIndex)];
}

// Arrival and removal.

void DeviceList::deviceArrived(int row) {
    if (!validRow(row))
        return;
    const SupportedInterface& r = supported(row);
    arrivalDebugLine(r.kind);
    if (observer_)
        observer_->interfaceArrived(row);

    // The device object is created, from its command row, when the first interface of a product
    // arrives, and later interfaces reuse it.
    int identityRow = identityRowOf(row);
    if (identityRow >= 0 && !deviceWithIdentity(identityRow))
        createDevice(commandRowOf(row));

    // Secondary interfaces only feed input sync. The command link is opened in the last branch,
    // and only when it is not already open.
    if (r.role == kRoleSecondary) {
        handOverSecondary(row, true);
    } else if (isKeyboardOrMouse(r.kind) && otherRouteAttached(row)) {
        // The cable wins: plugged into a device already reached through its receiver, it takes over;
        // a receiver plugged beside the cable waits.
        if (!isReceiverKind(r.kind))
            switchRoute(row, true);
    } else if (CZelvixUSBDevice* device = deviceWithIdentity(identityRow)) {
        if (!device->commandLink().isOpen())
            attach(*device, row);
    }

    // Recomputed after every arrival, since attach shows the entry itself only on the cable route.
    setNoDeviceNotice(visibleEntryCount() == 0);
    if (observer_)
        observer_->bringToFront();
}

void DeviceList::attach(CZelvixUSBDevice& device, int row) {
    SupportedInterface r = table_.row(static_cast<size_t>(row));
    bool receiver = isReceiverKind(r.kind);
    // The mode is 2 for a receiver, 1 for a keyboard or mouse cable, and 0 for other kinds.
    int mode = receiver ? 2 : isKeyboardOrMouse(r.kind) ? 1 : 0;
    int entry = entryOfDevice(&device);
    if (entry < 0)
        return;
    const int identityRow = identityRowOf(row);
    SupportedInterface identity = identityRow == row ? r : table_.row(static_cast<size_t>(identityRow));
    // The generation is raised before the post and captured after it, so this job's notices are
    // the only ones accepted until the next change.
    ++linkGenerations_[static_cast<size_t>(entry)];
    // The open runs in order with the device's other operations (a close still queued comes first).
    DeviceSession& s = *sessions_[static_cast<size_t>(entry)];
    CZelvixUSBDevice* d = &device;
    s.post([this, &s, d, entry, gen = linkGeneration(entry), receiver, mode, path = r.path,
            identity = std::move(identity)]() mutable {
        if (d->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable, path, mode))
            // The window matches arrivals by identity: it takes the new one on its own thread.
            s.notify(
                entryNotice(entry, gen, [d, identity = std::move(identity)] { d->setIdentity(identity); }));
    });
    // Shown even when the open failed: the link stays closed and commands return 0 until the device
    // arrives again. Through the receiver the reachability check shows it.
    if (!receiver)
        showEntry(entry);
    // Half a second later, the attach timer runs the attach sequence on the session.
    startTimer(entry, kTimerAttach, std::chrono::milliseconds(500));
}

void DeviceList::handOverSecondary(int row, bool arrived) {
    SupportedInterface r = table_.row(static_cast<size_t>(row));
    DeviceKindCode kind = r.kind;
    // Only devices of the row's kind index are checked. A matching device with an open channel has
    // it reopened on the new path; otherwise the channel is opened.
    for (CZelvixUSBDevice* device : family(kindIndexOfKindCode(r.kind))) {
        const SupportedInterface& identity = device->identity();
        // A device is reached by its own product (cable) or by its peer (receiver).
        bool own = sameProduct(identity, r);
        bool peer =
            identity.hasPeer && validRow(identity.peerRow) && sameProduct(supported(identity.peerRow), r);
        if (!own && !peer)
            continue;
        InputSync& input = device->inputSync();
        if (!arrived)
            input.close(kind);
        else if (input.channelOpen(kind))
            input.reopen(r.path, kind);
        else
            input.open(r.path, kind);
    }
}

void DeviceList::deviceRemoved(int row) {
    if (!validRow(row))
        return;
    // Mirrors deviceArrived. A receiver removed while the cable is attached changes nothing, and a
    // removed cable whose receiver is still attached switches back to the receiver route.
    const SupportedInterface& r = supported(row);
    removalDebugLines(r);
    if (observer_)
        observer_->interfaceRemoved(row);

    if (r.role == kRoleSecondary) {
        handOverSecondary(row, false);
    } else if (isKeyboardOrMouse(r.kind) && otherRouteAttached(row)) {
        if (!isReceiverKind(r.kind))
            switchRoute(row, false);
    } else if (CZelvixUSBDevice* device = deviceWithIdentity(identityRowOf(row))) {
        detach(*device);
    }
}

void DeviceList::detach(CZelvixUSBDevice& device) {
    int entry = entryOfDevice(&device);
    if (entry < 0)
        return;
    // Operations already queued run first and find the link closed after this one; the notices of
    // jobs posted before it are dropped.
    ++linkGenerations_[static_cast<size_t>(entry)];
    stopEntryTimers(entry);
    // Keyboards and mice close the receiver route too, since they can have both routes.
    const bool receiverToo = isKeyboardOrMouse(device.deviceKindCode());
    CZelvixUSBDevice* d = &device;
    sessions_[static_cast<size_t>(entry)]->post(
        [d, receiverToo] { d->commandLink().closeRoutes(receiverToo); });
    // The entry is hidden at once, before the queued close has run.
    hideEntry(entry);
}

void DeviceList::switchRoute(int row, bool toCable) {
    const SupportedInterface& r = supported(row);
    CZelvixUSBDevice* device = deviceWithIdentity(identityRowOf(row));
    int entry = entryOfDevice(device);
    if (!device || entry < 0)
        return;
    // The cable row is the one that came or went; the receiver route uses its peer's path.
    std::string path = table_.path(static_cast<size_t>(toCable ? row : r.peerRow));
    // The generation is raised before the post, as in attach; the path above is read from table_
    // at post time, not when the job runs.
    ++linkGenerations_[static_cast<size_t>(entry)];
    DeviceSession& s = *sessions_[static_cast<size_t>(entry)];
    s.post([this, &s, entry, gen = linkGeneration(entry), device, toCable, path] {
        switchRouteOnSession(s, entry, gen, *device, toCable, path);
    });
}

void DeviceList::switchRouteOnSession(DeviceSession& s, int entry, uint64_t gen, CZelvixUSBDevice& device,
                                      bool toCable, const std::string& path) {
    DeviceLink& link = device.commandLink();
    // Runs on the session thread, with mode 1 for the cable and 2 for the receiver, as in attach.
    const bool opened =
        link.switchRoute(toCable ? LinkRoute::Cable : LinkRoute::Receiver, path, toCable ? 1 : 2);
    // Every attempt is reported to the observer, failed opens included; the later steps run only
    // after a successful open.
    s.notify(entryNotice(entry, gen, [this, entry, toCable, opened] {
        if (observer_)
            observer_->routeSwitched(entry, !toCable, opened);
    }));
    if (!opened)
        return;

    if (!toCable) {
        if (device.hasReceiverVariant()) {
            const Clock::TimePoint started = clock_.now();
            // The loop stops on the first answer, once the elapsed time reaches kReceiverTries
            // pauses, or when pause returns false, which returns without the timer notice. The
            // failure line is logged only between tries, not after the last one.
            for (int attempt = 1; attempt <= kReceiverTries; ++attempt) {
                if (link.ReceiverQuery())
                    break;
                // A receiver that does not answer at all costs a full time-out per try: stop once the
                // tries have taken as long as the quick refusals would.
                if (clock_.now() - started >= kReceiverTries * kReceiverRetryPause)
                    break;
                if (!s.pause(clock_, kReceiverRetryPause))
                    return;
                if (attempt < kReceiverTries)
                    debugOutput("获取2.4G模式失败");
            }
            debugOutput("获取2");
            // Power is refreshed after the loop even when no try got an answer.
            refreshPowerState(device);
        }
        s.notify(entryNotice(entry, gen, [this, entry] {
            startTimer(entry, kTimerReceiver, std::chrono::milliseconds(2000));
        }));
    } else {
        // On the cable, the entry is shown again and the attach sequence reruns after 500 ms.
        s.notify(entryNotice(entry, gen, [this, entry] {
            startTimer(entry, kTimerAttach, std::chrono::milliseconds(500));
            sendEntryVisibility(entries_[static_cast<size_t>(entry)]->kindIndex, true);
        }));
        if (device.hasReceiverVariant())
            refreshPowerState(device);
    }
}

// Entries.

void DeviceList::sendEntryVisibility(DeviceKindIndex kindIndex, bool show) {
    // With a window, visibility goes through a sent message that handleMessage handles; without
    // one, it is applied directly.
    if (context_.window)
        context_.window->send(wm::kEntryVisibility, static_cast<uintptr_t>(kindIndex), show ? 1 : 0);
    else
        entryVisibility(kindIndex, show);
}

void DeviceList::entryVisibility(DeviceKindIndex kindIndex, bool show) {
    int index = entryOfKind(kindIndex);
    if (index < 0)
        return;
    if (!show) {
        hideEntry(index);
        debugOutput("2.4gcesvdfherhue 1");
    } else {
        showEntry(index);
    }
}

void DeviceList::showEntry(int index) {
    // Shows a hidden entry, selecting it only when it is the first visible one.
    if (!entries_[static_cast<size_t>(index)]->visible)
        selectEntry(index, true, visibleEntryCount() == 0);
}

std::vector<DeviceList::EntryState> DeviceList::entryStates() const {
    // Takes a snapshot of the visible, selected and synchro flags of each entry, for notifyChanged
    // to compare against.
    std::vector<EntryState> states;
    for (const auto& entry : entries_)
        states.push_back({entry->visible, entry->selected, entry->synchroCheck});
    return states;
}

void DeviceList::notifyChanged(const std::vector<EntryState>& before) {
    if (!observer_)
        return;
    std::vector<EntryState> after = entryStates();
    // Entries added since the snapshot are reported as changed too.
    for (size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || !(before[i] == after[i]))
            observer_->entryChanged(static_cast<int>(i));
}

void DeviceList::setNoDeviceNotice(bool shown) {
    // The observer hears only real changes.
    if (noDeviceNotice_ == shown)
        return;
    noDeviceNotice_ = shown;
    if (observer_)
        observer_->noDeviceNoticeChanged(shown);
}

void DeviceList::selectEntry(int index, bool visible, bool select) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return;
    std::vector<EntryState> before = entryStates();
    DeviceEntry& entry = *entries_[static_cast<size_t>(index)];
    entry.visible = visible;
    // Selection moves the device and power tabs to this entry's panels and clears selected on
    // every other entry.
    if (select) {
        deviceTab_ = entry.devicePanelIndex;
        powerTab_ = entry.powerIndex;
        if (observer_) {
            observer_->deviceTabSelected(deviceTab_);
            observer_->powerTabSelected(powerTab_);
        }
        for (auto& other : entries_)
            other->selected = other.get() == &entry;
    }
    int visibleCount = visibleEntryCount();
    if (visibleCount > 0) {
        setNoDeviceNotice(false);
    } else {
        // With no entry visible, both tabs fall back to 0 and the no-device notice shows.
        setNoDeviceNotice(true);
        deviceTab_ = 0;
        powerTab_ = 0;
        if (observer_) {
            observer_->powerTabSelected(0);
            observer_->deviceTabSelected(0);
        }
    }
    for (const auto& device : devices_) {
        device->setSeveralDevicesVisible(visibleCount > 1);
        // The lighting hold is released on every device once at most one entry is visible.
        if (visibleCount <= 1)
            device->commandLink().setLightingHold(false);
    }
    int synchro = static_cast<int>(std::count_if(
        entries_.begin(), entries_.end(), [](const auto& e) { return e->visible && e->synchroCheck; }));
    // Synchro needs two visible checked entries. With two checked and one of them hidden, the
    // count is 1 and every check is cleared, hidden ones included.
    if (synchro < 2)
        for (auto& e : entries_)
            e->synchroCheck = false;
    notifyChanged(before);
}

void DeviceList::hideEntry(int index) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return;
    DeviceEntry& entry = *entries_[static_cast<size_t>(index)];
    int other = -1;
    // Only when the hidden entry is visible and selected is a replacement chosen, before anything
    // changes: the first other visible entry, searched from entry 0.
    if (entry.visible && entry.selected) {
        if (observer_)
            observer_->selectedEntryHiding(index);
        for (size_t i = 0; i < entries_.size() && other < 0; ++i)
            if (static_cast<int>(i) != index && entries_[i]->visible)
                other = static_cast<int>(i);
    }
    // Deselection is reported on its own, before selectEntry hides the entry.
    if (entry.selected) {
        std::vector<EntryState> before = entryStates();
        entry.selected = false;
        notifyChanged(before);
    }
    selectEntry(index, false, false);
    if (other >= 0)
        selectEntry(other, true, true);
}

void DeviceList::selectPrevious() {
    // With nothing selected, the start is -2 and the loop does not run, so nothing changes;
    // selectNext in that case starts at entry 0.
    for (int i = selectedEntry() - 1; i >= 0; --i)
        if (entries_[static_cast<size_t>(i)]->visible) {
            selectEntry(i, true, true);
            return;
        }
}

void DeviceList::selectNext() {
    for (int i = selectedEntry() + 1; static_cast<size_t>(i) < entries_.size(); ++i)
        if (entries_[static_cast<size_t>(i)]->visible) {
            selectEntry(i, true, true);
            return;
        }
}

void DeviceList::entryClicked(int index) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return;
    DeviceEntry& entry = *entries_[static_cast<size_t>(index)];
    // Clicks on hidden entries are ignored, and a click never changes visibility.
    if (!entry.visible)
        return;
    std::vector<EntryState> before = entryStates();
    clickedEntry_ = index;
    for (auto& other : entries_)
        other->selected = other.get() == &entry;
    deviceTab_ = entry.devicePanelIndex;
    powerTab_ = entry.powerIndex;
    if (observer_) {
        observer_->deviceTabSelected(deviceTab_);
        observer_->powerTabSelected(powerTab_);
    }
    notifyChanged(before);
}

void DeviceList::setSynchroCheck(int index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return;
    std::vector<EntryState> before = entryStates();
    entries_[static_cast<size_t>(index)]->synchroCheck = on;
    notifyChanged(before);
}

int DeviceList::selectedEntry() const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->selected)
            return static_cast<int>(i);
    return -1;
}

int DeviceList::firstVisibleEntry() const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->visible)
            return static_cast<int>(i);
    return -1;
}

int DeviceList::visibleEntryCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry->visible; }));
}

CZelvixUSBDevice* DeviceList::currentDevice() const {
    int selected = selectedEntry();
    // A selected but hidden entry gives no current device.
    if (selected < 0 || !entries_[static_cast<size_t>(selected)]->visible)
        return nullptr;
    return entries_[static_cast<size_t>(selected)]->device;
}

std::vector<std::string> DeviceList::inaccessibleDeviceNameIds() const {
    std::vector<DeviceKindIndex> kinds;
    for (int row : table_.deniedRows()) {
        const DeviceKindIndex kind = kindIndexOfKindCode(table_.row(static_cast<size_t>(row)).kind);
        if (kind != kKindIndexNone)
            kinds.push_back(kind);
    }
    // Sorting and deduplicating names each kind once, however many of its rows were denied; kinds
    // without entry icons are skipped below.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::vector<std::string> names;
    for (DeviceKindIndex kind : kinds) {
        const DeviceKindInfo& info = deviceKind(kind);
        if (std::optional<EntryIcons> icons = entryIconsFor(info.iconKind, info.iconVariant))
            names.push_back(icons->toolTip);
    }
    return names;
}

void DeviceList::setWindowHidden(bool hidden) {
    // The preview is switched on or off for every device of every family together.
    for (const auto& family : families_)
        for (CZelvixUSBDevice* device : family)
            if (device)
                device->setPreviewShown(!hidden);
}

// Entry timers.

void DeviceList::startTimer(int entry, int id, std::chrono::milliseconds delay) {
    // The entry object itself is the timer owner, and timerFired maps it back to the index.
    // Requests without a timer service or with a bad entry are ignored.
    if (context_.timers && entry >= 0 && static_cast<size_t>(entry) < entries_.size())
        context_.timers->startTimer(entries_[static_cast<size_t>(entry)].get(), id, delay);
}

void DeviceList::stopEntryTimers(int entry) {
    // The light frame timer is left running; it stops rescheduling itself once the link is closed.
    if (context_.timers)
        for (int id : {kTimerAttach, kTimerResync, kTimerPower, kTimerReceiver})
            context_.timers->stopTimer(entries_[static_cast<size_t>(entry)].get(), id);
}

void DeviceList::timerFired(const void* owner, int id) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == owner) {
            entryTimer(static_cast<int>(i), id);
            return;
        }
}

void DeviceList::entryTimer(int index, int id) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return;
    DeviceEntry& entry = *entries_[static_cast<size_t>(index)];
    CZelvixUSBDevice* device = entry.device;
    // Every firing stops its own timer, so each timer is one-shot and restarts only where the code
    // below asks.
    if (context_.timers)
        context_.timers->stopTimer(&entry, id);
    if (!device)
        return;
    DeviceSession& s = *sessions_[static_cast<size_t>(index)];
    // Captured at firing time, so the notices of the jobs below are dropped if a link change
    // follows.
    const uint64_t gen = linkGeneration(index);
    using std::chrono::milliseconds;

    switch (id) {
    case kTimerAttach:
        s.post([this, &s, device, index, gen] {
            // The attach sequence v38ctl runs too: the receiver's reach, then the family's attach.
            DeviceLink& link = device->commandLink();
            const bool throughReceiver = device->onReceiverRoute() && link.isOpen();
            const AttachOutcome outcome = runDeviceAttach(*device);
            // Through the receiver, an unreachable result hides the entry and retries in 3 s; only
            // a linked result goes on to start the periodic timers.
            if (throughReceiver) {
                const bool linked = outcome.result != kAttachUnreachable;
                s.notify(entryNotice(index, gen, [this, index, linked] {
                    const DeviceEntry& e = *entries_[static_cast<size_t>(index)];
                    if (!linked) {
                        if (e.visible)
                            sendEntryVisibility(e.kindIndex, false);
                        startTimer(index, kTimerAttach, milliseconds(3000));
                    } else {
                        sendEntryVisibility(e.kindIndex, true);
                    }
                }));
                if (!linked)
                    return;
            }
            const bool open = link.isOpen();
            const bool receiver = device->onReceiverRoute();
            s.notify(entryNotice(index, gen, [this, index, device, open, receiver] {
                // Light frames start at 16 ms. The power poll starts after 50 ms for
                // receiver-capable devices, and the receiver check after 2 s when the device is on
                // the receiver route.
                startTimer(index, kTimerLightFrame, milliseconds(16));
                if (device->hasReceiverVariant() && open)
                    startTimer(index, kTimerPower, milliseconds(50));
                if (receiver && open)
                    startTimer(index, kTimerReceiver, milliseconds(2000));
            }));
        });
        break;
    case kTimerLightFrame: {
        // The frame is built here and streamed by the device's own sender: no device I/O.
        DeviceLink& link = device->commandLink();
        // Runs on the window thread, without a session job.
        device->sendLightFrame();
        if (entry.selected && device->repaintRequest() && device->previewShown())
            device->lights().requestRepaint();
        // Idle until the lights change, unless a frame is still to be sent.
        if (link.isOpen())
            if (std::optional<milliseconds> delay = device->nextLightFrameDelay())
                startTimer(index, kTimerLightFrame, *delay);
        break;
    }
    case kTimerResync:
        // The resync step runs on the session, like other device I/O.
        s.post([device] { device->onDeviceReselected(); });
        break;
    case kTimerPower:
        s.post([this, &s, device, index] {
            // The follow-up notice is not built with entryNotice, so a changed generation does not
            // drop it; the 5 s repeat needs a receiver variant and an open link.
            refreshPowerState(*device);
            // The poll goes on across route switches (a new link generation); a detach stops it.
            s.notify([this, index, device] {
                if (device->hasReceiverVariant() && device->commandLink().isOpen())
                    startTimer(index, kTimerPower, milliseconds(5000));
            });
        });
        break;
    case kTimerReceiver:
        s.post([this, &s, device, index, gen] {
            const bool receiver = device->onReceiverRoute();
            const bool open = device->commandLink().isOpen();
            const bool linked = receiver && isReceiverLinked(*device);
            s.notify(entryNotice(index, gen, [this, index, device, receiver, open, linked] {
                const DeviceEntry& e = *entries_[static_cast<size_t>(index)];
                // Visibility follows the receiver's link state: the entry is shown, with a power
                // refresh, when the receiver links and hidden when it drops. The check repeats
                // every 3 s while the device is on the open receiver route.
                if (receiver) {
                    if (linked) {
                        if (!e.visible) {
                            sendEntryVisibility(e.kindIndex, true);
                            requestPowerRefresh(index);
                            debugOutput("2.4gcesvdfherhue  12312423 123342341");
                        }
                    } else if (e.visible) {
                        sendEntryVisibility(e.kindIndex, false);
                        debugOutput("2.4gcesvdfherhue");
                    }
                } else if (open) {
                    debugOutput("2.4gcesvdfherhue  12312423");
                }
                if (receiver && open)
                    startTimer(index, kTimerReceiver, milliseconds(3000));
            }));
        });
        break;
    default:
        break;
    }
}

} // namespace v38
