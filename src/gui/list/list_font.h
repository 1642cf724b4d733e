#pragma once
// The one font of the painted lists and charts: a Song face whose character
// cell is 16 pixels ("宋体" at height 16), so a row's two text lines keep
// apart and nothing reaches the separator.
#include <QFont>

namespace tolvane {

// "SimSun"/"宋体" where installed, else "AR PL UMing CN" (Debian's
// fonts-arphic-uming: at pixel size 16 its cell is exactly 16 px, ascent 14,
// descent 2). Characters none of them has come from the system's fallback.
QFont PaintedListFont();

// The same faces at another character cell, in pixels (the custom alert
// panel's headings and items).
QFont SongFont(int cellPixels);

}  // namespace tolvane
