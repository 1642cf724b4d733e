#include "alerts/list_font.h"

#include <QStringList>

namespace tolvane {

QFont PaintedListFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

}  // namespace tolvane
