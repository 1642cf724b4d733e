#pragma once
// The fund chart window (template 109, "资金走势图"): the journal drawn as a
// line chart with a crosshair over the hovered record, a scroll bar through
// the records when they do not all fit, and the buttons that add a record,
// set the title and empty the journal. It shows a FundBook, sends it the
// user's commands and tells the user what the journal's file reports; the
// chart's own state (scroll, hovered record) is the window's.
#include "core/fund/fund_book.h"
#include "gui/dialog/popup_dialog.h"

#include <QPoint>

#include <optional>

class QScrollBar;

namespace tolvane {

class CAddRecordDlg;
class CSetTitleDlg;

enum FinanceControl : int {
    IDC_FUND_ADD = 1007,
    IDC_FUND_TITLE = 1004,
    IDC_FUND_RESET = 1008,
    IDC_FUND_SCROLL = 1028,
    IDC_FUND_HINT = 1020,
};

class CFinanceDlg : public CPopupDlg {
    Q_OBJECT
public:
    // `book` outlives the window; a file its Load cannot read is told once
    // the program is up.
    CFinanceDlg(QWidget* owner, FundBook& book);

    // The scroll range for the present count, at its end: the newest records in view.
    void UpdateScrollRange();

    void OnAddRecord();  // 添加记录
    void OnSetTitle();   // 设置标题
    void OnReset();      // 重置, asked first when there are records

    FundBook& book() const { return m_book; }
    int firstVisible() const { return m_firstVisible; }
    const QString& hoveredDate() const { return m_hoveredDate; }
    int chartHeight() const;  // the client height less the control strip
    QScrollBar* scrollBar() const;
    CAddRecordDlg* addRecordDlg() const { return m_addRecordDlg; }
    CSetTitleDlg* setTitleDlg() const { return m_setTitleDlg; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void ObserveBook();
    void UpdateChart();

    FundBook& m_book;
    int m_firstVisible = 0;
    QString m_hoveredDate;  // the record under the cursor at the last paint
    std::optional<QPoint> m_cursor;
    CSetTitleDlg* m_setTitleDlg;
    CAddRecordDlg* m_addRecordDlg;
};

}  // namespace tolvane
