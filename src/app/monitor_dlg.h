#pragma once
// The main window: the alert list, the row of commands below it, the status
// line, and the state the server-message handlers share. The work sits in
// the pieces it holds: the connection control, the handler groups and the
// popups; this class wires them to the controls.
#include "alerts/alarm_list.h"
#include "app/alert_intake.h"
#include "app/day_log_keeper.h"
#include "app/login_handlers.h"
#include "app/monitor_services.h"
#include "app/settings_messages.h"
#include "connection/connection_control.h"
#include "connection/login.h"
#include "dialog/template_dialog.h"

#include <QIcon>
#include <QTimer>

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

// Keeping the main window beside the stock pool window while that is active.
inline constexpr int IDT_DOCK = 1235;
inline constexpr int kDockPeriodMs = 200;
inline constexpr int kDockGap = 14;      // pixels between the pool window and the main window
inline constexpr int kListGapAbove = 5;  // list bottom lies this far above "预警设置"

class CmonitorDlg : public CTemplateDlg {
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

    // Commands: what the controls, the menu and the timers run (the tests
    // drive them as clicks do).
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
    // Asks for a file and writes today's alerts to it as CSV.
    void ExportTodaysAlerts();
    void OnReconnectTimer();
    void OnDockTimer();

    // The day's alert file: read at start-up, kept up to date while the
    // program runs (see DayLogKeeper), written in full when it ends.
    void LoadDayAlerts();
    void SaveDayAlerts();
    DayLogKeeper& dayLog() { return m_dayLog; }
    // The settings dialogs' requests to the server.
    SettingsMessages& settingsMessages() { return m_settingsMessages; }

    // Saves what the user keeps: the day's alerts, the pool, the journal.
    void SaveAll();

    // Ends the process at once, after the connection is closed and the day's
    // alerts, the pool and the journal are saved.
    void EndProcess(int code);

    const MonitorServices& services() const { return m_services; }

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
    std::string m_clientId;
    std::string m_osDescription;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ConnectControls();
    void CreatePopups();
    void ApplyTopmost(bool on);
    void FinishStartUp();

    MonitorServices m_services;
    DayLogKeeper m_dayLog;
    bool m_startUpFinished = false;
    QTimer m_dockTimer;
    ConnectionControl m_connection;
    LoginHandlers m_loginHandlers;
    AlertIntake m_alertIntake;
    SettingsMessages m_settingsMessages;
};

// The one main window, reachable from everywhere.
extern CmonitorDlg* g_pMainDlg;

// The main window's widget, published for the connection worker's hand-over.
extern QWidget* g_hMainWnd;

}  // namespace tolvane
