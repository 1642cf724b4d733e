#pragma once
// Record entry (template 111, "添加记录"): a date, the day's total fund value
// and an optional note, checked and handed to the journal. The inputs stay
// for the next entry.
#include "gui/dialog/popup_dialog.h"

#include <functional>

namespace tolvane {

enum AddRecordControl : int {
    IDC_RECORD_DATE = 1029,
    IDC_RECORD_VALUE = 1006,
    IDC_RECORD_NOTE = 1026,
    IDC_RECORD_ADD = 1004,
    IDC_RECORD_CANCEL = 1005,
};

class CAddRecordDlg : public CPopupDlg {
    Q_OBJECT
public:
    // Adds or replaces the record of a date ("%Y-%m-%d").
    using AddRecord = std::function<void(const QString& date, int value, const QString& note)>;

    CAddRecordDlg(QWidget* owner, AddRecord add);

    void OnAdd();     // checks, adds, hides
    void OnCancel();  // hides; the inputs stay

private:
    AddRecord m_add;
};

}  // namespace tolvane
