// Asks the person for a colour in the palette window, without blocking the caller: done runs on the
// UI thread with the chosen colour, or not at all when the window is closed without a choice.
#pragma once

#include <QColor>

#include <functional>

class QWidget;

namespace v38 {

void chooseColour(QWidget* parent, const QColor& current, std::function<void(const QColor&)> done);

} // namespace v38
