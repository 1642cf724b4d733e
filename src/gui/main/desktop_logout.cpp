#include "gui/main/desktop_logout.h"

#include "gui/platform/message_box.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace tolvane {

void SaveAtDesktopLogout(QWidget& window, std::function<void()> save) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    // A file that cannot be saved then is said on standard error: a box
    // would hold up the logout.
    QObject::connect(app, &QGuiApplication::commitDataRequest, &window, [save](QSessionManager&) {
        AnswerBoxesWithoutAsking();
        save();
    });
    // The application quits after the user confirmed quitting, which saved
    // everything and hid the window, or because the desktop logs out while
    // the window is still shown: only then is there something to save.
    QObject::connect(app, &QCoreApplication::aboutToQuit, &window, [&window, save] {
        if (!window.isVisible()) return;
        AnswerBoxesWithoutAsking();
        save();
    });
}

}  // namespace tolvane
