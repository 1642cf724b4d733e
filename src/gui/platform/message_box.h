#pragma once
// The one way the program asks or tells the user something in a box.
// Texts are always shown as plain text: many come from the server.
#include <QString>

#include <functional>

class QWidget;

namespace tolvane {

enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

inline const QString kCaptionNotice = QStringLiteral("提示");
inline const QString kCaptionProgram = QStringLiteral("Tolvane");

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxButtons buttons);

// A notice with OK, shown once the event loop runs (a window made at start-up
// speaks after the main window is up); nothing when `owner` is gone by then.
void ShowNoticeLater(QWidget* owner, const QString& text);

// Tests answer boxes through a hook instead of a modal window.
struct BoxRequest {
    QWidget* owner;
    QString text;
    QString caption;
    BoxButtons buttons;
};
using MessageBoxHook = std::function<BoxAnswer(const BoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);  // empty hook: real boxes again

// The real box, whatever the hook: for a hook that only watches.
BoxAnswer ShowRealMessageBox(const BoxRequest& request);

// From now on no box waits for an answer: the process is ending without a
// user to answer (a termination signal, the desktop session's end), and a
// box would hold it up. Each is written to standard error and answered OK
// or No.
void AnswerBoxesWithoutAsking();

}  // namespace tolvane
