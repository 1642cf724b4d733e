/*
 * Runs the main window: user commands go to the session, the pool and the popups, and the
 * session's signals come back to update the status line, the list and the dialogs. The constructor
 * wires controls and signals, but the popups are created only in OnInitDialog(), before it starts
 * the session. Once the window has been painted, the day's alerts are loaded and the first
 * connection is made. Closing by the user saves the state after a question; EndProcess() closes
 * the connection as well and asks nothing.
 */
#include "gui/main/monitor_dlg.h"

#include "core/alerts/alert_export.h"
#include "core/alerts/alerts_workbook.h"
#include "core/fund/fund_book.h"
#include "core/platform/clock.h"
#include "core/pool/dock_position.h"
#include "core/pool/stock_pool.h"
#include "core/wire/protocol.h"
#include "gui/bridge/market_bridge.h"
#include "gui/fund/finance_dlg.h"
#include "gui/list/wheel_paging.h"
#include "gui/main/app_icon.h"
#include "gui/main/first_paint.h"
#include "gui/main/logged_in_guard.h"
#include "gui/main/main_template.h"
#include "gui/main/update_offer.h"
#include "gui/platform/message_box.h"
#include "gui/platform/sound_player.h"
#include "gui/platform/url_opener.h"
#include "gui/pool/candidate_dlg.h"
#include "gui/settings/filter_dlg.h"
#include "gui/settings/percent_dlg.h"
#include "gui/web/tip_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>

namespace tolvane {

namespace {
// The slider's lower end: 100 / 255 is about 39 % opacity, so the user cannot make the window
// vanish.
constexpr int kAlphaMin = 100;
constexpr int kAlphaMax = 255;
}  // namespace

CmonitorDlg::CmonitorDlg(ClientState& state, MonitorServices services)
    : CTemplateDlg(MainTemplate(), nullptr),
      m_services(std::move(services)),
      m_state(state),
      m_session(state.session()),
      m_alarmList(m_session.alerts(), this) {
    // Works on the member because `services` has been moved from. The handlers dereference these
    // services without a null check, so this comes before anything is connected.
    CompleteServices(m_services);
    m_hIcon = AppIcon();
    setWindowIcon(m_hIcon);
    // Has to be set before ConnectControls(), which connects through this pointer.
    m_sliderAlpha = controlAs<QSlider>(IDC_ALPHA);

    // The status line is drawn in red on the normal background.
    QPalette pal = statusLine()->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    statusLine()->setPalette(pal);

    ConnectControls();
}

CmonitorDlg::~CmonitorDlg() = default;

// The check boxes are connected by clicked, which setChecked() does not emit, so code that sets a
// box must apply the effect itself. The slider uses valueChanged, which setValue() does emit when
// the value changes.
void CmonitorDlg::ConnectControls() {
    connect(checkBox(IDC_TOPMOST), &QCheckBox::clicked, this, [this] { OnTopmost(); });
    connect(m_sliderAlpha, &QSlider::valueChanged, this, [this](int v) { OnAlphaChanged(v); });
    connect(button(IDC_CONNECT), &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(button(IDC_ALERT_SETTINGS), &QPushButton::clicked, this, [this] { OnAlertSettings(); });
    connect(button(IDC_FILTER_SETTINGS), &QPushButton::clicked, this,
            [this] { OnFilterSettings(); });
    connect(button(IDC_POOL), &QPushButton::clicked, this, [this] { OnTogglePool(); });
    connect(checkBox(IDC_MUTE), &QCheckBox::clicked, this, [this] { OnMute(); });
    connect(button(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClearList(); });
    connect(button(IDC_MORE), &QPushButton::clicked, this, [this] { OnMore(); });
    connect(&m_dockTimer, &QTimer::timeout, this, [this] { OnDockTimer(); });
    ObserveSession();
}

void CmonitorDlg::ObserveSession() {
    connect(&m_session, &ClientSession::statusChanged, statusLine(), &QLabel::setText);
    connect(&m_session, &ClientSession::connectEnabledChanged, button(IDC_CONNECT),
            &QPushButton::setEnabled);
    connect(&m_session, &ClientSession::alertAdded, this, &CmonitorDlg::OnAlertAdded);
    connect(&m_session, &ClientSession::alertsReset, &m_alarmList, &CAlarmList::RowsReset);
    connect(&m_session, &ClientSession::updateOffered, this, &CmonitorDlg::OnUpdateOffered);
    connect(&m_session, &ClientSession::loginRefused, this, &CmonitorDlg::OnLoginRefused);
    connect(&m_session, &ClientSession::settingsReplied, this, &CmonitorDlg::OnSettingsReplied);
    connect(&m_session, &ClientSession::filterChanged, this,
            [this] { m_pFilterDlg->ApplyFilterSettings(m_session.filter()); });
    connect(&m_session, &ClientSession::catalogueChanged, this, [this] {
        m_pPercentDlg->BuildCatalogue(m_session.catalogue(), m_session.chosenKinds());
    });
    connect(&m_session, &ClientSession::dayFileNotSaved, this,
            [this](const QString& path, const QString& reason) {
                // Both texts go in through one arg() call, so a "%2" that happens to be part of
                // the path is not replaced by the reason.
                ShowMessageBox(this,
                               QStringLiteral("无法保存今日预警文件：\n%1\n（%2）\n\n"
                                              "文件中仍是上次保存的预警；之后会再次尝试保存。")
                                   .arg(QDir::toNativeSeparators(path), reason),
                               kCaptionNotice, BoxButtons::Ok);
            });
}

void CmonitorDlg::OnAlertAdded(bool firstCategory) {
    if (m_bSoundOn) {
        const QString& folder = m_services.soundFolder;
        m_services.sound->Play(
            folder + (firstCategory ? QStringLiteral("/1.wav") : QStringLiteral("/2.wav")));
    }
    // The call carries no row: the list was given the session's alerts when it was constructed.
    m_alarmList.RowsAppended();
}

// A forced update hides the window first and ends the program whatever the answer. On Yes,
// OfferUpdate() has already called EndProcess(), so the early return keeps it from running twice.
// Declining an update that is not forced changes nothing.
void CmonitorDlg::OnUpdateOffered(bool forced) {
    if (forced) hide();
    if (OfferUpdate(this, m_session.updateNotice(), *m_services.opener, [this] { EndProcess(0); }))
        return;
    if (forced) EndProcess(0);
}

// Either answer ends the program; Yes only opens the download address before that.
void CmonitorDlg::OnLoginRefused(const QString& message, const QString& downloadAddress) {
    hide();
    if (ShowMessageBox(this, message, kCaptionProgram, BoxButtons::YesNo) == BoxAnswer::Yes)
        m_services.opener->Open(downloadAddress);
    EndProcess(0);
}

// Any request other than Notify is taken to come from the filter dialog. An accepted request hides
// its dialog; a refused one leaves it open under the message, so the user's choices are still
// there to correct.
void CmonitorDlg::OnSettingsReplied(SettingsRequest request, bool accepted,
                                    const QString& message) {
    QWidget* dialog = request == SettingsRequest::Notify ? static_cast<QWidget*>(m_pPercentDlg)
                                                         : static_cast<QWidget*>(m_pFilterDlg);
    if (accepted) {
        if (dialog) dialog->hide();
        return;
    }
    ShowMessageBox(dialog, message, kCaptionProgram, BoxButtons::Ok);
}

// OnAlertSettings() checked the login when the dialog was opened, but the session's answer at the
// moment of sending is what counts here.
void CmonitorDlg::SendSetNotify(const std::string& selection) {
    if (!m_session.SendSetNotify(selection)) TellNotLoggedIn(this);
}

void CmonitorDlg::SendSetFilter(const std::string& market, const std::string& notifyCnt) {
    if (!m_session.SendSetFilter(market, notifyCnt)) TellNotLoggedIn(this);
}

QPushButton* CmonitorDlg::button(int id) const { return controlAs<QPushButton>(id); }
QCheckBox* CmonitorDlg::checkBox(int id) const { return controlAs<QCheckBox>(id); }
QLabel* CmonitorDlg::statusLine() const { return controlAs<QLabel>(IDC_STATUS); }

void CmonitorDlg::OnInitDialog() {
    // Centre on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // On a free area of 1920 x 1080 at the origin the centre is (959, 539). A window of 400 x
        // 600 has its own centre at (199, 299), so it moves to (760, 240).
        move(avail.center() - rect().center());
    }

    // The list fills the client area down to 5 pixels above "预警设置".
    const QRect client = rect();
    // With the button's top at 500 the bottom is 495. QRect takes its corner points as inclusive,
    // so the list covers rows 0 to 494 and rows 495 to 499 stay free. The -1 in setGeometry()
    // below stands for this.
    const int listBottom = control(IDC_ALERT_SETTINGS)->geometry().top() - kListGapAbove;
    m_nListHeight = listBottom - client.top();

    // Comes after m_nListHeight is set, because the pool window is given that height when it is
    // created.
    CreatePopups();
    m_alarmList.setGeometry(
        QRect(QPoint(client.left() + 1, client.top()), QPoint(client.right() - 1, listBottom - 1)));
    m_alarmList.show();
    m_alarmList.update();

    setWindowOpacity(1.0);
    m_pCandidateDlg->setWindowOpacity(1.0);

    {
        // Raising the minimum can push the value up, say from 0 to 100, and the signal would then
        // dim the windows. The setValue() below runs unblocked, and 255 gives opacity 1.0 again.
        const QSignalBlocker block(m_sliderAlpha);
        m_sliderAlpha->setRange(kAlphaMin, kAlphaMax);
    }
    m_sliderAlpha->setValue(kAlphaMax);

    checkBox(IDC_TOPMOST)->setChecked(true);
    ApplyTopmost(true);

    // Wheel turns anywhere over the window page the list; Enter and Esc
    // never reach a button or close the window. Only this window's own
    // controls: the popups are children too, but their keys are their own.
    PageWithWheel(*this, [this](int code) { m_alarmList.ApplyScrollCode(code); });
    // Controls added to the window after this loop do not get the filter.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() == this) child->installEventFilter(this);
    }

    // The handlers for filterChanged and catalogueChanged use their dialogs without a null check,
    // so the popups must exist before the session is started.
    m_session.Start();
    RunAfterFirstPaint(this, [this] { FinishStartUp(); });
    m_dockTimer.start(kDockPeriodMs);
}

void CmonitorDlg::CreatePopups() {
    m_pTipDlg = new CTipDlg(this, *m_services.opener, m_services.webPages);
    m_pPercentDlg =
        new CPercentDlg(this, [this](const std::string& selection) { SendSetNotify(selection); });
    m_pFilterDlg = new CFilterDlg(this, [this](const std::string& market, const std::string& cap) {
        SendSetFilter(market, cap);
    });
    m_pCandidateDlg = new CCandidateDlg(
        this, m_state.pool(), m_nListHeight, [this](const QString& code, QWidget* list) {
            OpenStockInMarketSoftware(code, list, *m_services.marketWindows);
        });
    m_pFinanceDlg = new CFinanceDlg(this, m_state.book());
    // Read once the windows observe them: they tell what the reading found.
    m_state.pool().Load();
    m_state.book().Load();

    // The alert list hands stocks to the bridge and to the pool.
    connect(&m_alarmList, &CPaintedList::rowDoubleClicked, this, [this](int row) {
        OpenStockInMarketSoftware(m_alarmList.rowCode(row), &m_alarmList,
                                  *m_services.marketWindows);
    });
    m_alarmList.setPoolReceiver([this](const QString& row) { m_pCandidateDlg->AddStock(row); });
}

// Runs once, from the job queued in OnInitDialog(). startUpFinished only says that Connect() was
// called, not that a login was accepted.
void CmonitorDlg::FinishStartUp() {
    // The day's alerts are in the list before the first connection can add more.
    m_session.LoadDayAlerts(m_services.daySaveIntervalMs);
    OnConnect();
    emit startUpFinished();
}

void CmonitorDlg::ApplyTopmost(bool on) {
    // Read before the flag changes, since afterwards the window counts as hidden. A window not yet
    // shown, as may be the case during start-up, stays hidden.
    const bool wasVisible = isVisible();
    const QPoint where = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing window flags hides a shown window: show it again in place.
    if (wasVisible) {
        move(where);
        show();
    }
}

void CmonitorDlg::OnTopmost() { ApplyTopmost(checkBox(IDC_TOPMOST)->isChecked()); }

void CmonitorDlg::OnAlphaChanged(int value) {
    const double opacity = value / 255.0;
    setWindowOpacity(opacity);
    // The slider is connected in the constructor, before CreatePopups() has made the pool window,
    // hence the check.
    if (m_pCandidateDlg) m_pCandidateDlg->setWindowOpacity(opacity);
}

void CmonitorDlg::OnConnect() { m_session.Connect(); }

// RequireLoggedIn() has already told the user when it returns false. raise() matters when the
// dialog is open but covered, where show() alone does nothing.
void CmonitorDlg::OnAlertSettings() {
    if (!RequireLoggedIn(m_session, this)) return;
    m_pPercentDlg->show();
    m_pPercentDlg->raise();
}

void CmonitorDlg::OnFilterSettings() {
    if (!RequireLoggedIn(m_session, this)) return;
    m_pFilterDlg->show();
    m_pFilterDlg->raise();
}

void CmonitorDlg::OnTogglePool() {
    if (m_pCandidateDlg->isVisible())
        m_pCandidateDlg->hide();
    else
        m_pCandidateDlg->show();
}

// The box says "mute" and the member says "sound on", so the value is inverted.
void CmonitorDlg::OnMute() { m_bSoundOn = !checkBox(IDC_MUTE)->isChecked(); }

void CmonitorDlg::OnClearList() {
    // With nothing to clear, the user is not asked at all.
    if (m_session.alerts().empty()) return;
    if (ShowMessageBox(this, QStringLiteral("确定清空记录吗？"), kCaptionNotice,
                       BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    m_session.ClearAlerts();
}

void CmonitorDlg::OnMore() {
    QPushButton* more = button(IDC_MORE);
    // The menu lives on the stack because exec() blocks until it closes. Each action carries its
    // command id as data, and exec() returns null when the menu is dismissed without a choice. The
    // point (0, height) is the button's lower left corner, so the menu drops down below it.
    QMenu menu(this);
    menu.addAction(QStringLiteral("资金记录"))->setData(int(ID_FUND));
    menu.addAction(QStringLiteral("检查新版本"))->setData(int(ID_VERSION));
    menu.addAction(QStringLiteral("帮助"))->setData(int(ID_HELP));
    menu.addAction(QStringLiteral("导出今日预警…"))->setData(int(ID_EXPORT));
    QAction* chosen = menu.exec(more->mapToGlobal(QPoint(0, more->height())));
    if (chosen) OnMenuCommand(chosen->data().toInt());
}

void CmonitorDlg::ExportTodaysAlerts() {
    // The session's day comes first, so that file name and content speak of the same day; the
    // clock only steps in while the session has none.
    const std::string day = m_session.today().empty() ? TodayText() : m_session.today();
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(ExportFileName(day, ".xlsx"));
    QString path = m_services.askSaveFile(this, suggested);
    if (path.isEmpty()) return;
    // A name without either ending is a workbook, the first choice offered.
    if (!IsWorkbookPath(path) && !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    if (!WriteDayExport(path, day, m_session.dayAlertsText(), &error))
        ShowMessageBox(this, QStringLiteral("导出失败：%1").arg(error), kCaptionNotice,
                       BoxButtons::Ok);
}

void CmonitorDlg::OnMenuCommand(int id) {
    switch (id) {
        case ID_FUND:
            m_pFinanceDlg->show();
            m_pFinanceDlg->raise();
            break;
        case ID_EXPORT: ExportTodaysAlerts(); break;
        case ID_HELP:
            if (m_session.helpUrl().isEmpty()) {
                ShowMessageBox(this, QStringLiteral("未连接服务器"), kCaptionNotice,
                               BoxButtons::Ok);
                return;
            }
            // The page address comes from the session; while it is empty the user gets the notice
            // above instead of a blank page.
            m_pTipDlg->Navigate(m_session.helpUrl());
            break;
        case ID_VERSION:
            // Only an accepted login brings a version to compare with.
            if (m_session.updateNotice().latestVer.empty()) {
                TellNotLoggedIn(this);
                return;
            }
            // An equal version also ends up here, so only a strictly later one is offered below.
            if (!IsLaterVersion(m_session.updateNotice().latestVer, protocol::kClientVersion)) {
                ShowMessageBox(this, QStringLiteral("当前版本是最新版！"), kCaptionProgram,
                               BoxButtons::Ok);
                return;
            }
            // The result is not needed: Yes ends the program through the callback, and No leaves
            // it running, as the user asked for this check.
            OfferUpdate(this, m_session.updateNotice(), *m_services.opener,
                        [this] { EndProcess(0); });
            break;
        default: break;
    }
}

// Runs every 200 ms but acts only while the pool window is the active one. The main window then
// follows it when it is dragged, and can be moved freely at other times.
void CmonitorDlg::OnDockTimer() {
    if (!m_pCandidateDlg || QApplication::activeWindow() != m_pCandidateDlg) return;
    // The pool may stand on either side of the main window (the side with
    // room on the screen): the main window keeps to the other one.
    const QPoint target =
        MainDockPosition(m_pCandidateDlg->frameGeometry(), frameGeometry(), kDockGap);
    // move() places the frame's top left corner, so the frame is what gets compared. Without the
    // test the window would be moved and repainted five times a second while standing still.
    if (frameGeometry().topLeft() != target) {
        move(target);
        update();
    }
}

void CmonitorDlg::reject() {
    // Esc must not end the main window.
}

// Returning true swallows the key before the control sees it, so it is not passed on to the dialog
// either, where Enter could press a default button. Return is the main key, Enter the one on the
// keypad. Other events go on as usual.
bool CmonitorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The question comes before any saving, and ignoring the event is what keeps the window open after
// a No.
void CmonitorDlg::closeEvent(QCloseEvent* event) {
    if (ShowMessageBox(this, QStringLiteral("确定退出吗？"), kCaptionNotice, BoxButtons::YesNo) !=
        BoxAnswer::Yes) {
        event->ignore();
        return;
    }
    m_state.SaveAll();
    event->accept();
    // QDialog normally closes through reject(), which does nothing in this class, so the dialog is
    // ended here directly.
    done(0);
}

// The state is ended before the exit service runs, so the saving does not depend on how that
// service stops the program. The default service returns to its caller, so code after a call to
// EndProcess() still runs.
void CmonitorDlg::EndProcess(int code) {
    // Ending for an update or a refused login still keeps the day's alerts,
    // the pool and the journal.
    m_state.End();  // closes the connection and saves
    m_services.exitProcess(code);
}

}  // namespace tolvane
