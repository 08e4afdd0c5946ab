// CMacroControlUI ("MacroControlItem"): the macro page of a keyboard or mouse. The list of the
// device's macros (add, delete with the repair of key bindings, rename, import, export), the steps
// of the selected macro with their editor and the recorder. Files go through MacroStore on the UI
// thread; the device write (macro image, then key table) runs on the page's job queue.
#pragma once

#include "core/devices/key_macro_write.h"
#include "core/macros/macro_recorder.h"
#include "core/macros/macro_step_edit.h"
#include "core/macros/macro_store.h"
#include "gui/devices/device_panels.h"
#include "gui/ui/panel_base.h"

#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;

namespace v38 {

class MacroStepRow;
class RecordInputHook;

class CMacroControlUI : public PanelBase {
    Q_OBJECT
public:
    // Asks the user: a text (an id when isTextId) with confirm (0) or confirm and cancel (1)
    // buttons; 1 when confirmed.
    using Ask = std::function<int(const QString& text, bool isTextId, int buttons)>;
    // A file path from a dialog ("" when cancelled); save chooses a file to write.
    using ChoosePath = std::function<QString(bool save)>;

    CMacroControlUI(const DevicePanelContext& context, Clock& clock, QWidget* parent = nullptr);
    ~CMacroControlUI() override;

    void setAsk(Ask ask) { m_ask = std::move(ask); }
    void setChoosePath(ChoosePath choose) { m_choosePath = std::move(choose); }

    // The macro list.
    void loadMacroList();
    int selectedMacroIndex() const;
    int macroCount() const;
    void selectMacro(int index); // as the user's choice: shows its steps
    void showSelectedMacro();
    QString addMacro();
    void deleteCommand();
    void renameCommand();
    void importCommand();
    void exportCommand();
    void saveMacro();
    void reloadMacro();

    // The step editor; each stores the macro, and all but the menu's insertions write the device.
    void editSteps(const MacroStepEdit& edit, bool writeDevice = true);
    void insertMove(PointerMove move);
    void menuChosen(const QString& item);
    void openStepMenu();
    void delayFinished(MacroStepRow* row, const QString& text);

    // Recording.
    void startRecording(DelayMode delayMode, RecordMode mode);
    void stopRecording();
    bool recording() const { return m_recorder.recording(); }
    bool useFixedTime() const;
    // What the window's input hook reports.
    void recordKey(int linuxKey, bool pressed);
    void recordMouse(MouseButton button, bool pressed, QPoint globalPosition);

    const MacroStepList& steps() const { return m_steps; }
    QListWidget* stepList() const { return m_actionList; }
    MacroStepRow* stepRow(int index) const;
    // Device writes asked for since the panel was made (each runs on the job queue).
    int deviceWritesAsked() const { return m_deviceWrites; }
    // The fixed delay inserted steps take.
    uint16_t fixedDelay() const { return static_cast<uint16_t>(m_recorder.fixedDelay()); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void bindControls();
    void setMacroControlsEnabled(bool enabled);
    // After the macro list changed: the device's name lists, on its job queue.
    void reloadDeviceNames();
    void syncRows();
    void selectRow(int index);
    void writeDevice();
    void writeFinished(const KeysAndMacrosWrite& result);
    void setLocked(bool locked);
    // A distance edit's value clamped to a step's 8 bits, shown as stored.
    int distanceOf(QLineEdit* edit);
    QString message(const char* id) const;

    DevicePanelContext m_context;
    MacroStore m_store;
    MacroStepList m_steps;
    MacroRecorder m_recorder;
    std::unique_ptr<RecordInputHook> m_hook;
    QListWidget* m_nameList = nullptr;
    QListWidget* m_actionList = nullptr;
    QVector<MacroStepRow*> m_rows;
    Ask m_ask;
    ChoosePath m_choosePath;
    int m_deviceWrites = 0;
    bool m_syncing = false;
};

QWidget* makeMacroPanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
