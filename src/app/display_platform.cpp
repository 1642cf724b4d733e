#include "app/display_platform.h"

#include <QtGlobal>

namespace tolvane {

QByteArray QtPlatformToUse(const DisplayEnvironment& env) {
    if (!env.qtPlatform.isEmpty()) return {};  // the user's choice wins
    // A Wayland session with XWayland: its X server. Without one Qt's own
    // choice is all there is.
    if (!env.waylandDisplay.isEmpty() && !env.x11Display.isEmpty()) return "xcb";
    return {};
}

DisplayEnvironment CurrentDisplayEnvironment() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

}  // namespace tolvane
