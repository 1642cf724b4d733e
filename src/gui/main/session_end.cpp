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
    QObject::connect(app, &QCoreApplication::aboutToQuit, &dlg, [&dlg] { dlg.SaveAll(); });
}

}  // namespace tolvane
