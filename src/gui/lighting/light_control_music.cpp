/*
 * The music section of the lighting panel. showMusic copies the model's audio setting into the
 * mode combo, the background and foreground checks, the seven-colour check, the three component
 * edits, the picker and the swatch. Each action reads its control, hands the value to the model,
 * and passes the audio setting the model returns to storeAudio, which runs it on the device's job
 * queue.
 */
#include "gui/lighting/light_control_ui.h"

#include "gui/lighting/light_panel_widgets.h"

#include "gui/controls/colour_picker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace v38 {

namespace {
// The order is red, green, blue: the index is the component number the routes pass to
// audioComponentEdited and the one showMusic fills.
const char* const kAudioEditNames[] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};
} // namespace

// The music section: the music effect's mode, its background and foreground colours and the
// seven-colour flag ("AudioLightInfo"). The colour type says which colour the controls edit.

void CLightControlUI::showMusic() {
    const AudioLightSetting& audio = m_model.audio();
    // A mode past the combo's last item gives -1, which leaves no row selected instead of a wrong
    // one.
    if (QComboBox* box = combo("light_combo_audiomodeSelect"))
        box->setCurrentIndex(audio.audioMode < box->count() ? audio.audioMode : -1);
    const bool editsForeground = m_model.audioEditsForeground();
    if (auto* background = findControlAs<QAbstractButton>(QStringLiteral("audio_BkColor_check")))
        background->setChecked(!editsForeground);
    if (auto* foreground = findControlAs<QAbstractButton>(QStringLiteral("audio_FgColor_check")))
        foreground->setChecked(editsForeground);
    // The seven colours replace the foreground only; on the background page the flag keeps its state.
    if (auto* seven = findControlAs<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"))) {
        // The check is disabled while the background colour is edited, and its checked state is
        // left as it is then.
        seven->setEnabled(editsForeground);
        if (editsForeground)
            seven->setChecked(audio.sevenColorFlags != 0);
    }
    const quint32 argb = m_model.audioColour();
    // Worked example: 0xFF336699 gives 0x33 = 51, 0x66 = 102 and 0x99 = 153 in the red, green and
    // blue edits.
    const int values[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (auto* edit = findControlAs<QLineEdit>(QLatin1String(kAudioEditNames[i])))
            edit->setText(QString::number(values[i]));
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_audioColor_Pallet")))
        picker->setSelectedColour(argb);
    if (QWidget* swatch = findControl(QStringLiteral("deng_audiocolordp_btn")))
        swatch->setStyleSheet(swatchStyle(argb));
    // Both colour groups follow the same flag from the model.
    const bool colours = m_model.audioColoursEnabled();
    setGroup(findControl(QStringLiteral("light_audiocolor_layout")), colours);
    setGroup(findControl(QStringLiteral("audiocolorpallet_layout")), colours);
}

quint32 CLightControlUI::GetLightAudioColor(int n) {
    // The option's colour comes from presetColour, which gives 0 when the control is missing or
    // its colour cannot be read.
    return presetColour(QStringLiteral("audiocolor_option_%1").arg(n));
}

void CLightControlUI::audioModeChosen() {
    if (QComboBox* box = combo("light_combo_audiomodeSelect"))
        storeAudio(m_model.chooseAudioMode(box->currentIndex()));
}

void CLightControlUI::audioMulticolourChanged() {
    auto* seven = findControlAs<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"));
    // A missing check counts as unchecked.
    storeAudio(m_model.setAudioSevenColours(seven && seven->isChecked()));
}

void CLightControlUI::audioColourTypeChosen(bool foreground) {
    // Showing the new type brings the other colour into the controls.
    storeAudio(m_model.chooseAudioColourType(foreground));
}

void CLightControlUI::audioPaletteColourPicked() {
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_audioColor_Pallet")))
        storeAudio(m_model.pickAudioColour(picker->selectedColour()));
}

void CLightControlUI::audioColourOptionClicked(int n) {
    // A valid colour always has alpha 0xFF and so is never zero; a zero result means no usable
    // option, and the click is ignored.
    if (const quint32 argb = GetLightAudioColor(n))
        storeAudio(m_model.chooseAudioPreset(argb));
}

void CLightControlUI::audioComponentEdited(int component) {
    auto* edit = findControlAs<QLineEdit>(QLatin1String(kAudioEditNames[component]));
    // The routes pass 0, 1 or 2, the index into kAudioEditNames.
    if (edit)
        storeAudio(m_model.editAudioComponent(component, edit->text().toStdString()));
}

} // namespace v38
