#include "gui/main/session_end.h"

#include "gui/main/monitor_dlg.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tolvane {

void SaveWhenTheSessionEnds(CmonitorDlg& dlg) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    QObject::connect(app, &QGuiApplication::commitDataRequest, &dlg,
                     [&dlg](QSessionManager&) { dlg.SaveAll(); });
    // The application quits after the user confirmed quitting, which saved
    // everything and hid the window, or because the desktop session ends
    // while the window is still shown: only then is there something to save.
    QObject::connect(app, &QCoreApplication::aboutToQuit, &dlg, [&dlg] {
        if (dlg.isVisible()) dlg.SaveAll();
    });
}

}  // namespace tolvane
