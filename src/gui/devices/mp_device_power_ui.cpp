/*
 * Builds a framed row of a wireless logo, a battery group (status image, thin progress bar, value
 * text) and a phone image, and updates it from the core's PowerPanel. showPanel re-reads only the
 * parts flagged in changes, then showEmpty checks whether all three parts are hidden and restyles
 * the frame through its "empty" property. The logo, the battery group and the phone image all
 * start hidden, so the frame counts as empty until a change shows one of them.
 */
#include "gui/devices/mp_device_power_ui.h"

#include "core/devices/power_panel.h"
#include "gui/devices/skin_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

namespace v38 {

namespace {
// Every image label is this many pixels square, and pixmaps are scaled to the same size.
constexpr int kImageSize = 20;

QLabel* imageLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(kImageSize, kImageSize);
    return label;
}

// An empty image name leaves the label's current pixmap in place, so a view without an image keeps
// the previous one.
void setImage(QLabel* label, const std::string& image) {
    if (image.empty())
        return;
    label->setPixmap(skinIcon(image).pixmap(kImageSize, kImageSize));
}
} // namespace

CMpDevicePowerUI::CMpDevicePowerUI(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MpDevicePower"));
    setProperty("role", QStringLiteral("power-panel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_wireless = imageLabel("device_wuxian_logo", this);
    setImage(m_wireless, "power/wireless.png");
    // Stays hidden until a power block asks for the logo.
    m_wireless->setVisible(false);
    m_group = new QWidget(this);
    m_group->setObjectName(QStringLiteral("device_power_Layout"));
    auto* group = new QHBoxLayout(m_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    m_status = imageLabel("device_power_status", m_group);
    setImage(m_status, "power/power.png");
    m_progress = new QProgressBar(m_group);
    m_progress->setObjectName(QStringLiteral("device_Power_progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_value = new QLabel(QStringLiteral("--"), m_group);
    m_value->setObjectName(QStringLiteral("device_power_value"));
    m_value->setMinimumWidth(36);
    group->addWidget(m_status);
    group->addWidget(m_progress, 1);
    group->addWidget(m_value);
    m_phone = imageLabel("device_phone_type", this);
    m_phone->setVisible(false);
    row->addWidget(m_wireless);
    row->addWidget(m_group, 1);
    row->addWidget(m_phone);
    // batteryGroupShown decides this later; the "empty" property itself is not set until the first
    // showPanel.
    m_group->setVisible(false);
}

void CMpDevicePowerUI::showPanel(const PowerPanel& panel, unsigned changes) {
    if (changes & PowerPanelChange::BatteryGroup)
        m_group->setVisible(panel.batteryGroupShown());
    if (changes & PowerPanelChange::PowerBlock)
        showPowerBlock(panel.powerBlock());
    // Runs after every call, whatever the flags, because either step above may have hidden or
    // shown a widget.
    showEmpty();
}

void CMpDevicePowerUI::showPowerBlock(const std::optional<PowerBlockView>& view) {
    if (!view)
        return;
    // The core counts the empty part of the bar; the bar here fills with the charge.
    m_progress->setValue(100 - view->progressValue);
    if (!view->text.empty())
        m_value->setText(QString::fromStdString(view->text));
    // Unchanged keeps the visibility set by earlier blocks; any other value than Shown hides the
    // logo.
    if (view->wirelessLogo != PowerBlockView::Logo::Unchanged)
        m_wireless->setVisible(view->wirelessLogo == PowerBlockView::Logo::Shown);
    setImage(m_status, view->statusImage);
    m_progress->setVisible(view->progressShown);
    // The phone image is only shown here and nothing in this class hides it again; an empty
    // phoneImage leaves it as it was.
    if (!view->phoneImage.empty()) {
        setImage(m_phone, view->phoneImage);
        m_phone->setProperty("tooltipid", QString::fromStdString(view->phoneToolTip));
        m_phone->setVisible(true);
    }
}

void CMpDevicePowerUI::showEmpty() {
    // A device without battery, link or phone spot leaves the panel's place blank.
    const bool empty = m_group->isHidden() && m_wireless->isHidden() && m_phone->isHidden();
    // Skips the restyle when the property already holds this value; isValid catches the first
    // call, when "empty" is unset and toBool would read false.
    if (property("empty").toBool() == empty && property("empty").isValid())
        return;
    setProperty("empty", empty);
    // Unpolish then polish makes the style sheet re-evaluate selectors on the "empty" property,
    // which Qt does not do by itself when a dynamic property changes.
    style()->unpolish(this);
    style()->polish(this);
}

} // namespace v38
