/*
 * Lets the user choose alert kinds on a panel that stays hidden until a catalogue arrives to build
 * it. The build happens once and applies the given selection; after that the panel's ticks are the
 * only state, read back when OK is pressed and passed to the send callback. OK leaves the window
 * open, while cancel hides it and keeps the ticks.
 */
#include "gui/settings/percent_dlg.h"

#include "gui/list/wheel_paging.h"
#include "gui/platform/message_box.h"
#include "gui/settings/alarms_panel.h"

#include <QPushButton>

namespace tolvane {

namespace {

const DialogTemplate& PercentTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        104,
        QStringLiteral("自定义预警"),
        255,
        254,
        {
            {IDC_PERCENT_OK, K::PushButton, QStringLiteral("确定"), 66, 234, 59, 15},
            {IDC_PERCENT_CANCEL, K::PushButton, QStringLiteral("取消"), 130, 234, 59, 15},
        }};
    return t;
}

// The buttons' strip under the panel, and the panel's inset at each side.
constexpr int kButtonStrip = 40;
constexpr int kSideInset = 1;

}  // namespace

CPercentDlg::CPercentDlg(QWidget* owner, SendNotify send)
    : CPopupDlg(PercentTemplate(), owner), m_send(std::move(send)), m_panel(new CAlarms(this)) {
    m_panel->setGeometry(kSideInset, 0, width() - 2 * kSideInset, height() - kButtonStrip);
    m_panel->hide();
    connect(controlAs<QPushButton>(IDC_PERCENT_OK), &QPushButton::clicked, this,
            [this] { OnOK(); });
    connect(controlAs<QPushButton>(IDC_PERCENT_CANCEL), &QPushButton::clicked, this,
            [this] { OnCancel(); });
    CentreOnScreen();
    // The wheel pages the panel wherever it turns over the window.
    PageWithWheel(*this, [this](int code) { m_panel->ApplyScrollCode(code); });
}

void CPercentDlg::BuildCatalogue(const std::optional<AlertCatalogue>& catalogue,
                                 const std::string& selection) {
    // The flag is set only at the end of a build, so a later call cannot overwrite ticks the user
    // has changed since.
    if (m_built || !catalogue) return;
    m_panel->Build(*catalogue);
    m_panel->TickFrom(selection);
    m_panel->show();
    m_built = true;
}

void CPercentDlg::OnOK() {
    const std::string selection = m_panel->CollectSelection();
    // The window stays open after the message, and the callback is never given an empty selection.
    if (selection.empty()) {
        ShowMessageBox(this, QStringLiteral("至少需设置1条预警"), kCaptionProgram, BoxButtons::Ok);
        return;
    }
    // The callback may be left out at construction, and calling an empty std::function would
    // throw.
    if (m_send) m_send(selection);
}

void CPercentDlg::OnCancel() { hide(); }

}  // namespace tolvane
