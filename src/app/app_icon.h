#pragma once
#include <QIcon>

namespace tolvane {

// The program's icon: a red and a cyan candle on black, drawn at run time.
QIcon AppIcon();

}  // namespace tolvane
