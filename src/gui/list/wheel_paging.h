#pragma once
// The windows' wheel: one notch pages their list, whatever the size of the
// turn and wherever over the window it turns.
#include <functional>

class QWheelEvent;
class QWidget;

namespace tolvane {

// The scroll code of a wheel turn: a page up or a page down.
int PageScrollCode(const QWheelEvent& event);

// From now on every wheel turn over `window` or one of its own controls (not
// its popups, whose wheel is their own) runs `scroll` with that code instead
// of reaching the control.
void PageWithWheel(QWidget& window, std::function<void(int code)> scroll);

}  // namespace tolvane
