/*
 * Shows and changes the keyboard's system settings through routed control events. changeSetting
 * posts a job that runs the named operation, then reads the settings back. The answer sets every
 * control and the status line. refresh only reads and shows the settings, and it runs on each show
 * and whenever the ProfileWatch set up by the factory fires. Option counts come from the operation
 * table, so buttons beyond the range an operation takes are never touched.
 */
#include "gui/settings/keyboard_system_panel.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/operations/operation_table.h"
#include "gui/devices/device_panels.h"
#include "gui/settings/panel_job.h"
#include "gui/settings/profile_watch.h"
#include "gui/settings/setting_status.h"
#include "gui/ui/language_texts.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace v38 {

namespace {

// The option buttons of a setting: one per value the operation takes.
int optionCount(const char* setting) {
    const SettingOperation* operation = findOperation(kKindIndexKeyboard, setting);
    // The options run from 0 to the first argument's upper bound, so a bound of 3 gives four
    // buttons; an unknown setting gives none.
    return operation ? static_cast<int>(operation->arguments[0].high) + 1 : 0;
}
// Delay option i reads as 250 × (i + 1) ms: option 0 shows 250ms and option 3 shows 1000ms.
constexpr int kRepeatDelayStepMs = 250;

bool checked(const Notification& n) {
    auto* button = qobject_cast<QAbstractButton*>(n.sender.data());
    // A sender that is not a button counts as unchecked, so its flag is sent as 0.
    return button && button->isChecked();
}

int sliderValue(const Notification& n) {
    auto* slider = qobject_cast<QAbstractSlider*>(n.sender.data());
    return slider ? slider->value() : 0;
}

// While the slider is dragged only its label follows; the keyboard gets the value once it is
// released.
constexpr Route<KeyboardSystemPanel> kRoutes[] = {
    {"selectchanged", "polling_rate_option_", RouteMatch::Indexed,
     [](KeyboardSystemPanel& p, const Notification&, int i) { p.changeSetting("polling", i); }},
    {"selectchanged", "repeat_delay_check_", RouteMatch::Indexed,
     [](KeyboardSystemPanel& p, const Notification&, int i) { p.changeSetting("repeat-delay", i); }},
    {"selectchanged", "winlockflag_option", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification& n, int) {
         p.changeSetting("winlock", checked(n) ? 1 : 0);
     }},
    {"selectchanged", "wflag_option", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification& n, int) {
         p.changeSetting("wflag", checked(n) ? 1 : 0);
     }},
    {"selectchanged", "6flag_option", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification& n, int) { p.changeSetting("6key", checked(n) ? 1 : 0); }},
    {"movevaluechanged", "repeat_rate_slider", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification& n, int) { p.showRepeatRate(sliderValue(n)); }},
    {"valuechanged", "repeat_rate_slider", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification& n, int) { p.changeSetting("repeat", sliderValue(n)); }},
    {"click", "reset_repeat_btn", RouteMatch::Plain,
     [](KeyboardSystemPanel& p, const Notification&, int) { p.resetRepeatInput(); }},
};

template <class T>
void setChecked(KeyboardSystemPanel& panel, const QString& name, bool on) {
    // Controls the layout lacks are skipped.
    if (auto* button = panel.findControlAs<T>(name))
        button->setChecked(on);
}

} // namespace

KeyboardSystemPanel::KeyboardSystemPanel(CZelvixUSBDevice* keyboard, KeyboardSystemAbility* system,
                                         DeviceJobQueue* jobs, QWidget* parent)
    : PanelBase(parent), m_keyboard(keyboard), m_system(system), m_jobs(jobs) {
    loadLayout(QStringLiteral("KeyboardSystem"));
    addRoutes(kRoutes);
    // Gives the delay label its text before the first read; the real values come with the refresh
    // on show.
    showRepeatDelay(0);
}

void KeyboardSystemPanel::changeSetting(const char* setting, int value) {
    const std::string_view name(setting);
    // The labels follow the choice at once and are overwritten by whatever the keyboard object
    // reports afterwards.
    if (name == "repeat")
        showRepeatRate(value);
    if (name == "repeat-delay")
        showRepeatDelay(value);
    // setting is captured as a pointer and must outlive the job; the routes pass string literals.
    CZelvixUSBDevice* keyboard = m_keyboard;
    KeyboardSystemAbility* system = m_system;
    postPanelJob(
        this, *m_jobs,
        [keyboard, system, setting, value] {
            // The operation "v38ctl set keyboard" runs, with the same value.
            OperationOutcome outcome;
            // The value goes as argument 0. The settings are read after the operation, so the
            // controls show the object's state even when it refused.
            const int result = runOperation(*keyboard, setting, OperationValues().set(0, value), outcome);
            return std::pair(result, system->systemSettings());
        },
        [](KeyboardSystemPanel& panel, const std::pair<int, KeyboardSystemSettings>& answer) {
            panel.showSettings(answer.second);
            showSettingResult(panel.findControlAs<QLabel>(QStringLiteral("system_status_label")),
                              answer.first);
        });
}

void KeyboardSystemPanel::refresh() {
    KeyboardSystemAbility* system = m_system;
    postPanelJob(
        this, *m_jobs, [system] { return system->systemSettings(); },
        [](KeyboardSystemPanel& panel, const KeyboardSystemSettings& now) { panel.showSettings(now); });
}

void KeyboardSystemPanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    // The profile may have changed while the panel was hidden; the test field starts empty.
    resetRepeatInput();
    refresh();
}

void KeyboardSystemPanel::showSettings(const KeyboardSystemSettings& settings) {
    const int pollingOptions = optionCount("polling");
    // A rate beyond the buttons shows option 0 checked.
    const int polling = settings.pollingRate < pollingOptions ? settings.pollingRate : 0;
    for (int i = 0; i < pollingOptions; ++i)
        setChecked<QAbstractButton>(*this, QStringLiteral("polling_rate_option_%1").arg(i), i == polling);
    setChecked<QAbstractButton>(*this, QStringLiteral("winlockflag_option"), settings.winFlag != 0);
    setChecked<QAbstractButton>(*this, QStringLiteral("wflag_option"), settings.wFlag != 0);
    setChecked<QAbstractButton>(*this, QStringLiteral("6flag_option"), settings.key6Flag != 0);
    if (auto* slider = findControlAs<QAbstractSlider>(QStringLiteral("repeat_rate_slider")))
        slider->setValue(settings.repeat);
    showRepeatRate(settings.repeat);
    showRepeatDelay(settings.repeatDelay);
}

void KeyboardSystemPanel::showRepeatRate(int value) {
    if (auto* label = findControlAs<QLabel>(QStringLiteral("repeat_rate_value")))
        label->setText(QString::number(value));
}

void KeyboardSystemPanel::showRepeatDelay(int index) {
    const int options = optionCount("repeat-delay");
    // An index outside the options, such as -1, shows option 0 and 250ms.
    if (index < 0 || index >= options)
        index = 0;
    for (int i = 0; i < options; ++i)
        setChecked<QAbstractButton>(*this, QStringLiteral("repeat_delay_check_%1").arg(i), i == index);
    if (auto* label = findControlAs<QLabel>(QStringLiteral("repeat_delay_time_label1")))
        label->setText(LanguageTexts::current().text(QStringLiteral("Repeat_Delay_Time")) +
                       QString::number(kRepeatDelayStepMs * (index + 1)) + QStringLiteral("ms"));
}

void KeyboardSystemPanel::resetRepeatInput() {
    if (auto* edit = findControlAs<QLineEdit>(QStringLiteral("repeat_input_richedit")))
        edit->clear();
}

QWidget* makeKeyboardSystemPanel(const DevicePanelContext& context, QWidget* parent) {
    auto* system = abilityOf<KeyboardSystemAbility>(context.device);
    if (!system || !context.jobs)
        return nullptr;
    auto* panel = new KeyboardSystemPanel(context.device, system, context.jobs, parent);
    // Each time the watch fires, the panel reads the settings again.
    new ProfileWatch(context, panel, [panel] { panel->refresh(); });
    return panel;
}

} // namespace v38
