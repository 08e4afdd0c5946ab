#include "gui/controls/colour_chooser.h"

namespace v38 {

void chooseColour(QWidget* /*parent*/, const QColor& /*current*/,
                  std::function<void(const QColor&)> /*done*/) {
    // The palette window answers here once it exists; until then there is no choice to report.
}

} // namespace v38
