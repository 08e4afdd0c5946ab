// CZelvixHS6533Device: the device object of the USB headset. Its lighting runs on the engine like the
// mouse pad's, but the frames reach its 13 LEDs as output reports of their own; the onboard record
// and the power block use the command set. Most of what it offers is audio: equaliser presets and
// named custom curves, microphone and monitor with their volumes, and the voice effect, all set
// through the audio layer (HeadsetAudio) and kept in the profile.
//
// The audio operations are meant for one thread at a time (the window's device job queue, or a
// tool); the object's lock keeps readers on other threads from seeing a half-made change.
#pragma once

#include "core/audio/audio_conf_lib.h"
#include "core/devices/device_abilities.h"
#include "core/devices/headset/eq_curve_store.h"
#include "core/devices/headset/headset_audio.h"
#include "core/devices/headset/headset_led_report.h"
#include "core/devices/headset/headset_panel_state.h"
#include "core/devices/lighting_part.h"
#include "core/devices/mousepad/pad_mode_record.h"
#include "core/devices/profile_save.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/lighting/frame_sender.h"
#include "core/profiles/hs6533_profile_data.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

// The headset's onboard record has the mouse pad's layout: 31 bytes read at slot x 31, 21 bytes
// written at slot x 64, bytes 9-20 given back as read.
using HeadsetModeRecord = PadRecordBytes;

class CZelvixHS6533Device : public CZelvixUSBDevice,
                            public ProfileAbility,
                            public LightingAbility,
                            public LightSettingAbility,
                            public EqualiserAbility,
                            public VoiceAbility,
                            public PowerAbility {
public:
    explicit CZelvixHS6533Device(DeviceSetup setup);
    ~CZelvixHS6533Device() override;

    // Device object operations. The audio start-up runs at the first attach, once the profile is
    // loaded, so that a fresh audio layer starts from the profile's settings.
    void onDeviceAttached() override;
    void onDeviceReselected() override;
    // Paints the LED buttons; while no light thread computes (synchronised lighting holds the link,
    // or no thread runs) the LED values go out as the twelve reports.
    void sendLightFrame() override;
    void dropPanelListeners() override;
    // Its LED reports take the timer's frame while no light thread of its own sends them.
    bool frameTimerFeedsDevice() override;

    // ProfileAbility.
    void setProfileFilePaths() override;
    std::string profileName() const override { return profileName_; }
    void setProfileName(const std::string& name) override { profileName_ = name; }
    std::vector<ProfileApplyStep> applySelectedProfile() override;
    void saveProfile() override { saveDeviceProfile(profile_, dataFolder(), profileName_, kindName()); }
    void loadDefaultProfile() override;
    void loadNameLists() override;
    int commitAndReloadProfile() override;
    // Reloads the name lists and publishes the change notices.
    void reloadShownProfile() override;
    // Commands 1, 6 (21 bytes at slot x 64) and 2. 1 when written, else the first failing code (the
    // sequence is still closed after a failed write). Nothing is sent on a closed link.
    int writeModeRecord(int slot);
    int writeModeRecord() override { return writeModeRecord(0); }
    // Reads the active slot and its record; on success the record becomes the mirror and its
    // lighting the profile's (an effect code the value list does not hold keeps the current effect).
    // 1, or the failing code with the mirror and the profile untouched.
    int adoptOnboardRecord();
    HeadsetModeRecord mirror() const;
    int activeSlot() const { return activeSlot_.load(); }
    const std::vector<uint8_t>& lightValueList() const { return valueList_; }

    // LightingAbility.
    DeviceLighting& deviceLighting() override { return lighting_; }
    int applyLightingFromProfile() override;
    void setLightInfo(const std::array<int, 4>& values) override;
    void feedAudioLevels(const uint8_t* levels, size_t count) override;
    void feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) override;
    // The whole lighting state into the profile (the lighting panel's change), not yet saved.

    // LightSettingAbility.
    LightSetting lightSetting() override { return profile_.readLightInfo(); }
    void setLightSetting(const LightSetting& setting) override;
    // Writes the twelve LED reports of one frame (red, green, blue per LED, already scaled) to the
    // headset now. 1 when all went out, else 0 (the others are still sent).
    int writeLedReports(const uint8_t* rgb, size_t ledCount);

    // PowerAbility: wired only; the power block comes from the headset while the link is open.
    bool isReceiverLinked() override;
    void refreshPowerState() override;

    // Audio. The start-up runs once; later calls only answer whether the layer is usable.
    int startAudio();
    // The layer's microphone, monitor, band and voice-effect state into the object's settings (kept
    // in the profile with the next change). The number of values read.
    int readAudioState();
    // Writes every audio setting of the profile to the layer (equaliser, microphone, monitor, voice
    // effect). 1 when the layer took all, else the first failing result.
    int applyAudioFromProfile();
    HeadsetAudioView audioView() const;
    // The view the voice and voice-effect panels show, published after every audio change.
    HeadsetPanelState& audioPanel() { return audioPanel_; }

    // EqualiserAbility. Equaliser type 1-12 (a preset, its factory bands) or 13 (the selected custom curve).
    int selectEqualiser(int type) override;
    // One band (0-9, value clamped to the band range); a preset in use becomes custom bands first.
    int setBand(int band, int value) override;
    int selectCustomEqualiser(int index) override;
    // An empty name stores the bands in use into the selected curve (kHeadsetBadArgument with none);
    // otherwise adds them as a new, selected curve: 1, 0 for a name already there, -1 when refused
    // (20 curves, or a name too long).
    int saveCustomEqualiser(const std::string& name) override;
    // Removes a curve; the last one gone, preset 1 is applied.
    int deleteCustomEqualiser(int index) override;
    // VoiceAbility. Microphone and monitor: on means not muted; volumes 0-100. A setting the layer refused is
    // not stored.
    int setMicEnabled(bool on) override;
    int setMicVolume(int volume) override;
    int setMonitorEnabled(bool on) override;
    int setMonitorVolume(int volume) override;
    int setMagicEnabled(bool on) override;
    // Voice effect 1-4.
    int selectMagicVoice(int type) override;

    CHs6533Profiledata& profile() { return profile_; }

private:
    CZelvixHS6533Device(std::shared_ptr<AudioConfLib> audio, DeviceSetup&& setup);
    void offerLeds(const uint8_t* rgb, size_t ledCount);
    // Profile settings and bands into the object, each range-checked.
    void loadAudioSettingsLocked();
    void storeSettingsLocked();
    int applyBandsLocked(const EqBands& bands);
    HeadsetAudioView audioViewLocked() const;

    // Holds the audio lock for one change; on leaving, the panels get the changed view.
    class AudioChange {
    public:
        explicit AudioChange(CZelvixHS6533Device& device);
        ~AudioChange();
        AudioChange(const AudioChange&) = delete;
        AudioChange& operator=(const AudioChange&) = delete;

    private:
        CZelvixHS6533Device& device_;
        std::lock_guard<std::mutex> guard_;
    };

    CHs6533Profiledata profile_;
    DeviceLighting lighting_;
    // The light thread, frame sender and lighting panel state over lighting_.
    LightingPart lightingPart_{*this, lighting_};
    FrameSender ledSender_;
    std::vector<uint8_t> threadLeds_; // the light thread's scaled LED values

    mutable std::mutex mirrorLock_;
    HeadsetModeRecord mirror_{};
    std::vector<uint8_t> valueList_;
    std::string profileName_;
    std::atomic<int> activeSlot_{0};

    mutable std::mutex audioLock_;
    HeadsetAudio audio_;
    HeadsetSystemSettings settings_;
    EqBands bands_{};
    EqCurveStore curves_;
    int selectedCurve_ = -1;
    std::string micLevel_, monitorLevel_;
    HeadsetPanelState audioPanel_;
};

} // namespace v38
