/*
 * Lets the user choose boards and an alert limit, and hands the checked choice to a callback.
 * ApplyFilterSettings fills the controls from stored values; OnOK reads them back, has CheckFilter
 * judge them and sends only what passes. The controls are the only place the choice is held, so
 * the getters show unsent edits too.
 */
#include "gui/settings/filter_dlg.h"

#include "core/platform/text_codec.h"
#include "gui/platform/message_box.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tolvane {

namespace {

// The four board boxes need consecutive ids in the order of BoardTicks, because the code reaches
// them as IDC_BOARD_SH + i.
const DialogTemplate& FilterTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        105,
        QStringLiteral("过滤选项"),
        199,
        135,
        {
            {-1, K::GroupBox, QStringLiteral("预警范围"), 5, 3, 183, 59},
            {1002, K::CheckBox, QStringLiteral("沪A"), 23, 26, 46, 10},
            {1003, K::CheckBox, QStringLiteral("深A(仅主板)"), 100, 12, 72, 10},
            {1004, K::CheckBox, QStringLiteral("中小板"), 100, 27, 72, 10},
            {1005, K::CheckBox, QStringLiteral("创业板"), 100, 42, 72, 10},
            {-1, K::StaticLeft, QStringLiteral("个股预警超过"), 20, 74, 47, 8},
            {IDC_ALERT_CAP, K::DigitsEdit, QString(), 70, 72, 18, 14},
            {-1, K::StaticLeft, QStringLiteral("次不再预警"), 95, 74, 39, 8},
            {IDC_FILTER_OK, K::PushButton, QStringLiteral("确定"), 43, 109, 39, 14},
            {IDC_FILTER_CANCEL, K::PushButton, QStringLiteral("取消"), 98, 109, 39, 14},
        }};
    return t;
}

}  // namespace

CFilterDlg::CFilterDlg(QWidget* owner, SendFilter send)
    : CPopupDlg(FilterTemplate(), owner), m_send(std::move(send)) {
    connect(controlAs<QPushButton>(IDC_FILTER_OK), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(controlAs<QPushButton>(IDC_FILTER_CANCEL), &QPushButton::clicked, this,
            [this] { OnCancel(); });
    CentreOnScreen();
    control(IDC_BOARD_SH)->setFocus();
}

void CFilterDlg::ApplyFilterSettings(const FilterChoice& filter) {
    controlAs<QLineEdit>(IDC_ALERT_CAP)->setText(NativeToQString(filter.notifyCnt));
    // The stored market text becomes four ticks, and each box is set or cleared, so no earlier
    // tick survives.
    const BoardTicks ticks = TicksFromMarket(filter.market);
    for (int i = 0; i < 4; ++i)
        controlAs<QCheckBox>(IDC_BOARD_SH + i)->setChecked(ticks[std::size_t(i)]);
}

void CFilterDlg::OnOK() {
    const FilterRequest request = CheckFilter(controlAs<QLineEdit>(IDC_ALERT_CAP)->text(), ticks());
    // A refused input leaves the window open with the user's entries as they were, and nothing is
    // sent.
    if (!request.error.isEmpty()) {
        ShowMessageBox(this, request.error, kCaptionNotice, BoxButtons::Ok);
        return;
    }
    // Sends the values CheckFilter returned, not the raw text of the controls. The window is not
    // hidden here.
    if (m_send) m_send(request.market, request.notifyCnt);
}

// Edits are not undone: the controls keep them while the window is hidden.
void CFilterDlg::OnCancel() { hide(); }

BoardTicks CFilterDlg::ticks() const {
    BoardTicks ticks{};
    for (int i = 0; i < 4; ++i)
        ticks[std::size_t(i)] = controlAs<QCheckBox>(IDC_BOARD_SH + i)->isChecked();
    return ticks;
}

// The text as typed, without the check OnOK makes, so it can be empty.
std::string CFilterDlg::notifyCnt() const {
    return QStringToNative(controlAs<QLineEdit>(IDC_ALERT_CAP)->text());
}

std::string CFilterDlg::market() const { return std::to_string(BoardMask(ticks())); }

}  // namespace tolvane
