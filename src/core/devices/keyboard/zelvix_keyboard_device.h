// CZelvixKeyboardDevice: the keyboard's device object. It reads the keyboard's layout when it is
// attached, adopts the onboard mode record into the profile, and turns the profile into device writes:
// the key table with its macros, the 31-byte mode record and the per-key colours. Its sync thread
// answers the keyboard's input reports (resynchronise, reset request, onboard profile change).
#pragma once

#include "core/devices/keyboard/keyboard_layout.h"
#include "core/devices/keyboard/keyboard_mode_record.h"
#include "core/devices/lighting_part.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/profiles/keyboard_profile_data.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

// Result codes beyond the link's: the keyboard answered, but the record read back differs in bytes
// the program owns; the keyboard's layout no longer matches what was read at attach.
constexpr int kVerifyMismatch = -301;
constexpr int kLayoutChanged = -302;
// writeMacros: the macro list or a macro file could not be read.
constexpr int kMacroFilesUnreadable = -1;
// writeMacros: the sequence failed on a closed link or a failed read (link result 0).
constexpr int kMacroNotWritten = -300;

// The mode record written and what the keyboard gave back.
struct ModeRecordCheck {
    int result = 0;
    ModeRecordBytes written{};
    ModeRecordBytes readBack{};
    std::vector<std::string_view> differing;
};

class CZelvixKeyboardDevice : public CZelvixUSBDevice,
                              public KeyTableAbility,
                              public MacroAbility,
                              public ProfileAbility,
                              public LightingAbility,
                              public LightSettingAbility,
                              public AudioLightAbility,
                              public PowerAbility,
                              public CustomColourAbility,
                              public KeyboardSystemAbility {
public:
    explicit CZelvixKeyboardDevice(DeviceSetup setup);
    ~CZelvixKeyboardDevice() override;

    // Attach and re-selection.
    // The first attach: attachLayout, adoption of the onboard record, the light thread.
    void onDeviceAttached() override;
    // Reads the keyboard's layout and loads the profile, without taking the onboard record over (the
    // command line writes the profile as it is). Returns the layout read's result.
    int attachLayout();
    // Reads the active slot index and its record; a failing result leaves both unchanged.
    int readOnboardRecord(ModeRecordBytes& record, int& slot);
    void onDeviceReselected() override;
    // Reads the active slot and its record into the mirror and takes it over into the profile. A
    // failed read leaves the profile untouched. Returns the first failing result, or 1.
    int adoptOnboardRecord();
    const KeyboardLayout& layout() const { return layout_; }
    int attachResult() const { return attachResult_; }

    // ProfileAbility.
    void setProfileFilePaths() override;
    std::string profileName() const override;
    void setProfileName(const std::string& name) override;
    void saveProfile() override;
    void loadDefaultProfile() override;
    void loadNameLists() override;
    int commitAndReloadProfile() override;
    // Publishes the change notices of the lighting panel and the settings panels.
    void reloadShownProfile() override;
    // Writes slot's record (command 1, 6, 2); the first failing result, or 1. Nothing is sent on a
    // closed link. The record is then read back and the owned bytes compared (kVerifyMismatch).
    int writeModeRecord(int slot, int byte0);
    int writeModeRecord() override { return writeModeRecord(0, 0); }
    const ModeRecordCheck& lastModeRecordCheck() const { return lastCheck_; }
    // The profile reloaded with its macro bindings repaired, then steps "macros", "keys" (skipped
    // when the macros did not reach the keyboard: its keys would run macros it does not hold), the
    // profile saved, "mode-record" (slot 0, read back: lastModeRecordCheck) and "colours".
    std::vector<ProfileApplyStep> applySelectedProfile() override;

    // KeyTableAbility.
    void selectKey(int position) override;
    int selectedKey() const override { return selectedKey_; }
    int writeKeyTable(int slot, const KeyFunctionList& keys) override;
    int writeKeyTable(int slot, const std::vector<KeyAssignmentRecord>& keys);
    int writeKeyTableFromProfile(int slot) override;
    // Every key position; positions the profile does not list hold their defaults.
    std::vector<KeyAssignmentRecord> keyAssignments() const override;
    // Key list entry p (missing entries are the position's defaults); positions without a key slot
    // are taken too, they are simply never written.
    int setKeyAssignment(int position, const KeyFunction& function) override;
    int setKeyDefault(int position) override;
    void revertKeyAssignments() override;

    // MacroAbility.
    void repairMacroBindings() override;
    std::vector<int> collectUsedMacros() override;
    // 0 on success; the image size or a step count when it does not fit; a link result (<= 0 ... )
    // or kMacroFilesUnreadable when it did not reach the keyboard. Any non-zero: do not bind keys.
    int writeMacros(const std::vector<int>& macros) override;
    int macroCapacity() const override { return static_cast<int>(layout_.macroCapacity()); }
    MacroNameList& macroNameList() override { return macroNameList_; }

    // LightingAbility.
    DeviceLighting& deviceLighting() override { return lighting_; }
    int applyLightingFromProfile() override;
    void setLightInfo(const std::array<int, 4>& values) override;

    // LightSettingAbility.
    LightSetting lightSetting() override { return profile_.readLightInfo(); }
    void setLightSetting(const LightSetting& setting) override;

    // AudioLightAbility.
    AudioLightSetting audioLightSetting() override { return profile_.readAudioLightInfo(); }
    void setAudioLightSetting(const AudioLightSetting& setting) override {
        profile_.writeAudioLightInfo(setting);
    }

    void feedAudioLevels(const uint8_t* levels, size_t count) override;
    void feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) override;

    // PowerAbility.
    void refreshPowerState() override;
    bool isReceiverLinked() override;

    // Keyboard-only operations.
    // The LED of position i takes the LightInfo colour; the colours go to the profile's custom group
    // and to the keyboard. Returns the write's result.
    int setCustomKeyColour(int position);
    int setCustomKeyColour(int position, uint8_t red, uint8_t green, uint8_t blue);
    // The same for several positions with one write (positions out of range are skipped; kLinkFailed
    // when none is left).
    int setCustomKeyColours(const std::vector<int>& positions, uint8_t red, uint8_t green,
                            uint8_t blue) override;
    // Writes the custom group's colours to the keyboard (command 11).
    int loadCustomGroup();
    void setSystemSettings(uint32_t word0, uint32_t word1, uint32_t word2);
    void setSystemSettings(const KeyboardSystemSettings& settings);
    void setCustomGroup(int group);

    CKeyboardProfiledata& profile() { return profile_; }
    const std::vector<KeyAssignmentRecord>& keyList() const { return keys_; }
    const KeyboardSystemSettings& systemSettings() const override { return system_; }
    const ModeRecordBytes& mirror() const { return mirror_; }
    int activeSlot() const { return activeSlot_; }
    const std::vector<uint8_t>& valueList() const { return valueList_; }
    bool resetRequested() const { return resetRequested_; }

protected:
    void onSyncRequest(DeviceKindCode kind, uint32_t usage) override;

private:
    // The light thread's frame, through the LED slot table, while a host-driven effect runs.
    void sendSlotFrame(const LedFrame& frame, int count);
    int macroCount() const;
    int writeSlotColours(const std::vector<std::array<uint8_t, 3>>& colours);
    std::vector<std::array<uint8_t, 3>> customColoursOfGroup(int group);
    // Command 3 again; kLayoutChanged when the keyboard's N differs from the attach-time one.
    int checkLayout();
    void onOnboardProfileChange(uint32_t usage);
    void postPanelRefresh();

    CKeyboardProfiledata profile_;
    DeviceLighting lighting_;
    // The light thread, frame sender and lighting panel state over lighting_.
    LightingPart lightingPart_{*this, lighting_};
    KeyboardLayout layout_;
    int attachResult_ = 0;
    std::string profileName_;
    std::vector<KeyAssignmentRecord> keys_;
    // The key list as last loaded or written to the keyboard (what a revert goes back to).
    std::vector<KeyAssignmentRecord> savedKeys_;
    KeyboardSystemSettings system_;
    std::vector<uint8_t> valueList_;
    std::vector<std::string> macroNames_;
    MacroNameList macroNameList_;
    // The mirror is written by the user-interface thread and, for an onboard change, the sync thread.
    mutable std::mutex mirrorLock_;
    ModeRecordBytes mirror_{};
    std::atomic<int> activeSlot_{0};
    // Whether the mirror holds a record read from the keyboard (adoption or a write's first read).
    bool mirrorRead_ = false;
    std::atomic<bool> resetRequested_{false};
    ModeRecordCheck lastCheck_;
    int selectedKey_ = -1;
    std::vector<uint8_t> slotFrame_; // the light thread's wire buffer
    // Whether the running effect is one the host streams (read by the light thread, which may not ask
    // the engine: it holds the engine's lock while it hands out a frame).
    std::atomic<bool> streamedEffect_{false};
};

} // namespace v38
