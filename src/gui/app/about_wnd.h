// The about window: product name and software version; modal, one at a time. Its title bar is the
// window base's; "homepage_btn" has no page to open.
#pragma once

#include "gui/ui/window_base.h"

namespace v38 {

class CAboutWnd : public WindowBase {
    Q_OBJECT
public:
    explicit CAboutWnd(QWidget* parent = nullptr);
    QString windowClassName() const override { return QStringLiteral("AboutWnd"); }
    bool create();

protected:
    qintptr handleMessage(const WindowMessage& message, bool& handled) override;

private:
    void fillVersion();
};

} // namespace v38
