#pragma once
// Which of Qt's platforms the client asks for. The always-on-top window, the
// pool window docked beside the main window and the bridge to market
// programs (native or under Wine, which are X11 programs) all need X11: on a
// Wayland desktop the client runs through XWayland, unless the user chose a
// platform of their own.
#include <QByteArray>

namespace tolvane {

struct DisplayEnvironment {
    QByteArray qtPlatform;      // QT_QPA_PLATFORM as the user set it ("" when not)
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray x11Display;      // DISPLAY (XWayland's on a Wayland desktop)
};

// The platform to set before the application object is made, or "" to
// leave Qt's own choice.
QByteArray QtPlatformToUse(const DisplayEnvironment& env);

// The environment this process was started with.
DisplayEnvironment CurrentDisplayEnvironment();

}  // namespace tolvane
