// The main window's message table: what each window message does, before the window base sees it.
#include "gui/app/main_wnd.h"

#include "core/platform/debug_log.h"
#include "gui/app/message_bus.h"
#include "gui/app/tool_report.h"
#include "gui/app/window_layout.h"

#include <QPushButton>
#include <QStyle>

#include <cstdio>

namespace v38 {

namespace {
// The hook messages that go to the current device's macro panel.
const char* const kMacroRecordingMessages[] = {
    "WM_HOOK_KEY_KBMACRO_MSG",       "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_KBMACROLATER_MSG",
    "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACRO_MSG",         "WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_MSMACROLATER_MSG",  "WM_HOOK_KEY_MSMACROSINGLE_MSG"};

// These are the copy-data kinds, carried in lParam, that reach the audio hook. Copy-data of any
// other kind is claimed and dropped.
constexpr qintptr kAudioSpectrumData = 1;
constexpr qintptr kAudioColourData = 2;

// At most 127 characters come back, because snprintf cuts longer text to fit the 128-byte buffer.
std::string format(const char* pattern, long long a, long long b, long long c) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}
} // namespace

// The handling runs in two passes. handleAlways sees every message. handleWhileActive sees a
// message only when handleAlways did not claim it and the machine is not suspended. When handled
// comes back false, the window base processes the message as well.
qintptr CMainWnd::handleMessage(const WindowMessage& message, bool& handled) {
    qintptr result = 0;
    handled = handleAlways(message, result);
    if (handled)
        return result;
    // Between suspend and resume nothing else is acted upon.
    if (!m_activeState)
        return 0;
    handled = handleWhileActive(message, result);
    return result;
}

// Messages acted upon also while the machine is suspending.
bool CMainWnd::handleAlways(const WindowMessage& m, qintptr& result) {
    // result stays 0 for every message here; only the boolean decides whether the window base also
    // runs.
    result = 0;
    switch (m.id) {
    case msg::kActivate:
        // Activation sets both flags from wParam, where non-zero means active. It returns false so
        // that the window base also sees the activation.
        m_windowActive = m_windowForeground = m.wParam != 0;
        broadcastWindowForeground(m_windowForeground ? 1 : 0);
        return false;
    case msg::kMouseLeave:
        debugOutput("鼠标移出");
        // Hover and leave send foreground changes only while the window is inactive. An active
        // window keeps the foreground state that kActivate broadcast.
        if (!m_windowActive)
            broadcastWindowForeground(0);
        return false;
    case msg::kMouseHover:
        debugOutput("鼠标移入");
        if (!m_windowActive)
            broadcastWindowForeground(1);
        return false;
    case msg::kDestroy:
        debugOutput("退出测试");
        // The loop ends when the window reports it closed (see runApplication).
        shutdown();
        // Claimed, so the window base does not also act on the destroy after shutdown.
        return true;
    case msg::kPowerBroadcast:
        // Suspend broadcasts 0 but leaves m_lightControl as it was, so resume can broadcast the
        // saved state again. Other power events change nothing.
        if (m.wParam == msg::kPbtResumeAutomatic) {
            m_activeState = true;
            broadcastLightControl(m_lightControl);
        } else if (m.wParam == msg::kPbtSuspend) {
            m_activeState = false;
            broadcastLightControl(0);
        }
        return false;
    default:
        break;
    }
    // These ids are fields of m_messages, not compile-time constants, so they cannot be case
    // labels and are compared here instead.
    if (m.id == m_messages.appInstance) {
        debugOutput(format("软件标示 %lld，%llxd%llxd", m.id, m.wParam, m.lParam));
        // A non-zero lParam brings the window forward; with zero the message is only logged.
        // Either way the message is claimed.
        if (m.lParam != 0)
            bringToFront();
        return true;
    }
    if (m.id == m_messages.updateRelay) {
        // The message reaches the settings window only while that window exists, because the
        // QPointer reads null after it is destroyed.
        if (m_setWnd)
            m_setWnd->postMessage(m.id, m.wParam, m.lParam);
        return true;
    }
    if (m.id == m_messages.lightControl) {
        // Only wParam 1 with lParam 0 or 1 is acted upon. For example, (1, 1) turns light control
        // on and broadcasts it, while (2, 1) or (1, 5) is swallowed.
        if (m.wParam == 1 && (m.lParam == 0 || m.lParam == 1)) {
            setLightControlState(static_cast<int>(m.lParam));
            broadcastLightControl(m_lightControl);
        }
        return true;
    }
    if (m.id == m_messages.deviceReport) {
        sendToolReport();
        return true;
    }
    return false;
}

bool CMainWnd::handleWhileActive(const WindowMessage& m, qintptr& result) {
    result = 0;
    // A missing keyCapture hook still consumes the single-key message.
    if (m.id == m_messages.hookMessage("WM_HOOK_KEY_SINGLEKEY_MSG")) {
        if (subsystems.keyCapture)
            subsystems.keyCapture(m.wParam, m.lParam);
        return true;
    }
    // The hit-key message is claimed with no action.
    if (m.id == m_messages.hookMessage("WM_HOOK_KEY_HITKEY_MSG"))
        return true;
    // The matched id is passed to macroRecording, so the hook can tell which of the eight messages
    // it received.
    for (const char* name : kMacroRecordingMessages) {
        if (m.id != m_messages.hookMessage(name))
            continue;
        if (m.id == m_messages.hookMessage("WM_HOOK_KEY_MSMACRO_MSG"))
            debugOutput("WM_HOOK_KEY_MSMACRO");
        // The macro panel acts only when the current device is a keyboard or a mouse.
        if (subsystems.macroRecording)
            subsystems.macroRecording(m.id, m.wParam, m.lParam);
        return true;
    }
    // Each game message sets timer 1066 to 5000 ms. When the timer fires, onTimer kills it and
    // runs gameLightingRestore.
    for (unsigned game : m_messages.game) {
        if (m.id != game)
            continue;
        if (subsystems.gameLighting)
            subsystems.gameLighting(m.wParam, m.lParam);
        setTimer(nullptr, mainTimer::kGameLighting, 5000);
        return true;
    }

    switch (m.id) {
    // Copy-data is always claimed. The audio hook gets only kinds 1 and 2, and only with a
    // non-empty payload.
    case msg::kCopyData: {
        const QByteArray data = m.data.toByteArray();
        if ((m.lParam == kAudioSpectrumData || m.lParam == kAudioColourData) && !data.isEmpty() &&
            subsystems.audioData)
            subsystems.audioData(static_cast<quint32>(m.lParam), data);
        return true;
    }
    case msg::kDisplayChange:
        debugOutput("显示器分辨率发生变化");
        // Returning false lets the window base react to the new resolution after the relayout.
        m_displayChanged = true;
        runWindowLayout();
        return false;
    // Key presses are swallowed so that the window base never acts on them.
    case msg::kKeyDown:
    case msg::kSysKeyDown:
        return true;
    case msg::kTimer:
        onTimer(static_cast<int>(m.wParam));
        return false;
    case msg::kDpiChanged:
        // The DPI is taken from the low 16 bits of wParam. For example, wParam 0x00780078 gives
        // 0x78, which is 120.
        m_windowDpi = validatedDpi(static_cast<int>(m.wParam & 0xFFFF), "MAIN_WND DPI SET ERROR");
        centerWindow();
        update();
        debugOutput("界面 DPI 发生变化");
        return true;
    case wm::kDpiNotice:
        debugOutput("界面 DPI 1发生变化");
        return true;
    // A left click toggles the window. A right click opens the menu from onTimer through timer
    // 1032, 10 ms later, rather than inside this handler.
    case wm::kTray:
        if (m.lParam == msg::kLButtonUp)
            toggleFromTray();
        else if (m.lParam == msg::kRButtonUp)
            setTimer(nullptr, mainTimer::kTrayMenu, 10);
        return true;
    case wm::kKeyboardHook:
        // Only wParam 0 or 1 reaches the hook, as false or true; any other value is claimed and
        // ignored.
        if (subsystems.keyboardHook && (m.wParam == 0 || m.wParam == 1))
            subsystems.keyboardHook(m.wParam == 1);
        return true;
    case wm::kMenuCommand:
        onMenuCommand(m.data.toString());
        return true;
    case wm::kShowProgress:
        if (QWidget* progress = findControl("setting_progress"))
            progress->setVisible(true);
        return true;
    // The language is applied before the key texts are rebuilt, so the rebuilt texts read the new
    // language.
    case wm::kLanguage:
        applyLanguage(static_cast<int>(m.wParam));
        if (subsystems.rebuildKeyTexts)
            subsystems.rebuildKeyTexts();
        return true;
    case wm::kDeviceArrived:
        if (deviceList.deviceArrived)
            deviceList.deviceArrived(m.wParam);
        return true;
    case wm::kDeviceRemoved:
        if (deviceList.deviceRemoved)
            deviceList.deviceRemoved(m.wParam);
        return true;
    case wm::kOpenSettings:
        if (subsystems.openSettingsWindow)
            subsystems.openSettingsWindow();
        return true;
    // Changing a dynamic property does not restyle the button by itself. Unpolishing and polishing
    // makes the style sheet match against updateMark again.
    case wm::kClearUpdateMark:
        if (auto* button = findControlAs<QPushButton>("setbtn")) {
            button->setProperty("updateMark", false);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
        return true;
    case wm::kEntryVisibility:
        if (deviceList.entryVisibility)
            deviceList.entryVisibility(m.wParam, m.lParam);
        return true;
    case wm::kStartEntryTimer:
        if (deviceList.entryTimerRequest)
            deviceList.entryTimerRequest(m.wParam, m.lParam);
        return true;
    case wm::kDevicesInaccessible:
        if (deviceList.devicesInaccessible)
            deviceList.devicesInaccessible();
        return true;
    case wm::kDeviceNotices:
        if (deviceList.deviceNotices)
            deviceList.deviceNotices();
        return true;
    // These four messages are claimed with no action, so the window base ignores them too.
    case wm::kActiveSlot:
    case wm::kPowerByte:
    case wm::kFamilyReserved:
    case wm::kProductVersion:
        return true;
    default:
        return false;
    }
}

// Every timer is one-shot, because it is killed before its action runs; an action that needs to
// run again must set the timer again. A timer with an unknown id is killed and nothing else
// happens.
void CMainWnd::onTimer(int id) {
    killTimer(nullptr, id);
    switch (id) {
    // The window is laid out and repainted before the audio recording is connected.
    case mainTimer::kLayout:
        runWindowLayout();
        update();
        if (subsystems.connectAudioRecord)
            subsystems.connectAudioRecord();
        break;
    case mainTimer::kTrayMenu:
        showTrayMenu();
        break;
    case mainTimer::kApplyProfile:
        if (subsystems.applySelectedProfile)
            subsystems.applySelectedProfile();
        break;
    case mainTimer::kGameLighting:
        if (subsystems.gameLightingRestore)
            subsystems.gameLightingRestore();
        break;
    default:
        break;
    }
}

// The report goes as copy-data of kind kToolReportDataKind to "WorkTool" and carries this window's
// id. When there is no bus, the short-circuit skips the send and only the log line remains.
void CMainWnd::sendToolReport() {
    if (!m_bus || !m_bus->sendCopyData("WorkTool", static_cast<qint64>(winId()), kToolReportDataKind,
                                       buildToolReport()))
        debugOutput("WorkTool not found");
}

} // namespace v38
