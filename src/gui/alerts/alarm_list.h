#pragma once
// The alert list of the main window: one painted 48-pixel row per alert of
// the day, read from the store that keeps them. A right-click on a row
// offers "加入股票池".
#include "core/alerts/alert_store.h"
#include "gui/list/painted_list.h"

#include <QString>

#include <functional>
#include <string_view>

namespace tolvane {

// The command of the row menu's "加入股票池".
inline constexpr int ID_ADD_TO_POOL = 3002;

class CAlarmList : public CPaintedList {
    Q_OBJECT
public:
    // Shows the alerts of `store`, which outlives the list.
    explicit CAlarmList(const AlertStore& store, QWidget* parent = nullptr);
    ~CAlarmList() override;

    // The store gained alerts at its end: the list jumps to the end. The
    // selection stays on its alert (none once that alert is gone).
    void RowsAppended();
    // The store was emptied or filled anew: no selection, scroll position 0
    // (or the end, when there are rows).
    void RowsReset();

    int rowCount() const override;
    int selectedRow() const override;
    // Row 0 is the oldest; an index outside the rows gives "".
    std::string_view rowText(int row) const;
    // The stock code ("co") of a row, as the window shows it.
    QString rowCode(int row) const;

    // Where "加入股票池" sends a row: code, TAB, name.
    void setPoolReceiver(std::function<void(const QString& poolRow)> receiver) {
        m_poolReceiver = std::move(receiver);
    }
    // A command of the row menu; ID_ADD_TO_POOL hands the selected row to the
    // pool. True when the command was this list's.
    bool OnCommand(int id) override;

protected:
    void StoreSelection(int row) override;
    void PaintRow(QPainter& picture, int row, int y0, int width) override;

private:
    const AlertStore& m_rows;
    long long m_selected = -1;  // the selected alert's arrival number
    std::function<void(const QString&)> m_poolReceiver;
};

}  // namespace tolvane
