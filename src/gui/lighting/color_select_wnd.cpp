/*
 * Implements the colour choice window. The picker, the three component edits, the presets and the
 * user slots all set m_current, and each change is mirrored into the others and the swatch.
 * Presets and slots keep their colour as a "#rrggbb" string in the control's "colour" property,
 * which backgroundOf reads back. A slot's "userdata" of "1" marks it as holding a colour. Both
 * sets come from a colour option file with a user path and a fallback path. load runs when the
 * window init notification arrives, after create has loaded the layout.
 */
#include "gui/lighting/color_select_wnd.h"

#include "core/lighting/colour_component.h"
#include "core/platform/data_folders.h"
#include "gui/app/window_layout.h"
#include "gui/controls/colour_picker.h"
#include "gui/ui/route_table.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLineEdit>

#include <array>

namespace v38 {

namespace {

using W = CColorSelectWnd;
using N = Notification;
constexpr RouteMatch Plain = RouteMatch::Plain;

// Indexed routes pass the number at the end of the control name; for example,
// collect_color_option_3 calls slotChosen(3).
constexpr Route<W> kRoutes[] = {
    {"selectchanged", "color_option_", RouteMatch::Indexed, [](W& w, const N&, int n) { w.presetChosen(n); }},
    {"selectchanged", "collect_color_option_", RouteMatch::Indexed,
     [](W& w, const N&, int n) { w.slotChosen(n); }},
    {"colorchanged", "Pallet", Plain, [](W& w, const N&, int) { w.pickerColourChanged(); }},
    {"killfocus", "color_edit_r", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"killfocus", "color_edit_g", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"killfocus", "color_edit_b", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"return", "color_edit_r", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"return", "color_edit_g", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"return", "color_edit_b", Plain, [](W& w, const N&, int) { w.componentsEdited(); }},
    {"checkclick", "7color", Plain, [](W& w, const N&, int) { w.multicolourClicked(); }},
    {"selectchanged", "7color", Plain, [](W& w, const N&, int) { w.multicolourClicked(); }},
    {"click", "laterbtn", Plain, [](W& w, const N&, int) { w.closeWindow(0); }},
    {"click", "okbtn", Plain, [](W& w, const N&, int) { w.okClicked(); }},
};

// The red, green and blue edits, in the order showComponents and componentsEdited use.
const char* const kEdits[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
// The accepted DPI values; setDpi replaces any other value with 96.
constexpr int kDpis[] = {48, 72, 96, 120, 144, 168, 192};

} // namespace

// The window is a tool window only when it has a parent. The option file reads the user copy, with
// the resource folder's copy as the fallback.
CColorSelectWnd::CColorSelectWnd(QWidget* parent) : WindowBase(parent) {
    setWindowFlag(Qt::Tool, parent != nullptr);
    setWindowTitle(QStringLiteral("PalletDialog"));
    const std::string user = DataFolder(userDataHome()) + kColourOptionFileName;
    const std::string fallback = defaultDataFolder(resourceFolder()) + kColourOptionFileName;
    m_file = std::make_unique<ColourOptionFile>(user, fallback);
}

CColorSelectWnd::~CColorSelectWnd() = default;

// Replaces the file object, which affects only later loads and saves.
void CColorSelectWnd::setOptionFilePaths(const QString& userPath, const QString& defaultPath) {
    m_file = std::make_unique<ColourOptionFile>(userPath.toStdString(), defaultPath.toStdString());
}

// Fails when the layout cannot be loaded; otherwise it shows the colour held so far in the new
// controls.
bool CColorSelectWnd::create() {
    if (!loadLayout(QStringLiteral("PalletDialog.xml")))
        return false;
    resize(kCreateWidth, kCreateHeight);
    setCurrentColour(m_current);
    return true;
}

// A case-insensitive match on ColorPalette creates the picker; every other class goes to the base
// window.
QWidget* CColorSelectWnd::createControl(const QString& className, QWidget* parent) {
    if (className.compare(QLatin1String("ColorPalette"), Qt::CaseInsensitive) == 0)
        return new CColorPaletteUI(parent);
    return WindowBase::createControl(className, parent);
}

// Window init loads the file. Otherwise the notification goes to the routes, and only one that
// runRoutes does not report as handled reaches the base.
void CColorSelectWnd::notify(const Notification& notification) {
    if (notification.type == notify::kWindowInit) {
        load();
        return;
    }
    if (runRoutes(*this, std::span<const Route<W>>(kRoutes), notification))
        return;
    WindowBase::notify(notification);
}

// Always returns 0; handled is set only for the two ids handled here. For a DPI change, the low 16
// bits of wParam hold the DPI, so 0x00780078 gives 120.
qintptr CColorSelectWnd::handleMessage(const WindowMessage& message, bool& handled) {
    if (message.id == 3089) {
        reloadTexts();
        update();
        handled = true;
    } else if (message.id == msg::kDpiChanged) {
        setDpi(static_cast<int>(message.wParam & 0xFFFF));
        handled = true;
    }
    return 0;
}

void CColorSelectWnd::setDpi(int dpi) {
    if (std::find(std::begin(kDpis), std::end(kDpis), dpi) == std::end(kDpis)) {
        qDebug("SET_WND DPI SET ERROR");
        dpi = 96;
    }
    m_dpi = dpi;
}

// What the window shows.

void CColorSelectWnd::setBackground(QWidget* control, quint32 argb) {
    if (!control)
        return;
    // name() gives "#rrggbb" without alpha, so the property holds only the colour.
    const QString name = QColor::fromRgb(argb).name();
    control->setProperty("colour", name);
    control->setStyleSheet(QStringLiteral("background: %1;").arg(name));
}

quint32 CColorSelectWnd::backgroundOf(const QString& name) {
    QWidget* control = findControl(name);
    const QColor colour(control ? control->property("colour").toString() : QString());
    // A missing control or an unparsable property gives 0; otherwise the result is opaque, so
    // "#102030" gives 0xFF102030.
    return colour.isValid() ? colour.rgb() | 0xFF000000u : 0;
}

void CColorSelectWnd::showComponents(quint32 argb) {
    // For example, 0xFF336699 shows 51, 102 and 153.
    const int values[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (auto* edit = findControlAs<QLineEdit>(QLatin1String(kEdits[i])))
            edit->setText(QString::number(values[i]));
}

void CColorSelectWnd::setCurrentColour(quint32 argb) {
    // Alpha is forced to opaque whatever the caller passes.
    m_current = argb | 0xFF000000u;
    if (QWidget* swatch = findControl(QStringLiteral("color_show_btn"))) {
        swatch->setProperty("multicolour", false);
        setBackground(swatch, m_current);
    }
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("Pallet")))
        picker->setSelectedColour(m_current);
    showComponents(m_current);
}

// Hiding also unchecks the box, but leaves m_multicolour as it was.
void CColorSelectWnd::showMulticolour(bool shown) {
    if (QWidget* check = findControl(QStringLiteral("7color"))) {
        check->setEnabled(shown);
        if (!shown)
            if (auto* button = qobject_cast<QAbstractButton*>(check))
                button->setChecked(false);
    }
    if (QWidget* layout = findControl(QStringLiteral("7color_layout")))
        layout->setVisible(shown);
}

void CColorSelectWnd::setMulticolour(bool on) {
    m_multicolour = on;
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("7color")))
        check->setChecked(on);
    if (QWidget* swatch = findControl(QStringLiteral("color_show_btn"))) {
        // The swatch shows a rainbow while the multicolour choice is on.
        swatch->setStyleSheet(on ? QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                                  "stop:0 #ff0000, stop:0.33 #00ff00, stop:0.66 #0000ff, "
                                                  "stop:1 #ff00ff);")
                                 : QStringLiteral("background: %1;").arg(QColor::fromRgb(m_current).name()));
    }
}

// Loading and saving.

void CColorSelectWnd::load() {
    // From the file come only the preset and slot choices and the slot colours; the current colour
    // and the multicolour state are re-shown as held.
    const ColourOptions options = m_file->load();
    setCurrentColour(m_current);
    setMulticolour(m_multicolour);
    if (options.selectedPreset)
        m_preset = *options.selectedPreset;
    if (auto* preset = findControlAs<QAbstractButton>(QStringLiteral("color_option_%1").arg(m_preset)))
        preset->setChecked(true);
    for (int i = 0; i < kPaletteColourCount; ++i) {
        const ColourSlot& slot = options.userSlots[static_cast<size_t>(i)];
        QWidget* control = findControl(QStringLiteral("collect_color_option_%1").arg(i));
        if (!control || !slot.present)
            continue;
        // A present slot is painted white first, and only a userdata of "1" gets its stored
        // colour, so other present slots show white.
        setBackground(control, 0xFFFFFFFFu);
        control->setProperty("userdata", QString::fromStdString(slot.userData));
        if (slot.userData == "1")
            setBackground(control, slot.colour);
    }
    if (options.selectedSlot)
        m_slot = *options.selectedSlot;
    if (auto* slot = findControlAs<QAbstractButton>(QStringLiteral("collect_color_option_%1").arg(m_slot)))
        slot->setChecked(true);
}

// The presets' colours are read back from their controls, so a missing control saves 0.
void CColorSelectWnd::savePresets() {
    std::array<uint32_t, kPaletteColourCount> colours{};
    for (int i = 0; i < kPaletteColourCount; ++i)
        colours[static_cast<size_t>(i)] = backgroundOf(QStringLiteral("color_option_%1").arg(i));
    if (!m_file->savePresets(colours, m_preset))
        qDebug("palette: the colour file could not be written");
}

void CColorSelectWnd::saveSlots() {
    std::array<ColourSlot, kPaletteColourCount> userSlots{};
    for (int i = 0; i < kPaletteColourCount; ++i) {
        const QString name = QStringLiteral("collect_color_option_%1").arg(i);
        ColourSlot& slot = userSlots[static_cast<size_t>(i)];
        slot.colour = backgroundOf(name);
        if (QWidget* control = findControl(name))
            slot.userData = control->property("userdata").toString().toStdString();
    }
    if (!m_file->saveSlots(userSlots, m_slot))
        qDebug("palette: the colour file could not be written");
}

// The selected slot takes m_current only while its button is checked, and is then marked as
// holding a colour and saved. The swatch always takes the colour, and multicolour is turned off.
void CColorSelectWnd::keepPickedColour() {
    auto* slot = findControlAs<QAbstractButton>(QStringLiteral("collect_color_option_%1").arg(m_slot));
    if (slot && slot->isChecked()) {
        setBackground(slot, m_current);
        slot->setProperty("userdata", QStringLiteral("1"));
        saveSlots();
    }
    if (QWidget* swatch = findControl(QStringLiteral("color_show_btn")))
        setBackground(swatch, m_current);
    setMulticolour(false);
}

// The person's actions.

void CColorSelectWnd::presetChosen(int n) {
    // An index outside the palette is ignored.
    if (n < 0 || n >= kPaletteColourCount)
        return;
    m_preset = n;
    savePresets();
    m_current = backgroundOf(QStringLiteral("color_option_%1").arg(n));
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("Pallet")))
        picker->setSelectedColour(m_current);
    keepPickedColour();
    showComponents(m_current);
}

void CColorSelectWnd::slotChosen(int n) {
    if (n < 0 || n >= kPaletteColourCount)
        return;
    m_slot = n;
    const QString name = QStringLiteral("collect_color_option_%1").arg(n);
    QWidget* control = findControl(name);
    // A slot without a stored colour only becomes the selected slot: nothing is saved and the
    // current colour stays.
    if (!control || control->property("userdata").toString() != QLatin1String("1"))
        return;
    saveSlots();
    m_current = backgroundOf(name);
    if (QWidget* swatch = findControl(QStringLiteral("color_show_btn")))
        setBackground(swatch, m_current);
    setMulticolour(false);
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("Pallet")))
        picker->setSelectedColour(m_current);
    showComponents(m_current);
}

void CColorSelectWnd::pickerColourChanged() {
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("Pallet")))
        m_current = picker->selectedColour();
    keepPickedColour();
    showComponents(m_current);
}

// Each edit's text is converted by colourComponentFromText and written back; a missing edit leaves
// that component at 0.
void CColorSelectWnd::componentsEdited() {
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* edit = findControlAs<QLineEdit>(QLatin1String(kEdits[i]));
        if (!edit)
            continue;
        values[i] = colourComponentFromText(edit->text().toStdString());
        edit->setText(QString::number(values[i]));
    }
    // For example, 255, 128 and 0 give 0xFFFF8000.
    m_current = 0xFF000000u | quint32(values[0]) << 16 | quint32(values[1]) << 8 | quint32(values[2]);
    if (auto* picker = findControlAs<CColorPaletteUI>(QStringLiteral("Pallet")))
        picker->setSelectedColour(m_current);
    keepPickedColour();
}

void CColorSelectWnd::multicolourClicked() {
    if (auto* check = findControlAs<QAbstractButton>(QStringLiteral("7color")))
        setMulticolour(check->isChecked());
}

// Closes with 2 when the layout has no picker. Otherwise it closes with 1 and m_current, which is
// zeroed when there is no swatch.
void CColorSelectWnd::okClicked() {
    if (!findControl(QStringLiteral("Pallet"))) {
        closeWindow(2);
        return;
    }
    // The swatch holds the result (the current colour; 0 without a swatch).
    m_current = findControl(QStringLiteral("color_show_btn")) ? m_current : 0;
    closeWindow(1);
}

} // namespace v38
