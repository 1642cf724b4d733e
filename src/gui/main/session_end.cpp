#include "gui/main/session_end.h"

#include "gui/main/monitor_dlg.h"
#include "platform/gui/message_box.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tolvane {

void SaveWhenTheSessionEnds(CmonitorDlg& dlg) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    // A file that cannot be saved then is said on standard error: a box
    // would hold up the end of the session.
    QObject::connect(app, &QGuiApplication::commitDataRequest, &dlg, [&dlg](QSessionManager&) {
        AnswerBoxesWithoutAsking();
        dlg.SaveAll();
    });
    // The application quits after the user confirmed quitting, which saved
    // everything and hid the window, or because the desktop session ends
    // while the window is still shown: only then is there something to save.
    QObject::connect(app, &QCoreApplication::aboutToQuit, &dlg, [&dlg] {
        if (!dlg.isVisible()) return;
        AnswerBoxesWithoutAsking();
        dlg.SaveAll();
    });
}

}  // namespace tolvane
