/*
 * The lighting panel of a device page. Control notifications go through kRoutes to the action
 * methods; each one hands its control's value to the LightingPanelModel and posts the change the
 * model returns as a job on the device's queue. The job runs the operation on the queue's thread,
 * reads the stored setting back and queues finishJob to the GUI thread, where the model takes it
 * through jobDone. The model then reports which parts changed to lightingPanelModelChanged, and
 * only those show methods redraw their controls. Every posted job is paired with jobPosted and
 * with either finishJob or an immediate jobDone.
 */
#include "gui/lighting/light_control_ui.h"

#include "gui/lighting/light_panel_widgets.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/keyboard/keyboard_custom_set.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/lighting_part.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/same_lighting.h"
#include "core/operations/operation_table.h"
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

using P = CLightControlUI;
using N = Notification;
// Plain routes ignore their int argument; only the Indexed ones pass it on as the option number n.
constexpr RouteMatch Plain = RouteMatch::Plain;

// Each entry ties a notification type and a control name to an action; the constructor registers
// them with addRoutes. FXL passes 1 and FXR 0, which matches showLevels checking the left button
// when fx is not 0.
constexpr Route<P> kRoutes[] = {
    {"itemselect", "light_combo_modeSelect", Plain, [](P& p, const N&, int) { p.effectChosen(); }},
    {"itemselect", "light_combo_custommodeSelect", Plain, [](P& p, const N&, int) { p.customSetChosen(); }},
    {"itemselect", "light_combo_ZZCCmodeSelect", Plain, [](P& p, const N&, int) { p.sideLightChosen(); }},
    {"valuechanged", "deng_light_slider", Plain, [](P& p, const N&, int) { p.brightnessChanged(); }},
    {"valuechanged", "deng_speed_slider", Plain, [](P& p, const N&, int) { p.speedChanged(); }},
    {"selectchanged", "deng_7color_check", Plain, [](P& p, const N&, int) { p.multicolourChanged(); }},
    {"selectchanged", "deng_FXL_check", Plain, [](P& p, const N&, int) { p.directionChosen(1); }},
    {"selectchanged", "deng_FXR_check", Plain, [](P& p, const N&, int) { p.directionChosen(0); }},
    {"colorchanged", "deng_Color_Pallet", Plain, [](P& p, const N&, int) { p.paletteColourPicked(); }},
    {"killfocus", "deng_edit_R", Plain, [](P& p, const N&, int) { p.componentEdited(0); }},
    {"killfocus", "deng_edit_G", Plain, [](P& p, const N&, int) { p.componentEdited(1); }},
    {"killfocus", "deng_edit_B", Plain, [](P& p, const N&, int) { p.componentEdited(2); }},
    // Enter in an edit takes the value as leaving it does.
    {"return", "deng_edit_R", Plain, [](P& p, const N&, int) { p.componentEdited(0); }},
    {"return", "deng_edit_G", Plain, [](P& p, const N&, int) { p.componentEdited(1); }},
    {"return", "deng_edit_B", Plain, [](P& p, const N&, int) { p.componentEdited(2); }},
    {"click", "color_option_", RouteMatch::Indexed, [](P& p, const N&, int n) { p.colourOptionClicked(n); }},
    {"click", "custom_bright_color_btn", Plain, [](P& p, const N&, int) { p.paintSelectedKeys(true); }},
    {"click", "deng_same_mode", Plain, [](P& p, const N&, int) { p.sameModeClicked(); }},
    {"itemselect", "light_combo_audiomodeSelect", Plain, [](P& p, const N&, int) { p.audioModeChosen(); }},
    {"selectchanged", "deng_7audiocolor_check", Plain,
     [](P& p, const N&, int) { p.audioMulticolourChanged(); }},
    {"selectchanged", "audio_BkColor_check", Plain,
     [](P& p, const N&, int) { p.audioColourTypeChosen(false); }},
    {"selectchanged", "audio_FgColor_check", Plain,
     [](P& p, const N&, int) { p.audioColourTypeChosen(true); }},
    {"colorchanged", "deng_audioColor_Pallet", Plain,
     [](P& p, const N&, int) { p.audioPaletteColourPicked(); }},
    {"click", "audiocolor_option_", RouteMatch::Indexed,
     [](P& p, const N&, int n) { p.audioColourOptionClicked(n); }},
    {"killfocus", "deng_audioedit_R", Plain, [](P& p, const N&, int) { p.audioComponentEdited(0); }},
    {"killfocus", "deng_audioedit_G", Plain, [](P& p, const N&, int) { p.audioComponentEdited(1); }},
    {"killfocus", "deng_audioedit_B", Plain, [](P& p, const N&, int) { p.audioComponentEdited(2); }},
    {"return", "deng_audioedit_R", Plain, [](P& p, const N&, int) { p.audioComponentEdited(0); }},
    {"return", "deng_audioedit_G", Plain, [](P& p, const N&, int) { p.audioComponentEdited(1); }},
    {"return", "deng_audioedit_B", Plain, [](P& p, const N&, int) { p.audioComponentEdited(2); }},
    {"click", "custom_off_color_btn", Plain, [](P& p, const N&, int) { p.paintSelectedKeys(false); }},
};

// Red, green, blue: the index is the component number used by the routes, showColours and
// componentText.
const char* const kEditNames[] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};

// Changes visibility only; a group missing from the layout is skipped.
void showGroup(QWidget* group, bool shown) {
    if (group)
        group->setVisible(shown);
}

// The size is passed on because a string_view need not end in a null byte.
QString textIdOf(std::string_view id) {
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

} // namespace

QWidget* makeLightControlPanel(const DevicePanelContext& context, QWidget* parent) {
    return new CLightControlUI(context, parent);
}

// The device, queue and page come from the context; liveDevice prefers the page's device over
// m_device while the page exists.
CLightControlUI::CLightControlUI(const DevicePanelContext& context, QWidget* parent)
    : PanelBase(parent), m_model(context.kindIndex), m_device(context.device), m_jobs(context.jobs),
      m_page(context.page) {
    setObjectName(QStringLiteral("LightControlItem"));
    // The layout must be loaded first: addRoutes, the slider lookups and fillTexts all find
    // controls in it.
    loadLayout(QStringLiteral("LightControl"));
    addRoutes(kRoutes);
    // The label named after the slider follows every value change, including those made by
    // showLevels.
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        connect(slider, &QSlider::valueChanged, this, [this, slider] { showSliderValue(slider); });
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        connect(slider, &QSlider::valueChanged, this, [this, slider] { showSliderValue(slider); });
    fillTexts();
    // All parts are shown once directly before the model's listener is set; from then on the model
    // reports changes through lightingPanelModelChanged.
    lightingPanelModelChanged(LightingPanelChange::All);
    m_model.setListener(this);
    if (m_device) {
        if (LightingPart* lighting = abilityOf<LightingPart>(m_device)) {
            // The device's lighting state now reports to lightingPanelChanged; the destructor
            // clears this listener again.
            lighting->panel().setListener(this);
            m_model.setSeveralDevices(lighting->panel().severalDevicesVisible());
        }
        // No job of this panel runs yet: the profile can be read here.
        m_model.showLightInfo(currentLightSetting(*m_device));
        m_model.showAudioLightInfo(currentAudioLightSetting(*m_device));
    }
    // Does nothing unless the page exists and the panel is a keyboard's.
    connectPicture(context.page);
}

CLightControlUI::~CLightControlUI() {
    // The device is found through liveDevice, so the listener is cleared on the device the page
    // still holds.
    if (LightingPart* lighting = abilityOf<LightingPart>(liveDevice()))
        lighting->panel().setListener(nullptr);
}

QWidget* CLightControlUI::createControl(const QString& className, QWidget* parent) {
    // The layout's "ColorPalette" class, in any letter case, becomes the colour picker; every
    // other class goes to the base.
    if (className.compare(QLatin1String("ColorPalette"), Qt::CaseInsensitive) == 0)
        return new CColorPaletteUI(parent);
    return PanelBase::createControl(className, parent);
}

QComboBox* CLightControlUI::combo(const char* name) {
    return findControlAs<QComboBox>(QLatin1String(name));
}

void CLightControlUI::fillTexts() {
    const LanguageTexts& texts = LanguageTexts::current();
    // Refilling keeps the selected row, and a combo with no selection gets row 0. Each item's text
    // takes its number from 1, so row 0 shows the text with 1.
    auto fill = [&](const char* name, int count, const char* textId) {
        QComboBox* box = combo(name);
        if (!box)
            return;
        const int current = box->currentIndex();
        box->clear();
        for (int i = 0; i < count; ++i)
            box->addItem(texts.text(QLatin1String(textId)).arg(i + 1));
        box->setCurrentIndex(current < 0 ? 0 : current);
    };
    fill("light_combo_custommodeSelect", LightingPanelModel::kCustomSetCount, "light_custom_set_item_text");
    fill("light_combo_ZZCCmodeSelect", LightingPanelModel::kSideLightCount, "light_side_light_item_text");
    fill("light_combo_audiomodeSelect", LightingPanelModel::kAudioModeCount, "light_audio_mode_item_text");
    // Effect items keep their text id as item data (set in showRanges), so a language change can
    // translate them again without rebuilding the list.
    if (QComboBox* effects = combo("light_combo_modeSelect"))
        for (int i = 0; i < effects->count(); ++i)
            effects->setItemText(i, texts.text(effects->itemData(i).toString()));
    // Clearing and refilling the combos lost their model values, so they are shown again here.
    showExtras();
    showMusic();
}

void CLightControlUI::changeEvent(QEvent* event) {
    // Qt sends LanguageChange when the translation changes; all texts are filled again.
    if (event->type() == QEvent::LanguageChange)
        fillTexts();
    PanelBase::changeEvent(event);
}

void CLightControlUI::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    // The device is read again on showing only when the model counts no pending job.
    if (m_model.pendingJobs() == 0)
        refresh();
}

void CLightControlUI::connectPicture(DevicePage* page) {
    if (!page || m_model.kind() != kKindIndexKeyboard)
        return;
    if (CSelectPanelUI* picture = page->selectPanel())
        connect(picture, &CSelectPanelUI::selectionEnded, this, &CLightControlUI::pictureSelectionEnded);
    for (CDeviceKeyButtonUI* button : page->pictureButtons()) {
        QString prefix;
        int position = 0;
        // Buttons whose name does not split into the "key_" prefix and a number are skipped; the
        // number is the key position passed to keyClicked.
        if (!splitIndexedName(button->objectName(), prefix, position) || prefix != QLatin1String("key_"))
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, position] { keyClicked(position); });
    }
}

// What the panel shows: each part from the model.

void CLightControlUI::lightingPanelModelChanged(unsigned changes) {
    // Each flag redraws only its part; the sync button is checked again on effect changes as well
    // as on sync changes.
    if (changes & LightingPanelChange::Ranges)
        showRanges();
    if (changes & LightingPanelChange::Effect)
        showEffect();
    if (changes & (LightingPanelChange::Effect | LightingPanelChange::Sync))
        showSync();
    if (changes & LightingPanelChange::Levels)
        showLevels();
    if (changes & LightingPanelChange::Colours)
        showColours();
    if (changes & LightingPanelChange::Extras)
        showExtras();
    if (changes & LightingPanelChange::Music)
        showMusic();
}

// The effect list is rebuilt from the model, with each effect's text id as its item data.
void CLightControlUI::showRanges() {
    if (QComboBox* box = combo("light_combo_modeSelect")) {
        box->clear();
        const LanguageTexts& texts = LanguageTexts::current();
        const std::vector<LightEffectEntry>& effects = m_model.effects();
        for (size_t i = 0; i < effects.size(); ++i) {
            const QString id = textIdOf(effects[i].textId);
            box->addItem(texts.text(id), id);
            // Hidden entries keep their row, so the row stays the effect number.
            NotificationBridge::setComboItemHidden(box, static_cast<int>(i), !effects[i].visible);
        }
    }
    // Both sliders start at 0 and end at the model's maximum.
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        slider->setRange(0, m_model.brightnessMax());
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        slider->setRange(0, m_model.speedMax());
}

void CLightControlUI::showEffect() {
    if (QComboBox* box = combo("light_combo_modeSelect")) {
        const int effect = m_model.effect();
        // An effect number past the last row selects no row.
        box->setCurrentIndex(effect < box->count() ? effect : -1);
    }
    const LightPanelLayout rules = m_model.layout();
    setGroup(findControl(QStringLiteral("lighteffect_layout")), true);
    setGroup(findControl(QStringLiteral("deng_7color_check")), rules.multicolour);
    setGroup(findControl(QStringLiteral("deng_color_layout")), rules.colour);
    setGroup(findControl(QStringLiteral("colorpallet_layout")), rules.colour);
    setGroup(findControl(QStringLiteral("deng_light_layout")), rules.brightness);
    QWidget* speedGroup = findControl(QStringLiteral("deng_speed_layout"));
    // The speed group has three states: hidden, shown but given false, or shown and given true.
    showGroup(speedGroup, rules.speed != GroupState::Hidden);
    setGroup(speedGroup, rules.speed == GroupState::On);
    setGroup(findControl(QStringLiteral("deng_fx_layout")), rules.direction);
    setGroup(findControl(QStringLiteral("light_color_layout")), rules.colourArea);
    showGroup(findControl(QStringLiteral("lightcustom_layout")), rules.shown == ShownGroup::CustomSet);
    showGroup(findControl(QStringLiteral("light_combo_ZZCCmodeSelectLayout")),
              rules.shown == ShownGroup::SideLight);
    showGroup(findControl(QStringLiteral("light_combo_AudiomodeSelectLayout")),
              rules.shown == ShownGroup::MusicMode);
    if (auto* tabs = findControlAs<QStackedWidget>(QStringLiteral("light_color_tablayout"))) {
        // The page number is clamped to the last page: colourPage 5 with two pages shows page 1.
        tabs->setCurrentIndex(std::min(rules.colourPage, tabs->count() - 1));
        // Only the page shown takes room: the taller music page would otherwise make the lighting
        // page scroll.
        for (int i = 0; i < tabs->count(); ++i)
            tabs->widget(i)->setSizePolicy(
                i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // The model gives the text ids of the two direction buttons.
    const DirectionTextIds texts = m_model.directionTexts();
    setControlTextId(findControl(QStringLiteral("deng_FXL_check")), textIdOf(texts.first));
    setControlTextId(findControl(QStringLiteral("deng_FXR_check")), textIdOf(texts.second));
}

void CLightControlUI::showSync() {
    showGroup(findControl(QStringLiteral("deng_same_mode")), m_model.syncOffered());
}

void CLightControlUI::showLevels() {
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        slider->setValue(m_model.brightness());
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        slider->setValue(m_model.speed());
    auto* left = findControlAs<QAbstractButton>(QStringLiteral("deng_FXL_check"));
    auto* right = findControlAs<QAbstractButton>(QStringLiteral("deng_FXR_check"));
    // Both are set: the group is exclusive only for the person's clicks.
    const bool first = m_model.light().fx != 0;
    if (left)
        left->setChecked(first);
    if (right)
        right->setChecked(!first);
}

void CLightControlUI::showColours() {
    const LightSetting& light = m_model.light();
    // The edits show the stored components, while the picker and swatch take the model's palette
    // colour.
    const int values[] = {light.red, light.green, light.blue};
    for (int i = 0; i < 3; ++i)
        if (auto* edit = findControlAs<QLineEdit>(QLatin1String(kEditNames[i])))
            edit->setText(QString::number(values[i]));
    const quint32 argb = m_model.paletteColour();
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_Color_Pallet")))
        picker->setSelectedColour(argb);
    if (QWidget* swatch = findControl(QStringLiteral("deng_colordp_btn")))
        swatch->setStyleSheet(swatchStyle(argb));
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("deng_7color_check")))
        check->setChecked(light.multiColor != 0);
}

void CLightControlUI::showExtras() {
    // An index past the combo's items clears the selection.
    auto select = [this](const char* name, int index) {
        if (QComboBox* box = combo(name))
            box->setCurrentIndex(index < box->count() ? index : -1);
    };
    select("light_combo_custommodeSelect", m_model.light().customGroup);
    select("light_combo_ZZCCmodeSelect", m_model.light().zzccLedMode);
}

void CLightControlUI::showSliderValue(QSlider* slider) {
    // The label is the slider's name with "_value" added, e.g. "deng_light_slider_value".
    if (auto* label = findControlAs<QLabel>(slider->objectName() + QStringLiteral("_value")))
        label->setText(QString::number(slider->value()));
}

QString CLightControlUI::componentText(int component) {
    // A component outside 0 to 2, or a missing edit, gives empty text.
    if (component < 0 || component > 2)
        return {};
    auto* edit = findControlAs<QLineEdit>(QLatin1String(kEditNames[component]));
    return edit ? edit->text() : QString();
}

quint32 CLightControlUI::paletteColour() {
    auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_Color_Pallet"));
    // Without a picker the colour is opaque black.
    return picker ? picker->selectedColour() : 0xFF000000u;
}

quint32 CLightControlUI::presetColour(const QString& name) {
    QWidget* option = findControl(name);
    if (!option)
        return 0;
    // The option's "colour" property is parsed by QColor, and alpha is forced to 0xFF: "#336699"
    // gives 0xFF336699. Even black is then 0xFF000000, so 0 means only a missing option or a
    // colour that cannot be read.
    const QColor colour(option->property("colour").toString());
    return colour.isValid() ? colour.rgb() | 0xFF000000u : 0;
}

quint32 CLightControlUI::colourOption(int n) {
    return presetColour(QStringLiteral("color_option_%1").arg(n));
}

// From the device object.

void CLightControlUI::lightingPanelChanged(const LightingPanelState& state, unsigned changes) {
    // The device list and the device's jobs tell from their threads: the panel changes on its own.
    const bool several = state.severalDevicesVisible();
    // The listener may be called on other threads, so the work is queued to this panel's thread,
    // and the QPointer makes it do nothing once the panel is destroyed.
    QPointer<CLightControlUI> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, several, changes] {
            if (!self)
                return;
            if (changes & LightingPanelChange::Sync)
                self->m_model.setSeveralDevices(several);
            // A changed stored record is read again from the device through a read-only job.
            if (changes & LightingPanelChange::StoredRecord)
                self->refresh();
        },
        Qt::QueuedConnection);
}

// Device jobs.

void CLightControlUI::refresh() {
    // With no change the job runs no operation; it only reads back the stored light and audio
    // settings.
    changeLighting(std::nullopt);
}

CZelvixUSBDevice* CLightControlUI::liveDevice() const {
    // The page lets its device go before the page (and this panel) goes.
    return m_page ? m_page->device() : m_device;
}

void CLightControlUI::changeLighting(const std::optional<LightChange>& change) {
    CZelvixUSBDevice* device = liveDevice();
    // Without a device or queue nothing is posted and no job is counted.
    if (!device || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    // Counted before posting; the job's finishJob or the jobDone below for a refused post ends it,
    // keeping the model's pending count even.
    m_model.jobPosted();
    const bool posted = m_jobs->post([self, device, change] {
        // This runs on the queue's thread; the device pointer and a copy of the change were
        // captured.
        std::optional<LightSetting> stored;
        std::optional<AudioLightSetting> storedAudio;
        // A device without a light setting runs no operation and leaves stored empty; only its
        // audio setting, if it has one, is read back.
        if (hasLightSetting(*device)) {
            // The table's operation runs, with the values "v38ctl set" passes for the same change.
            if (change) {
                OperationOutcome outcome;
                runOperation(*device, change->operation, change->values, outcome);
            }
            stored = currentLightSetting(*device);
        }
        if (hasAudioLightSetting(*device))
            storedAudio = currentAudioLightSetting(*device);
        // The result goes to the application object's thread, the GUI thread, and is dropped there
        // if the panel has been destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stored, storedAudio] {
                if (self)
                    self->finishJob(stored, storedAudio);
            },
            Qt::QueuedConnection);
    });
    // A refused post ends the counted job at once, with nothing stored.
    if (!posted)
        m_model.jobDone(std::nullopt, std::nullopt);
}

void CLightControlUI::storeCustomSet(int group) {
    CZelvixUSBDevice* keyboard = liveDevice();
    auto* light = abilityOf<LightSettingAbility>(keyboard);
    // Both the custom colour and the light setting abilities are needed: the first to exist, the
    // second to read the result back.
    if (!abilityOf<CustomColourAbility>(keyboard) || !light || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    m_model.jobPosted();
    const bool posted = m_jobs->post([self, keyboard, light, group] {
        // The operation "v38ctl set keyboard custom-set" runs, with the same value.
        OperationOutcome outcome;
        // Value 0 of the operation is the chosen group number.
        runOperation(*keyboard, "custom-set", OperationValues().set(0, group), outcome);
        const LightSetting stored = light->lightSetting();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stored] {
                if (self)
                    self->finishJob(stored);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        m_model.jobDone(std::nullopt, std::nullopt);
}

void CLightControlUI::storeAudio(const AudioLightSetting& audio) {
    CZelvixUSBDevice* device = liveDevice();
    if (!device || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    m_model.jobPosted();
    const bool posted = m_jobs->post([self, device, audio] {
        // The whole stored audio record is replaced by the model's copy and then read back.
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
        m_model.jobDone(std::nullopt, std::nullopt);
}

void CLightControlUI::finishJob(const std::optional<LightSetting>& stored,
                                const std::optional<AudioLightSetting>& storedAudio) {
    m_model.jobDone(stored, storedAudio);
}

void CLightControlUI::colourKeys(std::vector<int> positions, bool lit) {
    CZelvixUSBDevice* device = liveDevice();
    auto* keyboard = abilityOf<CustomColourAbility>(device);
    auto* light = abilityOf<LightSettingAbility>(device);
    // An empty position list posts nothing and counts no job.
    if (!keyboard || !light || !m_jobs || positions.empty())
        return;
    QPointer<CLightControlUI> self(this);
    m_model.jobPosted();
    const bool posted = m_jobs->post([self, keyboard, light, positions = std::move(positions), lit] {
        // Lit keys take the colour of the light setting as read on the queue's thread; unlit keys
        // get 0, 0, 0.
        const LightSetting colour = light->lightSetting();
        if (lit)
            keyboard->setCustomKeyColours(positions, colour.red, colour.green, colour.blue);
        else
            keyboard->setCustomKeyColours(positions, 0, 0, 0);
        // No setting is read back here, so finishJob only ends the counted job.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->finishJob(std::nullopt);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        m_model.jobDone(std::nullopt, std::nullopt);
}

// The person's actions: the control's value goes to the model, the change it returns to the device.

void CLightControlUI::effectChosen() {
    // The actions follow one pattern: the control's value goes to the model, and the change it
    // returns goes to the device.
    QComboBox* box = combo("light_combo_modeSelect");
    if (box)
        changeLighting(m_model.chooseEffect(box->currentIndex()));
}

void CLightControlUI::customSetChosen() {
    QComboBox* box = combo("light_combo_custommodeSelect");
    // The group is stored only when the model accepts the choice.
    if (box && m_model.chooseCustomSet(box->currentIndex()))
        storeCustomSet(box->currentIndex());
}

void CLightControlUI::sideLightChosen() {
    if (QComboBox* box = combo("light_combo_ZZCCmodeSelect"))
        changeLighting(m_model.chooseSideLight(box->currentIndex()));
}

void CLightControlUI::brightnessChanged() {
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        changeLighting(m_model.setBrightness(slider->value()));
}

void CLightControlUI::speedChanged() {
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        changeLighting(m_model.setSpeed(slider->value()));
}

void CLightControlUI::multicolourChanged() {
    auto* check = findControlAs<QAbstractButton>(QStringLiteral("deng_7color_check"));
    // A missing check counts as unchecked.
    changeLighting(m_model.setMulticolour(check && check->isChecked()));
}

void CLightControlUI::directionChosen(int flag) {
    changeLighting(m_model.setDirection(flag));
}

void CLightControlUI::paletteColourPicked() {
    changeLighting(m_model.pickColour(paletteColour()));
}

void CLightControlUI::componentEdited(int component) {
    changeLighting(m_model.editComponent(component, componentText(component).toStdString()));
}

void CLightControlUI::colourOptionClicked(int n) {
    // Zero means no usable option colour, and the click is ignored.
    if (const quint32 argb = colourOption(n))
        changeLighting(m_model.choosePreset(argb));
}

std::vector<int> CLightControlUI::selectedKeyPositions() const {
    std::vector<int> positions;
    // Without a page no key is selected, and colourKeys then posts nothing.
    if (!m_page)
        return positions;
    for (CDeviceKeyButtonUI* button : m_page->pictureButtons()) {
        QString prefix;
        int position = 0;
        // Only selected buttons named "key_" with a number count, and the number is the key
        // position.
        if (button->selected() && splitIndexedName(button->objectName(), prefix, position) &&
            prefix == QLatin1String("key_"))
            positions.push_back(position);
    }
    return positions;
}

void CLightControlUI::pictureSelectionEnded() {
    // Ending a selection on the device picture colours keys only while the model says custom
    // colours run; the two paint buttons do so at any time.
    if (m_model.customColoursRun())
        colourKeys(selectedKeyPositions(), true);
}

void CLightControlUI::keyClicked(int position) {
    if (m_model.customColoursRun())
        colourKeys({position}, true);
}

void CLightControlUI::paintSelectedKeys(bool lit) {
    colourKeys(selectedKeyPositions(), lit);
}

// Synchronised lighting.

void CLightControlUI::sameModeClicked() {
    CZelvixUSBDevice* current = liveDevice();
    if (!current || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    // This job is not counted with jobPosted.
    const DeviceKindIndex kind = m_model.kind();
    // The current device's record is read on its own queue, then every device page of the window runs
    // the change on its queue, so no device is touched by two threads at once.
    m_jobs->post([self, current, kind] {
        const LightSetting source = currentLightSetting(*current);
        // The effect stored on the current device picks the sync mode; None ends the job with
        // nothing shared.
        const SyncMode mode = syncModeOf(kind, source.selectItem);
        if (mode == SyncMode::None)
            return;
        // The shared sync state takes the source setting before any device joins it.
        syncLightState().setLighting(mode, source);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, source, mode] {
                // Without the panel or its page no device is changed.
                if (!self || !self->m_page)
                    return;
                // Every device page under the window, this one too, runs joinSameLighting on its
                // own queue with the same source and mode.
                for (DevicePage* page : self->m_page->window()->findChildren<DevicePage*>())
                    if (CZelvixUSBDevice* device = page->device())
                        page->jobs().post(
                            [device, source, mode] { joinSameLighting(*device, source, mode); });
            },
            Qt::QueuedConnection);
    });
}

} // namespace v38
