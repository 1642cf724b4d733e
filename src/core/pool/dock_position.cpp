#include "core/pool/dock_position.h"

#include <algorithm>

namespace tolvane {

QPoint PoolDockPosition(const QRect& mainFrame, const QSize& pool, const QRect& screen, int gap) {
    const int top = mainFrame.top();
    const int left = mainFrame.left() - gap - pool.width();
    if (screen.isEmpty() || left >= screen.left()) return {left, top};
    const int right = mainFrame.right() + 1 + gap;
    const int screenEnd = screen.left() + screen.width();  // one past the last column
    if (right + pool.width() <= screenEnd) return {right, top};

    // A window manager pulls a window that sticks out back onto the screen,
    // over the main window's list: take the side with more room and bring
    // the pool in by shrinking the gap, never past the main window's edge.
    const int roomLeft = mainFrame.left() - screen.left();
    const int roomRight = screenEnd - (mainFrame.right() + 1);
    if (roomLeft >= roomRight)
        return {std::min(screen.left(), mainFrame.left() - pool.width()), top};
    return {std::max(screenEnd - pool.width(), mainFrame.right() + 1), top};
}

QPoint MainDockPosition(const QRect& poolFrame, const QRect& mainFrame, int gap) {
    if (poolFrame.center().x() > mainFrame.center().x())
        return {poolFrame.left() - gap - mainFrame.width(), poolFrame.top()};
    return {poolFrame.right() + 1 + gap, poolFrame.top()};
}

}  // namespace tolvane
