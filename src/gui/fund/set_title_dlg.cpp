/*
 * Asks for a chart title and passes it to the owner's callback. The button runs OnOK, which either
 * reports a bad title and leaves the dialog open for correction, or hides it and hands the text
 * over.
 */
#include "gui/fund/set_title_dlg.h"

#include "core/fund/fund_journal.h"
#include "gui/platform/message_box.h"

#include <QLineEdit>
#include <QPushButton>

namespace tolvane {

namespace {

const DialogTemplate& SetTitleTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        110,
        QStringLiteral("设置标题"),
        194,
        60,
        {
            {-1, K::StaticLeft, QStringLiteral("设置标题："), 25, 16, 34, 8},
            {IDC_TITLE_EDIT, K::Edit, QString(), 60, 15, 108, 12},
            {IDC_TITLE_OK, K::PushButton, QStringLiteral("确定"), 72, 38, 50, 14},
        }};
    return t;
}

}  // namespace

CSetTitleDlg::CSetTitleDlg(QWidget* owner, SetTitle set)
    : CPopupDlg(SetTitleTemplate(), owner), m_set(std::move(set)) {
    connect(controlAs<QPushButton>(IDC_TITLE_OK), &QPushButton::clicked, this, [this] { OnOK(); });
    CentreOnScreen();
}

void CSetTitleDlg::setTitleText(const QString& title) {
    controlAs<QLineEdit>(IDC_TITLE_EDIT)->setText(title);
}

void CSetTitleDlg::OnOK() {
    const QString title = controlAs<QLineEdit>(IDC_TITLE_EDIT)->text();
    if (title.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("标题不能为空"), kCaptionNotice, BoxButtons::Ok);
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. The
    // message spells the limit out and must change along with the constant.
    if (title.size() > kFundTitleLength) {
        ShowMessageBox(this, QStringLiteral("标题不能超过20个字"), kCaptionNotice, BoxButtons::Ok);
        return;
    }
    hide();
    // Calling an empty std::function would throw.
    if (m_set) m_set(title);
}

}  // namespace tolvane
