// MacroStepRow: one step of the macro being edited ("macro_action"): the key or button name in the
// keyboard or mouse style, the direction (or the distance of a movement) and the pause edit
// "macro_delay". The row shows a step; the panel's step list is the model.
#pragma once

#include "core/macros/macro_event.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace v38 {

class MacroStepRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    explicit MacroStepRow(const MacroEvent& step, QWidget* parent = nullptr);

    // Redraws the row for step (the delay edit only when its value differs).
    void showStep(const MacroEvent& step);
    const MacroEvent& step() const { return m_step; }

    QLabel* nameLabel() const { return m_name; }
    QLabel* directionLabel() const { return m_direction; }
    QLineEdit* delayEdit() const { return m_delay; }

    // Called when the pause edit is finished (Return or focus lost) with its text.
    void setDelayFinished(std::function<void(MacroStepRow* row, const QString& text)> finished) {
        m_finished = std::move(finished);
    }

    // The style names of the skin ("macro_label_keyboard_style", ...) for a step's two labels.
    static const char* nameStyle(const MacroEvent& step);
    static const char* directionStyle(const MacroEvent& step);

protected:
    // The labels' texts follow the language by their ids; the names read aloud follow the labels.
    void changeEvent(QEvent* event) override;

private:
    MacroEvent m_step;
    QLabel* m_name;
    QLabel* m_direction;
    QLineEdit* m_delay;
    std::function<void(MacroStepRow*, const QString&)> m_finished;
};

} // namespace v38
