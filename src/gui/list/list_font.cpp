#include "gui/list/list_font.h"

#include <QStringList>

namespace tolvane {

QFont PaintedListFont() { return SongFont(16); }

QFont SongFont(int cellPixels) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(cellPixels);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Drawn without smoothing, like 宋体 at these sizes: the Song faces carry
    // hand-made bitmaps for them, crisp one-pixel strokes in the full colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace tolvane
