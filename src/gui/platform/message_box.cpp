#include "gui/platform/message_box.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace tolvane {

namespace {

// What a window manager's title bar takes besides the caption: the icon and
// the buttons to minimise, maximise and close, with their margins.
constexpr int kTitleBarButtons = 160;
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void ShowNoticeLater(QWidget* owner, const QString& text) {
    QTimer::singleShot(
        0, owner, [owner, text] { ShowMessageBox(owner, text, kCaptionNotice, BoxButtons::Ok); });
}

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxButtons buttons) {
    const BoxRequest request{owner, text, caption, buttons};
    if (Hook()) return Hook()(request);
    return ShowRealMessageBox(request);
}

void AnswerBoxesWithoutAsking() {
    Hook() = [](const BoxRequest& r) {
        qWarning("%s", qPrintable(r.text));
        return r.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    };
}

BoxAnswer ShowRealMessageBox(const BoxRequest& request) {
    const bool yesNo = request.buttons == BoxButtons::YesNo;
    QMessageBox box(yesNo ? QMessageBox::Question : QMessageBox::Information, request.caption,
                    request.text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    request.owner);
    box.setTextFormat(Qt::PlainText);
    // A box sizes itself to its text; a short one ("正在运行中...") is so
    // narrow that the window manager cuts its caption ("To…e"). Room for the
    // caption and the title bar's buttons, in the layout the box sizes by.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int captionRoom =
            box.fontMetrics().horizontalAdvance(request.caption) * 2 + kTitleBarButtons;
        grid->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int rc = box.exec();
    if (!yesNo) return BoxAnswer::Ok;
    return rc == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace tolvane
