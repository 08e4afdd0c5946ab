// CColorSelectWnd ("PalletDialog"): the palette window in which the person picks one colour: the
// picker, 20 preset colours, 20 user slots that remember picked colours (kept in
// "color_option_info.config"), the swatch and the red, green and blue edits. OK closes it with 1.
#pragma once

#include "core/lighting/colour_option_file.h"
#include "gui/ui/window_base.h"

#include <memory>

namespace v38 {

class CColorSelectWnd : public WindowBase {
    Q_OBJECT
public:
    explicit CColorSelectWnd(QWidget* parent = nullptr);
    ~CColorSelectWnd() override;
    QString windowClassName() const override { return QStringLiteral("ColorSelectWnd"); }

    // Where the user's and the default copy of the colour file lie (the data home and DefaultData
    // unless given before create).
    void setOptionFilePaths(const QString& userPath, const QString& defaultPath);
    bool create();

    void setCurrentColour(quint32 argb);
    quint32 currentColour() const { return m_current; }
    void showMulticolour(bool shown);
    void setMulticolour(bool on);
    bool multicolour() const { return m_multicolour; }
    int selectedPreset() const { return m_preset; }
    int selectedSlot() const { return m_slot; }
    // Only 48, 72, 96, 120, 144, 168 and 192 are taken; anything else gives 96.
    void setDpi(int dpi);
    int dpi() const { return m_dpi; }

    // The routes' actions.
    void presetChosen(int n);
    void slotChosen(int n);
    void pickerColourChanged();
    void componentsEdited();
    void multicolourClicked();
    void okClicked();

protected:
    void notify(const Notification& notification) override;
    qintptr handleMessage(const WindowMessage& message, bool& handled) override;
    QWidget* createControl(const QString& className, QWidget* parent) override;

private:
    void load();
    void keepPickedColour();
    void showComponents(quint32 argb);
    void saveSlots();
    void savePresets();
    quint32 backgroundOf(const QString& name);
    void setBackground(QWidget* control, quint32 argb);

    quint32 m_current = 0xFFFF0000u;
    int m_preset = 4;
    int m_slot = 0;
    bool m_multicolour = false;
    int m_dpi = 96;
    std::unique_ptr<ColourOptionFile> m_file;
};

} // namespace v38
