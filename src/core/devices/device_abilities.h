// What only some device families can do, as small interfaces a family implements when it has the
// ability. Callers ask for an ability at run time (abilityOf) instead of calling empty operations.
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

// Keyboard and mouse: the key table, the macros it binds and the key chosen for assignment.
class KeyTableAbility {
public:
    virtual ~KeyTableAbility() = default;
    virtual void selectKey(int position) = 0;
    virtual int selectedKey() const = 0;
    virtual void repairMacroBindings() = 0;
    virtual std::vector<int> collectUsedMacros() = 0;
    virtual int writeKeyTable(int slot, const KeyFunctionList& keys) = 0;
    virtual int writeKeyTableFromProfile(int slot) = 0;
    virtual int writeMacros(const std::vector<int>& macros) = 0;
    // The key list as the profile holds it (one record per key position).
    virtual std::vector<KeyAssignmentRecord> keyAssignments() const = 0;
    // The function of key `position` in the key list, not yet written or saved. 1, or a refusal
    // (kKeyRefused: no such key, kKeyOnlyLeftButton: it would take the mouse's last left button).
    virtual int setKeyAssignment(int position, const KeyFunction& function) = 0;
    virtual int setKeyDefault(int position) = 0;
    // The key list back to the one last loaded or written (changes not written are dropped).
    virtual void revertKeyAssignments() = 0;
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

// The profile files of a device and the onboard mode record they are written to.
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
    virtual void refreshPanel() = 0;
    virtual int writeModeRecord(int slot, int byte0, int a, int b, int c) = 0;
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

// Battery and reachability: the power block for the battery panel, and whether the receiver reaches
// its wireless device.
class PowerAbility {
public:
    virtual ~PowerAbility() = default;
    virtual void refreshPowerState() = 0;
    virtual bool isReceiverLinked() = 0;
};

template <class Ability>
Ability* abilityOf(CZelvixUSBDevice* device) {
    return dynamic_cast<Ability*>(device);
}

// A device without the power ability counts as reachable and has no power state to refresh.
bool isReceiverLinked(CZelvixUSBDevice& device);
void refreshPowerState(CZelvixUSBDevice& device);

} // namespace v38
