#pragma once
// The base of every painted list (the alert list, the stock pool list):
// fixed-height rows painted from one composed picture, scrolled by pixels
// with a vertical bar at the right edge, a selected row, and signals for a
// double-click and a right-click on a row. A list gives its row height, its
// rows and how one row is painted.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace tolvane {

class ListScrollBar;

class CPaintedList : public QWidget {
    Q_OBJECT
public:
    CPaintedList(int rowHeight, QWidget* parent);
    ~CPaintedList() override;

    virtual int rowCount() const = 0;
    virtual int selectedRow() const = 0;  // -1 when none
    // Selects a row (outside the rows: none) and repaints.
    void setSelectedRow(int row);
    int rowHeight() const { return m_rowHeight; }
    int contentHeight() const { return rowCount() * m_rowHeight; }

    // A scroll request code (0 line up ... 7 bottom, 8 end); the bar and the
    // windows' wheel handling (2 page up / 3 page down) come through here.
    void ApplyScrollCode(int code);
    int scrollPos() const;  // content y at the top edge of the painted area

    // The painted area: the widget minus the scroll bar at its right edge.
    QRect clientRect() const;
    ListScrollBar* scrollBar() const { return m_scrollBar; }

signals:
    // A double-click on a row (after selecting it).
    void rowDoubleClicked(int row);
    // A right-button release on a row (after selecting it).
    void rowContextMenu(int row, QPoint globalPos);

protected:
    virtual void StoreSelection(int row) = 0;
    // Paints one row into the composed picture (font and opaque text
    // backgrounds set), its band's top edge at y0.
    virtual void PaintRow(QPainter& picture, int row, int y0, int width) = 0;

    // The one command a right-click on a row offers: the menu shows
    // `caption`, and choosing it runs OnCommand(id) for the selected row.
    void SetRowCommand(const QString& caption, int id);
    // Runs a command of the row menu; false when the list has no such command.
    virtual bool OnCommand(int id) = 0;

    // After rows were added: the view jumps to the end; the repaint waits for
    // the coalescing timer, so a burst of rows paints once.
    void JumpToEnd();
    // After every row was removed: range and position 0, repainted now.
    void ResetScroll();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowRowMenu(const QPoint& globalPos);
    int HitTest(const QPoint& clientPos) const;
    void SetRange(int max, int pos);
    void PlaceScrollBar();
    void ScheduleRepaint();

    // New rows repaint at most this often.
    static constexpr int kRepaintDelayMs = 25;

    int m_rowHeight;
    QString m_rowCommandCaption;  // no row menu while empty
    int m_rowCommand = 0;
    QTimer m_repaintTimer;
    ListScrollBar* m_scrollBar;
};

}  // namespace tolvane
