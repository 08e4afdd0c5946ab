// The headset's voice panel ("Voice6533ControlItem"): equaliser presets and custom curves with the ten
// bands, microphone on/off and volume, monitoring on/off and volume. Every change is the headset
// operation "v38ctl set headset" calls; what the audio layer cannot do is shown disabled with a note.
#pragma once

#include "gui/headset/headset_panel.h"

namespace v38 {

struct DevicePanelContext;

class CVoice6533ControlUI : public HeadsetPanel {
    Q_OBJECT
public:
    CVoice6533ControlUI(const DevicePanelContext& context, CZelvixUSBDevice* headset, QWidget* parent);

    // The controls' actions (from the routes).
    void selectEqualiser(int type);
    void setBand(int band);
    void selectCurve(int index);
    void saveCurve();
    void deleteCurve();
    void setMicEnabled(bool on);
    void setMicVolume();
    void setMonitorEnabled(bool on);
    void setMonitorVolume();

protected:
    void showView(const HeadsetAudioView& view) override;

private:
    void showEqualiserType(int type);
    void showCurves(const HeadsetAudioView& view);
    int sliderValue(const char* name);
    void setSliderValue(const QString& name, int value);
    void showValueLabels();
};

QWidget* makeVoice6533Control(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
