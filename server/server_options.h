#pragma once
// The server's command-line options.
#include "core/wire/protocol.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace tolvane::server {

enum class TradingMode { kAuto, kOn, kOff };

// Where the alerts come from: the simulated market, live quotes polled from
// a public endpoint, or quotes recorded from one.
enum class QuoteSourceKind { kSim, kLive, kReplay };

inline constexpr const char* kDefaultQuoteUrl = "http://qt.gtimg.cn/q=";

struct ServerOptions {
    quint16 port = protocol::kDefaultPort;  // 0: any free port
    // The address the alert port (and the help page) listens on.
    QString listen = protocol::kDefaultHost;
    QuoteSourceKind source = QuoteSourceKind::kSim;
    // Live quotes: the endpoint (the codes are appended), the poll period,
    // the codes (empty: the built-in blocks) and where to record what came.
    QString quoteUrl = kDefaultQuoteUrl;
    int pollMs = 3000;
    QString universePath;
    QString recordPath;
    // Replayed quotes: the recording and its pace (0: as fast as they can go).
    QString replayPath;
    double replaySpeed = 1;
    QString statePath = "tolvane-server-state.json";
    TradingMode trading = TradingMode::kAuto;
    // Sent as "url" when given, or when the help page is not served.
    std::string url = "https://example.com/tolvane/help.html";
    bool urlGiven = false;  // otherwise the help page's own address, once it is served
    std::string dl = "https://example.com/tolvane/download.html";
    std::string latestVer = protocol::kClientVersion;
    std::string updateMsg = "发现新版本，是否立即下载？";
    bool forceUpdate = false;
    bool catalogueUpdated = false;
    double rate = 3.0;  // alerts per second, all clients' stream
    std::uint64_t seed = 0;
    bool seedGiven = false;  // otherwise a random seed is drawn
    int keepAliveMs = 60000;
    // A connection that has not logged in this long after connecting is closed.
    int loginTimeoutMs = 30000;
    // Open connections at most. When full, a new connection pushes out the
    // oldest one that has not logged in; with none such it is closed at once.
    int maxConnections = 1024;
    // A client that lets this much of what it is sent pile up unread is
    // dropped, so one stalled reader cannot grow the server without end.
    qint64 maxUnsentBytes = 4 * 1024 * 1024;
    bool helpPage = true;  // serve the help page over HTTP on the --listen address
    // Set by the server once it serves the help page and no --url was given:
    // each client is sent the page's address on the address it reached.
    quint16 servedHelpPort = 0;
    // Unset: HelpListenPort picks one. 0: any free port.
    std::optional<quint16> helpPort;
};

// The port the help page listens on: the one given, else the alert port + 1,
// or any free port (0) when the alert port has no next one or is itself any.
quint16 HelpListenPort(const ServerOptions& options);

enum class OptionsOutcome { kRun, kHelp, kError };

// Reads arguments (the program name first, as in QCoreApplication::arguments()).
// kHelp and kError come with the text to print in message.
OptionsOutcome ParseServerOptions(const QStringList& arguments, ServerOptions& options,
                                  QString& message);

}  // namespace tolvane::server
