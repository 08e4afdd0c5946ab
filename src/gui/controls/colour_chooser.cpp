#include "gui/controls/colour_chooser.h"

#include "gui/lighting/color_select_wnd.h"

#include <QPointer>

namespace v38 {

namespace {
// At most one palette window: a second request while it is open does nothing.
QPointer<CColorSelectWnd> g_open;
} // namespace

void chooseColour(QWidget* parent, const QColor& current, std::function<void(const QColor&)> done) {
    if (g_open && !g_open->isClosed())
        return;
    auto* window = new CColorSelectWnd(parent);
    if (!window->create()) {
        delete window;
        return;
    }
    g_open = window;
    window->setCurrentColour(current.isValid() ? current.rgb() : 0xFF000000u);
    window->showMulticolour(false);
    QObject::connect(window, &WindowBase::closed, window, [window, done = std::move(done)](int code) {
        if (code == 1 && done)
            done(QColor::fromRgb(window->currentColour()));
        window->deleteLater();
    });
    // Modal to the window, yet the caller goes on: the answer comes through done.
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    window->centerWindow();
    window->show();
}

} // namespace v38
