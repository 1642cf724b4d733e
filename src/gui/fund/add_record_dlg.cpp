/*
 * Collects one fund record and hands it to the callback given at construction. The constructor
 * builds the controls from the template, then looks them up by id and type to wire them. OnAdd
 * reads the inputs, stops at the first check that fails with the window still open, and hides it
 * only after the callback has run.
 */
#include "gui/fund/add_record_dlg.h"

#include "core/fund/fund_journal.h"
#include "core/platform/clock.h"
#include "gui/platform/message_box.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

namespace tolvane {

namespace {

const DialogTemplate& AddRecordTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        111,
        QStringLiteral("添加记录"),
        179,
        93,
        {
            {1027, K::StaticLeft, QStringLiteral("日期:"), 39, 10, 23, 8},
            {IDC_RECORD_DATE, K::DatePicker, QString(), 62, 7, 99, 15},
            {-1, K::StaticLeft, QStringLiteral("资金总值(元):"), 13, 31, 43, 8},
            {IDC_RECORD_VALUE, K::DigitsEdit, QString(), 62, 29, 98, 12},
            {-1, K::StaticLeft, QStringLiteral("备注(选填):"), 20, 49, 36, 8},
            {IDC_RECORD_NOTE, K::Edit, QString(), 62, 48, 98, 12},
            {IDC_RECORD_ADD, K::PushButton, QStringLiteral("添加"), 32, 70, 50, 14},
            {IDC_RECORD_CANCEL, K::PushButton, QStringLiteral("取消"), 95, 70, 50, 14},
        }};
    return t;
}

}  // namespace

CAddRecordDlg::CAddRecordDlg(QWidget* owner, AddRecord add)
    : CPopupDlg(AddRecordTemplate(), owner), m_add(std::move(add)) {
    // The picker starts at the day the window was made, then keeps the last pick.
    controlAs<QDateEdit>(IDC_RECORD_DATE)
        ->setDate(
            QDate::fromString(QString::fromStdString(TodayText()), QStringLiteral("yyyyMMdd")));
    connect(controlAs<QPushButton>(IDC_RECORD_ADD), &QPushButton::clicked, this,
            [this] { OnAdd(); });
    connect(controlAs<QPushButton>(IDC_RECORD_CANCEL), &QPushButton::clicked, this,
            [this] { OnCancel(); });
    CentreOnScreen();
}

void CAddRecordDlg::OnAdd() {
    const QString date =
        controlAs<QDateEdit>(IDC_RECORD_DATE)->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString valueText = controlAs<QLineEdit>(IDC_RECORD_VALUE)->text();
    // The digits validator accepts an empty field, so emptiness has to be caught here.
    if (valueText.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("今日资金总值不能为空"), kCaptionNotice,
                       BoxButtons::Ok);
        return;
    }
    QString note = controlAs<QLineEdit>(IDC_RECORD_NOTE)->text();
    if (note.size() > kFundNoteLength) {
        ShowMessageBox(this, QStringLiteral("备注不能超过30字"), kCaptionNotice, BoxButtons::Ok);
        return;
    }
    // Filled in after the length check, so the callback never receives an empty note.
    if (note.isEmpty()) note = QStringLiteral("无");
    // Digits only: a value the journal cannot hold is refused, never cut.
    bool ok = false;
    // Two ways to be too large: 2147483648 parses but exceeds INT_MAX, while 99999999999999999999
    // does not fit 64 bits and clears ok. The validator admits no minus sign, so no lower bound is
    // checked.
    const qlonglong value = valueText.toLongLong(&ok);
    if (!ok || value > INT_MAX) {
        ShowMessageBox(this, QStringLiteral("今日资金总值不能超过2147483647"), kCaptionNotice,
                       BoxButtons::Ok);
        return;
    }
    // Calling an empty std::function would throw, so a dialog made without a callback just hides.
    if (m_add) m_add(date, static_cast<int>(value), note);
    hide();
}

void CAddRecordDlg::OnCancel() { hide(); }

}  // namespace tolvane
