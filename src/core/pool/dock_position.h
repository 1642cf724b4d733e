#pragma once
// Where the pool window and the main window stand beside each other: the
// side the pool docks on and the positions that keep the pair together.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tolvane {

// The top-left corner of the pool window's frame (size `pool`) beside the
// main window's frame, `gap` pixels apart, tops aligned. Left of the main
// window when that side of `screen` (the available area of the main
// window's screen) has room for it, else right of it. When neither side
// has room, the side with more; the pool then comes as far onto the screen
// as it can without covering the main window. An empty screen docks left.
QPoint PoolDockPosition(const QRect& mainFrame, const QSize& pool, const QRect& screen, int gap);

// The top-left corner of the main window's frame that keeps it `gap`
// pixels beside the pool window, tops aligned, on the side it stands on
// now: left of the pool when the pool stands right of it, else right.
QPoint MainDockPosition(const QRect& poolFrame, const QRect& mainFrame, int gap);

}  // namespace tolvane
