/*
 * Turns one setting change into an update of the mouse object, a profile save and, for settings
 * the record carries, a mode-record write. Each change function passes the object's result to
 * saveAndWrite, which saves and writes only when the change was taken. Pointer settings are
 * checked against their field's range, stored and saved, with no record write.
 */
#include "core/devices/mouse/mouse_setting_changes.h"

#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/protocol/device_link.h"

namespace v38 {

namespace {

// The record follows a change the object took; a refused one leaves the mouse as it is.
MouseSettingWrite saveAndWrite(CZelvixMouseDevice& mouse, int change) {
    MouseSettingWrite write;
    write.change = change;
    // A refused change skips both the save and the write, so callers check change before reading
    // record.
    if (change != kMouseDone)
        return write;
    // The profile is saved before the record write, so it keeps the change even when the write
    // fails or reads back differently.
    mouse.saveProfile();
    write.record = mouse.writeModeRecord();
    return write;
}

} // namespace

MouseSettingWrite changeStageDpi(CZelvixMouseDevice& mouse, int stage, int dpi) {
    return saveAndWrite(mouse, mouse.setStageDpi(stage, dpi));
}

MouseSettingWrite changeStageEnabled(CZelvixMouseDevice& mouse, int stage, bool on) {
    return saveAndWrite(mouse, mouse.setStageEnabled(stage, on));
}

MouseSettingWrite changeActiveStage(CZelvixMouseDevice& mouse, int stage) {
    return saveAndWrite(mouse, mouse.selectStage(stage));
}

MouseSettingWrite changeStageColour(CZelvixMouseDevice& mouse, int stage, uint8_t red, uint8_t green,
                                    uint8_t blue) {
    return saveAndWrite(mouse, mouse.setStageColour(stage, red, green, blue));
}

MouseSettingWrite changePollingRate(CZelvixMouseDevice& mouse, int index) {
    return saveAndWrite(mouse, mouse.setPollingRate(index));
}

int enabledStageCount(const std::vector<DpiStage>& stages) {
    int count = 0;
    // Only the first five entries are counted, matching the record's stage slots.
    for (size_t s = 0; s < stages.size() && s < static_cast<size_t>(kMouseStageCount); ++s)
        count += stages[s].active ? 1 : 0;
    return count;
}

int mousePointerField(const MouseSystemSettings& settings, MousePointerField field) {
    switch (field) {
    case MousePointerField::Speed:
        return settings.mouseSpeed;
    case MousePointerField::Precision:
        return settings.pointerPrecision;
    case MousePointerField::ScrollLines:
        return settings.wheelScrollLines;
    case MousePointerField::ScrollPage:
        return settings.scrollPage;
    case MousePointerField::DoubleClick:
        return settings.doubleClickTime;
    }
    // Reached only for a value outside the enumeration, which reads as 0.
    return 0;
}

int changePointerSetting(CZelvixMouseDevice& mouse, MousePointerField field, int value) {
    const FieldRange range = mousePointerFieldRange(field);
    // The value is checked against the field's range before it is narrowed to 16 bits.
    if (value < range.low || value > range.high)
        return kLinkRefused;
    MouseSystemSettings settings = mouse.mouseSettings();
    const auto v = static_cast<uint16_t>(value);
    switch (field) {
    case MousePointerField::Speed:
        settings.mouseSpeed = v;
        break;
    case MousePointerField::Precision:
        settings.pointerPrecision = v;
        break;
    case MousePointerField::ScrollLines:
        settings.wheelScrollLines = v;
        break;
    case MousePointerField::ScrollPage:
        settings.scrollPage = v;
        break;
    case MousePointerField::DoubleClick:
        settings.doubleClickTime = v;
        break;
    }
    // The whole settings copy is stored and saved; unlike the stage changes, no mode record
    // follows.
    mouse.setMouseSettings(settings);
    mouse.saveProfile();
    return kMouseDone;
}

} // namespace v38
