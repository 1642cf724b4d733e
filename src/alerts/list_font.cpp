#include "alerts/list_font.h"

#include <QStringList>

namespace tolvane {

QFont PaintedListFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Drawn without smoothing, like 宋体 at this size: the Song faces carry
    // hand-made bitmaps for it, crisp one-pixel strokes in the full colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace tolvane
