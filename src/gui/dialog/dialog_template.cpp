#include "gui/dialog/dialog_template.h"

#include "gui/dialog/calendar_popup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>

namespace tolvane {

QFont DialogFont() {
    QFont font;
    // Tahoma is what the dialog font maps to where it exists; DejaVu Sans has
    // nearly the same average width, and the CJK family draws the captions.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    return font;
}

DialogBaseUnits BaseUnitsFor(const QFont& font) {
    const QFontMetrics fm(font);
    // The classic rule: the width of the 52 Latin letters over 26, halved
    // with rounding; the height is the font's cell height.
    const int total = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(total / 26 + 1) / 2, fm.height()};
}

static int MulDivRound(int value, int mul, int div) {
    const long long p = static_cast<long long>(value) * mul;
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

QRect MapDialogRect(const QRect& units, const DialogBaseUnits& base) {
    const int left = MulDivRound(units.left(), base.x, 4);
    const int top = MulDivRound(units.top(), base.y, 8);
    const int right = MulDivRound(units.left() + units.width(), base.x, 4);
    const int bottom = MulDivRound(units.top() + units.height(), base.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize MapDialogSize(int w, int h, const DialogBaseUnits& base) {
    return QSize(MulDivRound(w, base.x, 4), MulDivRound(h, base.y, 8));
}

QMap<int, QWidget*> CreateControls(QWidget* parent, const DialogTemplate& tpl,
                                   const DialogBaseUnits& base) {
    QMap<int, QWidget*> byId;
    for (const ControlSpec& c : tpl.controls) {
        QWidget* w = nullptr;
        switch (c.kind) {
            case ControlKind::PushButton: {
                auto* b = new QPushButton(c.text, parent);
                b->setAutoDefault(false);  // Enter never presses a button
                w = b;
                break;
            }
            case ControlKind::CheckBox: w = new QCheckBox(c.text, parent); break;
            case ControlKind::StaticLeft:
            case ControlKind::StaticRight: {
                auto* l = new QLabel(c.text, parent);
                l->setTextFormat(Qt::PlainText);
                l->setAlignment(
                    (c.kind == ControlKind::StaticRight ? Qt::AlignRight : Qt::AlignLeft) |
                    Qt::AlignVCenter);
                w = l;
                break;
            }
            case ControlKind::Trackbar: {
                auto* s = new QSlider(Qt::Horizontal, parent);
                s->setTickPosition(QSlider::NoTicks);
                w = s;
                break;
            }
            case ControlKind::GroupBox: {
                // The caption sits on the frame's top line, as dialog
                // templates lay them out, so controls placed just below the
                // caption stay inside the frame.
                auto* g = new QGroupBox(c.text, parent);
                g->setStyleSheet(QStringLiteral(
                    "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                    "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
                w = g;
                break;
            }
            case ControlKind::DigitsEdit: {
                auto* e = new QLineEdit(c.text, parent);
                e->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), e));
                w = e;
                break;
            }
            case ControlKind::Edit: w = new QLineEdit(c.text, parent); break;
            case ControlKind::DatePicker: {
                // The short date form, the calendar opening under the field,
                // aligned to its right edge.
                auto* d = new QDateEdit(parent);
                d->setDisplayFormat(QStringLiteral("yyyy/M/d"));
                d->setCalendarPopup(true);
                AlignCalendarToTheRight(d);
                w = d;
                break;
            }
            case ControlKind::HScrollBar: w = new QScrollBar(Qt::Horizontal, parent); break;
        }
        w->setFont(parent->font());
        w->setGeometry(MapDialogRect(QRect(c.x, c.y, c.w, c.h), base));
        if (c.id >= 0) {
            w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
            byId.insert(c.id, w);
        }
    }
    return byId;
}

}  // namespace tolvane
