#pragma once
// Window layouts given as tables in dialog units, turned into widgets.
// Dialog units follow the dialog font: x units are a quarter of the average
// character width, y units an eighth of the font height.
#include <QFont>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace tolvane {

enum class ControlKind {
    PushButton,
    CheckBox,
    StaticLeft,
    StaticRight,
    Trackbar,
    GroupBox,
    DigitsEdit,  // one line, digits only, scrolls sideways
    Edit,        // one line, scrolls sideways
    DatePicker,  // short date, calendar dropping down at the right
    HScrollBar,
};

struct ControlSpec {
    int id;  // -1 for controls nobody addresses
    ControlKind kind;
    QString text;
    int x, y, w, h;  // dialog units
};

struct DialogTemplate {
    int id;
    QString caption;
    int width, height;  // dialog units
    std::vector<ControlSpec> controls;
};

// The font every dialog uses ("MS Shell Dlg" 9 point, or the closest here).
QFont DialogFont();

struct DialogBaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};
DialogBaseUnits BaseUnitsFor(const QFont& font);

// Dialog units to pixels, rounding to the nearest pixel.
QRect MapDialogRect(const QRect& units, const DialogBaseUnits& base);
QSize MapDialogSize(int w, int h, const DialogBaseUnits& base);

// Creates the controls of the template as children of parent, sized from
// the template, and returns them by control id.
QMap<int, QWidget*> CreateControls(QWidget* parent, const DialogTemplate& tpl,
                                   const DialogBaseUnits& base);

}  // namespace tolvane
