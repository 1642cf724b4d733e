/*
 * Builds one label or check box per catalogue row and moves them together under a scroll bar.
 * Build places the rows from the panel's current size, so the panel must be sized first; ticking
 * and collecting then work on the boxes it made. Scrolling has one path: a request code changes
 * the bar, and the bar's new value moves the contents.
 */
#include "gui/settings/alarms_panel.h"

#include "gui/list/list_font.h"
#include "gui/list/list_scroll.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace tolvane {

namespace {

constexpr int kHeadingCell = 16;
constexpr int kItemCell = 15;

void PaintOnBlack(QWidget* w, const QColor& text) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, text);
    // Base and Text stay the style's, so a check box keeps a visible mark.
    w->setPalette(palette);
}

}  // namespace

CAlarms::CAlarms(QWidget* parent)
    : QWidget(parent), m_contents(new QWidget(this)), m_scrollBar(new ListScrollBar(this)) {
    // A child widget does not fill its own background by default; without this the black of the
    // palette would not be painted.
    setAutoFillBackground(true);
    PaintOnBlack(this, Qt::white);
    m_scrollBar->hide();
    connect(m_scrollBar, &ListScrollBar::scrollRequest, this, &CAlarms::ApplyScrollCode);
    // Moves that bypass the request codes (the bar's "Scroll here") move the rows too.
    connect(m_scrollBar, &QAbstractSlider::valueChanged, this, &CAlarms::MoveContentsTo);
}

QColor CAlarms::RowColour(int id) {
    // The highest range is tested first, since an id that passes this test may pass the next one
    // as well.
    if (id >= kFirstHeadingId) return QColor(255, 0, 255);
    if (id >= kVipItemIdBase) return QColor(255, 0, 0);
    return QColor(255, 255, 0);
}

void CAlarms::Build(const AlertCatalogue& catalogue) {
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool needsBar = catalogue.contentHeight > height();
    // Rows give up the bar's width only when it is needed: a panel 200 wide with a 16 pixel bar
    // leaves 184, and the bar starts at x 184.
    const int w = std::max(width() - (needsBar ? barWidth : 0), 0);
    m_contents->setGeometry(0, 0, w, height());
    m_scrollBar->setGeometry(w, 0, barWidth, height());

    const QFont headingFont = SongFont(kHeadingCell);
    const QFont itemFont = SongFont(kItemCell);
    for (const CatalogueRow& row : catalogue.rows) {
        // From content to panel coordinates: a row at content y 120 with the contents scrolled by
        // 50 sits at y 70.
        const int y = m_nextTop - m_lastPos;
        if (row.heading) {
            auto* label = new QLabel(row.caption, m_contents);
            label->setTextFormat(Qt::PlainText);
            label->setFont(headingFont);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(3, y + 3, w - 3, kHeadingRowHeight - 3);
            PaintOnBlack(label, RowColour(row.id));
            label->show();
            m_headings.push_back(label);
        } else {
            // A caption's "&" is shown, not taken as a shortcut mark.
            QString text = row.caption;
            auto* box =
                new QCheckBox(text.replace(QLatin1Char('&'), QStringLiteral("&&")), m_contents);
            box->setFont(itemFont);
            box->setGeometry(10, y, w - 10, kItemRowHeight);
            PaintOnBlack(box, RowColour(row.id));
            box->show();
            m_items.push_back(box);
            // Kept in step with m_items: the same index gives a box and its id, which TickFrom and
            // CollectSelection rely on.
            m_itemIds.push_back(row.id);
        }
        m_nextTop += row.height;
    }
    {
        // Keeps the bar's valueChanged from moving the rows while its range is being set.
        const QSignalBlocker quiet(m_scrollBar);
        SetScrollInfo(*m_scrollBar, 0, m_nextTop - 1, height(), 0);
    }
    m_scrollBar->setVisible(needsBar);
}

void CAlarms::TickFrom(const std::string& selection) {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (SelectionNames(selection, KindOfItem(m_itemIds[i]))) m_items[i]->setChecked(true);
}

std::string CAlarms::CollectSelection() const {
    std::vector<int> kinds;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked()) kinds.push_back(KindOfItem(m_itemIds[i]));
    return SelectionText(kinds);
}

// The namespace is spelled out because this method's own name hides the free function.
void CAlarms::ApplyScrollCode(int code) { tolvane::ApplyScrollCode(*m_scrollBar, code); }

void CAlarms::MoveContentsTo(int pos) {
    if (pos == m_lastPos) return;
    // Moves the child controls with the pixels.
    m_contents->scroll(0, m_lastPos - pos);
    m_lastPos = pos;
}

}  // namespace tolvane
