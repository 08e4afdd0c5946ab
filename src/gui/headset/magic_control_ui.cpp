/*
 * Routes the magic-voice panel's controls to headset settings and mirrors the headset's view back
 * onto them. Checking or unchecking the enable option runs "magic" with 1 or 0, and checking a
 * numbered option runs "magic-type" with its index. Each refresh sets the controls from the view,
 * enables the voice options only while the feature is on, and updates the layer and feature notes.
 */
#include "gui/headset/magic_control_ui.h"

#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_panels.h"

#include <QAbstractButton>

namespace v38 {

namespace {

constexpr int kVoiceCount = 4;

// A sender that is not a button reads as unchecked.
bool checked(const Notification& n) {
    auto* button = qobject_cast<QAbstractButton*>(n.sender.data());
    return button && button->isChecked();
}

constexpr Route<CMagicControlUI> kRoutes[] = {
    {"selectchanged", "magic_enable_option", RouteMatch::Plain,
     [](CMagicControlUI& p, const Notification& n, int) { p.setMagicEnabled(checked(n)); }},
    {"selectchanged", "magic_option_", RouteMatch::Indexed,
     [](CMagicControlUI& p, const Notification& n, int i) {
         // Only a checked option selects, so an option that gets unchecked when another is picked
         // runs nothing.
         if (checked(n))
             p.selectVoice(i);
     }},
};

} // namespace

CMagicControlUI::CMagicControlUI(const DevicePanelContext& context, CZelvixUSBDevice* headset,
                                 QWidget* parent)
    : HeadsetPanel(context, headset, HeadsetPanelPart::Magic, "magic_status_label", parent) {
    setObjectName(QStringLiteral("MagicControlItem"));
    loadLayout(QStringLiteral("MagicControl"));
    addRoutes(kRoutes);
    // Shows the current view at once instead of waiting for the first change notice or show event.
    refresh();
}

void CMagicControlUI::setMagicEnabled(bool on) {
    runSetting("magic", OperationValues().set(0, on ? 1 : 0));
}

void CMagicControlUI::selectVoice(int type) {
    // Indexes outside 1..kVoiceCount are dropped without running anything.
    if (type < 1 || type > kVoiceCount)
        return;
    runSetting("magic-type", OperationValues().set(0, type));
}

void CMagicControlUI::showView(const HeadsetAudioView& view) {
    const bool on = view.settings.magicEnable != 0;
    if (auto* enable = findControlAs<QAbstractButton>(QStringLiteral("magic_enable_option")))
        enable->setChecked(on);
    // Only the option equal to magicType is checked; the others are not unchecked here, and a type
    // outside 1..4 checks none.
    for (int type = 1; type <= kVoiceCount; ++type)
        if (auto* option = findControlAs<QAbstractButton>(QStringLiteral("magic_option_%1").arg(type)))
            if (type == view.settings.magicType)
                option->setChecked(true);
    if (QWidget* voices = findControl(QStringLiteral("magic_option_layout")))
        voices->setEnabled(on);
    showLayerNote(view, "magic_layer_note");
    showOffer(view, AudioFeature::MagicVoice, "magic_group", "magic_note");
}

QWidget* makeMagicControl(const DevicePanelContext& context, QWidget* parent) {
    CZelvixUSBDevice* headset = context.device;
    // Without a headset that canShow accepts, or without a job queue, no panel is made and null is
    // returned.
    if (!HeadsetPanel::canShow(headset) || !context.jobs)
        return nullptr;
    return new CMagicControlUI(context, headset, parent);
}

} // namespace v38
