// CLightControlUI ("LightControlItem"): a device's lighting panel. It shows the device's LightInfo, sets
// its groups by the family's rules for the chosen effect, and turns the person's changes into the
// lighting change the command line makes (changeLightSetting), run on the page's job queue. On a
// keyboard it also colours the keys selected on the picture while the custom colour effect runs.
#pragma once

#include "core/operations/setting_operation.h"

#include "core/devices/device_kinds.h"
#include "core/lighting/light_panel_rules.h"
#include "core/lighting/lighting_panel_state.h"
#include "core/profiles/profile_records.h"
#include "gui/ui/panel_base.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QSlider;

namespace v38 {

class CColorPaletteUI;
class CZelvixUSBDevice;
class DeviceJobQueue;
class DevicePage;
struct DevicePanelContext;

// The panel maker of the device page's table.
QWidget* makeLightControlPanel(const DevicePanelContext& context, QWidget* parent);

class CLightControlUI : public PanelBase, public LightingPanelListener {
    Q_OBJECT
public:
    static constexpr int kCustomSetCount = 5;
    static constexpr int kSideLightCount = 4;
    static constexpr int kAudioModeCount = 7;
    static constexpr int kCustomColourEffect = 19;

    CLightControlUI(const DevicePanelContext& context, QWidget* parent = nullptr);
    ~CLightControlUI() override;

    // What the panel shows.
    void setDeviceKind(DeviceKindIndex kind) { m_kind = kind; }
    DeviceKindIndex deviceKind() const { return m_kind; }
    void setEffectList(const std::vector<LightEffectEntry>& effects, int brightnessMax, int speedMax);
    void showLightInfo(const LightSetting& light);
    void selectEffect(int effect);
    int selectedEffect();
    void selectCustomSet(int index);
    int selectedCustomSet();
    void selectSideLight(int index);
    int selectedSideLight();
    void setBrightness(int value);
    int brightness();
    void setSpeed(int value);
    int speed();
    void setComponentTexts(int red, int green, int blue);
    // 0 red, 1 green, 2 blue; empty when the edit is missing.
    QString componentText(int component);
    void setPaletteColour(quint32 argb);
    quint32 paletteColour();
    // The preset's colour (0xFFRRGGBB), 0 when there is no such control.
    quint32 colourOption(int n);
    void setMulticolour(bool on);
    bool isMulticolour();
    void setDirection(int flag);
    void setSeveralDevices(bool several);
    void applyLayoutRules(int effect);
    // The music section: the music effect's mode, its background and foreground colours and the
    // seven-colour flag ("AudioLightInfo"). The colour type flag says which colour the controls edit.
    void SetAudioLightInfo(const AudioLightSetting& audio);
    // The setting as the controls show it; with takeSwatch the swatch's colour becomes the colour the
    // colour type names.
    AudioLightSetting GetAudioLightInfo(bool takeSwatch);
    // The music preset's colour (0xFFRRGGBB), 0 when there is no such control.
    quint32 GetLightAudioColor(int n);
    // Reads the device's LightInfo and AudioLightInfo (on the job queue) and shows them.
    void refresh();
    // Device jobs of this panel still queued or running.
    int pendingJobs() const { return m_pendingJobs; }

    void lightingPanelChanged(const LightingPanelState& state) override;
    void lightInfoChanged(const LightingPanelState& state) override;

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
    void audioColourTypeChosen();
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
    // Runs the lighting change on the job queue; the stored record is shown when it is the last one.
    void changeLighting(std::optional<OperationValues> change, bool clearHold, const char* setting = "light");
    // The keyboard's per-key colours for positions: lit with LightInfo's colour, or dark.
    void colourKeys(std::vector<int> positions, bool lit);
    void finishJob(const std::optional<LightSetting>& stored,
                   const std::optional<AudioLightSetting>& storedAudio = std::nullopt);
    // Stores the music setting the controls now give (on the job queue) and shows it.
    void changeAudio(const AudioLightSetting& audio);
    void showAudioColour(quint32 argb);
    CZelvixUSBDevice* liveDevice() const;
    void fillTexts();
    void connectPicture(DevicePage* page);
    void showSliderValue(QSlider* slider);
    QComboBox* combo(const char* name);

    CZelvixUSBDevice* m_device;
    DeviceJobQueue* m_jobs;
    DeviceKindIndex m_kind;
    bool m_severalDevices = false;
    int m_pendingJobs = 0;
    AudioLightSetting m_audio;
    quint32 m_audioSwatch = 0xFF000000u;
    QPointer<DevicePage> m_page;
};

} // namespace v38
