// The device kinds: the kind codes the supported interfaces carry, the kind indices of the device list,
// and one table row per kind with everything a kind's device object, entry and page are built with
// (identity, files, counts, the feature tabs it shows and the panels of its function pages).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace v38 {

// Kind codes of the supported interfaces; the receiver route has codes of its own.
enum DeviceKindCode : uint16_t {
    kKindNone = 0,
    kKindKeyboardCable = 1,
    kKindMouseCable = 2,
    kKindMousePad = 3,
    kKindMouseReceiver = 6,
    kKindHeadset = 7,
    kKindKeyboardReceiver = 9,
};

// Receiver kinds (6, 9) and the cable kind of the same device (2, 1); other kinds map to themselves.
bool isReceiverKind(DeviceKindCode kind);
DeviceKindCode cableKindOf(DeviceKindCode kind);
// The keyboard and the mouse: the kinds with two routes, key tables and macros.
bool isKeyboardOrMouse(DeviceKindCode kind);
// A number read from a table, a file or a command line; kKindNone when it names no kind.
DeviceKindCode kindCodeFromNumber(int number);

// Kind index: the row of DeviceKindTable.
enum DeviceKindIndex : int {
    kKindIndexNone = -1,
    kKindIndexMouse = 0,
    kKindIndexKeyboard = 1,
    kKindIndexMousePad = 2,
    kKindIndexHeadset = 3,
};
constexpr size_t kDeviceKindCount = 4;

// Kind index of a kind code of either route; kKindIndexNone for an unknown code.
DeviceKindIndex kindIndexOfKindCode(DeviceKindCode kind);
// A number from a message or a command line; kKindIndexNone when it is no row.
DeviceKindIndex kindIndexFromNumber(long long number);

// Function page types, as the feature tabs of a device page number them.
enum FunctionPageType : int {
    kPageLighting = 1,
    kPageKeys = 2,
    kPageMacros = 3,
    kPageSystem = 4,
    kPageCursor = 5,
    kPageVoice = 6,
    kPageMagic = 7,
    kPageVirtual = 8,
};
constexpr int kFunctionPageTypeCount = 8;

// Tabs a page type selects in "device_function_switch" and "device_key_function_switch"; -1 leaves
// that tab layout unchanged.
struct FunctionTabs {
    int functionTab;
    int keyFunctionTab;
    bool operator==(const FunctionTabs&) const = default;
};

// The panels in the places of a device page; null leaves a place empty. Function tab 0 holds the
// profile panel beside the key function tabs.
struct FunctionPanels {
    std::array<const char*, 3> keyFunctionTabs;
    std::array<const char*, 4> functionTabs; // tab 0 is the key function page itself
};

struct DeviceKindInfo {
    const char* name;           // names the default profile and the data subfolder
    const char* entryLayout;    // layout of the device list entry
    const char* entryTabGroup;  // option group of the entry's select button
    const char* powerContainer; // tab layout holding the power panels
    uint16_t vendorId;
    uint16_t productId;
    DeviceKindCode iconKind; // doubles as the kind code of the cable route
    int iconVariant;
    int modelIndex;
    // Panel: counts, layout and files.
    int lightCount;
    int keyCount;
    bool hasReceiverVariant;
    int logoLight; // mouse only; -1 is the reserved "none chosen"
    const char* panelLayout;
    const char* lightConfigName;
    const char* pageClassName; // object name of the device page
    // Whether the base sender streams the picture's frame (3 bytes per light position) with command 18.
    // The keyboard's lights reach its LEDs through its LED slot table, in its own sender; the
    // headset's LEDs take output reports of their own.
    bool streamsPictureFrames;
    // Feature tabs shown: bit (type - 1) for each page type.
    uint8_t featureTabs;
    // What each page type selects (index type - 1); types outside 1..8 select {0, 0}.
    std::array<FunctionTabs, kFunctionPageTypeCount> pageTabs;
    FunctionPanels panels;

    bool showsFeature(int type) const {
        return type >= 1 && type <= kFunctionPageTypeCount && (featureTabs >> (type - 1) & 1) != 0;
    }
};

const std::array<DeviceKindInfo, kDeviceKindCount>& DeviceKindTable();
// The row of a kind index; the mouse's for kKindIndexNone (callers check first).
const DeviceKindInfo& deviceKind(DeviceKindIndex index);
// Row found by (vendor id, product id, icon kind, variant); kKindIndexNone when none.
DeviceKindIndex findDeviceKind(uint16_t vendorId, uint16_t productId, DeviceKindCode iconKind,
                               int iconVariant);

// Tabs of a page type for a device of a kind code (either route).
FunctionTabs functionPageTabs(int type, DeviceKindCode kind);

} // namespace v38
