/*
 * Turns a pixel scroll position into a first row and an offset, has the callback paint whole rows
 * off screen, then copies out the part the window shows.
 */
#include "gui/list/painted_rows.h"

#include "gui/list/list_font.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tolvane {

void PaintRows(QPainter& target, int pos, int width, int height, int rowHeight, int rowCount,
               const RowPainter& paintRow) {
    if (width <= 0 || height <= 0 || rowHeight <= 0) return;
    pos = std::max(pos, 0);
    const int first = pos / rowHeight;
    // With height 100, rows of 30 and pos 25, the window touches rows 0 to 4: 100 / 30 + 2 = 5.
    const int bands = height / rowHeight + 2;  // covers the window at any offset

    QImage picture(width, rowHeight * bands, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter p(&picture);
        p.setFont(PaintedListFont());
        p.setBackgroundMode(Qt::OpaqueMode);
        const int end = std::min(first + bands, rowCount);
        for (int r = first; r < end; ++r) paintRow(p, r, rowHeight * (r - first));
    }
    target.drawImage(QPoint(0, 0), picture, QRect(0, pos - rowHeight * first, width, height));
}

}  // namespace tolvane
