/*
 * A modal message box: CMsgWnd closes with code 1 on the confirm button and 0 on the cancel
 * button, and ShowMessageBox builds one from the XML_MSG layout, fills in its title and text,
 * shows the cancel button only for kMsgButtonsConfirmCancel, and returns the code from the box's
 * modal loop.
 */
#include "gui/app/msg_wnd.h"

#include "gui/app/window_layout.h"
#include "gui/ui/language_texts.h"

#include <QLabel>
#include <QPointer>

namespace v38 {

CMsgWnd::CMsgWnd(QWidget* parent) : WindowBase(parent) {
    // The box becomes a tool window only when it has a parent to belong to.
    setWindowFlag(Qt::Tool, parent != nullptr);
    // Closing must not delete the box, because ShowMessageBox reads the result after showModal and
    // then deletes the box itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName("msgwnd");
}

void CMsgWnd::setDpi(int dpi) {
    m_dpi = validatedDpi(dpi, "MSG_WND DPI SET ERROR");
}

void CMsgWnd::notify(const Notification& n) {
    // Sender names are compared in lower case, so "Confirm_Btn" also matches. Every other
    // notification goes on to the window base.
    if (n.type == notify::kClick) {
        const QString name = n.senderName().toLower();
        if (name == "confirm_btn") {
            closeWindow(1);
            return;
        }
        if (name == "cancel_btn") {
            closeWindow(0);
            return;
        }
    }
    WindowBase::notify(n);
}

int ShowMessageBox(QWidget* parent, const QString& title, const QString& text, int dpi, bool textIsResourceId,
                   int buttons) {
    // On the heap and guarded: the parent may go away while the box's loop runs.
    QPointer<CMsgWnd> box = new CMsgWnd(parent);
    // A layout that fails to load gives 0, the same answer as the cancel button.
    if (!box->loadLayout("XML_MSG")) {
        delete box;
        return 0;
    }
    if (!title.isEmpty()) {
        if (auto* label = box->findControlAs<QLabel>("MessageTitle"))
            label->setText(title);
    }
    if (!text.isEmpty()) {
        if (auto* label = box->findControlAs<QLabel>("MessageText")) {
            if (textIsResourceId)
                setControlTextId(label, text);
            else
                label->setText(text);
        }
    }
    box->setDpi(dpi);
    if (QWidget* cancel = box->findControl("cancel_btn"))
        cancel->setVisible(buttons == kMsgButtonsConfirmCancel);
    if (QWidget* confirm = box->findControl("confirm_btn"))
        confirm->setFocus();
    // If the box was destroyed while its loop ran, the guarded pointer reads null and the delete
    // below does nothing.
    const int result = box->showModal();
    delete box;
    return result;
}

} // namespace v38
