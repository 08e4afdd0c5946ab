/*
 * Implements the headset device object: attach, profile loading and saving, the onboard mode
 * record, LED output and the audio settings. Lighting frames from the light thread or the frame
 * timer are turned into LED bytes and queued on ledSender_, whose thread writes them as output
 * reports over the command link. Every audio operation runs inside an AudioChange, which holds
 * audioLock_ while it lives and publishes a fresh HeadsetAudioView to audioPanel_ when it ends.
 * loadAudioSettingsLocked brings settings from the profile into settings_, bands_ and curves_;
 * audio_ passes them to the layer, and storeSettingsLocked writes them back to the profile file.
 * The mirror of the onboard record is guarded by mirrorLock_ and is composed again from the
 * profile's light setting before each write.
 */
#include "core/devices/headset/zelvix_hs6533_device.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/mousepad/pad_record_link.h"
#include "core/devices/session/thread_names.h"
#include "core/lighting/default_light_names.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_fields.h"

#include <algorithm>

namespace v38 {

namespace {

constexpr uint32_t kLedWriteTimeoutMs = 1000;

// selectEqualiser's preset path refuses 0 and anything above kEqPresetCount.
bool isPresetType(int type) {
    return type >= 1 && type <= kEqPresetCount;
}

int clampedVolume(int value) {
    return std::clamp(value, 0, kHeadsetVolumeMax);
}

} // namespace

// setup.audio is used when it is set; otherwise processAudioConfLib() supplies the library. The
// target constructor takes setup by reference, so setup is moved from only inside that
// constructor, after setup.audio has been read.
CZelvixHS6533Device::CZelvixHS6533Device(DeviceSetup setup)
    : CZelvixHS6533Device(setup.audio ? setup.audio : processAudioConfLib(), std::move(setup)) {}

CZelvixHS6533Device::CZelvixHS6533Device(std::shared_ptr<AudioConfLib> audio, DeviceSetup&& setup)
    : CZelvixUSBDevice(std::move(setup)), lighting_(kKindIndexHeadset, kHeadsetLedCount, clock()),
      ledSender_([this](const uint8_t* rgb, size_t size) { return writeLedReports(rgb, size / 3); }),
      valueList_(keyboardEffectCodes()), audio_(std::move(audio)) {
    ledSender_.setThreadName(deviceThreadName("send", kKindIndexHeadset));
    profileName_ = currentProfileName();
    // Both paths start at the default file; setProfileFilePaths moves the profile path into the
    // data folder once a folder and an accepted name exist.
    profile_.setDefaultProfilePath(defaultProfilePath());
    profile_.setProfilePath(defaultProfilePath());
    addAbility<ProfileAbility>(this);
    addAbility<LightingAbility>(this);
    addAbility<LightSettingAbility>(this);
    addAbility<EqualiserAbility>(this);
    addAbility<VoiceAbility>(this);
    addAbility<PowerAbility>(this);
    addAbility<HeadsetPanelState>(&audioPanel_);
    addAbility<LightingPart>(&lightingPart_);
    // The headset's LEDs take output reports of their own, not frames.
    lightingPart_.setFrameHandler([this](const LedFrame& frame, int count) {
        // A frame is dropped unless software lighting controls the LEDs and the link is open.
        // count is capped at kHeadsetLedCount, so the encoded buffer never covers more LEDs than
        // the headset has.
        if (lightingPart_.softwareLightingControl() && commandLink().isOpen()) {
            encodePictureFrame(frame, std::min(count, kHeadsetLedCount), threadLeds_);
            offerLeds(threadLeds_.data(), threadLeds_.size() / 3);
        }
    });
}

CZelvixHS6533Device::~CZelvixHS6533Device() {
    // The light thread and the sender call into this object: they stop before it goes.
    stopAllThreads();
    // The light thread stops before the sender: its frame handler reaches offerLeds, which would
    // start a stopped sender again.
    lighting_.stopLightThread();
    ledSender_.stop();
}

// Attach and re-selection.

void CZelvixHS6533Device::onDeviceAttached() {
    // The profile is loaded first so that startAudio gives a fresh layer the profile's settings
    // and bands; readAudioState then takes back what the layer reports.
    commitAndReloadProfile();
    startAudio();
    readAudioState();
    reloadShownProfile();
    lightingPart_.startLightThread();
}

void CZelvixHS6533Device::onDeviceReselected() {
    adoptOnboardRecord();
    // The window gets activeSlot_, which still holds the previous slot when adoptOnboardRecord
    // failed.
    if (MessageSink* window = messageSink())
        window->post(wm::kActiveSlot, static_cast<uintptr_t>(kindIndex()), activeSlot_.load());
}

int CZelvixHS6533Device::adoptOnboardRecord() {
    DeviceLink& link = commandLink();
    // The hold is cleared even when the link turns out to be closed.
    link.setLightingHold(false);
    if (!link.isOpen())
        return kLinkFailed;
    uint8_t slot = 0;
    HeadsetModeRecord record{};
    const int result = readActivePadRecord(link, record, slot);
    // On a failed read, mirror_, activeSlot_ and the profile stay as they were.
    if (result != kLinkOk) {
        debugOutput("headset: the onboard record was not read " + std::to_string(result));
        return result;
    }
    {
        std::lock_guard guard(mirrorLock_);
        mirror_ = record;
    }
    activeSlot_ = slot;
    // The record's lighting is merged into the profile's current light setting through the value
    // list, then applied to the engine and saved.
    const LightSetting light = adoptPadRecord(record, profile_.readLightInfo(), valueList_);
    profile_.writeLightInfo(light);
    lighting_.applyLightInfo(light);
    saveProfile();
    return kLinkOk;
}

HeadsetModeRecord CZelvixHS6533Device::mirror() const {
    std::lock_guard guard(mirrorLock_);
    return mirror_;
}

int CZelvixHS6533Device::writeModeRecord(int slot) {
    // The write offset, slot × kPadRecordWriteStride, must fit in 16 bits. With a stride of 64,
    // slot 1023 gives 65472 and passes, while 1024 gives 65536 and is refused.
    if (slot < 0 || static_cast<size_t>(slot) * kPadRecordWriteStride > 0xFFFF)
        return kLinkRefused;
    DeviceLink& link = commandLink();
    // A closed link sends nothing, not even the sequence's end, and leaves the mirror as it was.
    if (!link.isOpen())
        return kLinkFailed;
    HeadsetModeRecord record{};
    {
        std::lock_guard guard(mirrorLock_);
        // The composed record becomes the mirror before the write, so the mirror holds it even
        // when writePadRecord fails.
        record = composePadRecord(mirror_, profile_.readLightInfo(), valueList_, static_cast<uint8_t>(slot));
        mirror_ = record;
    }
    return writePadRecord(link, record, slot);
}

// Profile.

void CZelvixHS6533Device::setProfileFilePaths() {
    const std::string folder = dataFolder();
    // A name that isPafePathComponent rejects leaves the profile path unchanged.
    if (!folder.empty() && isSafePathComponent(profileName_))
        profile_.setProfilePath(folder + profileName_ + ".Json");
    if (!folder.empty() && !lightConfigName().empty())
        profile_.setLightConfigPath(folder + lightConfigName() + ".config");
}

void CZelvixHS6533Device::loadAudioSettingsLocked() {
    HeadsetSystemSettings s = profile_.readHeadsetSystemSettings();
    // The profile is a file anyone may edit: every value is brought into its range here.
    s.magicEnable = s.magicEnable ? 1 : 0;
    s.magicType = std::clamp(s.magicType, kMagicVoiceFirst, kMagicVoiceLast);
    s.eqType = std::clamp(s.eqType, 0, kCustomEqType);
    s.micInSelect = s.micInSelect ? 1 : 0;
    s.micInValue = clampedVolume(s.micInValue);
    s.micMonitorSelect = s.micMonitorSelect ? 1 : 0;
    s.micMonitorValue = clampedVolume(s.micMonitorValue);
    curves_.load(profile_);
    // An unknown curve index falls back to 0. With no curves at all, selectedCurve_ ends as -1
    // while the settings keep index 0.
    if (!curves_.contains(s.customEqSelectIndex))
        s.customEqSelectIndex = 0;
    selectedCurve_ = curves_.contains(s.customEqSelectIndex) ? s.customEqSelectIndex : -1;
    if (s.eqType == kCustomEqType) {
        // The bands in use: changed bands not saved as a curve are kept as the working bands.
        bands_ = clampedBands(profile_.readWorkingEqBands());
        // A custom type with no saved curves and working bands equal to a default EqBands has
        // nothing to play, so preset 1 is used instead.
        if (curves_.empty() && bands_ == EqBands{}) {
            s.eqType = 1;
            bands_ = clampedBands(profile_.readEqBands(1));
        }
    } else {
        // Any other type, including 0, reads the bands the profile stores for that type.
        bands_ = clampedBands(profile_.readEqBands(s.eqType));
    }
    settings_ = s;
}

void CZelvixHS6533Device::storeSettingsLocked() {
    HeadsetSystemSettings s = settings_;
    // The -1 of no selected curve is stored as 0, the index loadAudioSettingsLocked falls back to.
    s.customEqSelectIndex = std::max(selectedCurve_, 0);
    profile_.writeHeadsetSystemSettings(s);
    profile_.writeWorkingEqBands(bands_);
    curves_.store(profile_);
    saveProfile();
}

// The profile is reloaded and shown before the mode record and the audio take its values; each
// step reports its own result and a success flag.
std::vector<ProfileApplyStep> CZelvixHS6533Device::applySelectedProfile() {
    commitAndReloadProfile();
    reloadShownProfile();
    const int record = writeModeRecord(0);
    const int audio = applyAudioFromProfile();
    return {{"mode-record", record, record == kLinkOk}, {"audio", audio, audio == kLinkOk}};
}

int CZelvixHS6533Device::commitAndReloadProfile() {
    setProfileFilePaths();
    profile_.loadProfileFile(profile_.profilePath());
    if (!profile_.lightConfigPath().empty())
        profile_.loadLightConfig(profile_.lightConfigPath());
    applyLightingFromProfile();
    // The audio settings are reloaded under the lock; the view is published when change goes out
    // of scope at the return.
    AudioChange change(*this);
    loadAudioSettingsLocked();
    return kLinkOk;
}

void CZelvixHS6533Device::loadDefaultProfile() {
    const std::string path = profile_.profilePath();
    // Only the content comes from the default file; the current path is put back so that
    // saveProfile writes over the selected profile.
    profile_.loadProfileFile(defaultProfilePath());
    profile_.setProfilePath(path);
    applyLightingFromProfile();
    {
        // reloadShownProfile below publishes the loaded settings.
        std::lock_guard guard(audioLock_);
        loadAudioSettingsLocked();
    }
    saveProfile();
    reloadShownProfile();
}

void CZelvixHS6533Device::loadNameLists() {
    // The shipped names file overrides the built-in list when it holds this model's list.
    valueList_ = readShippedEffectCodes(defaultDataFolder(), std::max(modelIndex(), 0));
    if (valueList_.empty())
        valueList_ = keyboardEffectCodes();
}

void CZelvixHS6533Device::dropPanelListeners() {
    CZelvixUSBDevice::dropPanelListeners();
    // setListener waits for any listener call under way, so neither panel is called after this
    // returns.
    audioPanel().setListener(HeadsetPanelPart::Voice, nullptr);
    audioPanel().setListener(HeadsetPanelPart::Magic, nullptr);
}

void CZelvixHS6533Device::reloadShownProfile() {
    loadNameLists();
    lightingPart_.panel().lightInfoChanged();
    { AudioChange change(*this); }
    panelRefresh().profileShown();
}

// Lighting.

int CZelvixHS6533Device::applyLightingFromProfile() {
    const LightSetting light = profile_.readLightInfo();
    lighting_.applyLightInfo(light);
    {
        std::lock_guard guard(mirrorLock_);
        // The mirror's own slot byte is passed back in; only the light setting comes from the
        // profile.
        mirror_ = composePadRecord(mirror_, light, valueList_, mirror_[pad_record::kSlot]);
    }
    lighting_.loadAreaList(profile_.readLightList());
    lighting_.loadProgramme(profile_.readCustomLightEffect());
    return kLinkOk;
}

void CZelvixHS6533Device::setLightInfo(const std::array<int, 4>& values) {
    const LightSetting light = withLightInfo(profile_.readLightInfo(), values);
    setLightSetting(light);
}

void CZelvixHS6533Device::setLightSetting(const LightSetting& setting) {
    LightSetting light = setting;
    // Only the upper bound is enforced. The setting goes into the profile without being saved or
    // applied to the lighting engine.
    light.light = std::min(light.light, pad_record::kMaxLevel);
    light.speed = std::min(light.speed, pad_record::kMaxLevel);
    profile_.writeLightInfo(light);
}

void CZelvixHS6533Device::feedAudioLevels(const uint8_t* levels, size_t count) {
    // At most 500 levels are passed on, each byte widened to an int32_t.
    std::vector<int32_t> values(levels, levels + std::min<size_t>(count, 500));
    lighting_.feedAudioLevels(values.data(), values.size());
}

void CZelvixHS6533Device::feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t values[3] = {red, green, blue};
    lighting_.feedExternalColour(values, 3);
}

int CZelvixHS6533Device::writeLedReports(const uint8_t* rgb, size_t ledCount) {
    DeviceLink& link = commandLink();
    if (!link.isOpen())
        return 0;
    const HeadsetLedReports reports = encodeHeadsetLedReports(rgb, ledCount);
    // Stays 1 only if every report write returns 1.
    int result = 1;
    for (const HeadsetLedReport& report : reports) {
        // Each report takes the lighting lock and then the I/O lock, and drops both before the
        // next report, so other commands can run between reports.
        std::lock_guard lighting(link.lightingLock());
        std::lock_guard io(link.ioLock());
        size_t written = 0;
        // A failed report is noted and the others still go: each carries a colour of its own.
        if (link.wiredChannel().write(report.data(), report.size(), written, kLedWriteTimeoutMs) != 1)
            result = 0;
    }
    return result;
}

void CZelvixHS6533Device::offerLeds(const uint8_t* rgb, size_t ledCount) {
    // The sender thread starts on first use; LEDs beyond kHeadsetLedCount are not offered.
    if (!ledSender_.running())
        ledSender_.start();
    ledSender_.offer(rgb, std::min(ledCount, static_cast<size_t>(kHeadsetLedCount)) * 3);
}

bool CZelvixHS6533Device::frameTimerFeedsDevice() {
    // True when the base device feeds from the timer, or when software lighting runs on an open
    // link and no light thread of this object is sending (none runs, or the link's lighting hold
    // is set). sendLightFrame applies the same test.
    return CZelvixUSBDevice::frameTimerFeedsDevice() ||
           (lightingPart_.softwareLightingControl() && commandLink().isOpen() &&
            !(lightingPart_.lightThreadRunning() && !commandLink().lightingHold()));
}

void CZelvixHS6533Device::sendLightFrame() {
    CZelvixUSBDevice::sendLightFrame();
    if (!lightingPart_.softwareLightingControl() || !commandLink().isOpen())
        return;
    // A running light thread sends the LEDs itself, unless the link holds the lighting.
    if (lightingPart_.lightThreadRunning() && !commandLink().lightingHold())
        return;
    const std::vector<uint8_t>& frame = lights().frame();
    offerLeds(frame.data(), frame.size() / 3);
}

// Power.

bool CZelvixHS6533Device::isReceiverLinked() {
    return routeReachesDevice();
}

void CZelvixHS6533Device::refreshPowerState() {
    // Nothing is polled while the link is closed, polling is paused, or the route does not reach
    // the headset.
    if (!commandLink().isOpen() || powerPollingPaused() || !isReceiverLinked())
        return;
    readAndShowPowerBlock();
}

// Audio.

int CZelvixHS6533Device::startAudio() {
    AudioChange change(*this);
    // A started layer is never started again: the call answers 1 if it is available and 0 if not,
    // and the view is still published.
    if (audio_.started())
        return audio_.available() ? 1 : 0;
    return audio_.start(settings_, bands_);
}

int CZelvixHS6533Device::readAudioState() {
    AudioChange change(*this);
    // This writes into settings_ and bands_ only; they reach the profile with the next
    // storeSettingsLocked.
    return audio_.readState(settings_, bands_);
}

HeadsetAudioView CZelvixHS6533Device::audioView() const {
    std::lock_guard guard(audioLock_);
    return audioViewLocked();
}

HeadsetAudioView CZelvixHS6533Device::audioViewLocked() const {
    HeadsetAudioView view;
    view.settings = settings_;
    // The view shows -1 when no curve is selected, while the stored settings hold 0.
    view.settings.customEqSelectIndex = selectedCurve_;
    view.bands = bands_;
    view.curveNames = curves_.names();
    view.selectedCurve = selectedCurve_;
    view.started = audio_.started();
    view.available = audio_.available();
    for (int f = 0; f < kAudioFeatureCount; ++f) {
        view.features[static_cast<size_t>(f)] = audio_.featureState(static_cast<AudioFeature>(f));
        view.featureNotes[static_cast<size_t>(f)] = audio_.featureNote(static_cast<AudioFeature>(f));
    }
    view.micLevel = micLevel_;
    view.monitorLevel = monitorLevel_;
    view.startupMessage = audio_.startupMessage();
    return view;
}

CZelvixHS6533Device::AudioChange::AudioChange(CZelvixHS6533Device& device)
    : device_(device), guard_(device.audioLock_) {}

CZelvixHS6533Device::AudioChange::~AudioChange() {
    // Still under the lock: views are published in the order the changes were made.
    device_.audioPanel_.publish(device_.audioViewLocked());
}

int CZelvixHS6533Device::applyBandsLocked(const EqBands& bands) {
    bands_ = bands;
    // bands_ take the new curve before the write, so they hold it whatever the layer answers.
    return audio_.writeEqualiser(&bands_);
}

int CZelvixHS6533Device::applyAudioFromProfile() {
    AudioChange change(*this);
    int first = 1;
    // Keeps the first result other than 1. For example, if mic volume returns 0 and later the
    // magic type returns -1, the call returns 0.
    auto keep = [&first](int result) {
        if (first == 1 && result != 1)
            first = result;
    };
    // Type 0 passes no bands; any other type writes bands_.
    keep(settings_.eqType >= 1 ? audio_.writeEqualiser(&bands_) : audio_.writeEqualiser(nullptr));
    keep(audio_.writeMicMuted(!settings_.micInSelect));
    keep(audio_.writeMicVolume(settings_.micInValue, micLevel_));
    keep(audio_.writeMonitorMuted(!settings_.micMonitorSelect));
    keep(audio_.writeMonitorVolume(settings_.micMonitorValue, monitorLevel_));
    keep(audio_.writeMagicEnabled(settings_.magicEnable != 0));
    keep(audio_.writeMagicType(settings_.magicType));
    return first;
}

int CZelvixHS6533Device::selectEqualiser(int type) {
    AudioChange change(*this);
    if (type == kCustomEqType) {
        // The custom type plays the selected curve, or curve 0 when the selection is not valid.
        // With no curves, nothing changes and kHeadsetBadArgument is returned.
        const int curve = curves_.contains(selectedCurve_) ? selectedCurve_ : 0;
        if (!curves_.contains(curve))
            return kHeadsetBadArgument;
        settings_.eqType = kCustomEqType;
        selectedCurve_ = curve;
        const int result = applyBandsLocked(curves_.at(curve).bands);
        storeSettingsLocked();
        return result;
    }
    if (!isPresetType(type))
        return kHeadsetBadArgument;
    settings_.eqType = type;
    // A preset plays the bands from presetBands, not the bands the profile stores for that type.
    const int result = applyBandsLocked(presetBands(type));
    storeSettingsLocked();
    return result;
}

int CZelvixHS6533Device::setBand(int band, int value) {
    AudioChange change(*this);
    // An out-of-range band changes nothing, though the unchanged view is still published.
    if (band < 0 || band >= static_cast<int>(kEqBandCount))
        return kHeadsetBadArgument;
    if (settings_.eqType != kCustomEqType) {
        // Changed preset bands are no preset any more, and not yet one of the named curves.
        settings_.eqType = kCustomEqType;
        selectedCurve_ = -1;
        // The layer's equaliser may be off: the whole curve goes, with the changed band in it.
        bands_[static_cast<size_t>(band)] = std::clamp<int32_t>(value, kEqBandMin, kEqBandMax);
        const int result = audio_.writeEqualiser(&bands_);
        storeSettingsLocked();
        return result;
    }
    // Under the custom type only the one band is written.
    bands_[static_cast<size_t>(band)] = std::clamp<int32_t>(value, kEqBandMin, kEqBandMax);
    const int result = audio_.writeBand(band, bands_[static_cast<size_t>(band)]);
    storeSettingsLocked();
    return result;
}

int CZelvixHS6533Device::selectCustomEqualiser(int index) {
    AudioChange change(*this);
    if (!curves_.contains(index))
        return kHeadsetBadArgument;
    selectedCurve_ = index;
    settings_.eqType = kCustomEqType;
    const int result = applyBandsLocked(curves_.at(index).bands);
    storeSettingsLocked();
    return result;
}

int CZelvixHS6533Device::saveCustomEqualiser(const std::string& name) {
    AudioChange change(*this);
    // An empty name overwrites the selected curve; replaceBands refuses when selectedCurve_ is -1
    // or unknown.
    if (name.empty()) {
        if (!curves_.replaceBands(selectedCurve_, bands_))
            return kHeadsetBadArgument;
        storeSettingsLocked();
        return 1;
    }
    const int result = curves_.add(name, bands_);
    // Any result of add other than kAdded is passed straight back, and nothing is stored.
    if (result != EqCurveStore::kAdded)
        return result;
    // A new curve is last in the store, so two curves before the add give index 2.
    selectedCurve_ = curves_.size() - 1;
    settings_.eqType = kCustomEqType;
    storeSettingsLocked();
    return 1;
}

int CZelvixHS6533Device::deleteCustomEqualiser(int index) {
    AudioChange change(*this);
    if (!curves_.remove(index))
        return kHeadsetBadArgument;
    int result = 1;
    if (curves_.empty()) {
        // Nothing custom is left to play: preset 1 takes over, on the device as in the profile.
        selectedCurve_ = -1;
        settings_.eqType = 1;
        // Preset 1's bands come from the profile, as at load.
        result = applyBandsLocked(clampedBands(profile_.readEqBands(1)));
    } else {
        // A curve remains: curve 0 becomes selected but is played only when the custom type is in
        // use; a preset in use keeps playing.
        selectedCurve_ = 0;
        if (settings_.eqType == kCustomEqType)
            result = applyBandsLocked(curves_.at(0).bands);
    }
    storeSettingsLocked();
    return result;
}

int CZelvixHS6533Device::setMicEnabled(bool on) {
    AudioChange change(*this);
    const int result = audio_.writeMicMuted(!on);
    // The setting changes and is saved only when the layer returned 1.
    if (result == 1) {
        settings_.micInSelect = on ? 1 : 0;
        storeSettingsLocked();
    }
    return result;
}

int CZelvixHS6533Device::setMicVolume(int volume) {
    AudioChange change(*this);
    // Volumes outside 0 to kHeadsetVolumeMax are refused before the layer is touched.
    if (volume < 0 || volume > kHeadsetVolumeMax)
        return kHeadsetBadArgument;
    const int result = audio_.writeMicVolume(volume, micLevel_);
    if (result == 1) {
        settings_.micInValue = volume;
        storeSettingsLocked();
    }
    return result;
}

int CZelvixHS6533Device::setMonitorEnabled(bool on) {
    AudioChange change(*this);
    const int result = audio_.writeMonitorMuted(!on);
    if (result == 1) {
        settings_.micMonitorSelect = on ? 1 : 0;
        storeSettingsLocked();
    }
    return result;
}

int CZelvixHS6533Device::setMonitorVolume(int volume) {
    AudioChange change(*this);
    if (volume < 0 || volume > kHeadsetVolumeMax)
        return kHeadsetBadArgument;
    const int result = audio_.writeMonitorVolume(volume, monitorLevel_);
    if (result == 1) {
        settings_.micMonitorValue = volume;
        storeSettingsLocked();
    }
    return result;
}

int CZelvixHS6533Device::setMagicEnabled(bool on) {
    AudioChange change(*this);
    const int result = audio_.writeMagicEnabled(on);
    // The voice-effect switch is stored whatever the layer returned, unlike the microphone and
    // monitor setters.
    settings_.magicEnable = on ? 1 : 0;
    storeSettingsLocked();
    return result;
}

int CZelvixHS6533Device::selectMagicVoice(int type) {
    AudioChange change(*this);
    // Types outside kMagicVoiceFirst to kMagicVoiceLast are refused before anything is written.
    if (type < kMagicVoiceFirst || type > kMagicVoiceLast)
        return kHeadsetBadArgument;
    const int result = audio_.writeMagicType(type);
    settings_.magicType = type;
    storeSettingsLocked();
    return result;
}

} // namespace v38
