// The headset's voice-effect panel ("MagicControlItem"): the effect on or off and one of its four
// voices, each change the headset operation "v38ctl set headset magic|magic-type" calls. The voices
// can be chosen only while the effect is on.
#pragma once

#include "gui/headset/headset_panel.h"

namespace v38 {

struct DevicePanelContext;

class CMagicControlUI : public HeadsetPanel {
    Q_OBJECT
public:
    CMagicControlUI(const DevicePanelContext& context, CZelvixUSBDevice* headset, QWidget* parent);

    // The controls' actions (from the routes).
    void setMagicEnabled(bool on);
    void selectVoice(int type);

protected:
    void showView(const HeadsetAudioView& view) override;
};

QWidget* makeMagicControl(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
