/*
 * Draws two candles on a grid of 16 by 16 units, afresh for each icon size instead of scaling one
 * picture.
 */
#include "gui/main/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tolvane {

QImage DrawAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    // At size 32 a unit is 2 pixels. A wick at 4.5, 1 unit wide, is centred on a body from 3 to 7.
    const double u = size / 16.0;
    // Rising candle (red), then falling candle (cyan), like the alert list.
    p.fillRect(QRectF(4.5 * u, 2 * u, 1 * u, 12 * u), QColor(255, 84, 84));
    p.fillRect(QRectF(3 * u, 4 * u, 4 * u, 7 * u), QColor(255, 84, 84));
    p.fillRect(QRectF(11 * u, 3 * u, 1 * u, 11 * u), QColor(84, 255, 255));
    p.fillRect(QRectF(9.5 * u, 6 * u, 4 * u, 6 * u), QColor(84, 255, 255));
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
    return icon;
}

}  // namespace tolvane
