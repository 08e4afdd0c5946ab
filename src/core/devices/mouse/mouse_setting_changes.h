// The mouse's setting changes as its DPI and system panels and "v38ctl set mouse" make them. A change
// to what the mode record carries (DPI stages, active stage, polling rate) is taken by the object,
// the profile saved and the record written; a refused change writes nothing. Pointer speed and
// precision, scroll and double-click time belong to the desktop: they are stored in the profile only.
#pragma once

#include "core/devices/mouse/dpi_scale.h"
#include "core/profiles/profile_records.h"

#include <cstdint>
#include <vector>

namespace v38 {

class CZelvixMouseDevice;

struct MouseSettingWrite {
    int change = 1; // the object's answer (kMouseDone, or why it refused)
    int record = 0; // writeModeRecord's result; not written (0) after a refused change
    bool done() const { return change == 1 && record == 1; }
};

// Stage s's DPI (rounded to the mouse's step; the caller keeps it inside the mouse's range).
MouseSettingWrite changeStageDpi(CZelvixMouseDevice& mouse, int stage, int dpi);
// The last enabled stage and the active stage stay on.
MouseSettingWrite changeStageEnabled(CZelvixMouseDevice& mouse, int stage, bool on);
MouseSettingWrite changeActiveStage(CZelvixMouseDevice& mouse, int stage);
MouseSettingWrite changeStageColour(CZelvixMouseDevice& mouse, int stage, uint8_t red, uint8_t green,
                                    uint8_t blue);
MouseSettingWrite changePollingRate(CZelvixMouseDevice& mouse, int index);

// What the panels show of the mouse object, taken where its operations run.
struct MouseSettingsSnapshot {
    std::vector<DpiStage> stages;
    int activeStage = 0;
    MouseSystemSettings settings;
    DpiScale scale;
};
// The enabled stages among the first five.
int enabledStageCount(const std::vector<DpiStage>& stages);

enum class MousePointerField { Speed, Precision, ScrollLines, ScrollPage, DoubleClick };
// The range a pointer field takes.
struct FieldRange {
    int low;
    int high;
};
// The desktop's own ranges (the operation table's): pointer speed 1-20, scroll lines 1-100, double
// click 200-900 ms; precision and scroll-page are flags.
constexpr FieldRange mousePointerFieldRange(MousePointerField field) {
    switch (field) {
    case MousePointerField::Speed:
        return {1, 20};
    case MousePointerField::ScrollLines:
        return {1, 100};
    case MousePointerField::DoubleClick:
        return {200, 900};
    case MousePointerField::Precision:
    case MousePointerField::ScrollPage:
        return {0, 1};
    }
    return {0, 0};
}
int mousePointerField(const MouseSystemSettings& settings, MousePointerField field);
// setMouseSettings and saveProfile. 1, or kLinkRefused (nothing changed) for a value outside the
// field's range.
int changePointerSetting(CZelvixMouseDevice& mouse, MousePointerField field, int value);

} // namespace v38
