// CZelvixMousePadDevice: the device object of a lit mouse pad. The pad has no keys, macros or audio,
// only lighting: the profile's LightInfo drives the pad's effects on the light thread, the frames are
// streamed while software lighting control is on, and the onboard record of a profile slot carries the
// lighting the pad plays on its own.
#pragma once

#include "core/devices/device_abilities.h"
#include "core/devices/lighting_part.h"
#include "core/devices/mousepad/pad_mode_record.h"
#include "core/devices/profile_save.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/profiles/basic_profile_data.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

constexpr int kPadLedCount = 15;

class CZelvixMousePadDevice : public CZelvixUSBDevice,
                              public ProfileAbility,
                              public LightingAbility,
                              public LightSettingAbility,
                              public PowerAbility {
public:
    explicit CZelvixMousePadDevice(DeviceSetup setup);
    ~CZelvixMousePadDevice() override;

    // Device object operations.
    void onDeviceAttached() override;
    void onDeviceReselected() override;

    // ProfileAbility.
    void setProfileFilePaths() override;
    std::string profileName() const override { return profileName_; }
    void setProfileName(const std::string& name) override { profileName_ = name; }
    void saveProfile() override { saveDeviceProfile(profile_, dataFolder(), profileName_, kindName()); }
    void loadDefaultProfile() override;
    void loadNameLists() override;
    int commitAndReloadProfile() override;
    // Reloads the name lists and publishes the change notices.
    void reloadShownProfile() override;
    // Writes the record of slot from LightInfo and the mirror: commands 1, 6 (21 bytes at slot x 64)
    // and 2. Nothing is sent on a closed link. 1 when written, else the first failing code (the
    // sequence is still closed after a failed write).
    int writeModeRecord(int slot);
    int writeModeRecord() override { return writeModeRecord(0); }
    // The profile reloaded, then its record written to slot 0: one step "mode-record".
    std::vector<ProfileApplyStep> applySelectedProfile() override;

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

    // PowerAbility: the pad is wired; the power block comes from the pad while the link is open.
    bool isReceiverLinked() override;
    void refreshPowerState() override;

    // Commands 1, 3 (the information block) and 2. 1, or the first failing code.
    int readInfoBlock();
    const std::array<uint8_t, kDeviceInfoSize>& infoBlock() const { return info_; }
    // Reads the active slot and its record; on success the record becomes the mirror and its lighting
    // the profile's. 1, or the failing code with the mirror and the profile untouched.
    int adoptOnboardRecord();
    PadRecordBytes mirror() const;
    int activeSlot() const { return activeSlot_.load(); }

    // The value list: the pad's code of each effect number.
    const std::vector<uint8_t>& lightValueList() const { return valueList_; }
    CBasicProfiledata& profile() { return profile_; }

private:
    CBasicProfiledata profile_;
    DeviceLighting lighting_;
    // The light thread, frame sender and lighting panel state over lighting_.
    LightingPart lightingPart_{*this, lighting_};
    std::array<uint8_t, kDeviceInfoSize> info_{};
    // The record as last read or written; its bytes 9-20 go back unchanged.
    mutable std::mutex mirrorLock_;
    PadRecordBytes mirror_{};
    std::vector<uint8_t> valueList_;
    std::string profileName_;
    std::atomic<int> activeSlot_{0};
};

} // namespace v38
