/*
 * Shows the desktop pointer settings kept with the mouse: pointer speed, scroll lines and
 * double-click time on sliders, and pointer precision and page scrolling on check boxes. Every
 * change goes through changeSetting as a named mouse operation on the job queue. The answer
 * redraws all controls from mouseSettings, which is read right after the write. kSliders ties each
 * slider field to its slider and value label names, and the constructor takes each slider's range
 * from the operation table.
 */
#include "gui/settings/mouse_system_panel.h"

#include "core/operations/operation_table.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_panels.h"
#include "gui/settings/panel_job.h"
#include "gui/settings/profile_watch.h"
#include "gui/settings/setting_status.h"
#include "gui/ui/language_texts.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QPointer>

namespace v38 {

namespace {

// The pointer settings' names in the operation table.
const char* operationName(MousePointerField field) {
    // Maps each field to its mouse operation name; the constructor looks up slider ranges by this
    // name and changeSetting runs it. A value outside the enum gives an empty name.
    switch (field) {
    case MousePointerField::Speed:
        return "pointer-speed";
    case MousePointerField::Precision:
        return "pointer-precision";
    case MousePointerField::ScrollLines:
        return "scroll-lines";
    case MousePointerField::ScrollPage:
        return "scroll-page";
    case MousePointerField::DoubleClick:
        return "double-click";
    }
    return "";
}

// The sliders, their value labels and units.
struct SliderControl {
    MousePointerField field;
    const char* slider;
    const char* value;
    const char* unitTextId; // null: a plain number
};
// Precision and ScrollPage have no entry because they are check boxes, so the slider loops in
// showSliderValue and showSettings pass them by.
constexpr SliderControl kSliders[] = {
    {MousePointerField::Speed, "pointer_speed_slider", "pointer_speed_value", nullptr},
    {MousePointerField::ScrollLines, "scroll_speed_slider", "scroll_speed_value", "scroll_lines_unit"},
    {MousePointerField::DoubleClick, "double_click_slider", "double_click_value", "double_click_unit"},
};

bool checked(const Notification& n) {
    auto* button = qobject_cast<QAbstractButton*>(n.sender.data());
    return button && button->isChecked();
}

// A sender that is not a slider reads as 0.
int sliderValue(const Notification& n) {
    auto* slider = qobject_cast<QAbstractSlider*>(n.sender.data());
    return slider ? slider->value() : 0;
}

// Field is fixed in each instantiation, so a route entry can point to it without captured state.
template <MousePointerField Field>
void take(MouseSystemPanel& p, const Notification& n, int) {
    // A settled slider value is written to the device.
    p.changeSetting(Field, sliderValue(n));
}
template <MousePointerField Field>
void follow(MouseSystemPanel& p, const Notification& n, int) {
    // While the slider is dragged only the label follows; nothing is written.
    p.showSliderValue(Field, sliderValue(n));
}

// Plain matching names one exact control per entry, and the index argument goes unused.
constexpr Route<MouseSystemPanel> kRoutes[] = {
    {"valuechanged", "pointer_speed_slider", RouteMatch::Plain, take<MousePointerField::Speed>},
    {"valuechanged", "scroll_speed_slider", RouteMatch::Plain, take<MousePointerField::ScrollLines>},
    {"valuechanged", "double_click_slider", RouteMatch::Plain, take<MousePointerField::DoubleClick>},
    {"movevaluechanged", "pointer_speed_slider", RouteMatch::Plain, follow<MousePointerField::Speed>},
    {"movevaluechanged", "scroll_speed_slider", RouteMatch::Plain, follow<MousePointerField::ScrollLines>},
    {"movevaluechanged", "double_click_slider", RouteMatch::Plain, follow<MousePointerField::DoubleClick>},
    {"selectchanged", "pointer_precision_check", RouteMatch::Plain,
     [](MouseSystemPanel& p, const Notification& n, int) {
         // Check boxes send 1 for checked and 0 for unchecked.
         p.changeSetting(MousePointerField::Precision, checked(n) ? 1 : 0);
     }},
    {"selectchanged", "scrolls_page_check", RouteMatch::Plain,
     [](MouseSystemPanel& p, const Notification& n, int) {
         p.changeSetting(MousePointerField::ScrollPage, checked(n) ? 1 : 0);
     }},
};

} // namespace

MouseSystemPanel::MouseSystemPanel(CZelvixUSBDevice* mouse, MouseSystemAbility* system, DeviceJobQueue* jobs,
                                   QWidget* parent)
    : PanelBase(parent), m_mouse(mouse), m_system(system), m_jobs(jobs) {
    loadLayout(QStringLiteral("MouseSystem"));
    addRoutes(kRoutes);
    // Each slider spans the low..high bounds of its operation's first argument; a slider missing
    // from the layout, or an operation missing from the table, keeps the range as loaded.
    for (const SliderControl& control : kSliders)
        if (auto* slider = findControlAs<QAbstractSlider>(QLatin1String(control.slider))) {
            if (const SettingOperation* operation =
                    findOperation(kKindIndexMouse, operationName(control.field)))
                slider->setRange(static_cast<int>(operation->arguments[0].low),
                                 static_cast<int>(operation->arguments[0].high));
        }
}

void MouseSystemPanel::changeSetting(MousePointerField field, int value) {
    // The label shows the new value at once; the job's answer then shows what the device holds.
    showSliderValue(field, value);
    CZelvixUSBDevice* mouse = m_mouse;
    MouseSystemAbility* system = m_system;
    postPanelJob(
        this, *m_jobs,
        [mouse, system, field, value] {
            // The operation "v38ctl set mouse" runs, with the same value.
            OperationOutcome outcome;
            // The return value is the operation's status, and the settings are read after it on
            // the same queue.
            const int result =
                runOperation(*mouse, operationName(field), OperationValues().set(0, value), outcome);
            return std::pair(result, system->mouseSettings());
        },
        [](MouseSystemPanel& panel, const std::pair<int, MouseSystemSettings>& answer) {
            panel.showSettings(answer.second);
            auto* status = panel.findControlAs<QLabel>(QStringLiteral("system_status_label"));
            // Only kOperationDone goes to the result display; any other return shows the
            // setting_not_taken text.
            if (answer.first == kOperationDone)
                showSettingResult(status, answer.first);
            else
                showSettingRefused(status, "setting_not_taken");
        });
}

void MouseSystemPanel::refresh() {
    // A refresh runs no operation and only reads the settings.
    MouseSystemAbility* system = m_system;
    postPanelJob(
        this, *m_jobs, [system] { return system->mouseSettings(); },
        [](MouseSystemPanel& panel, const MouseSystemSettings& now) { panel.showSettings(now); });
}

void MouseSystemPanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    refresh();
}

// Example: for DoubleClick, with a unit text "%1 ms" and a value of 500, the label reads 500 ms;
// Speed has no unit, so it reads the bare number.
void MouseSystemPanel::showSliderValue(MousePointerField field, int value) {
    for (const SliderControl& control : kSliders) {
        if (control.field != field)
            continue;
        if (auto* label = findControlAs<QLabel>(QLatin1String(control.value))) {
            QString text = QString::number(value);
            if (control.unitTextId)
                text = LanguageTexts::current().text(QLatin1String(control.unitTextId)).arg(value);
            label->setText(text);
        }
    }
}

void MouseSystemPanel::showSettings(const MouseSystemSettings& settings) {
    for (const SliderControl& control : kSliders) {
        // Each slider and its label are set from the same field value.
        const int value = mousePointerField(settings, control.field);
        if (auto* slider = findControlAs<QAbstractSlider>(QLatin1String(control.slider)))
            slider->setValue(value);
        showSliderValue(control.field, value);
    }
    // Each check is on exactly when its stored value is nonzero.
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("pointer_precision_check")))
        check->setChecked(settings.pointerPrecision != 0);
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("scrolls_page_check")))
        check->setChecked(settings.scrollPage != 0);
    // Scrolling a page at a time leaves no lines to set.
    if (QWidget* slider = findControl(QStringLiteral("scroll_speed_slider")))
        slider->setEnabled(settings.scrollPage == 0);
}

QWidget* makeMouseSystemPanel(const DevicePanelContext& context, QWidget* parent) {
    // The device must offer MouseSystemAbility and the context must have a job queue; otherwise no
    // panel is made.
    auto* system = abilityOf<MouseSystemAbility>(context.device);
    if (!system || !context.jobs)
        return nullptr;
    auto* panel = new MouseSystemPanel(context.device, system, context.jobs, parent);
    // Profile notices re-read the settings through refresh.
    new ProfileWatch(context, panel, [panel] { panel->refresh(); });
    return panel;
}

} // namespace v38
