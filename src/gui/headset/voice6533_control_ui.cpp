/*
 * Builds the headset voice panel and turns its control notifications into headset settings. The
 * kRoutes table maps each control's notification to one action method, and each action reads its
 * control and hands an operation name and values to runSetting, sometimes with a function that
 * picks the status text for the result. In the other direction, showView puts a HeadsetAudioView
 * into the controls: the preset option, band and volume sliders, curve list and switches, then the
 * value labels and feature notes. Slider ranges come from the operation table's argument limits,
 * so the controls and the operations share one range.
 */
#include "gui/headset/voice6533_control_ui.h"

#include "core/operations/operation_table.h"

#include "core/devices/headset/eq_curve_store.h"
#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_panels.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace v38 {

namespace {

// Preset options are numbered from 1, so the custom type's number is also the option count;
// selectEqualiser and showEqualiserType accept 1 to this value.
constexpr int kEqOptionCount = kCustomEqType;

// Each slider with the label that shows its value.
struct ValueSlider {
    const char* slider;
    const char* value;
};
constexpr ValueSlider kVolumeSliders[] = {
    {"6533_MicIn_slider", "6533_MicIn_value"},
    {"6533_MicMoniter_slider", "6533_MicMoniter_value"},
};

QString bandSliderName(int band) {
    return QStringLiteral("6533_eq_hz_slider_%1").arg(band);
}
QString bandValueName(int band) {
    return QStringLiteral("6533_eq_hz_value_%1").arg(band);
}

bool checked(const Notification& n) {
    auto* button = qobject_cast<QAbstractButton*>(n.sender.data());
    return button && button->isChecked();
}

// Turns kHeadsetBadArgument into the "hs_eq_no_curve_text" id, and every other result into the
// panel's shared audio text.
const char* selectText(int result) {
    return result == kHeadsetBadArgument ? "hs_eq_no_curve_text" : HeadsetPanel::audioResultText(result);
}

// Saving without a name puts the bands into the selected curve.
const char* storeText(int result) {
    return result == kHeadsetBadArgument ? "hs_eq_name_needed_text" : HeadsetPanel::audioResultText(result);
}

// Status for a save under a new name: result 1 gives no text, the store's kDuplicate result gives
// the name-exists text, and any other result gives the refused text.
const char* addText(int result) {
    if (result == 1)
        return nullptr;
    return result == EqCurveStore::kDuplicate ? "hs_eq_name_exists_text" : "hs_eq_save_refused_text";
}

// Preset options route by index, and only the option being checked runs selectEqualiser, so
// unchecking the previously checked option sends nothing. The curve combo's wParam carries the
// chosen row. Return in the name edit saves just like the save button.
constexpr Route<CVoice6533ControlUI> kRoutes[] = {
    {"selectchanged", "6533_eq_option_", RouteMatch::Indexed,
     [](CVoice6533ControlUI& p, const Notification& n, int i) {
         if (checked(n))
             p.selectEqualiser(i);
     }},
    {"valuechanged", "6533_eq_hz_slider_", RouteMatch::Indexed,
     [](CVoice6533ControlUI& p, const Notification&, int i) { p.setBand(i); }},
    {"itemselect", "custom_eq_name_combo", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification& n, int) { p.selectCurve(static_cast<int>(n.wParam)); }},
    {"click", "hs_EQ_btn_save", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification&, int) { p.saveCurve(); }},
    {"return", "custom_eq_name_edit", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification&, int) { p.saveCurve(); }},
    {"click", "hs_EQ_btn_delete", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification&, int) { p.deleteCurve(); }},
    {"selectchanged", "6533_MicIn_option", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification& n, int) { p.setMicEnabled(checked(n)); }},
    {"valuechanged", "6533_MicIn_slider", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification&, int) { p.setMicVolume(); }},
    {"selectchanged", "6533_MicMoniter_option", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification& n, int) { p.setMonitorEnabled(checked(n)); }},
    {"valuechanged", "6533_MicMoniter_slider", RouteMatch::Plain,
     [](CVoice6533ControlUI& p, const Notification&, int) { p.setMonitorVolume(); }},
};

// Positive band values get a plus sign: 3 shows "+3", 0 shows "0", -2 shows "-2".
QString bandText(int value) {
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

} // namespace

CVoice6533ControlUI::CVoice6533ControlUI(const DevicePanelContext& context, CZelvixUSBDevice* headset,
                                         QWidget* parent)
    : HeadsetPanel(context, headset, HeadsetPanelPart::Voice, "hs_voice_status_label", parent) {
    setObjectName(QStringLiteral("Voice6533ControlItem"));
    loadLayout(QStringLiteral("Voice6533Control"));
    addRoutes(kRoutes);
    // The value labels follow the sliders while they move; the write waits for the release.
    for (int band = 0; band < static_cast<int>(kEqBandCount); ++band) {
        auto* slider = findControlAs<QAbstractSlider>(bandSliderName(band));
        auto* label = findControlAs<QLabel>(bandValueName(band));
        if (!slider)
            continue;
        // The band slider range is the limits of the eq-band operation's second argument; the
        // first argument is the band number, in the same order setBand passes them.
        const OperationArgument& range = findOperation(kKindIndexHeadset, "eq-band")->arguments[1];
        slider->setRange(static_cast<int>(range.low), static_cast<int>(range.high));
        // The label is the connection's context, so the connection ends when the label is
        // destroyed; a slider without a label is still ranged.
        if (label)
            connect(slider, &QAbstractSlider::valueChanged, label,
                    [label](int value) { label->setText(bandText(value)); });
    }
    for (const ValueSlider& row : kVolumeSliders) {
        auto* slider = findControlAs<QAbstractSlider>(QLatin1String(row.slider));
        auto* label = findControlAs<QLabel>(QLatin1String(row.value));
        if (!slider || !label)
            continue;
        // Both volume sliders, the monitoring one included, take their range from argument 0 of
        // the mic-volume operation.
        const OperationArgument& range = findOperation(kKindIndexHeadset, "mic-volume")->arguments[0];
        slider->setRange(static_cast<int>(range.low), static_cast<int>(range.high));
        connect(slider, &QAbstractSlider::valueChanged, label,
                [label](int value) { label->setText(QString::number(value)); });
    }
    // The name edit stops accepting characters at kMaxEqCurveNameLength.
    if (auto* edit = findControlAs<QLineEdit>(QStringLiteral("custom_eq_name_edit")))
        edit->setMaxLength(static_cast<int>(kMaxEqCurveNameLength));
    refresh();
}

// Reads a slider's position, or 0 when the layout lacks the slider; the volume actions send this
// value.
int CVoice6533ControlUI::sliderValue(const char* name) {
    auto* slider = findControlAs<QAbstractSlider>(QLatin1String(name));
    return slider ? slider->value() : 0;
}

void CVoice6533ControlUI::setSliderValue(const QString& name, int value) {
    auto* slider = findControlAs<QAbstractSlider>(name);
    // A slider in a person's hand is not moved under it.
    if (!slider || slider->isSliderDown())
        return;
    slider->setValue(value);
}

// Sets every value label from its slider's current position: band labels use the signed form,
// volume labels the plain number.
void CVoice6533ControlUI::showValueLabels() {
    for (int band = 0; band < static_cast<int>(kEqBandCount); ++band) {
        auto* slider = findControlAs<QAbstractSlider>(bandSliderName(band));
        if (auto* label = findControlAs<QLabel>(bandValueName(band)); slider && label)
            label->setText(bandText(slider->value()));
    }
    for (const ValueSlider& row : kVolumeSliders) {
        auto* slider = findControlAs<QAbstractSlider>(QLatin1String(row.slider));
        if (auto* label = findControlAs<QLabel>(QLatin1String(row.value)); slider && label)
            label->setText(QString::number(slider->value()));
    }
}

// Actions.

void CVoice6533ControlUI::selectEqualiser(int type) {
    // Values outside the preset options, such as 0 or anything above kCustomEqType, are dropped
    // without a write.
    if (type < 1 || type > kEqOptionCount)
        return;
    runSetting("eq", OperationValues().set(0, type), &selectText);
}

// Sends the band number with the slider's position at the time of the call; the value is not taken
// from the notification.
void CVoice6533ControlUI::setBand(int band) {
    auto* slider = findControlAs<QAbstractSlider>(bandSliderName(band));
    if (!slider)
        return;
    const int value = slider->value();
    runSetting("eq-band", OperationValues().set(0, band).set(1, value));
}

// A negative row, as an empty selection gives, writes nothing.
void CVoice6533ControlUI::selectCurve(int index) {
    if (index < 0)
        return;
    runSetting("eq-custom", OperationValues().set(0, index), &selectText);
}

void CVoice6533ControlUI::saveCurve() {
    auto* edit = findControlAs<QLineEdit>(QStringLiteral("custom_eq_name_edit"));
    // The name is trimmed, so a name of only spaces counts as no name and stores the bands into
    // the selected curve.
    const std::string name = edit ? edit->text().trimmed().toStdString() : std::string();
    // Without a name the bands go into the selected curve; with one they become a new curve.
    QPointer<QLineEdit> nameEdit(edit);
    OperationValues values;
    values.text = name;
    // If the edit is destroyed before the callback runs, the guard is null and nothing is touched.
    // On result 1 the name is cleared, so the next save does not reuse it.
    runSetting("eq-save", values, name.empty() ? &storeText : &addText, [nameEdit](int result) {
        if (result == 1 && nameEdit)
            nameEdit->clear();
    });
}

void CVoice6533ControlUI::deleteCurve() {
    auto* combo = findControlAs<QComboBox>(QStringLiteral("custom_eq_name_combo"));
    const int index = combo ? combo->currentIndex() : -1;
    // With no row selected, the status tells a list that has curves (choose one) from an empty or
    // missing list (no curves).
    if (index < 0) {
        showStatus(combo && combo->count() > 0 ? "hs_eq_choose_curve_text" : "hs_eq_no_curve_text");
        return;
    }
    runSetting("eq-delete", OperationValues().set(0, index));
}

// Switches send 1 or 0 as the operation's first value, here and in setMonitorEnabled.
void CVoice6533ControlUI::setMicEnabled(bool on) {
    runSetting("mic", OperationValues().set(0, on ? 1 : 0));
}

// Volume actions read the slider back by name and send its position; a missing slider sends 0.
void CVoice6533ControlUI::setMicVolume() {
    const int value = sliderValue("6533_MicIn_slider");
    runSetting("mic-volume", OperationValues().set(0, value));
}

void CVoice6533ControlUI::setMonitorEnabled(bool on) {
    runSetting("monitor", OperationValues().set(0, on ? 1 : 0));
}

void CVoice6533ControlUI::setMonitorVolume() {
    const int value = sliderValue("6533_MicMoniter_slider");
    runSetting("monitor-volume", OperationValues().set(0, value));
}

// What the panel shows.

void CVoice6533ControlUI::showView(const HeadsetAudioView& view) {
    const HeadsetSystemSettings& s = view.settings;
    // The preset option comes first, then the bands, then the curve list, whose selection depends
    // on eqType. The custom curve controls take input only while the custom type is active.
    showEqualiserType(s.eqType);
    for (int band = 0; band < static_cast<int>(kEqBandCount); ++band)
        setSliderValue(bandSliderName(band), view.bands[static_cast<size_t>(band)]);
    showCurves(view);
    if (QWidget* custom = findControl(QStringLiteral("custom_eq_option_layout")))
        custom->setEnabled(s.eqType == kCustomEqType);
    // Any non-zero select value shows the switch on.
    if (auto* mic = findControlAs<QAbstractButton>(QStringLiteral("6533_MicIn_option")))
        mic->setChecked(s.micInSelect != 0);
    setSliderValue(QStringLiteral("6533_MicIn_slider"), s.micInValue);
    if (auto* monitor = findControlAs<QAbstractButton>(QStringLiteral("6533_MicMoniter_option")))
        monitor->setChecked(s.micMonitorSelect != 0);
    setSliderValue(QStringLiteral("6533_MicMoniter_slider"), s.micMonitorValue);
    // Equal values raise no change signal: the labels are set here for the first showing.
    showValueLabels();
    showLayerNote(view, "hs_voice_note");
    showOffer(view, AudioFeature::Equaliser, "hs_eq_group", "hs_eq_note");
    showOffer(view, AudioFeature::Microphone, "hs_mic_group", "hs_mic_note");
    showOffer(view, AudioFeature::Monitor, "hs_monitor_group", "hs_monitor_note");
}

// Checks the option whose number equals type; in an exclusive group, that unchecks the rest. The
// group is taken from the first option found. For 0, or any type outside 1 to kEqOptionCount,
// exclusivity is turned off, every option is unchecked, and the former exclusivity is put back.
void CVoice6533ControlUI::showEqualiserType(int type) {
    QButtonGroup* group = nullptr;
    for (int option = 1; option <= kEqOptionCount; ++option)
        if (auto* button = findControlAs<QAbstractButton>(QStringLiteral("6533_eq_option_%1").arg(option))) {
            group = group ? group : button->group();
            if (option == type)
                button->setChecked(true);
        }
    if (type >= 1 && type <= kEqOptionCount)
        return;
    // No equaliser: no option is checked, which an exclusive group only allows while it is not.
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    for (int option = 1; option <= kEqOptionCount; ++option)
        if (auto* button = findControlAs<QAbstractButton>(QStringLiteral("6533_eq_option_%1").arg(option)))
            button->setChecked(false);
    if (group)
        group->setExclusive(exclusive);
}

void CVoice6533ControlUI::showCurves(const HeadsetAudioView& view) {
    auto* combo = findControlAs<QComboBox>(QStringLiteral("custom_eq_name_combo"));
    if (!combo)
        return;
    QStringList names;
    for (const std::string& name : view.curveNames)
        names.push_back(QString::fromStdString(name));
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown.push_back(combo->itemText(i));
    // Items are rebuilt only when the names differ from those shown, order included; an equal list
    // keeps its items. Each item's tooltip is its full name.
    if (shown != names) {
        combo->clear();
        for (const QString& name : names) {
            combo->addItem(name);
            combo->setItemData(combo->count() - 1, name, Qt::ToolTipRole);
        }
    }
    // Changed preset bands are no curve yet: nothing is selected then.
    const bool custom = view.settings.eqType == kCustomEqType;
    // Example: the custom type with selectedCurve 2 and three curves selects row 2. With only two
    // curves, or with any preset type, the combo is left at -1.
    combo->setCurrentIndex(custom && view.selectedCurve < combo->count() ? view.selectedCurve : -1);
}

// Gives null, and so no panel, when HeadsetPanel::canShow rejects the device or the context has no
// jobs.
QWidget* makeVoice6533Control(const DevicePanelContext& context, QWidget* parent) {
    CZelvixUSBDevice* headset = context.device;
    if (!HeadsetPanel::canShow(headset) || !context.jobs)
        return nullptr;
    return new CVoice6533ControlUI(context, headset, parent);
}

} // namespace v38
