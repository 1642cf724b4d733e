#pragma once
// The fund chart window (template 109, "资金走势图"): the journal drawn as a
// line chart with a crosshair over the hovered record, a scroll bar through
// the records when they do not all fit, and the buttons that add a record,
// set the title and empty the journal. The journal is read when the window
// is made and written back a moment after every change and on exit.
#include "core/fund/fund_journal.h"
#include "core/storage/kept_file.h"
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
    explicit CFinanceDlg(QWidget* owner);

    // "fin" in the data folder; false (title "资金走势图", no records) when
    // there is no readable file. A file that is there but cannot be read is
    // told to the user once and left alone for the rest of the run.
    bool LoadJournal();
    // Writes "fin" now and waits for it; a failed write keeps the previous
    // file and says so in the log.
    bool SaveJournal();

    // The journal's changes, each followed by what the chart needs.
    void AddRecord(const QString& date, int value, const QString& note);
    void DeleteRecord(const QString& date);
    void ResetJournal();
    void SetChartTitle(const QString& title);

    // The scroll range for the present count, at its end: the newest records in view.
    void UpdateScrollRange();

    void OnAddRecord();  // 添加记录
    void OnSetTitle();   // 设置标题
    void OnReset();      // 重置, asked first when there are records

    const FundJournal& journal() const { return m_journal; }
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
    void UpdateChart();

    FundJournal m_journal;
    KeptFile m_file;
    int m_firstVisible = 0;
    QString m_hoveredDate;  // the record under the cursor at the last paint
    std::optional<QPoint> m_cursor;
    CSetTitleDlg* m_setTitleDlg;
    CAddRecordDlg* m_addRecordDlg;
};

}  // namespace tolvane
