// CZelvixMouseDevice: the device object of one mouse, on the cable or through its receiver. It reads
// the mouse's layout on first attach (information block, default key table, button map, DPI scale),
// adopts the onboard record on re-selection, and writes the profile to the mouse: key table, macro
// image, mode record with lighting, DPI stages and polling rate (read back and compared after each
// write), and the recoil image. Its sync threads pass clicks to the light thread and onboard profile
// changes to the object; panels only call these operations and observe the state.
#pragma once

#include "core/devices/lighting_part.h"
#include "core/devices/mouse/dpi_scale.h"
#include "core/devices/mouse/mouse_layout.h"
#include "core/devices/mouse/mouse_mode_record.h"
#include "core/devices/mouse/mouse_results.h"
#include "core/devices/profile_save.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/profiles/mouse_profile_data.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

// What a usage value from the sync thread means to the mouse.
constexpr uint32_t kUsageResync = 1025;
constexpr uint32_t kUsageMouseClick = 1027;

// The mode record's arguments beyond the slot: byte 0, byte 59 and the screen size it carries.
struct MouseRecordWrite {
    int slot = 0;
    int byte0 = 0;
    int byte59 = 1;
    int screenWidth = 1920;
    int screenHeight = 1080;
};

class CZelvixMouseDevice : public CZelvixUSBDevice,
                           public KeyTableAbility,
                           public MacroAbility,
                           public ProfileAbility,
                           public LightingAbility,
                           public LightSettingAbility,
                           public RecoilAbility,
                           public DpiAbility,
                           public PowerAbility,
                           public MouseSystemAbility {
public:
    explicit CZelvixMouseDevice(DeviceSetup setup);
    ~CZelvixMouseDevice() override;

    // Device object operations.
    void onDeviceAttached() override;
    void onDeviceReselected() override;

    // KeyTableAbility.
    void selectKey(int position) override;
    int selectedKey() const override { return selectedKey_; }
    // 1 when written, 0 when the link is closed or the receiver does not reach the mouse, else the
    // first failing command's code.
    int writeKeyTable(int slot, const KeyFunctionList& keys) override;
    int writeKeyTableFromProfile(int slot) override;
    std::vector<KeyAssignmentRecord> keyAssignments() const override { return keyList_; }
    // Refuses (kKeyOnlyLeftButton) to take the left button from the only button that holds it: a
    // mouse without one cannot click its way back.
    int setKeyAssignment(int position, const KeyFunction& function) override;
    int setKeyDefault(int position) override;
    void revertKeyAssignments() override;

    // MacroAbility.
    void repairMacroBindings() override;
    std::vector<int> collectUsedMacros() override;
    // 0 when written or when there is nothing to write; the image size when it exceeds the mouse's
    // macro memory; a negative code when the mouse cannot be reached or a command failed.
    int writeMacros(const std::vector<int>& macros) override;
    int macroCapacity() const override { return static_cast<int>(layout_.macroCapacity()); }
    MacroNameList& macroNameList() override { return macroNameList_; }

    // ProfileAbility.
    void setProfileFilePaths() override;
    std::string profileName() const override { return profileName_; }
    // The profile list's current profile identifier (its file is the data folder's name + ".Json");
    // commitAndReloadProfile loads it.
    void setProfileName(const std::string& name) override { profileName_ = name; }
    void saveProfile() override { saveDeviceProfile(profile_, dataFolder(), profileName_, kindName()); }
    void loadDefaultProfile() override;
    void loadNameLists() override;
    int commitAndReloadProfile() override;
    // Takes a pending onboard change, reloads the name lists and publishes the change notices.
    void reloadShownProfile() override;
    // Builds the record from the profile and writes its first 66 bytes at slot x 128 (commands 1, 6, 2
    // with the receiver guard before each), then reads it back and compares the owned bytes. Returns
    // 1, 0 when not reachable, kMouseRecordDiffers, or the first failing command's code.
    int writeModeRecord(const MouseRecordWrite& write);
    // The same with the callers' arguments: slot 0, byte 0 = 0, byte 59 = 1, the screen size set.
    int writeModeRecord() override { return writeModeRecord({0, 0, 1, screenWidth_, screenHeight_}); }
    void setScreenSize(int width, int height);
    // The groups that differed in the last read-back (empty when it matched), and the bytes written
    // and read.
    const std::vector<std::string>& lastVerifyDifferences() const { return lastDifferences_; }
    const MouseRecordBytes& lastWrittenRecord() const { return lastWritten_; }
    const MouseRecordBytes& lastReadBack() const { return lastReadBack_; }

    // LightingAbility.
    DeviceLighting& deviceLighting() override { return lighting_; }
    int applyLightingFromProfile() override;
    void setLightInfo(const std::array<int, 4>& values) override;
    void feedAudioLevels(const uint8_t* levels, size_t count) override;
    void feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) override;

    // LightSettingAbility.
    LightSetting lightSetting() override { return profile_.readLightInfo(); }
    // The whole lighting state into the profile (the lighting panel's change), not yet saved.
    void setLightSetting(const LightSetting& setting) override;

    // PowerAbility.
    bool isReceiverLinked() override;
    void refreshPowerState() override;

    // Layout (first attach): commands 1, 3, 7, 2. 1 when read, else the failing code (maps empty).
    int readLayout();
    const MouseLayout& layout() const { return layout_; }
    const DpiScale& dpiScale() const { return layout_.dpi; }
    // Re-selection: reads the active slot and its record into the mirror and the profile. 1 when
    // adopted; 0 (the profile untouched) when the mouse cannot be reached or a read failed.
    int adoptOnboardRecord();
    const MouseRecordBytes& mirror() const { return mirror_; }
    // Reads the active slot and its 71-byte record, changing nothing. 1, or 0 when the mouse cannot be
    // reached or a read failed.
    int readOnboardRecord(int& slot, MouseRecordBytes& record);

    // Writes the selected profile as selecting it in the window does: the profile reloaded and its
    // macro bindings repaired, then the mode record, the macros, the key table (not after a failed
    // macro image: its keys would run macros the mouse does not hold) and the recoil patterns.
    // Steps "mode-record", "macros", "key-table", "recoil".
    using ApplyStep = ProfileApplyStep;
    std::vector<ApplyStep> applySelectedProfile() override;
    // Key assignment applied: the macros the keys use, then (when they were written) the key table.
    std::vector<ApplyStep> applyKeyAssignment();
    int activeSlot() const { return activeSlot_.load(); }

    // DpiAbility: the DPI stages and settings of the profile.
    const std::vector<DpiStage>& stages() const override { return stages_; }
    int activeStage() const override { return profile_.activeDpiStage(); }
    int selectStage(int stage) override;
    void setStages(const std::vector<DpiStage>& stages);
    // Stage s's X (and Y) value from a DPI, rounded to the device's step as the slider does.
    int setStageDpi(int stage, int dpi) override;
    int setStageEnabled(int stage, bool on) override;
    int setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue) override;
    const MouseSystemSettings& mouseSettings() const override { return settings_; }
    void setMouseSettings(const MouseSystemSettings& settings);
    int setPollingRate(int index) override;

    // RecoilAbility: the four recoil patterns as one image with command 23 (receiver guard before each
    // command). 1, 0 when not reachable, kMouseImageTooLarge, or the failing code.
    int writeRecoilPatterns() override;

    // The value list: the firmware's code of each effect number.
    const std::vector<int>& lightValueList() const { return valueList_; }
    CMouseProfiledata& profile() { return profile_; }
    std::vector<KeyAssignmentRecord> keyList() const { return keyList_; }
    // Onboard changes reported by the sync thread and not yet taken into the profile.
    bool panelRefreshPending() const { return panelRefreshPending_.load(); }

protected:
    void onSyncRequest(DeviceKindCode kind, uint32_t usage) override;

private:
    // True when the mouse may be talked to now: wired, or the receiver reaches it.
    bool reachable();
    // Runs a command only while the mouse is reachable; kMouseNotReachable otherwise.
    template <class Fn>
    int guarded(Fn command) {
        return reachable() ? command() : kMouseNotReachable;
    }
    int refreshInfoBlock();
    int macroCount() const;
    void takePendingOnboardChange();

    CMouseProfiledata profile_;
    DeviceLighting lighting_;
    // The light thread, frame sender and lighting panel state over lighting_.
    LightingPart lightingPart_{*this, lighting_};
    MouseLayout layout_;
    MouseRecordBytes mirror_{};
    MouseRecordBytes lastWritten_{};
    MouseRecordBytes lastReadBack_{};
    std::vector<std::string> lastDifferences_;
    std::vector<KeyAssignmentRecord> keyList_;
    // The key list as last loaded or written to the mouse (what a revert goes back to).
    std::vector<KeyAssignmentRecord> savedKeys_;
    std::vector<DpiStage> stages_;
    MouseSystemSettings settings_;
    std::vector<int> valueList_;
    std::vector<std::string> macroNames_;
    MacroNameList macroNameList_;
    std::string profileName_;
    int selectedKey_ = -1;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    std::atomic<int> activeSlot_{0};
    // From an onboard change report: the stage the mouse switched to (-1 none).
    std::atomic<int> pendingStage_{-1};
    std::atomic<bool> panelRefreshPending_{false};
};

} // namespace v38
