#pragma once
// The program's icon: a red and a cyan candle on black, drawn from one
// description at any size (the window's icon and the installed icon files).
#include <QIcon>
#include <QImage>

namespace tolvane {

// The icon drawn at size x size pixels.
QImage DrawAppIcon(int size);

// The window's icon, at the sizes a desktop asks for.
QIcon AppIcon();

}  // namespace tolvane
