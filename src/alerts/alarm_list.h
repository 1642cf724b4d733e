#pragma once
// The alert list of the main window: one painted 48-pixel row per alert of
// the day, scrolled by pixels with a vertical bar at its right edge.
#include "alerts/alarm_rows.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include <QTimer>
#include <string_view>

namespace tolvane {

class ListScrollBar;

class CAlarmList : public QWidget {
    Q_OBJECT
public:
    explicit CAlarmList(QWidget* parent = nullptr);
    ~CAlarmList() override;

    // Appends a copy of an alert text (system code page; a JSON object, but
    // any text is kept) and jumps to the end of the list. The selection stays
    // on its row. A null text adds nothing.
    void AddAlarm(const char* text);
    void AddAlarm(const std::string& text);
    // Appends many rows at once, in order (the day's file at start-up): the
    // scroll range is set once, not per row.
    void AddAlarms(const std::vector<std::string_view>& texts);
    // Removes every row; no selection, scroll position 0.
    void ClearAll();

    int rowCount() const;
    // Row 0 is the oldest; an index outside the rows gives "".
    const std::string& rowText(int row) const;
    int selectedRow() const;       // -1 when none
    void setSelectedRow(int row);  // outside the rows: -1; repaints
    int contentHeight() const;     // rowCount() * 48

    // A scroll request code (0 line up ... 7 bottom, 8 end); the bar and the
    // main window's wheel handling (2 page up / 3 page down) come through here.
    void ApplyScrollCode(int code);
    int scrollPos() const;  // content y at the top edge of the painted area

    // The painted area: the widget minus the scroll bar at its right edge.
    QRect clientRect() const;
    ListScrollBar* scrollBar() const { return m_scrollBar; }

signals:
    // A double-click on a row (after selecting it): open its stock.
    void rowDoubleClicked(int row);
    // A right-button release on a row (after selecting it): offer the menu.
    void rowContextMenu(int row, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Append(std::string_view text);
    int HitTest(const QPoint& clientPos) const;
    void SetRange(int max, int pos);
    void PlaceScrollBar();

    // New alerts repaint at most this often: under a burst the list would
    // otherwise paint once per alert.
    static constexpr int kRepaintDelayMs = 25;
    void ScheduleRepaint();
    void JumpToEnd();

    AlarmRows m_rows;
    QTimer m_repaintTimer;
    ListScrollBar* m_scrollBar;
};

}  // namespace tolvane
