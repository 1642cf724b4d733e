/*
 * Paints one candle picture, laid out on a 16 by 16 grid, at four pixel sizes, so the icon holds a
 * pixmap drawn for each of them.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tolvane {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::black);
        QPainter p(&pm);
        // At 48 pixels u is 3, so the red body is 12 wide and 21 high.
        const double u = size / 16.0;
        // Rising candle (red), then falling candle (cyan), like the alert list.
        p.fillRect(QRectF(4.5 * u, 2 * u, 1 * u, 12 * u), QColor(255, 84, 84));
        p.fillRect(QRectF(3 * u, 4 * u, 4 * u, 7 * u), QColor(255, 84, 84));
        p.fillRect(QRectF(11 * u, 3 * u, 1 * u, 11 * u), QColor(84, 255, 255));
        p.fillRect(QRectF(9.5 * u, 6 * u, 4 * u, 6 * u), QColor(84, 255, 255));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace tolvane
