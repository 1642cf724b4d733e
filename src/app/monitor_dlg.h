#pragma once
// The main window: the alert list, the row of commands below it, the status
// line, and the state the server-message handlers share.
#include "alerts/alarm_list.h"
#include "app/dialog_template.h"
#include "connection/dispatch.h"
#include "connection/login.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace tolvane {

class CTipDlg;
class CPercentDlg;
class CFilterDlg;
class CCandidateDlg;
class CFinanceDlg;
class SoundPlayer;
class UrlOpener;
class UiThreadSink;

// Timers of the main window.
inline constexpr int IDT_RECONNECT = 1234;
inline constexpr int IDT_DOCK = 1235;
inline constexpr int kReconnectPeriodMs = 5000;
inline constexpr int kDockPeriodMs = 200;
inline constexpr int kDockGap = 14;     // pixels between the pool window and the main window
inline constexpr int kListGapAbove = 5; // list bottom lies this far above "预警设置"

// Where the client connects; a setting from the command line.
struct ServerAddress {
    std::string host = "127.0.0.1";
    quint16 port = 9988;
};

// Exchangeable pieces, so tests can run the window without sound, browser
// or process exit.
struct MonitorServices {
    std::shared_ptr<SoundPlayer> sound;
    std::shared_ptr<UrlOpener> opener;
    std::function<void(int)> exitProcess;  // ends the process at once
    QString dayFolderBase;                 // "" = the working directory
};

class CmonitorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CmonitorDlg(MonitorServices services = {}, ServerAddress server = {});
    ~CmonitorDlg() override;

    // Start-up after the single-instance check: data folder, layout, popups,
    // opacity, topmost, identity, handlers, timers. The day's alerts and the
    // first connect follow as soon as the window has first been painted, so
    // a full day's file never holds up the window.
    void OnInitDialog();
    bool startUpFinished() const { return m_startUpFinished; }

    // Commands (public so the tests can drive them like clicks do).
    void OnTopmost();
    void OnAlphaChanged(int value);
    void OnConnect();
    void OnAlertSettings();
    void OnFilterSettings();
    void OnTogglePool();
    void OnMute();
    void OnClearList();
    void OnMore();
    void OnMenuCommand(int id);
    void OnReconnectTimer();
    void OnDockTimer();

    // Server messages (run on this window's thread).
    void OnServerMessage(std::uint8_t* payload, std::size_t length);
    void OnConnectionLost();
    void OnLoginReply(const Json::Value& msg);
    void OnBye(const Json::Value& msg);
    void OnStock(const Json::Value& msg);
    void OnAlarmsReply(const Json::Value& msg);

    // Start-up and close helpers.
    void LoadDayAlerts();
    void SaveDayAlerts();
    void RegisterHandlers();

    QWidget* control(int id) const { return m_controls.value(id); }
    QPushButton* button(int id) const;
    QCheckBox* checkBox(int id) const;
    QLabel* statusLine() const;
    QSlider* alphaSlider() const { return m_sliderAlpha; }

    // Members shared with the other parts of the program.
    QIcon m_hIcon;
    std::string m_strToday;
    std::string m_strDayLog;
    int m_nListHeight = 0;
    QSlider* m_sliderAlpha = nullptr;
    CTipDlg* m_pTipDlg = nullptr;
    CPercentDlg* m_pPercentDlg = nullptr;
    CFilterDlg* m_pFilterDlg = nullptr;
    CCandidateDlg* m_pCandidateDlg = nullptr;
    CFinanceDlg* m_pFinanceDlg = nullptr;
    CAlarmList m_alarmList;
    bool m_bSoundOn = true;
    char m_szNotifys[1024] = {};
    QString m_strHelpUrl;
    UpdateNotice m_updateNotice;
    bool m_bUpdateOffered = false;
    std::string m_clientId;
    std::string m_osDescription;

    const HandlerTable& handlers() const { return m_handlers; }
    void setStatus(const QString& text);
    void setConnectEnabled(bool enabled);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyTopmost(bool on);
    void FinishStartUp();
    void SaveAll();
    void EndProcess(int code);
    void OfferUpdate(const std::string& message, const std::string& address, bool forced);

    MonitorServices m_services;
    ServerAddress m_server;
    DialogBaseUnits m_base{};
    QMap<int, QWidget*> m_controls;
    HandlerTable m_handlers;
    bool m_startUpPending = false;
    bool m_startUpFinished = false;
    QTimer m_reconnectTimer;
    QTimer m_dockTimer;
    // Workers may outlive this window (they end on their own time), so the
    // sink is never freed; it drops calls once the window is gone.
    UiThreadSink* m_sink = nullptr;
};

// The one main window, reachable from everywhere.
extern CmonitorDlg* g_pMainDlg;
// Time of the last connect attempt, in whole seconds.
extern std::time_t g_tLastConnect;

// The main window's widget, published for the connection worker's hand-over.
extern QWidget* g_hMainWnd;

}  // namespace tolvane
