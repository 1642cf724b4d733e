#pragma once
// The client's session with the alert server, without a window: the
// connection and its status, the login and the client's identity, the
// handlers of every server message, the chosen alert kinds, the help
// address, the update notice, and the day's alerts. Windows observe it
// through its signals and drive it through its commands; two sessions in
// one process share nothing.
#include "core/connection/connection_control.h"
#include "core/connection/login.h"
#include "core/session/day_alerts.h"
#include "core/settings/alert_catalogue.h"
#include "core/settings/filter_settings.h"

#include <json/value.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>

namespace tolvane {

inline constexpr int kDaySaveIntervalMs = 30000;

// How the session paces its connect attempts. The program keeps the
// defaults; tests shorten the wait so that a reconnect takes no seconds.
struct ConnectPacing {
    // After a lost connection, a new attempt this often.
    int reconnectPeriodMs = kReconnectPeriodMs;
    // The user's and the timer's attempts together at most once in a second
    // of the monotonic clock.
    bool oncePerSecond = true;
};

// Which settings request a reply answers.
enum class SettingsRequest { Notify, Filter };

class ClientSession : public QObject {
    Q_OBJECT
public:
    // Alerts are kept in dayFolder ("dat" of the working directory when
    // empty), the catalogue of alert kinds in catalogueFile (not kept when
    // empty).
    ClientSession(ServerAddress server, const QString& dayFolder,
                  const QString& catalogueFile = QString(), ConnectPacing pacing = {},
                  QObject* parent = nullptr);
    ~ClientSession() override;

    // Start-up: the client's identity and the login request, the handlers,
    // the reconnect timer. Nothing is connected yet.
    void Start();
    // Reads today's alerts, then keeps them on disk every intervalMs while
    // they change.
    void LoadDayAlerts(int daySaveIntervalMs = kDaySaveIntervalMs);

    // Commands.
    void Connect();
    // The two settings requests; false (and nothing sent) when not logged in.
    bool SendSetNotify(const std::string& selection);
    bool SendSetFilter(const std::string& market, const std::string& notifyCnt);
    // Empties the day's alerts (the user cleared the list).
    void ClearAlerts();
    // Writes the day's alerts now and waits until they are on disk. False
    // when they could not be written (dayFileNotSaved tells why).
    bool SaveDayAlerts();
    // The program is ending: the connection is closed and no handler goes on
    // with what it was doing.
    void End();

    // State, for reading.
    bool loggedIn() const;
    ConnectionState connectionState() const { return m_connection.state().Get(); }
    const QString& status() const { return m_connection.status(); }
    bool connectEnabled() const { return m_connection.connectEnabled(); }
    bool ended() const { return m_ended; }
    const std::string& clientId() const { return m_clientId; }
    // The alert kinds the user chose, as the server last sent them.
    std::string chosenKinds() const { return m_szNotifys; }
    // The catalogue of alert kinds as "cfg" holds it; nothing while "cfg"
    // is missing or cannot be parsed.
    const std::optional<AlertCatalogue>& catalogue() const { return m_catalogue; }
    // The boards and the per-stock cap the server holds for the user: those
    // of the last accepted login, or of the last accepted change.
    const FilterChoice& filter() const { return m_filter; }
    const QString& helpUrl() const { return m_strHelpUrl; }
    // The update data of the last accepted login (empty before one).
    const UpdateNotice& updateNotice() const { return m_updateNotice; }
    const AlertStore& alerts() const { return m_dayAlerts.store(); }
    const std::string& today() const { return m_dayAlerts.day(); }
    // The day's alerts as the day's file holds them.
    std::string dayAlertsText() const { return m_dayAlerts.Log(); }
    // The connection, for reading: its state, the hand-overs waiting, and the
    // handler table it dispatches the server's messages to.
    const ConnectionControl& connection() const { return m_connection; }

signals:
    void statusChanged(const QString& text);
    void connectEnabledChanged(bool enabled);
    // An accepted login names a newer version: the user is asked. When the
    // handler ends the session (End()), the login goes no further.
    void updateOffered(bool forced);
    // The server refused the login; the session has ended it.
    void loginRefused(const QString& message, const QString& downloadAddress);
    // filter() changed: an accepted login, or an accepted change.
    void filterChanged();
    // catalogue() was read again from "cfg" and chosenKinds() applies.
    void catalogueChanged();
    // One alert more at the end of alerts().
    void alertAdded(bool firstCategory);
    // alerts() was emptied or filled anew (cleared, or read at start-up).
    void alertsReset();
    // The server's answer to a settings request: accepted, or its message.
    void settingsReplied(SettingsRequest request, bool accepted, const QString& message);
    // A day's file could not be written (a full or read-only disk): the file
    // on disk is as it was. Said once a run; the writes go on being tried.
    void dayFileNotSaved(const QString& path, const QString& reason);

private:
    // The handlers of the server's messages (what the connection dispatches to).
    void OnLoginReply(const Json::Value& msg);
    void OnBye(const Json::Value& msg);
    void OnStock(const Json::Value& msg);
    void OnAlarmsReply(const Json::Value& msg);
    void OnSetNotifyReply(const Json::Value& msg);
    void OnSetFilterReply(const Json::Value& msg);

    void OnReconnectTimer();
    void OnAccepted(const LoginReply& r);
    void OnRefused(const LoginReply& r);
    void OnSettingsReply(SettingsRequest request, const Json::Value& msg);
    void SaveDayAlertsIfChanged();
    void ReadCatalogue();
    void TellDayFileNotSaved(const QString& path, const QString& reason);

    ConnectPacing m_pacing;
    ConnectionControl m_connection;
    QTimer m_reconnectTimer;
    DayAlerts m_dayAlerts;
    QTimer m_daySaveTimer;
    std::string m_clientId;
    std::string m_osDescription;
    char m_szNotifys[1024] = {};  // cut to fit, as the server may send any length
    QString m_strHelpUrl;
    QString m_catalogueFile;
    std::string m_catalogueText;  // what m_catalogue was read from
    std::optional<AlertCatalogue> m_catalogue;
    FilterChoice m_filter;
    FilterChoice m_filterSent;  // the change awaiting the server's answer
    UpdateNotice m_updateNotice;
    bool m_bUpdateOffered = false;  // the update is offered once per run
    bool m_ended = false;
    bool m_dayFileFailureTold = false;
};

}  // namespace tolvane
