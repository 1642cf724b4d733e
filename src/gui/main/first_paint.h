#pragma once
// Start-up work that must wait until the window is on screen.
#include <functional>

class QWidget;

namespace tolvane {

// Runs `job` once, as soon as `window` has been painted for the first time.
// A window the platform never exposes gets it `fallbackMs` after it is shown
// (or after this call, when it is already shown).
void RunAfterFirstPaint(QWidget* window, std::function<void()> job, int fallbackMs = 200);

}  // namespace tolvane
