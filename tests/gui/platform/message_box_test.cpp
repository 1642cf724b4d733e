// The program's message boxes as the user sees them.
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace tolvane::test {
namespace {

// A box with a short text is still wide enough for its caption and the
// title bar's buttons: window managers cut a caption that does not fit
// ("To…e"). The text is plain whatever it holds.
TEST(MessageBoxTest, AShortBoxHasRoomForItsCaptionAndShowsPlainText) {
    ResetProcessState();  // no hook: the real box
    struct Seen {
        int width = 0;
        int captionWidth = 0;
        Qt::TextFormat format = Qt::AutoText;
    } seen;
    QTimer::singleShot(0, [&] {
        WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.width = box->width();
        seen.captionWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        seen.format = box->textFormat();
        box->accept();
    });
    EXPECT_EQ(
        ShowMessageBox(nullptr, QStringLiteral("正在运行中..."), kCaptionProgram, BoxButtons::Ok),
        BoxAnswer::Ok);
    ASSERT_GT(seen.captionWidth, 0);
    // The caption, and about as much again for the title bar's own parts.
    EXPECT_GE(seen.width, 2 * seen.captionWidth + 150);
    EXPECT_EQ(seen.format, Qt::PlainText);
}

}  // namespace
}  // namespace tolvane::test
