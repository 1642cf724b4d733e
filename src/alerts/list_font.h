#pragma once
// The one font of the painted lists: "宋体" at 16 pixels, with CJK fallbacks
// for systems that lack it.
#include <QFont>

namespace tolvane {

QFont PaintedListFont();

}  // namespace tolvane
