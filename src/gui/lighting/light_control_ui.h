// CLightControlUI ("LightControlItem"): a device's lighting panel. It draws the core's LightingPanelModel
// (what the panel shows and the rules of the kind and effect) and re-reads only the parts the model says
// changed; the person's choices go to the model, and the changes it returns run on the page's job queue
// as the lighting change the command line makes. On a keyboard it also colours the keys selected on the
// picture while the custom colour effect runs.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/lighting/lighting_panel_model.h"
#include "core/lighting/lighting_panel_state.h"
#include "gui/ui/panel_base.h"

#include <QPointer>

#include <optional>
#include <vector>

class QComboBox;
class QSlider;

namespace v38 {

class CColorPaletteUI;
class CZelvixUSBDevice;
class DeviceJobQueue;
class DevicePage;
struct DevicePanelContext;

// The panel maker of the device page's table.
QWidget* makeLightControlPanel(const DevicePanelContext& context, QWidget* parent);

class CLightControlUI : public PanelBase, public LightingPanelListener, public LightingPanelModelListener {
    Q_OBJECT
public:
    CLightControlUI(const DevicePanelContext& context, QWidget* parent = nullptr);
    ~CLightControlUI() override;

    const LightingPanelModel& model() const { return m_model; }
    DeviceKindIndex deviceKind() const { return m_model.kind(); }
    // The colours the controls show (0xFFRRGGBB); a preset's is 0 when there is no such control.
    quint32 paletteColour();
    quint32 colourOption(int n);
    quint32 GetLightAudioColor(int n);
    // 0 red, 1 green, 2 blue; empty when the edit is missing.
    QString componentText(int component);
    // Reads the device's LightInfo and AudioLightInfo (on the job queue) and shows them.
    void refresh();
    // Device jobs of this panel still queued or running.
    int pendingJobs() const { return m_model.pendingJobs(); }

    // From the device object, on any thread.
    void lightingPanelChanged(const LightingPanelState& state, unsigned changes) override;
    // From the model: the controls of the parts that changed show it again.
    void lightingPanelModelChanged(unsigned changes) override;

    // The person's actions (the panel's routes).
    void effectChosen();
    void customSetChosen();
    void sideLightChosen();
    void brightnessChanged();
    void speedChanged();
    void multicolourChanged();
    void directionChosen(int flag);
    void paletteColourPicked();
    void componentEdited(int component);
    void colourOptionClicked(int n);
    void paintSelectedKeys(bool lit);
    void pictureSelectionEnded();
    void keyClicked(int position);
    // The music section's actions.
    void audioModeChosen();
    void audioMulticolourChanged();
    void audioColourTypeChosen(bool foreground);
    void audioPaletteColourPicked();
    void audioColourOptionClicked(int n);
    void audioComponentEdited(int component);
    // Synchronised lighting: every connected device takes this device's lighting.
    void sameModeClicked();

protected:
    void changeEvent(QEvent* event) override;
    // The device may have taken its onboard record over since the panel last read it.
    void showEvent(QShowEvent* event) override;
    QWidget* createControl(const QString& className, QWidget* parent) override;

private:
    // The parts of the panel, each shown from the model.
    void showRanges();
    void showEffect();
    void showSync();
    void showLevels();
    void showColours();
    void showExtras();
    void showMusic();

    // Device jobs. Each posts one device call on the page's queue; the stored records come back to the
    // model, which shows them when no later job of the panel is pending.
    void changeLighting(const std::optional<LightChange>& change);
    void storeCustomSet(int group);
    void storeAudio(const AudioLightSetting& audio);
    // The keyboard's per-key colours for positions: lit with LightInfo's colour, or dark.
    void colourKeys(std::vector<int> positions, bool lit);
    void finishJob(const std::optional<LightSetting>& stored,
                   const std::optional<AudioLightSetting>& storedAudio = std::nullopt);

    CZelvixUSBDevice* liveDevice() const;
    std::vector<int> selectedKeyPositions() const;
    void fillTexts();
    void connectPicture(DevicePage* page);
    void showSliderValue(QSlider* slider);
    QComboBox* combo(const char* name);
    quint32 presetColour(const QString& name);

    LightingPanelModel m_model;
    CZelvixUSBDevice* m_device;
    DeviceJobQueue* m_jobs;
    QPointer<DevicePage> m_page;
};

} // namespace v38
