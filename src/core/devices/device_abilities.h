// What only some device families can do, as small interfaces: the parts a family is made of. A family
// adds each part it has to its device object (CZelvixUSBDevice::addAbility); callers find one with
// device.ability<Part>() (null when the family has none) and never name a family's class.
#pragma once

#include "core/macros/macro_name_list.h"
#include "core/profiles/default_key_tables.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

class CZelvixUSBDevice;
class DeviceLighting;

// One key function: type, first and second parameter.
using KeyFunctionList = std::vector<std::array<uint8_t, 3>>;

// Keyboard and mouse: the key list, the key chosen for assignment, and its writes to the device.
class KeyTableAbility {
public:
    virtual ~KeyTableAbility() = default;
    virtual void selectKey(int position) = 0;
    virtual int selectedKey() const = 0;
    // The key list as the profile holds it (one record per key position).
    virtual std::vector<KeyAssignmentRecord> keyAssignments() const = 0;
    // The function of key `position` in the key list, not yet written or saved. 1, or a refusal
    // (kKeyRefused: no such key, kKeyOnlyLeftButton: it would take the mouse's last left button).
    virtual int setKeyAssignment(int position, const KeyFunction& function) = 0;
    virtual int setKeyDefault(int position) = 0;
    // The key list back to the one last loaded or written (changes not written are dropped).
    virtual void revertKeyAssignments() = 0;
    virtual int writeKeyTable(int slot, const KeyFunctionList& keys) = 0;
    virtual int writeKeyTableFromProfile(int slot) = 0;
};

// Keyboard and mouse: the macros the keys bind, as the device's macro memory holds them.
class MacroAbility {
public:
    virtual ~MacroAbility() = default;
    virtual void repairMacroBindings() = 0;
    virtual std::vector<int> collectUsedMacros() = 0;
    virtual int writeMacros(const std::vector<int>& macros) = 0;
    // Bytes of macro memory the device reported (0 before its layout was read).
    virtual int macroCapacity() const = 0;
    // The macros' names as the device last read them (loadNameLists).
    virtual MacroNameList& macroNameList() = 0;
};

constexpr int kKeyRefused = -401;
constexpr int kKeyOnlyLeftButton = -402;

// One write of a profile to its device, as applySelectedProfile reports it.
struct ProfileApplyStep {
    const char* name; // "mode-record", "macros", "keys", "key-table", "recoil", "colours"
    int result;
    bool done;
    bool skipped = false; // not tried, because an earlier step it depends on failed
};

// The profile files of a device and the whole profile written to it.
class ProfileAbility {
public:
    virtual ~ProfileAbility() = default;
    virtual void setProfileFilePaths() = 0;
    // The profile list's identifier of the profile the object loads (its file is identifier + ".Json").
    virtual std::string profileName() const = 0;
    virtual void setProfileName(const std::string& identifier) = 0;
    virtual void saveProfile() = 0;
    virtual void loadDefaultProfile() = 0;
    virtual void loadNameLists() = 0;
    virtual int commitAndReloadProfile() = 0;
    // The shown profile was replaced (another chosen, or the device switched its onboard profile): the
    // object takes what changed into its state and publishes the change notices (PanelRefresh, the
    // lighting panel's) for whoever shows it.
    virtual void reloadShownProfile() = 0;
    // Reloads the profile named by profileName and writes all of it to the device, as choosing it in
    // the profile list does (the window's profile panel and "v38ctl apply" run this one sequence).
    // The steps in the order they ran; the first that is neither done nor skipped is the failure.
    virtual std::vector<ProfileApplyStep> applySelectedProfile() = 0;
};

// The first step of an apply that failed, or null when every step was done or skipped.
inline const ProfileApplyStep* firstFailedStep(const std::vector<ProfileApplyStep>& steps) {
    for (const ProfileApplyStep& step : steps)
        if (!step.done && !step.skipped)
            return &step;
    return nullptr;
}

// Lighting driven from the profile, the music and the other devices. The family's lighting engine,
// effects and light thread live in its DeviceLighting; the operations below delegate to it.
class LightingAbility {
public:
    virtual ~LightingAbility() = default;
    virtual DeviceLighting& deviceLighting() = 0;
    virtual int applyLightingFromProfile() = 0;
    virtual void setLightInfo(const std::array<int, 4>& values) = 0;
    virtual void feedAudioLevels(const uint8_t* levels, size_t count) = 0;
    virtual void feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) = 0;
};

// The profile's lighting record (LightInfo) and the onboard mode record that carries it.
class LightSettingAbility {
public:
    virtual ~LightSettingAbility() = default;
    virtual LightSetting lightSetting() = 0;
    // The whole lighting state into the profile, not yet saved.
    virtual void setLightSetting(const LightSetting& setting) = 0;
    // The mode record from the profile into the device's active slot, with the arguments the family's
    // callers always give (each family also has its own typed writeModeRecord).
    virtual int writeModeRecord() = 0;
};

// The music effect's settings (AudioLightInfo), drawn by the host: nothing goes to the device.
class AudioLightAbility {
public:
    virtual ~AudioLightAbility() = default;
    virtual AudioLightSetting audioLightSetting() = 0;
    // Into the profile, not yet saved.
    virtual void setAudioLightSetting(const AudioLightSetting& setting) = 0;
};

// Battery and reachability: the power block for the battery panel, and whether the receiver reaches
// its wireless device.
class PowerAbility {
public:
    virtual ~PowerAbility() = default;
    virtual void refreshPowerState() = 0;
    virtual bool isReceiverLinked() = 0;
};

// The recoil patterns as one image on the device.
class RecoilAbility {
public:
    virtual ~RecoilAbility() = default;
    virtual int writeRecoilPatterns() = 0;
};

// The mouse's DPI stages and report rate, kept in the profile and written with the mode record. Each
// change returns the write's result.
class DpiAbility {
public:
    virtual ~DpiAbility() = default;
    virtual const std::vector<DpiStage>& stages() const = 0;
    virtual int activeStage() const = 0;
    virtual int selectStage(int stage) = 0;
    // Stage s's X (and Y) value from a DPI, rounded to the device's step.
    virtual int setStageDpi(int stage, int dpi) = 0;
    virtual int setStageEnabled(int stage, bool on) = 0;
    virtual int setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual int setPollingRate(int index) = 0;
};

// The headset's equaliser: presets, bands and the stored custom curves.
class EqualiserAbility {
public:
    virtual ~EqualiserAbility() = default;
    virtual int selectEqualiser(int type) = 0;
    virtual int setBand(int band, int value) = 0;
    virtual int selectCustomEqualiser(int index) = 0;
    virtual int saveCustomEqualiser(const std::string& name) = 0;
    virtual int deleteCustomEqualiser(int index) = 0;
};

// The headset's microphone, monitor and voice effect.
class VoiceAbility {
public:
    virtual ~VoiceAbility() = default;
    virtual int setMicEnabled(bool on) = 0;
    virtual int setMicVolume(int volume) = 0;
    virtual int setMonitorEnabled(bool on) = 0;
    virtual int setMonitorVolume(int volume) = 0;
    virtual int setMagicEnabled(bool on) = 0;
    virtual int selectMagicVoice(int type) = 0;
};

// The keyboard's per-key colours: positions lit in one colour, written with one report.
class CustomColourAbility {
public:
    virtual ~CustomColourAbility() = default;
    // Positions out of range are skipped (kLinkFailed when none is left). Returns the write's result.
    virtual int setCustomKeyColours(const std::vector<int>& positions, uint8_t red, uint8_t green,
                                    uint8_t blue) = 0;
};

// The keyboard's system settings as its object holds them; changes run the operation table.
class KeyboardSystemAbility {
public:
    virtual ~KeyboardSystemAbility() = default;
    virtual const KeyboardSystemSettings& systemSettings() const = 0;
};

// The mouse's desktop pointer settings as its object holds them; changes run the operation table.
class MouseSystemAbility {
public:
    virtual ~MouseSystemAbility() = default;
    virtual const MouseSystemSettings& mouseSettings() const = 0;
};

// The part of a device, or null when the device is null or its family has none.
template <class Ability>
Ability* abilityOf(CZelvixUSBDevice* device);

// A device without the power ability counts as reachable and has no power state to refresh.
bool isReceiverLinked(CZelvixUSBDevice& device);
void refreshPowerState(CZelvixUSBDevice& device);

} // namespace v38
