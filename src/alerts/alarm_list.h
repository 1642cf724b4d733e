#pragma once
// The alert list of the main window: one painted 48-pixel row per alert of
// the day. A right-click on a row offers "加入股票池".
#include "alerts/alarm_rows.h"
#include "alerts/painted_list.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The command of the row menu's "加入股票池".
inline constexpr int ID_ADD_TO_POOL = 3002;

class CAlarmList : public CPaintedList {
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

    int rowCount() const override;
    int selectedRow() const override;
    // Row 0 is the oldest; an index outside the rows gives "".
    const std::string& rowText(int row) const;
    // The stock code ("co") of a row, as the window shows it.
    QString rowCode(int row) const;

    // Where "加入股票池" sends a row: code, TAB, name.
    void setPoolReceiver(std::function<void(const QString& poolRow)> receiver) {
        m_poolReceiver = std::move(receiver);
    }
    // A command of the row menu; ID_ADD_TO_POOL hands the selected row to the
    // pool. True when the command was this list's.
    bool OnCommand(int id);

protected:
    void StoreSelection(int row) override;
    void PaintRow(QPainter& picture, int row, int y0, int width) override;

private:
    void ShowRowMenu(const QPoint& globalPos);

    AlarmRows m_rows;
    std::function<void(const QString&)> m_poolReceiver;
};

}  // namespace tolvane
