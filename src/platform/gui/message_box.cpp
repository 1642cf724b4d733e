/*
 * Asks or tells the user something in a modal box and returns the answer. An installed hook takes
 * the request instead, and its answer is returned without a box being made; delayed notices go the
 * same way.
 */
#include "platform/gui/message_box.h"

#include <QMessageBox>
#include <QTimer>

namespace tolvane {

namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void ShowNoticeLater(QWidget* owner, const QString& text) {
    // The owner is also the timer's context, so the notice is dropped if the owner is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(
        0, owner, [owner, text] { ShowMessageBox(owner, text, kCaptionNotice, BoxButtons::Ok); });
}

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxButtons buttons) {
    if (Hook()) return Hook()(BoxRequest{owner, text, caption, buttons});

    QMessageBox box(
        buttons == BoxButtons::YesNo ? QMessageBox::Question : QMessageBox::Information, caption,
        text, buttons == BoxButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
        owner);
    box.setTextFormat(Qt::PlainText);
    const int rc = box.exec();
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    // Closing the box without choosing counts as No.
    return rc == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace tolvane
