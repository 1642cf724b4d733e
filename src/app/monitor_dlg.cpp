/*
 * Runs the main window: its controls, the connection to the server, the dialogs it opens and the
 * saving at the end. The constructor builds and wires the controls; OnInitDialog then creates the
 * other dialogs and starts the timers, and must run before the window is used, since most handlers
 * take those dialogs as given. The day's file and the first connection wait for FinishStartUp,
 * once the window has been painted. From then on the reconnect timer calls OnConnect while the
 * state is kLost. Closing by the user and EndProcess both save through SaveAll.
 */
#include "app/monitor_dlg.h"

#include "app/app_icon.h"
#include "app/popup_windows.h"
#include "app/templates.h"
#include "connection/connection_state.h"
#include "connection/connection_worker.h"
#include "connection/protocol.h"
#include "connection/send_json.h"
#include "platform/machine_identity.h"
#include "platform/message_box.h"
#include "platform/sound_player.h"
#include "platform/text_codec.h"
#include "platform/url_opener.h"
#include "storage/data_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>

namespace tolvane {

// Set in the constructor, while g_hMainWnd waits until OnInitDialog has made the dialogs. The
// destructor clears both.
CmonitorDlg* g_pMainDlg = nullptr;
QWidget* g_hMainWnd = nullptr;
// When OnConnect last let an attempt through, in whole seconds; 0 lets the first one pass.
std::time_t g_tLastConnect = 0;

namespace {
// The slider's lower end keeps the window visible: 100 of 255 is an opacity of about 0.39.
constexpr int kAlphaMin = 100;
constexpr int kAlphaMax = 255;
constexpr int kStartUpFallbackMs = 200;
}  // namespace

CmonitorDlg::CmonitorDlg(MonitorServices services, ServerAddress server)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_alarmList(this),
      m_services(std::move(services)),
      m_server(std::move(server)) {
    g_pMainDlg = this;
    // A service the caller has set is kept; only the empty ones get the real implementation.
    if (!m_services.sound) m_services.sound = std::make_shared<QtSoundPlayer>();
    if (!m_services.opener) m_services.opener = std::make_shared<DesktopUrlOpener>();
    if (!m_services.exitProcess) {
        m_services.exitProcess = [](int code) {
            // _Exit runs no destructors or exit handlers and need not flush C streams, so they are
            // flushed here. Whatever must be kept has to be saved before this is called.
            std::fflush(nullptr);
            std::_Exit(code);
        };
    }
    m_hIcon = AppIcon();
    setWindowIcon(m_hIcon);
    setWindowTitle(MainTemplate().caption);
    // The font comes before the size: the base units are taken from it, and the window and its
    // controls are laid out in those units.
    setFont(DialogFont());
    m_base = BaseUnitsFor(font());
    setFixedSize(MapDialogSize(MainTemplate().width, MainTemplate().height, m_base));
    m_controls = CreateControls(this, MainTemplate(), m_base);
    m_sliderAlpha = static_cast<QSlider*>(control(IDC_ALPHA));

    // The status line is drawn in red on the normal background.
    QPalette pal = statusLine()->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    statusLine()->setPalette(pal);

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
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { OnReconnectTimer(); });
    connect(&m_dockTimer, &QTimer::timeout, this, [this] { OnDockTimer(); });
}

CmonitorDlg::~CmonitorDlg() {
    // Cleared only when it still points here, so that a window created later keeps its own entry.
    if (g_pMainDlg == this) g_pMainDlg = nullptr;
    if (g_hMainWnd == this) g_hMainWnd = nullptr;
}

// The cast gives null when the id belongs to another kind of control, and callers use the result
// unchecked, so the id must fit the accessor.
QPushButton* CmonitorDlg::button(int id) const { return qobject_cast<QPushButton*>(control(id)); }
QCheckBox* CmonitorDlg::checkBox(int id) const { return qobject_cast<QCheckBox*>(control(id)); }
QLabel* CmonitorDlg::statusLine() const { return qobject_cast<QLabel*>(control(IDC_STATUS)); }

void CmonitorDlg::setStatus(const QString& text) { statusLine()->setText(text); }
void CmonitorDlg::setConnectEnabled(bool enabled) { button(IDC_CONNECT)->setEnabled(enabled); }

void CmonitorDlg::OnInitDialog() {
    SetupDataFolder();

    // Centre on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - rect().center());
    }

    // The list fills the client area down to 5 pixels above "预警设置".
    const QRect client = rect();
    const int listBottom = control(IDC_ALERT_SETTINGS)->geometry().top() - kListGapAbove;
    m_nListHeight = listBottom - client.top();

    m_pTipDlg = new CTipDlg(this);
    m_pPercentDlg = new CPercentDlg(this);
    m_pFilterDlg = new CFilterDlg(this);
    m_pCandidateDlg = new CCandidateDlg(this);
    m_pFinanceDlg = new CFinanceDlg(this);
    // A QRect made of two points includes both corners, so the last row is listBottom - 1: with a
    // top of 0 and a listBottom of 300 the list covers rows 0 to 299, which is the height of 300
    // kept above.
    m_alarmList.setGeometry(QRect(QPoint(client.left() + 1, client.top()),
                                  QPoint(client.right() - 1, listBottom - 1)));
    m_alarmList.show();
    m_alarmList.update();

    g_hMainWnd = this;
    m_strDayLog.clear();

    // Set outright, because the slider emits nothing below if it already stands at its maximum.
    setWindowOpacity(1.0);
    m_pCandidateDlg->setWindowOpacity(1.0);

    {
        // A new range can move the slider's value and emit valueChanged, which would make the
        // window translucent for a moment.
        const QSignalBlocker block(m_sliderAlpha);
        m_sliderAlpha->setRange(kAlphaMin, kAlphaMax);
    }
    m_sliderAlpha->setValue(kAlphaMax);

    // setChecked does not emit clicked, so OnTopmost does not run and the flag has to be applied
    // by hand.
    checkBox(IDC_TOPMOST)->setChecked(true);
    ApplyTopmost(true);

    // Wheel turns anywhere over the window scroll the list; Enter and Esc
    // never reach a button or close the window.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    // The login request is built from these two, so they must be ready before FinishStartUp
    // connects.
    m_osDescription = BuildOsDescription();
    m_clientId = LoadClientId();
    RegisterHandlers();
    // Lets start-up finish once, whichever of the show, paint or fallback calls comes first.
    m_startUpPending = true;
    // A window that is already visible has had its show event, so the fallback is started here
    // instead.
    if (isVisible()) QTimer::singleShot(kStartUpFallbackMs, this, [this] { FinishStartUp(); });

    m_reconnectTimer.start(kReconnectPeriodMs);
    m_dockTimer.start(kDockPeriodMs);
}

void CmonitorDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Normally the first paint finishes start-up; this covers a window the
    // platform never exposes.
    if (m_startUpPending) QTimer::singleShot(kStartUpFallbackMs, this, [this] { FinishStartUp(); });
}

void CmonitorDlg::paintEvent(QPaintEvent* event) {
    // The zero timer lets the paint return first; the file and the connection are then handled
    // from the event loop. Several paints may queue several calls, which FinishStartUp ignores
    // after the first.
    QDialog::paintEvent(event);
    // The window is on screen: now read the day's file and connect.
    if (m_startUpPending) QTimer::singleShot(0, this, [this] { FinishStartUp(); });
}

void CmonitorDlg::FinishStartUp() {
    if (!m_startUpPending) return;
    // Cleared before the work, so that a paint in the meantime queues nothing more.
    m_startUpPending = false;
    // The day's alerts are in the list before the first connection can add more.
    LoadDayAlerts();
    OnConnect();
    m_startUpFinished = true;
}

void CmonitorDlg::ApplyTopmost(bool on) {
    // Visibility and place are read before the flag changes. A window not yet shown stays hidden,
    // which lets OnInitDialog call this before the first show.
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
    // Divided as a double: whole-number division would give 0 for every value below 255.
    const double opacity = value / 255.0;
    setWindowOpacity(opacity);
    if (m_pCandidateDlg) m_pCandidateDlg->setWindowOpacity(opacity);
}

void CmonitorDlg::OnConnect() {
    const std::time_t now = std::time(nullptr);
    if (now <= g_tLastConnect) return;  // at most one attempt per second
    g_tLastConnect = now;
    // The disabled button is the busy mark for the reconnect timer's calls as well as for clicks,
    // so it must be enabled again before another attempt can start.
    if (!button(IDC_CONNECT)->isEnabled()) return;  // a connection exists or is being made
    setConnectEnabled(false);
    setStatus(QStringLiteral("正在连接..."));

    // Made at the first attempt and used again by later ones. Its callbacks lead to
    // OnServerMessage and OnConnectionLost.
    if (!m_sink) {
        m_sink = new UiThreadSink(
            this,
            [this](std::uint8_t* payload, std::size_t length) { OnServerMessage(payload, length); },
            [this] { OnConnectionLost(); });
    }
    WorkerConfig config;
    config.host = m_server.host;
    config.port = m_server.port;
    // The login request travels with the configuration, so the worker has it from the start.
    config.login = BuildLoginRequest(m_clientId, m_osDescription);
    config.sink = m_sink;
    StartConnectionWorker(config);
}

void CmonitorDlg::OnAlertSettings() {
    if (ConnectionState::Get() == ConnectionState::kLoggedIn) {
        m_pPercentDlg->show();
        // show() does nothing for a dialog that is already open, perhaps behind another window;
        // raise() brings it to the front.
        m_pPercentDlg->raise();
        return;
    }
    ShowMessageBox(this, QStringLiteral("未登录服务器"), kCaptionNotice, BoxButtons::Ok);
}

void CmonitorDlg::OnFilterSettings() {
    // The filter values arrive with an accepted login reply, so the dialog opens only in the
    // logged-in state.
    if (ConnectionState::Get() == ConnectionState::kLoggedIn) {
        m_pFilterDlg->show();
        m_pFilterDlg->raise();
        return;
    }
    ShowMessageBox(this, QStringLiteral("未登录服务器"), kCaptionNotice, BoxButtons::Ok);
}

void CmonitorDlg::OnTogglePool() {
    if (m_pCandidateDlg->isVisible())
        m_pCandidateDlg->hide();
    else
        m_pCandidateDlg->show();
}

// The box means silence, so the flag is its opposite.
void CmonitorDlg::OnMute() { m_bSoundOn = !checkBox(IDC_MUTE)->isChecked(); }

void CmonitorDlg::OnClearList() {
    if (m_strDayLog.empty()) return;
    if (ShowMessageBox(this, QStringLiteral("确定清空记录吗？"), kCaptionNotice,
                       BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    // Log and list are emptied together, so that the log does not keep alerts the list no longer
    // shows.
    m_strDayLog.clear();
    m_alarmList.ClearAll();
}

void CmonitorDlg::OnMore() {
    QPushButton* more = button(IDC_MORE);
    QMenu menu(this);
    menu.addAction(QStringLiteral("资金记录"))->setData(int(ID_FUND));
    menu.addAction(QStringLiteral("检查新版本"))->setData(int(ID_VERSION));
    menu.addAction(QStringLiteral("帮助"))->setData(int(ID_HELP));
    // Opens at the button's lower left corner and waits; the result is null when the menu is
    // dismissed without a choice.
    QAction* chosen = menu.exec(more->mapToGlobal(QPoint(0, more->height())));
    if (chosen) OnMenuCommand(chosen->data().toInt());
}

void CmonitorDlg::OnMenuCommand(int id) {
    switch (id) {
        case ID_FUND:
            m_pFinanceDlg->show();
            m_pFinanceDlg->raise();
            break;
        case ID_HELP:
            // The address comes with the login reply and is empty until then.
            if (m_strHelpUrl.isEmpty()) {
                ShowMessageBox(this, QStringLiteral("未连接服务器"), kCaptionNotice, BoxButtons::Ok);
                return;
            }
            m_pTipDlg->Navigate(m_strHelpUrl);
            break;
        case ID_VERSION: {
            // The notice is filled in by an accepted login reply, so an empty version is taken as
            // not logged in.
            if (m_updateNotice.latestVer.empty()) {
                ShowMessageBox(this, QStringLiteral("未登录服务器"), kCaptionNotice, BoxButtons::Ok);
                return;
            }
            if (!IsLaterVersion(m_updateNotice.latestVer, protocol::kClientVersion)) {
                ShowMessageBox(this, QStringLiteral("当前版本是最新版！"), kCaptionProgram,
                               BoxButtons::Ok);
                return;
            }
            if (ShowMessageBox(this, AnsiToQString(m_updateNotice.updateMsg), kCaptionProgram,
                               BoxButtons::YesNo) == BoxAnswer::Yes) {
                // The download page is opened first, since the default exit does not return from
                // EndProcess.
                m_services.opener->Open(AnsiToQString(m_updateNotice.dl));
                EndProcess(0);
            }
            break;
        }
        default:
            break;
    }
}

void CmonitorDlg::OnReconnectTimer() {
    // Only a lost connection is retried here, and OnConnect still applies its own limits.
    if (ConnectionState::Get() == ConnectionState::kLost) OnConnect();
}

void CmonitorDlg::OnDockTimer() {
    // The main window follows the pool only while the pool is the active window, so at other times
    // it can be moved freely.
    if (!m_pCandidateDlg || QApplication::activeWindow() != m_pCandidateDlg) return;
    const QRect pool = m_pCandidateDlg->frameGeometry();
    // QRect's right() is the last column inside, hence the 1: a pool at x 100 and 300 wide has
    // right() 399, and the main window goes to 400 plus the gap.
    const QPoint target(pool.right() + 1 + kDockGap, pool.top());
    // Moves only when out of place, not at each tick of the timer.
    if (frameGeometry().topLeft() != target) {
        move(target);
        update();
    }
}

void CmonitorDlg::reject() {
    // Esc must not end the main window.
}

// OnInitDialog installs this on the child widgets. Returning true ends the event there, so a
// focused button does not see Enter and the slider does not turn with the wheel.
bool CmonitorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    } else if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CmonitorDlg::wheelEvent(QWheelEvent* event) {
    // One notch is one page, whatever the size of the turn.
    m_alarmList.ApplyScrollCode(event->angleDelta().y() > 0 ? 2 : 3);
    event->accept();
}

void CmonitorDlg::closeEvent(QCloseEvent* event) {
    if (ShowMessageBox(this, QStringLiteral("确定退出吗？"), kCaptionNotice, BoxButtons::YesNo) !=
        BoxAnswer::Yes) {
        event->ignore();
        return;
    }
    // Saved only after the user has confirmed, and before the window closes.
    SaveAll();
    event->accept();
    // reject() does nothing in this class, so the dialog is finished directly; done() hides it and
    // emits finished.
    done(0);
}

// Needs the pool and finance dialogs, so OnInitDialog must have run.
void CmonitorDlg::SaveAll() {
    SaveDayAlerts();
    m_pCandidateDlg->SavePool();
    m_pFinanceDlg->SaveJournal();
}

void CmonitorDlg::EndProcess(int code) {
    // Ending for an update or a refused login still keeps the day's alerts,
    // the pool and the journal.
    ConnectionState::Set(ConnectionState::kNotConnected);
    // The state set above is not kLost, so the reconnect timer does not start a new attempt.
    CloseCurrentConnection();
    SaveAll();
    // Comes last, because the default one leaves the process at once and nothing after it would
    // run.
    m_services.exitProcess(code);
}

}  // namespace tolvane
