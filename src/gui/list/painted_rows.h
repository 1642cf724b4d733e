#pragma once
// Painting of a list of fixed-height rows: only the rows in view (plus the
// partly visible ones) are composed into one picture, on black, in the
// painted lists' font, and the picture is drawn in one step.
#include <functional>

class QPainter;

namespace tolvane {

// Paints row `row` into the picture with its band's top edge at y0; the
// painter has the list font and opaque text backgrounds set.
using RowPainter = std::function<void(QPainter& picture, int row, int y0)>;

// Paints the width x height client area of a list scrolled to pos at the
// target's origin.
void PaintRows(QPainter& target, int pos, int width, int height, int rowHeight, int rowCount,
               const RowPainter& paintRow);

}  // namespace tolvane
