#include "gui/lighting/light_control_ui.h"

#include "gui/lighting/light_panel_widgets.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/keyboard/keyboard_custom_set.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/lighting_part.h"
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

using P = CLightControlUI;
using N = Notification;
constexpr RouteMatch Plain = RouteMatch::Plain;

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
    {"selectchanged", "audio_BkColor_check", Plain, [](P& p, const N&, int) { p.audioColourTypeChosen(); }},
    {"selectchanged", "audio_FgColor_check", Plain, [](P& p, const N&, int) { p.audioColourTypeChosen(); }},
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

const char* const kEditNames[] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};

quint32 argbOf(const LightSetting& light) {
    return 0xFF000000u | quint32{light.red} << 16 | quint32{light.green} << 8 | light.blue;
}

void showGroup(QWidget* group, bool shown) {
    if (group)
        group->setVisible(shown);
}

} // namespace

QWidget* makeLightControlPanel(const DevicePanelContext& context, QWidget* parent) {
    return new CLightControlUI(context, parent);
}

CLightControlUI::CLightControlUI(const DevicePanelContext& context, QWidget* parent)
    : PanelBase(parent), m_device(context.device), m_jobs(context.jobs), m_kind(context.kindIndex),
      m_page(context.page) {
    setObjectName(QStringLiteral("LightControlItem"));
    loadLayout(QStringLiteral("LightControl"));
    addRoutes(kRoutes);
    setDeviceKind(context.kindIndex);
    fillTexts();
    setEffectList(lightEffectEntries(m_kind), 4, 4);
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        connect(slider, &QSlider::valueChanged, this, [this, slider] { showSliderValue(slider); });
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        connect(slider, &QSlider::valueChanged, this, [this, slider] { showSliderValue(slider); });
    if (m_device) {
        if (LightingPart* lighting = abilityOf<LightingPart>(m_device)) {
            lighting->panel().setListener(this);
            m_severalDevices = lighting->panel().severalDevicesVisible();
        }
        // No job of this panel runs yet: the profile can be read here.
        showLightInfo(currentLightSetting(*m_device));
        SetAudioLightInfo(currentAudioLightSetting(*m_device));
    } else {
        applyLayoutRules(selectedEffect());
    }
    connectPicture(context.page);
}

CLightControlUI::~CLightControlUI() {
    if (LightingPart* lighting = abilityOf<LightingPart>(liveDevice()))
        lighting->panel().setListener(nullptr);
}

QWidget* CLightControlUI::createControl(const QString& className, QWidget* parent) {
    if (className.compare(QLatin1String("ColorPalette"), Qt::CaseInsensitive) == 0)
        return new CColorPaletteUI(parent);
    return PanelBase::createControl(className, parent);
}

QComboBox* CLightControlUI::combo(const char* name) {
    return findControlAs<QComboBox>(QLatin1String(name));
}

void CLightControlUI::fillTexts() {
    const LanguageTexts& texts = LanguageTexts::current();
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
    fill("light_combo_custommodeSelect", kCustomSetCount, "light_custom_set_item_text");
    fill("light_combo_ZZCCmodeSelect", kSideLightCount, "light_side_light_item_text");
    fill("light_combo_audiomodeSelect", kAudioModeCount, "light_audio_mode_item_text");
    if (QComboBox* effects = combo("light_combo_modeSelect"))
        for (int i = 0; i < effects->count(); ++i)
            effects->setItemText(i, texts.text(effects->itemData(i).toString()));
}

void CLightControlUI::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        fillTexts();
    PanelBase::changeEvent(event);
}

void CLightControlUI::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    if (m_pendingJobs == 0)
        refresh();
}

void CLightControlUI::connectPicture(DevicePage* page) {
    if (!page || m_kind != kKindIndexKeyboard)
        return;
    if (CSelectPanelUI* picture = page->selectPanel())
        connect(picture, &CSelectPanelUI::selectionEnded, this, &CLightControlUI::pictureSelectionEnded);
    for (CDeviceKeyButtonUI* button : page->pictureButtons()) {
        QString prefix;
        int position = 0;
        if (!splitIndexedName(button->objectName(), prefix, position) || prefix != QLatin1String("key_"))
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, position] { keyClicked(position); });
    }
}

// What the panel shows.

void CLightControlUI::setEffectList(const std::vector<LightEffectEntry>& effects, int brightnessMax,
                                    int speedMax) {
    if (QComboBox* box = combo("light_combo_modeSelect")) {
        box->clear();
        const LanguageTexts& texts = LanguageTexts::current();
        for (size_t i = 0; i < effects.size(); ++i) {
            const QString id =
                QString::fromUtf8(effects[i].textId.data(), qsizetype(effects[i].textId.size()));
            box->addItem(texts.text(id), id);
            // Hidden entries keep their row, so the row stays the effect number.
            NotificationBridge::setComboItemHidden(box, static_cast<int>(i), !effects[i].visible);
        }
    }
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        slider->setRange(0, brightnessMax);
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        slider->setRange(0, speedMax);
}

void CLightControlUI::showLightInfo(const LightSetting& light) {
    selectEffect(light.selectItem);
    setBrightness(light.light);
    setSpeed(light.speed);
    setComponentTexts(light.red, light.green, light.blue);
    setPaletteColour(argbOf(light));
    setMulticolour(light.multiColor != 0);
    selectSideLight(light.zzccLedMode);
    selectCustomSet(light.customGroup);
    setDirection(light.fx);
    applyLayoutRules(light.selectItem);
}

void CLightControlUI::selectEffect(int effect) {
    if (QComboBox* box = combo("light_combo_modeSelect"))
        box->setCurrentIndex(effect >= 0 && effect < box->count() ? effect : -1);
    applyLayoutRules(effect);
}

int CLightControlUI::selectedEffect() {
    QComboBox* box = combo("light_combo_modeSelect");
    return box ? box->currentIndex() : -1;
}

void CLightControlUI::selectCustomSet(int index) {
    if (QComboBox* box = combo("light_combo_custommodeSelect"))
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int CLightControlUI::selectedCustomSet() {
    QComboBox* box = combo("light_combo_custommodeSelect");
    return box ? box->currentIndex() : -1;
}

void CLightControlUI::selectSideLight(int index) {
    if (QComboBox* box = combo("light_combo_ZZCCmodeSelect"))
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int CLightControlUI::selectedSideLight() {
    QComboBox* box = combo("light_combo_ZZCCmodeSelect");
    return box ? box->currentIndex() : -1;
}

void CLightControlUI::setBrightness(int value) {
    // Stored values index five-entry tables: a profile's 7 shows (and is written back) as 4.
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider")))
        slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
}

int CLightControlUI::brightness() {
    auto* slider = findControlAs<QSlider>(QStringLiteral("deng_light_slider"));
    return slider ? slider->value() : 0;
}

void CLightControlUI::setSpeed(int value) {
    if (auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider")))
        slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
}

int CLightControlUI::speed() {
    auto* slider = findControlAs<QSlider>(QStringLiteral("deng_speed_slider"));
    return slider ? slider->value() : 0;
}

void CLightControlUI::showSliderValue(QSlider* slider) {
    if (auto* label = findControlAs<QLabel>(slider->objectName() + QStringLiteral("_value")))
        label->setText(QString::number(slider->value()));
}

void CLightControlUI::setComponentTexts(int red, int green, int blue) {
    const int values[] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
        if (auto* edit = findControlAs<QLineEdit>(QLatin1String(kEditNames[i])))
            edit->setText(QString::number(values[i]));
}

QString CLightControlUI::componentText(int component) {
    if (component < 0 || component > 2)
        return {};
    auto* edit = findControlAs<QLineEdit>(QLatin1String(kEditNames[component]));
    return edit ? edit->text() : QString();
}

void CLightControlUI::setPaletteColour(quint32 argb) {
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_Color_Pallet")))
        picker->setSelectedColour(argb);
    if (QWidget* swatch = findControl(QStringLiteral("deng_colordp_btn")))
        swatch->setStyleSheet(swatchStyle(argb));
}

quint32 CLightControlUI::paletteColour() {
    auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("deng_Color_Pallet"));
    return picker ? picker->selectedColour() : 0xFF000000u;
}

quint32 CLightControlUI::colourOption(int n) {
    QWidget* option = findControl(QStringLiteral("color_option_%1").arg(n));
    if (!option)
        return 0;
    const QColor colour(option->property("colour").toString());
    return colour.isValid() ? colour.rgb() | 0xFF000000u : 0;
}

void CLightControlUI::setMulticolour(bool on) {
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("deng_7color_check")))
        check->setChecked(on);
}

bool CLightControlUI::isMulticolour() {
    auto* check = findControlAs<QAbstractButton>(QStringLiteral("deng_7color_check"));
    return check && check->isChecked();
}

void CLightControlUI::setDirection(int flag) {
    auto* left = findControlAs<QAbstractButton>(QStringLiteral("deng_FXL_check"));
    auto* right = findControlAs<QAbstractButton>(QStringLiteral("deng_FXR_check"));
    // Both are set: the group is exclusive only for the person's clicks.
    if (left)
        left->setChecked(flag != 0);
    if (right)
        right->setChecked(flag == 0);
}

void CLightControlUI::setSeveralDevices(bool several) {
    m_severalDevices = several;
    applyLayoutRules(selectedEffect());
}

void CLightControlUI::applyLayoutRules(int effect) {
    const LightPanelLayout rules = lightPanelLayout(m_kind, effect);
    setGroup(findControl(QStringLiteral("lighteffect_layout")), true);
    setGroup(findControl(QStringLiteral("deng_7color_check")), rules.multicolour);
    setGroup(findControl(QStringLiteral("deng_color_layout")), rules.colour);
    setGroup(findControl(QStringLiteral("colorpallet_layout")), rules.colour);
    setGroup(findControl(QStringLiteral("deng_light_layout")), rules.brightness);
    QWidget* speedGroup = findControl(QStringLiteral("deng_speed_layout"));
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
        tabs->setCurrentIndex(std::min(rules.colourPage, tabs->count() - 1));
        // Only the page shown takes room: the taller music page would otherwise make the lighting
        // page scroll.
        for (int i = 0; i < tabs->count(); ++i)
            tabs->widget(i)->setSizePolicy(
                i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    const DirectionTextIds texts = directionTextIds(rules.texts);
    setControlTextId(findControl(QStringLiteral("deng_FXL_check")),
                     QString::fromUtf8(texts.first.data(), qsizetype(texts.first.size())));
    setControlTextId(findControl(QStringLiteral("deng_FXR_check")),
                     QString::fromUtf8(texts.second.data(), qsizetype(texts.second.size())));
    showGroup(findControl(QStringLiteral("deng_same_mode")), rules.sync && m_severalDevices);
}

void CLightControlUI::lightingPanelChanged(const LightingPanelState& state) {
    // The device list may tell from another thread: the panel changes on its own.
    const bool several = state.severalDevicesVisible();
    QPointer<CLightControlUI> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, several] {
            if (self && self->m_severalDevices != several)
                self->setSeveralDevices(several);
        },
        Qt::QueuedConnection);
}

void CLightControlUI::lightInfoChanged(const LightingPanelState&) {
    QPointer<CLightControlUI> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->refresh();
        },
        Qt::QueuedConnection);
}

// Device jobs.

void CLightControlUI::refresh() {
    changeLighting({}, false);
}

CZelvixUSBDevice* CLightControlUI::liveDevice() const {
    // The page lets its device go before the page (and this panel) goes.
    return m_page ? m_page->device() : m_device;
}

void CLightControlUI::changeLighting(std::function<void(LightSetting&)> change, bool clearHold) {
    CZelvixUSBDevice* device = liveDevice();
    if (!device || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    ++m_pendingJobs;
    const bool posted = m_jobs->post([self, device, change = std::move(change), clearHold] {
        std::optional<LightSetting> stored;
        std::optional<AudioLightSetting> storedAudio;
        if (hasLightSetting(*device)) {
            if (change)
                changeLightSetting(*device, change, clearHold);
            stored = currentLightSetting(*device);
        }
        if (hasAudioLightSetting(*device))
            storedAudio = currentAudioLightSetting(*device);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stored, storedAudio] {
                if (self)
                    self->finishJob(stored, storedAudio);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        --m_pendingJobs;
}

void CLightControlUI::finishJob(const std::optional<LightSetting>& stored,
                                const std::optional<AudioLightSetting>& storedAudio) {
    if (m_pendingJobs > 0)
        --m_pendingJobs;
    // A later change is on its way: showing this record now would undo what the person just did.
    if (m_pendingJobs != 0)
        return;
    if (stored)
        showLightInfo(*stored);
    if (storedAudio)
        SetAudioLightInfo(*storedAudio);
}

void CLightControlUI::colourKeys(std::vector<int> positions, bool lit) {
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(liveDevice());
    if (!keyboard || !m_jobs || positions.empty())
        return;
    QPointer<CLightControlUI> self(this);
    ++m_pendingJobs;
    const bool posted = m_jobs->post([self, keyboard, positions = std::move(positions), lit] {
        const LightSetting light = keyboard->profile().readLightInfo();
        if (lit)
            keyboard->setCustomKeyColours(positions, light.red, light.green, light.blue);
        else
            keyboard->setCustomKeyColours(positions, 0, 0, 0);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->finishJob(std::nullopt);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        --m_pendingJobs;
}

// The person's actions.

void CLightControlUI::effectChosen() {
    const int effect = selectedEffect();
    if (effect < 0)
        return;
    changeLighting([effect](LightSetting& light) { light.selectItem = static_cast<uint8_t>(effect); }, true);
    selectEffect(effect);
}

void CLightControlUI::customSetChosen() {
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(liveDevice());
    const int group = selectedCustomSet();
    if (!keyboard || !m_jobs || group < 0)
        return;
    QPointer<CLightControlUI> self(this);
    ++m_pendingJobs;
    const bool posted = m_jobs->post([self, keyboard, group] {
        chooseCustomSet(*keyboard, group);
        const LightSetting stored = keyboard->profile().readLightInfo();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stored] {
                if (self)
                    self->finishJob(stored);
            },
            Qt::QueuedConnection);
    });
    if (!posted)
        --m_pendingJobs;
}

void CLightControlUI::sideLightChosen() {
    const int mode = selectedSideLight();
    if (mode < 0 || m_kind != kKindIndexKeyboard)
        return;
    changeLighting([mode](LightSetting& light) { light.zzccLedMode = static_cast<uint8_t>(mode); }, false);
    selectSideLight(mode);
}

void CLightControlUI::brightnessChanged() {
    const int value = brightness();
    changeLighting([value](LightSetting& light) { light.light = static_cast<uint8_t>(value); }, true);
}

void CLightControlUI::speedChanged() {
    const int value = speed();
    changeLighting([value](LightSetting& light) { light.speed = static_cast<uint8_t>(value); }, true);
}

void CLightControlUI::multicolourChanged() {
    const bool on = isMulticolour();
    changeLighting([on](LightSetting& light) { light.multiColor = on ? 1 : 0; }, true);
    setMulticolour(on);
}

void CLightControlUI::directionChosen(int flag) {
    changeLighting([flag](LightSetting& light) { light.fx = static_cast<uint8_t>(flag); }, true);
    setDirection(flag);
}

void CLightControlUI::paletteColourPicked() {
    const quint32 argb = paletteColour();
    const auto red = static_cast<uint8_t>(argb >> 16), green = static_cast<uint8_t>(argb >> 8),
               blue = static_cast<uint8_t>(argb);
    changeLighting(
        [red, green, blue](LightSetting& light) {
            light.red = red, light.green = green, light.blue = blue;
            light.multiColor = 0;
        },
        true);
    setComponentTexts(red, green, blue);
    setMulticolour(false);
    if (QWidget* swatch = findControl(QStringLiteral("deng_colordp_btn")))
        swatch->setStyleSheet(swatchStyle(argb));
}

void CLightControlUI::componentEdited(int component) {
    auto* edit = findControlAs<QLineEdit>(QLatin1String(kEditNames[component]));
    if (!edit)
        return;
    // What is stored is what the edit shows: bounded to 0-255, anything but a number is 0.
    const uint8_t value = colourComponentFromText(edit->text().toStdString());
    edit->setText(QString::number(value));
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = colourComponentFromText(componentText(i).toStdString());
    changeLighting(
        [component, value](LightSetting& light) {
            (component == 0 ? light.red : component == 1 ? light.green : light.blue) = value;
            light.multiColor = 0;
        },
        true);
    setMulticolour(false);
    setPaletteColour(0xFF000000u | quint32{rgb[0]} << 16 | quint32{rgb[1]} << 8 | rgb[2]);
}

void CLightControlUI::colourOptionClicked(int n) {
    const quint32 argb = colourOption(n);
    if (!argb)
        return;
    const auto red = static_cast<uint8_t>(argb >> 16), green = static_cast<uint8_t>(argb >> 8),
               blue = static_cast<uint8_t>(argb);
    // A preset keeps synchronised lighting running: the hold stays.
    changeLighting(
        [red, green, blue](LightSetting& light) {
            light.red = red, light.green = green, light.blue = blue;
            light.multiColor = 0;
        },
        false);
    setComponentTexts(red, green, blue);
    setMulticolour(false);
    setPaletteColour(argb);
}

void CLightControlUI::pictureSelectionEnded() {
    if (selectedEffect() != kCustomColourEffect || !m_page)
        return;
    std::vector<int> positions;
    for (CDeviceKeyButtonUI* button : m_page->pictureButtons()) {
        QString prefix;
        int position = 0;
        if (button->selected() && splitIndexedName(button->objectName(), prefix, position) &&
            prefix == QLatin1String("key_"))
            positions.push_back(position);
    }
    colourKeys(std::move(positions), true);
}

void CLightControlUI::keyClicked(int position) {
    if (selectedEffect() != kCustomColourEffect)
        return;
    colourKeys({position}, true);
}

void CLightControlUI::paintSelectedKeys(bool lit) {
    if (!m_page)
        return;
    std::vector<int> positions;
    for (CDeviceKeyButtonUI* button : m_page->pictureButtons()) {
        QString prefix;
        int position = 0;
        if (button->selected() && splitIndexedName(button->objectName(), prefix, position) &&
            prefix == QLatin1String("key_"))
            positions.push_back(position);
    }
    colourKeys(std::move(positions), lit);
}

// Synchronised lighting.

void CLightControlUI::sameModeClicked() {
    CZelvixUSBDevice* current = liveDevice();
    if (!current || !m_jobs)
        return;
    QPointer<CLightControlUI> self(this);
    const DeviceKindIndex kind = m_kind;
    // The current device's record is read on its own queue, then every device page of the window runs
    // the change on its queue, so no device is touched by two threads at once.
    m_jobs->post([self, current, kind] {
        const LightSetting source = currentLightSetting(*current);
        const SyncMode mode = syncModeOf(kind, source.selectItem);
        if (mode == SyncMode::None)
            return;
        syncLightState().setLighting(mode, source);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, source, mode] {
                if (!self || !self->m_page)
                    return;
                for (DevicePage* page : self->m_page->window()->findChildren<DevicePage*>())
                    if (CZelvixUSBDevice* device = page->device())
                        page->jobs().post(
                            [device, source, mode] { joinSameLighting(*device, source, mode); });
            },
            Qt::QueuedConnection);
    });
}

} // namespace v38
