/*
 * Shows a mouse's DPI stages, its polling rate and two settings pages, and turns each control
 * change into a named mouse operation that runs on the device job queue. The route table maps
 * control notifications, by name prefix and index, to the panel's handlers. Each write goes
 * through run: its job runs the operation and then reads a fresh settings snapshot, and its
 * answer, back on the panel's thread, redraws every control from that snapshot and fills the
 * status label. m_shown keeps the last snapshot, so slider and edit handlers can convert between
 * steps and DPI without reading the device.
 */
#include "gui/settings/mouse_dpi_panel.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/mouse/mouse_mode_record.h"
#include "core/devices/mouse/mouse_operations.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/operations/operation_table.h"
#include "gui/controls/colour_chooser.h"
#include "gui/devices/device_panels.h"
#include "gui/settings/panel_job.h"
#include "gui/settings/profile_watch.h"
#include "gui/settings/setting_status.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

namespace v38 {

namespace {

// True only when the sender is a button that is checked; any other sender reads as unchecked, so
// an enable notice from a non-button switches the stage off.
bool checked(const Notification& n) {
    auto* button = qobject_cast<QAbstractButton*>(n.sender.data());
    return button && button->isChecked();
}

// Each entry pairs a notification with a control-name prefix; with Indexed matching, the number
// after the prefix reaches the handler as the stage or option index, so DPI_slider_3 drives stage
// 3. A moving slider only previews its DPI and its settled value writes it; an edit is taken both
// on losing focus and on Return.
constexpr Route<MouseDpiPanel> kRoutes[] = {
    {"selectchanged", "DPI_enable_check_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification& n, int i) { p.enableStage(i, checked(n)); }},
    {"selectchanged", "DPI_select_check_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.selectStage(i); }},
    {"movevaluechanged", "DPI_slider_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.followSlider(i); }},
    {"valuechanged", "DPI_slider_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.takeSlider(i); }},
    {"killfocus", "DPI_edit_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.takeEdit(i); }},
    {"return", "DPI_edit_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.takeEdit(i); }},
    {"click", "DPI_color_option_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.chooseStageColour(i); }},
    {"selectchanged", "polling_rate_option_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.changePollingRate(i); }},
    {"selectchanged", "mouse_device_seting_option_", RouteMatch::Indexed,
     [](MouseDpiPanel& p, const Notification&, int i) { p.showSettingsPage(i); }},
};

// Builds a control name from a prefix and an index, e.g. ("DPI_edit_", 2) gives DPI_edit_2.
QString indexed(const char* prefix, int index) {
    return QLatin1String(prefix) + QString::number(index);
}

// Unpolishing and then polishing makes the style re-read dynamic properties, so a changed "stage"
// property picks its style sheet rule.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

MouseDpiPanel::MouseDpiPanel(CZelvixUSBDevice* mouse, DeviceJobQueue* jobs, QWidget* parent)
    : PanelBase(parent), m_mouse(mouse), m_jobs(jobs) {
    loadLayout(QStringLiteral("MouseSettings"));
    addRoutes(kRoutes);
    // Each stage edit accepts only nothing or up to six digits, which keeps toInt in takeEdit
    // inside int range and leaves the empty case to be read as 0; stages whose edit is not in the
    // layout are skipped.
    for (int s = 0; s < kMouseStageCount; ++s)
        if (auto* edit = findControlAs<QLineEdit>(indexed("DPI_edit_", s)))
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), edit));
    // The first settings page is shown until the user picks another.
    showSettingsPage(0);
}

void MouseDpiPanel::run(const char* setting, const OperationValues& values, const char* refusedTextId) {
    // The job copies the device pointer, the setting name and the values because it runs later on
    // the queue; the name and the text id are the callers' string literals, which outlive the job.
    CZelvixUSBDevice* mouse = m_mouse;
    postPanelJob(
        this, *m_jobs,
        [mouse, setting, values] {
            // The operation "v38ctl set mouse" runs, with the same values.
            OperationOutcome outcome;
            // runOperation fills outcome with its steps; the snapshot is taken after it, so it
            // reflects the change if the device took it.
            runOperation(*mouse, setting, values, outcome);
            return std::pair(outcome, takeMouseSettingsSnapshot(*mouse));
        },
        [refusedTextId](MouseDpiPanel& panel,
                        const std::pair<OperationOutcome, MouseSettingsSnapshot>& answer) {
            const OperationOutcome& outcome = answer.first;
            // The snapshot is shown before the status whatever the outcome, so a refused change
            // puts the controls back to what the mouse object holds.
            panel.showSnapshot(answer.second);
            auto* status = panel.findControlAs<QLabel>(QStringLiteral("dpi_status_label"));
            // No steps means the change never reached the device, so the caller's text id explains
            // it; otherwise the first step's result code sets the status line.
            if (outcome.steps.empty())
                showSettingRefused(status, refusedTextId);
            else
                showSettingResult(status, outcome.steps.front().result);
        });
}

void MouseDpiPanel::refresh() {
    CZelvixUSBDevice* mouse = m_mouse;
    postPanelJob(
        this, *m_jobs, [mouse] { return takeMouseSettingsSnapshot(*mouse); },
        [](MouseDpiPanel& panel, const MouseSettingsSnapshot& now) { panel.showSnapshot(now); });
}

void MouseDpiPanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    // Each time the panel becomes visible it re-reads the mouse, so changes made while it was
    // hidden show up.
    refresh();
}

void MouseDpiPanel::enableStage(int stage, bool on) {
    // Value 0 is the stage index and value 1 is 1 for on and 0 for off; a refusal shows
    // DPI_stage_stays_on rather than the general text.
    run("dpi-enable", OperationValues().set(0, stage).set(1, on ? 1 : 0), "DPI_stage_stays_on");
}

void MouseDpiPanel::selectStage(int stage) {
    run("dpi-active", OperationValues().set(0, stage), "setting_not_taken");
}

void MouseDpiPanel::followSlider(int stage) {
    auto* slider = findControlAs<QAbstractSlider>(indexed("DPI_slider_", stage));
    auto* edit = findControlAs<QLineEdit>(indexed("DPI_edit_", stage));
    // Without a valid scale no step can be converted, so the edit keeps its text; nothing is
    // written to the device here.
    if (slider && edit && m_shown.scale.valid())
        edit->setText(QString::number(m_shown.scale.dpiOfStep(slider->value())));
}

void MouseDpiPanel::takeSlider(int stage) {
    auto* slider = findControlAs<QAbstractSlider>(indexed("DPI_slider_", stage));
    if (!slider || !m_shown.scale.valid())
        return;
    // The edit is brought in line with the settled slider before the write, and the DPI sent is
    // the step's DPI, not the edit's text.
    followSlider(stage);
    const int dpi = m_shown.scale.dpiOfStep(slider->value());
    run("dpi", OperationValues().set(0, stage).set(1, dpi), "setting_not_taken");
}

void MouseDpiPanel::takeEdit(int stage) {
    auto* slider = findControlAs<QAbstractSlider>(indexed("DPI_slider_", stage));
    auto* edit = findControlAs<QLineEdit>(indexed("DPI_edit_", stage));
    const DpiScale& scale = m_shown.scale;
    if (!slider || !edit || !scale.valid())
        return;
    // An empty edit counts as 0; the sensor's range bounds what is typed.
    const int typed = edit->text().isEmpty() ? 0 : edit->text().toInt();
    // Example, with a scale whose step 0 is 100 DPI and whose highest is 26000: typing 50, or
    // leaving the edit empty, gives 100, and typing 999999 gives 26000.
    const int dpi = std::clamp(typed, scale.dpiOfStep(0), scale.highestDpi());
    // The clamped DPI is mapped to a slider step, and the edit is rewritten with that step's DPI,
    // so a value between steps shows as the step's value.
    const int step = scale.stepOfDpi(dpi);
    edit->setText(QString::number(scale.dpiOfStep(step)));
    if (step == slider->value())
        return; // the stage has this value already
    slider->setValue(step);
    // The slider moves to the new step before the write; the DPI written is the clamped typed
    // value.
    run("dpi", OperationValues().set(0, stage).set(1, dpi), "setting_not_taken");
}

void MouseDpiPanel::chooseStageColour(int stage) {
    // A stage not in the last snapshot has no shown colour to start from, so no chooser opens.
    if (stage < 0 || static_cast<size_t>(stage) >= m_shown.stages.size())
        return;
    const DpiStage& shown = m_shown.stages[static_cast<size_t>(stage)];
    // The chooser may answer after the panel is gone; the guarded pointer makes the callback do
    // nothing then.
    QPointer<MouseDpiPanel> self(this);
    chooseColour(this, QColor(shown.red, shown.green, shown.blue), [self, stage](const QColor& colour) {
        if (!self)
            return;
        const auto red = static_cast<uint8_t>(colour.red());
        const auto green = static_cast<uint8_t>(colour.green());
        const auto blue = static_cast<uint8_t>(colour.blue());
        // The colour travels as one integer 0xRRGGBB, e.g. red 255, green 128, blue 0 gives
        // 16744448 (0xFF8000).
        self->run("dpi-colour", OperationValues().set(0, stage).set(1, red << 16 | green << 8 | blue),
                  "setting_not_taken");
    });
}

void MouseDpiPanel::changePollingRate(int index) {
    // The option's position is sent unchanged as the polling index.
    run("polling", OperationValues().set(0, index), "setting_not_taken");
}

void MouseDpiPanel::showSettingsPage(int page) {
    // Any page outside 0..kSettingsPages-1 falls back to page 0, e.g. page 5 shows page 0.
    if (page < 0 || page >= kSettingsPages)
        page = 0;
    if (auto* pages = findControlAs<QStackedWidget>(QStringLiteral("mouse_device_seting_pages")))
        pages->setCurrentIndex(page);
    // The option buttons are set here as well, so they match the page even when the call comes
    // from code, as in the constructor.
    for (int i = 0; i < kSettingsPages; ++i)
        if (auto* option = findControlAs<QAbstractButton>(indexed("mouse_device_seting_option_", i)))
            option->setChecked(i == page);
}

void MouseDpiPanel::showSnapshot(const MouseSettingsSnapshot& snapshot) {
    // Stored first, so handlers that run after this use the new scale and stages.
    m_shown = snapshot;
    const DpiScale& scale = snapshot.scale;
    // Counted once before the loop and used to keep the last enabled stage from being switched
    // off.
    const int enabled = enabledStageCount(snapshot.stages);
    for (int s = 0; s < kMouseStageCount; ++s) {
        // A snapshot with fewer stages hides the remaining rows, e.g. three stages hide every row
        // from 3 on.
        const bool exists = static_cast<size_t>(s) < snapshot.stages.size();
        if (QWidget* row = findControl(indexed("ms_dpi_row_", s)))
            row->setVisible(exists);
        if (!exists)
            continue;
        const DpiStage& stage = snapshot.stages[static_cast<size_t>(s)];
        const bool on = stage.active != 0;
        const bool active = s == snapshot.activeStage;
        if (QWidget* layout = findControl(indexed("DPI_layout_", s)))
            layout->setEnabled(on);
        // Example: stages 0 and 2 are on and stage 0 is active; check 0 is locked because it is
        // active, and check 2 stays clickable because enabled is 2; had only stage 0 been on,
        // every other check would still be clickable.
        if (auto* check = findControlAs<QAbstractButton>(indexed("DPI_enable_check_", s))) {
            check->setChecked(on);
            // The active stage and the last one on cannot be switched off.
            check->setEnabled(!active && !(on && enabled <= 1));
        }
        if (auto* select = findControlAs<QAbstractButton>(indexed("DPI_select_check_", s)))
            select->setChecked(active);
        if (auto* slider = findControlAs<QAbstractSlider>(indexed("DPI_slider_", s))) {
            // An invalid scale gives a 0..0 range, which pins the slider at step 0.
            slider->setRange(0, scale.valid() ? scale.maxStep : 0);
            // dpiX is used as a step index here, the same one dpiOfStep converts for the edit.
            slider->setValue(stage.dpiX);
            slider->setProperty("stage", active ? QStringLiteral("active") : QStringLiteral("other"));
            repolish(slider);
        }
        if (auto* edit = findControlAs<QLineEdit>(indexed("DPI_edit_", s)))
            edit->setText(scale.valid() ? QString::number(scale.dpiOfStep(stage.dpiX)) : QString());
        if (QWidget* swatch = findControl(indexed("DPI_color_option_", s)))
            swatch->setStyleSheet(
                QStringLiteral("background: %1;").arg(QColor(stage.red, stage.green, stage.blue).name()));
    }
    // A reportStage at or above kMousePollingRates checks the first polling option rather than
    // leaving none checked.
    const int polling =
        snapshot.settings.reportStage < kMousePollingRates ? snapshot.settings.reportStage : 0;
    for (int i = 0; i < kMousePollingRates; ++i)
        if (auto* option = findControlAs<QAbstractButton>(indexed("polling_rate_option_", i)))
            option->setChecked(i == polling);
}

QWidget* makeMouseDpiPanel(const DevicePanelContext& context, QWidget* parent) {
    CZelvixUSBDevice* mouse = context.device;
    // A device without DPI ability, or a context without a job queue, gets no panel, and the
    // caller receives nullptr.
    if (!abilityOf<DpiAbility>(mouse) || !context.jobs)
        return nullptr;
    auto* panel = new MouseDpiPanel(mouse, context.jobs, parent);
    // The watch is parented to the panel, so it is deleted with the panel; each profile notice
    // refreshes this panel.
    new ProfileWatch(context, panel, [panel] { panel->refresh(); });
    return panel;
}

} // namespace v38
