/*
 * Maps the kind codes of both routes to kind indices and looks up each kind's table row. Receiver
 * codes are first folded to their cable code by cableKindOf, so every classification and index
 * lookup treats the two routes of one device alike. The constant table kKinds holds one row per
 * index, in DeviceKindIndex order, built with features and pageTabs. deviceKind, findDeviceKind
 * and functionPageTabs read that table, and functionPageTabs falls back to a default tab set for
 * codes that have no row.
 */
#include "core/devices/device_kinds.h"

namespace v38 {

// True only for the two receiver codes, 6 and 9.
bool isReceiverKind(DeviceKindCode kind) {
    return kind == kKindMouseReceiver || kind == kKindKeyboardReceiver;
}

// Example: 6 gives 2 and 9 gives 1; 3 and 7, and any unlisted value, come back unchanged.
DeviceKindCode cableKindOf(DeviceKindCode kind) {
    if (kind == kKindMouseReceiver)
        return kKindMouseCable;
    if (kind == kKindKeyboardReceiver)
        return kKindKeyboardCable;
    return kind;
}

// True for the mouse and the keyboard on either route; the pad and the headset do not count.
bool isKeyboardOrMouse(DeviceKindCode kind) {
    DeviceKindCode cable = cableKindOf(kind);
    return cable == kKindKeyboardCable || cable == kKindMouseCable;
}

// Only the six listed codes pass; 0, 4, 5 or 8, for example, all give kKindNone.
DeviceKindCode kindCodeFromNumber(int number) {
    switch (number) {
    case kKindKeyboardCable:
    case kKindMouseCable:
    case kKindMousePad:
    case kKindMouseReceiver:
    case kKindHeadset:
    case kKindKeyboardReceiver:
        return static_cast<DeviceKindCode>(number);
    default:
        return kKindNone;
    }
}

// Receiver codes are folded first, so 6 and 2 both give the mouse index 0, and 9 and 1 both give
// the keyboard index 1.
DeviceKindIndex kindIndexOfKindCode(DeviceKindCode kind) {
    switch (cableKindOf(kind)) {
    case kKindMouseCable:
        return kKindIndexMouse;
    case kKindKeyboardCable:
        return kKindIndexKeyboard;
    case kKindMousePad:
        return kKindIndexMousePad;
    case kKindHeadset:
        return kKindIndexHeadset;
    default:
        return kKindIndexNone;
    }
}

// The range is checked before the cast: 3 gives the headset index, while 4 or -1 give
// kKindIndexNone.
DeviceKindIndex kindIndexFromNumber(long long number) {
    return number >= 0 && number < static_cast<long long>(kDeviceKindCount)
               ? static_cast<DeviceKindIndex>(number)
               : kKindIndexNone;
}

namespace {

constexpr const char* kEntryLayout = "XML\\CustomControlXML\\DeviceOption.xml";
constexpr const char* kTabGroup = "tab_header_device";
constexpr const char* kPowerContainer = "device_power_switch";
constexpr const char* kLightConfig = "pexal_light";

// Sets bit type - 1 for each page type listed. For example, lighting, keys, macros, system and
// cursor (types 1 to 5) set bits 0 to 4, giving 31, and lighting alone gives 1.
constexpr uint8_t features(std::initializer_list<int> types) {
    uint8_t bits = 0;
    for (int type : types)
        bits = static_cast<uint8_t>(bits | 1 << (type - 1));
    return bits;
}

// Page type 1 .. 8. Only the system page differs between kinds: the keyboard and the mouse have a
// page of their own for it, the others show it beside the lighting.
constexpr std::array<FunctionTabs, kFunctionPageTypeCount> pageTabs(FunctionTabs system) {
    // The fourth entry, page type 4 (system), is the only one taken from the argument; the other
    // seven are the same for every kind.
    return {{{0, 0}, {0, 1}, {1, -1}, system, {2, -1}, {0, 1}, {0, 2}, {1, -1}}};
}
constexpr FunctionTabs kSystemPage{3, -1};
constexpr FunctionTabs kSystemBesideLighting{0, 2};

// Rows must stay in DeviceKindIndex order (mouse, keyboard, pad, headset), because index values
// are used directly as positions here.
constexpr std::array<DeviceKindInfo, kDeviceKindCount> kKinds = {{
    {.name = "mouse",
     .entryLayout = kEntryLayout,
     .entryTabGroup = kTabGroup,
     .powerContainer = kPowerContainer,
     .vendorId = 0x320F,
     .productId = 0x1000,
     .iconKind = kKindMouseCable,
     .iconVariant = 0,
     .modelIndex = 1,
     .lightCount = 15,
     .keyCount = 11,
     .hasReceiverVariant = true,
     .logoLight = -1,
     .panelLayout = "XML\\DeviceXml\\mousedevice.xml",
     .lightConfigName = kLightConfig,
     .pageClassName = "ZelvixMouseDevice",
     .streamsPictureFrames = true,
     .featureTabs = features({kPageLighting, kPageKeys, kPageMacros, kPageSystem, kPageCursor}),
     .pageTabs = pageTabs(kSystemPage),
     .panels = {{"LightControlItem", "KeySetControlItem", "ShootControlItem"},
                {nullptr, "MacroControlItem", "mouse_device_seting_layout", "system_setting_layout"}}},
    {.name = "keyboard",
     .entryLayout = kEntryLayout,
     .entryTabGroup = kTabGroup,
     .powerContainer = kPowerContainer,
     .vendorId = 0x320F,
     .productId = 0x5055,
     .iconKind = kKindKeyboardCable,
     .iconVariant = 0,
     .modelIndex = 0,
     .lightCount = 170,
     .keyCount = 170,
     .hasReceiverVariant = true,
     .logoLight = -1,
     .panelLayout = "XML\\DeviceXml\\keyboarddevice.xml",
     .lightConfigName = kLightConfig,
     .pageClassName = "ZelvixKeyboardDevice",
     .streamsPictureFrames = false,
     .featureTabs = features({kPageLighting, kPageKeys, kPageMacros, kPageSystem}),
     .pageTabs = pageTabs(kSystemPage),
     .panels = {{"LightControlItem", "KeySetControlItem", nullptr},
                {nullptr, "MacroControlItem", nullptr, "system_setting_layout"}}},
    {.name = "MousePad",
     .entryLayout = kEntryLayout,
     .entryTabGroup = kTabGroup,
     .powerContainer = kPowerContainer,
     .vendorId = 0x320F,
     .productId = 0x1004,
     .iconKind = kKindMousePad,
     .iconVariant = 0,
     .modelIndex = 2,
     .lightCount = 15,
     .keyCount = 0,
     .hasReceiverVariant = false,
     .logoLight = -1,
     .panelLayout = "XML\\DeviceXml\\mousepaddevice.xml",
     .lightConfigName = kLightConfig,
     .pageClassName = "ZelvixMousePadDevice",
     .streamsPictureFrames = true,
     .featureTabs = features({kPageLighting}),
     .pageTabs = pageTabs(kSystemBesideLighting),
     .panels = {{"LightControlItem", nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}}},
    {.name = "HD",
     .entryLayout = kEntryLayout,
     .entryTabGroup = kTabGroup,
     .powerContainer = kPowerContainer,
     .vendorId = 0x0C76,
     .productId = 0x1630,
     .iconKind = kKindHeadset,
     .iconVariant = 0,
     .modelIndex = 3,
     .lightCount = 13,
     .keyCount = 0,
     .hasReceiverVariant = false,
     .logoLight = -1,
     .panelLayout = "XML\\DeviceXml\\hs6533device.xml",
     .lightConfigName = kLightConfig,
     .pageClassName = "ZelvixHS6533Device",
     .streamsPictureFrames = false,
     .featureTabs = features({kPageLighting, kPageVoice, kPageMagic, kPageVirtual}),
     .pageTabs = pageTabs(kSystemBesideLighting),
     .panels = {{"LightControlItem", "Voice6533ControlItem", "MagicControlItem"},
                {nullptr, "VirtualSetItem", nullptr, nullptr}}},
}};

} // namespace

const std::array<DeviceKindInfo, kDeviceKindCount>& DeviceKindTable() {
    return kKinds;
}

// An index outside 0 to 3, kKindIndexNone included, yields row 0, so the result is always a
// reference into the table.
const DeviceKindInfo& deviceKind(DeviceKindIndex index) {
    return kKinds[index >= 0 && static_cast<size_t>(index) < kKinds.size() ? static_cast<size_t>(index) : 0];
}

// A linear search that returns the first row whose four identity fields all match.
DeviceKindIndex findDeviceKind(uint16_t vendorId, uint16_t productId, DeviceKindCode iconKind,
                               int iconVariant) {
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const DeviceKindInfo& kind = kKinds[i];
        if (kind.vendorId == vendorId && kind.productId == productId && kind.iconKind == iconKind &&
            kind.iconVariant == iconVariant)
            return static_cast<DeviceKindIndex>(i);
    }
    return kKindIndexNone;
}

// Worked example: type 4 with code 9 folds to the keyboard, whose row gives {3, -1}. Type 4 with
// an unlisted code such as 5 gives {0, 2}. Type 0 or 9 gives {0, 0} for any code.
FunctionTabs functionPageTabs(int type, DeviceKindCode kind) {
    DeviceKindIndex index = kindIndexOfKindCode(kind);
    if (type < 1 || type > kFunctionPageTypeCount)
        return {0, 0};
    // An unknown kind shows the system page beside the lighting, as every kind without a page of its own.
    if (index == kKindIndexNone)
        return pageTabs(kSystemBesideLighting)[static_cast<size_t>(type - 1)];
    return deviceKind(index).pageTabs[static_cast<size_t>(type - 1)];
}

} // namespace v38
