#pragma once
// The desktop logging out (the session manager asks programs to save, or the
// application is told to quit while its window is still shown): what the
// user keeps is saved before the process goes.
#include <functional>

class QWidget;

namespace tolvane {

// `save` runs when the desktop asks programs to save their data, and when
// the application quits while `window` is shown (after a confirmed quit the
// window is hidden and all was saved already). Nobody is asked anything then.
void SaveAtDesktopLogout(QWidget& window, std::function<void()> save);

}  // namespace tolvane
