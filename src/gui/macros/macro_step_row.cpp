/*
 * Builds one row of the macro step list: a name label, a direction label, a digit-only pause edit
 * and a unit label. The constructor lays the widgets out and then calls showStep, which maps the
 * step's type to skin style names and text ids and touches only what differs from the step already
 * shown. A finished pause edit goes to the callback set with setDelayFinished; the row's own step
 * changes only through showStep.
 */
#include "gui/macros/macro_step_row.h"

#include "gui/ui/language_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace v38 {

namespace {

// Style sheets read the dynamic property only when the widget is polished, so a changed
// "macroStyle" needs unpolish and polish; an unchanged one returns early and skips that work.
void setStyleName(QWidget* widget, const char* style) {
    if (widget->property("macroStyle").toString() == QLatin1String(style))
        return;
    widget->setProperty("macroStyle", QLatin1String(style));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

bool isMove(const MacroEvent& step) {
    return step.type == kStepHorizontalMove || step.type == kStepVerticalMove;
}

} // namespace

// Keys and modifiers take the keyboard style; mouse buttons, both moves and types 2 and 3 take the
// mouse style; any other type gets an empty style name.
const char* MacroStepRow::nameStyle(const MacroEvent& step) {
    switch (step.type) {
    case kStepKey:
    case kStepModifier:
        return "macro_label_keyboard_style";
    case kStepMouseButton:
    case 2:
    case 3:
    case kStepHorizontalMove:
    case kStepVerticalMove:
        return "macro_label_mouse_style";
    default:
        return "";
    }
}

// Types 2 to 5 show their direction cell in the plain text style; every other type picks the down
// or up style from step.down.
const char* MacroStepRow::directionStyle(const MacroEvent& step) {
    if (step.type >= 2 && step.type <= 5)
        return "macro_label_text_style";
    return step.down ? "macro_label_down_style" : "macro_label_up_style";
}

MacroStepRow::MacroStepRow(const MacroEvent& step, QWidget* parent)
    : QWidget(parent), m_name(new QLabel(this)), m_direction(new QLabel(this)), m_delay(new QLineEdit(this)) {
    setObjectName(QStringLiteral("macro_action"));
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(4);
    m_name->setObjectName(QStringLiteral("macro_step_name"));
    m_direction->setObjectName(QStringLiteral("macro_step_direction"));
    m_delay->setObjectName(QStringLiteral("macro_delay"));
    m_delay->setMaxLength(6);
    m_delay->setFixedHeight(25);
    m_delay->setFixedWidth(72);
    m_delay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Accepts digits only, at most six, and also the empty text, so the callback can receive "".
    m_delay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_delay));
    m_delay->setProperty("tooltipid", QStringLiteral("macro_delay_tip"));
    m_delay->setToolTip(LanguageTexts::current().text(QStringLiteral("macro_delay_tip")));
    m_delay->setAccessibleName(m_delay->toolTip());
    setStyleName(m_delay, "macro_label_text_style");
    auto* unit = new QLabel(this);
    unit->setObjectName(QStringLiteral("macro_step_unit"));
    setControlTextId(unit, QStringLiteral("macro_ms_text"));
    layout->addWidget(m_name, 3);
    layout->addWidget(m_direction, 2);
    layout->addWidget(m_delay);
    layout->addWidget(unit);
    // Return and focus loss both end an edit; the panel stores a value once, when it changed.
    connect(m_delay, &QLineEdit::editingFinished, this, [this] {
        // With no callback set, a finished edit is dropped.
        if (m_finished)
            m_finished(this, m_delay->text());
    });
    m_step.type = 0xFF; // differs from every step, so the first showStep fills every cell
    showStep(step);
}

void MacroStepRow::showStep(const MacroEvent& step) {
    // The sentinel makes the first call redraw every cell even for a default step; after that, an
    // equal step returns at once.
    const bool first = m_step.type == 0xFF;
    if (!first && step == m_step)
        return;
    m_step = step;
    setStyleName(m_name, nameStyle(step));
    const std::string_view nameId = macroStepNameId(step);
    // An empty id clears "textid" as well as the text, so a later language change cannot bring
    // back the previous step's name.
    if (nameId.empty()) {
        m_name->setProperty("textid", QVariant());
        m_name->clear();
    } else {
        setControlTextId(m_name, QString::fromLatin1(nameId.data(), static_cast<qsizetype>(nameId.size())));
    }
    setStyleName(m_direction, directionStyle(step));
    if (isMove(step)) {
        m_direction->setProperty("textid", QVariant());
        // A move's direction cell shows its distance, held in step.button: a horizontal move with
        // button 12 shows "12".
        m_direction->setText(QString::number(step.button));
    } else if (step.type == 2 || step.type == 3) {
        m_direction->setProperty("textid", QVariant());
        m_direction->clear();
    } else {
        setControlTextId(m_direction,
                         step.down ? QStringLiteral("macro_step_down") : QStringLiteral("macro_step_up"));
    }
    // setText would also reset the cursor and clear the undo history, so an unchanged value leaves
    // the edit untouched.
    if (m_delay->text() != QString::number(step.delay))
        m_delay->setText(QString::number(step.delay));
    m_name->setAccessibleName(m_name->text());
}

// Refreshes the read-aloud names, which would otherwise keep the previous language's text.
void MacroStepRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_name->setAccessibleName(m_name->text());
        m_delay->setAccessibleName(m_delay->toolTip());
    }
    QWidget::changeEvent(event);
}

} // namespace v38
