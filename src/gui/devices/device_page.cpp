#include "gui/devices/device_page.h"

#include "core/devices/device_abilities.h"
#include "core/devices/supported_interface.h"
#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_panels.h"
#include "gui/devices/device_picture.h"
#include "gui/devices/key_picture_view.h"
#include "gui/devices/select_panel_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace v38 {

namespace {
// Text ids of the feature tabs.
constexpr const char* kFeatureText[] = {"Op_tab_light",  "Op_tab_key",   "Op_tab_macro", "Op_tab_system",
                                        "Op_tab_cursor", "Op_tab_voice", "Op_tab_magic", "Op_tab_virtual"};
// Captions while a language lacks the text.
constexpr const char* kFeatureCaption[] = {"Lighting", "Keys",  "Macros", "System",
                                           "Cursor",   "Voice", "Magic",  "Virtual 7.1"};
} // namespace

const std::vector<const char*>& DevicePage::featureTabNames() {
    static const std::vector<const char*> names = {"deng_Op_tab",   "key_Op_tab",       "macro_Op_tab",
                                                   "system_Op_tab", "cursor_Op_tab",    "6533_voice_Op_tab",
                                                   "magic_Op_tab",  "Virtual7.1_Op_tab"};
    return names;
}

DevicePage::DevicePage(DeviceKindIndex kindIndex, CZelvixUSBDevice* device, QWidget* parent,
                       DeviceJobQueue* jobs)
    : QWidget(parent), m_kindIndex(kindIndex), m_device(device),
      m_ownJobs(jobs ? nullptr : std::make_unique<DeviceJobQueue>("job:page")),
      m_jobs(jobs ? jobs : m_ownJobs.get()) {
    setObjectName(QLatin1String(deviceKind(kindIndex).pageClassName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_picture = new QFrame(this);
    m_picture->setObjectName(QStringLiteral("device_picture"));
    m_picture->setProperty("role", QStringLiteral("picture"));
    m_picture->setMinimumHeight(210);
    auto* pictureLayout = new QVBoxLayout(m_picture);
    pictureLayout->setContentsMargins(12, 12, 12, 12);
    if (kindIndex == kKindIndexKeyboard)
        m_picture->setObjectName(QStringLiteral("keyboard_device_key_light"));
    DevicePicture picture = buildDevicePicture(kindIndex, m_picture);
    m_picturePanel = picture.panel;
    m_buttons = std::move(picture.buttons);
    pictureLayout->addWidget(m_picturePanel);
    column->addWidget(m_picture, 4);

    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("feature_tab_row"));
    buildFeatureTabs(tabs);
    column->addWidget(tabs);

    m_functionSwitch = new QStackedWidget(this);
    m_functionSwitch->setObjectName(QStringLiteral("device_function_switch"));
    column->addWidget(m_functionSwitch, 6);
    buildFunctionPages();
    if (m_device) {
        m_keyPicture = new KeyPictureView(m_device->lights(), m_buttons, m_picturePanel, this);
        m_device->functionPages().setListener(this);
        if (MacroAbility* macros = abilityOf<MacroAbility>(m_device))
            macros->macroNameList().setListener(this);
        m_device->bindPanelControls();
    }
    checkFeatureTab(1);
}

DevicePage::~DevicePage() {
    detachDevice();
}

void DevicePage::detachDevice() {
    // The panels' operations queued on a queue of the page's own are dropped; on the device's
    // session the operations already asked run first, so none reaches a listener dropped below.
    if (m_ownJobs)
        m_ownJobs->stop();
    else if (m_device)
        m_jobs->waitIdle();
    if (m_keyPicture)
        m_keyPicture->detach();
    if (m_device) {
        m_device->dropPanelListeners();
        if (MacroAbility* macros = abilityOf<MacroAbility>(m_device))
            macros->macroNameList().setListener(nullptr);
    }
    m_device = nullptr;
}

void DevicePage::buildFeatureTabs(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const std::vector<const char*>& names = featureTabNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const int type = static_cast<int>(i) + 1;
        auto* tab = new QPushButton(QLatin1String(kFeatureCaption[i]), row);
        tab->setObjectName(QLatin1String(names[i]));
        tab->setCheckable(true);
        tab->setProperty("group", QStringLiteral("feature_tabs_%1").arg(m_kindIndex));
        tab->setProperty("role", QStringLiteral("feature-tab"));
        tab->setProperty("textid", QLatin1String(kFeatureText[i]));
        tab->setVisible(deviceKind(m_kindIndex).showsFeature(type));
        connect(tab, &QPushButton::clicked, this, [this, type] { showPageType(type); });
        layout->addWidget(tab);
    }
    layout->addStretch(1);
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), row);
    defaults->setObjectName(QStringLiteral("default_btn"));
    defaults->setProperty("role", QStringLiteral("secondary"));
    defaults->setProperty("textid", QStringLiteral("default_btn_text"));
    layout->addWidget(defaults);
}

QWidget* DevicePage::panelOrPlaceholder(const char* name, QWidget* parent) {
    DevicePanelContext context{this, m_kindIndex, m_device, m_jobs};
    if (QWidget* panel = createDevicePanel(QLatin1String(name), context, parent)) {
        panel->setObjectName(QLatin1String(name));
        return panel;
    }
    // The place's name is for lookup, not for the user.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setProperty("role", QStringLiteral("panel"));
    new QVBoxLayout(frame);
    return frame;
}

void DevicePage::buildFunctionPages() {
    // Function tab 0 holds the profile panel beside the key function tabs; the kind table names the
    // panels of the other places. A place without a panel is an empty page, so tab numbers stay alike.
    const FunctionPanels& panels = deviceKind(m_kindIndex).panels;
    auto* first = new QWidget(m_functionSwitch);
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(12);
    firstLayout->addWidget(panelOrPlaceholder("DeviceProfileItem", first), 1);
    m_keyFunctionSwitch = new QStackedWidget(first);
    m_keyFunctionSwitch->setObjectName(QStringLiteral("device_key_function_switch"));
    firstLayout->addWidget(m_keyFunctionSwitch, 3);
    // The panels beside the profile panel are laid out to fit the window's width; a panel taller than
    // the page (a keyboard effect with all its groups shown) scrolls down instead of squeezing.
    for (const char* name : panels.keyFunctionTabs) {
        if (!name) {
            m_keyFunctionSwitch->addWidget(new QWidget(m_keyFunctionSwitch));
            continue;
        }
        auto* scroller = new QScrollArea(m_keyFunctionSwitch);
        scroller->setObjectName(QStringLiteral("key_function_scroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        scroller->setWidget(panelOrPlaceholder(name, scroller));
        m_keyFunctionSwitch->addWidget(scroller);
    }
    m_functionSwitch->addWidget(first);
    for (size_t tab = 1; tab < panels.functionTabs.size(); ++tab) {
        const char* name = panels.functionTabs[tab];
        m_functionSwitch->addWidget(name ? panelOrPlaceholder(name, m_functionSwitch)
                                         : new QWidget(m_functionSwitch));
    }
}

void DevicePage::showPageType(int type) {
    if (deviceKind(m_kindIndex).showsFeature(type))
        checkFeatureTab(type);
    // The device object picks the function tabs of the page type.
    if (m_device) {
        m_device->showFunctionPage(type);
    } else {
        m_functionSwitch->setCurrentIndex(0);
        m_keyFunctionSwitch->setCurrentIndex(0);
    }
}

void DevicePage::checkFeatureTab(int type) {
    const std::vector<const char*>& names = featureTabNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (auto* tab = findChild<QPushButton*>(QLatin1String(names[i])))
            tab->setChecked(static_cast<int>(i) + 1 == type);
}

void DevicePage::functionPagesChanged(const FunctionPages& pages) {
    if (pages.functionTab() < m_functionSwitch->count())
        m_functionSwitch->setCurrentIndex(pages.functionTab());
    if (pages.keyFunctionTab() < m_keyFunctionSwitch->count())
        m_keyFunctionSwitch->setCurrentIndex(pages.keyFunctionTab());
}

void DevicePage::macroNamesChanged(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    // The device reads them on its job thread (or on this one while it attaches): the panels hear of
    // them on the window's thread, and not at all once the page is gone.
    QMetaObject::invokeMethod(
        this, [this, list] { emit macroNamesUpdated(list); }, Qt::QueuedConnection);
}

} // namespace v38
