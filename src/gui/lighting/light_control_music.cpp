#include "gui/lighting/light_control_ui.h"

#include "gui/lighting/light_panel_widgets.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/colour_component.h"
#include "core/lighting/same_lighting.h"
#include "core/platform/debug_log.h"
#include "gui/controls/colour_picker.h"
#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_page.h"
#include "gui/devices/device_panels.h"
#include "gui/devices/select_panel_ui.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/notification_bridge.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>

namespace v38 {

namespace {

const char* const kAudioEditNames[] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};
constexpr int kAudioModeNoColours = 3;

// The colour the music controls edit: the foreground with the colour type flag set.
quint32 editedAudioColour(const AudioLightSetting& audio) {
    return audio.colorTypeFlags ? argbOf(audio.fgRed, audio.fgGreen, audio.fgBlue)
                                : argbOf(audio.bkRed, audio.bkGreen, audio.bkBlue);
}

void setEditedAudioColour(AudioLightSetting& audio, quint32 argb) {
    const auto red = static_cast<uint8_t>(argb >> 16), green = static_cast<uint8_t>(argb >> 8),
               blue = static_cast<uint8_t>(argb);
    if (audio.colorTypeFlags)
        audio.fgRed = red, audio.fgGreen = green, audio.fgBlue = blue;
    else
        audio.bkRed = red, audio.bkGreen = green, audio.bkBlue = blue;
}

} // namespace

// The music section.

void CLightControlUI::SetAudioLightInfo(const AudioLightSetting& audio) {
    m_audio = audio;
    if (QComboBox* box = combo("light_combo_audiomodeSelect"))
        box->setCurrentIndex(audio.audioMode < box->count() ? audio.audioMode : -1);
    auto* background = findControlAs<QAbstractButton>(QStringLiteral("audio_BkColor_check"));
    auto* foreground = findControlAs<QAbstractButton>(QStringLiteral("audio_FgColor_check"));
    auto* seven = findControlAs<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"));
    const bool editsForeground = audio.colorTypeFlags != 0;
    if (background)
        background->setChecked(!editsForeground);
    if (foreground)
        foreground->setChecked(editsForeground);
    // The seven colours replace the foreground only; on the background page the flag keeps its state.
    if (seven) {
        seven->setEnabled(editsForeground);
        if (editsForeground)
            seven->setChecked(audio.sevenColorFlags != 0);
    }
    const quint32 argb = editedAudioColour(audio);
    showAudioColour(argb);
    const bool colours = audio.audioMode != kAudioModeNoColours;
    setGroup(findControl(QStringLiteral("light_audiocolor_layout")), colours);
    setGroup(findControl(QStringLiteral("audiocolorpallet_layout")), colours);
}

void CLightControlUI::showAudioColour(quint32 argb) {
    const int values[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (auto* edit = findControlAs<QLineEdit>(QLatin1String(kAudioEditNames[i])))
            edit->setText(QString::number(values[i]));
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_audioColor_Pallet")))
        picker->setSelectedColour(argb);
    m_audioSwatch = argb;
    if (QWidget* swatch = findControl(QStringLiteral("deng_audiocolordp_btn")))
        swatch->setStyleSheet(swatchStyle(argb));
}

AudioLightSetting CLightControlUI::GetAudioLightInfo(bool takeSwatch) {
    AudioLightSetting audio = m_audio;
    QComboBox* box = combo("light_combo_audiomodeSelect");
    auto* background = findControlAs<QAbstractButton>(QStringLiteral("audio_BkColor_check"));
    auto* foreground = findControlAs<QAbstractButton>(QStringLiteral("audio_FgColor_check"));
    auto* seven = findControlAs<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"));
    if (!box || !background || !foreground || !seven) {
        debugOutput("GetAudioLightInfo control is NULL");
        return audio;
    }
    audio.audioMode = static_cast<uint8_t>(std::max(box->currentIndex(), 0));
    audio.sevenColorFlags = seven->isChecked() ? 1 : 0;
    // Both options may be checked for a moment while the person switches: the one just chosen wins.
    const bool toBackground =
        background->isChecked() && (audio.colorTypeFlags != 0 || !foreground->isChecked());
    audio.colorTypeFlags = toBackground ? 0 : 1;
    if (takeSwatch)
        setEditedAudioColour(audio, m_audioSwatch);
    return audio;
}

quint32 CLightControlUI::GetLightAudioColor(int n) {
    QWidget* option = findControl(QStringLiteral("audiocolor_option_%1").arg(n));
    if (!option)
        return 0;
    const QColor colour(option->property("colour").toString());
    return colour.isValid() ? colour.rgb() | 0xFF000000u : 0;
}

void CLightControlUI::changeAudio(const AudioLightSetting& audio) {
    SetAudioLightInfo(audio);
    CZelvixUSBDevice* device = liveDevice();
    if (!device || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    ++m_pendingJobs;
    const bool posted = m_jobs->post([self, device, audio] {
        changeAudioLightSetting(*device, [&audio](AudioLightSetting& stored) { stored = audio; });
        const AudioLightSetting stored = currentAudioLightSetting(*device);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stored] {
                if (self)
                    self->finishJob(std::nullopt, stored);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        --m_pendingJobs;
}

void CLightControlUI::audioModeChosen() {
    changeAudio(GetAudioLightInfo(true));
}

void CLightControlUI::audioMulticolourChanged() {
    changeAudio(GetAudioLightInfo(true));
}

void CLightControlUI::audioColourTypeChosen() {
    // The reading switches the colour type; showing it brings the other colour into the controls.
    changeAudio(GetAudioLightInfo(false));
}

void CLightControlUI::audioPaletteColourPicked() {
    AudioLightSetting audio = GetAudioLightInfo(true);
    auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_audioColor_Pallet"));
    setEditedAudioColour(audio, picker ? picker->selectedColour() : 0xFF000000u);
    changeAudio(audio);
}

void CLightControlUI::audioColourOptionClicked(int n) {
    const quint32 argb = GetLightAudioColor(n);
    if (!argb)
        return;
    AudioLightSetting audio = GetAudioLightInfo(true);
    setEditedAudioColour(audio, argb);
    if (audio.colorTypeFlags)
        audio.sevenColorFlags = 0;
    changeAudio(audio);
}

void CLightControlUI::audioComponentEdited(int component) {
    auto* edit = findControlAs<QLineEdit>(QLatin1String(kAudioEditNames[component]));
    if (!edit)
        return;
    const uint8_t value = colourComponentFromText(edit->text().toStdString());
    edit->setText(QString::number(value));
    AudioLightSetting audio = GetAudioLightInfo(false);
    uint8_t* target = audio.colorTypeFlags ? (component == 0   ? &audio.fgRed
                                              : component == 1 ? &audio.fgGreen
                                                               : &audio.fgBlue)
                                           : (component == 0   ? &audio.bkRed
                                              : component == 1 ? &audio.bkGreen
                                                               : &audio.bkBlue);
    *target = value;
    if (audio.colorTypeFlags)
        audio.sevenColorFlags = 0;
    changeAudio(audio);
}

} // namespace v38
