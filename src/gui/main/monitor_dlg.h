#pragma once
// The main window: the alert list, the row of commands below it, the status
// line, and the popups. It observes the client's state it is handed (the
// session with the connection, the login and the day's alerts; the pool;
// the journal) and gives it the user's commands; it keeps no state of its
// own beyond its controls.
#include "core/client/client_state.h"
#include "gui/alerts/alarm_list.h"
#include "gui/dialog/template_dialog.h"
#include "gui/main/monitor_services.h"

#include <QIcon>
#include <QTimer>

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
class FundBook;
class StockPool;

// Keeping the main window beside the stock pool window while that is active.
inline constexpr int kDockPeriodMs = 200;
inline constexpr int kDockGap = 14;      // pixels between the pool window and the main window
inline constexpr int kListGapAbove = 5;  // list bottom lies this far above "预警设置"

class CmonitorDlg : public CTemplateDlg {
    Q_OBJECT
public:
    // `state` outlives the window.
    explicit CmonitorDlg(ClientState& state, MonitorServices services = {});
    ~CmonitorDlg() override;

    // Start-up after the single-instance check: layout, popups,
    // opacity, topmost, identity, handlers, timers. The day's alerts and the
    // first connect follow as soon as the window has first been painted, so
    // a full day's file never holds up the window (startUpFinished then).
    void OnInitDialog();

    // Ends the program, after the connection is closed and the day's
    // alerts, the pool and the journal are saved.
    void EndProcess(int code);

signals:
    // The day's alerts are in the list and the first connect has been made.
    void startUpFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the controls, the menu and the timers run.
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
    void OnDockTimer();
    // The settings dialogs' requests to the server: sent, or the user is
    // told "未登录服务器" and nothing is sent.
    void SendSetNotify(const std::string& selection);
    void SendSetFilter(const std::string& market, const std::string& notifyCnt);

    QPushButton* button(int id) const;
    QCheckBox* checkBox(int id) const;
    QLabel* statusLine() const;

    void ConnectControls();
    void ObserveSession();
    void CreatePopups();
    void ApplyTopmost(bool on);
    void FinishStartUp();
    void OnUpdateOffered(bool forced);
    void OnLoginRefused(const QString& message, const QString& downloadAddress);
    void OnSettingsReplied(SettingsRequest request, bool accepted, const QString& message);
    void OnAlertAdded(bool firstCategory);

    MonitorServices m_services;
    ClientState& m_state;
    ClientSession& m_session;
    CAlarmList m_alarmList;
    QIcon m_hIcon;
    int m_nListHeight = 0;
    QSlider* m_sliderAlpha = nullptr;
    CTipDlg* m_pTipDlg = nullptr;
    CPercentDlg* m_pPercentDlg = nullptr;
    CFilterDlg* m_pFilterDlg = nullptr;
    CCandidateDlg* m_pCandidateDlg = nullptr;
    CFinanceDlg* m_pFinanceDlg = nullptr;
    bool m_bSoundOn = true;
    QTimer m_dockTimer;
};

}  // namespace tolvane
