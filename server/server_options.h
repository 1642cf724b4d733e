#pragma once
// The server's command-line options.
#include "wire/protocol.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace tolvane::server {

enum class TradingMode { kAuto, kOn, kOff };

struct ServerOptions {
    quint16 port = protocol::kDefaultPort;  // 0: any free port
    QString statePath = "tolvane-server-state.json";
    TradingMode trading = TradingMode::kAuto;
    std::string url = "https://example.com/tolvane/help.html";
    std::string dl = "https://example.com/tolvane/download.html";
    std::string latestVer = protocol::kClientVersion;
    std::string updateMsg = "发现新版本，是否立即下载？";
    bool forceUpdate = false;
    bool catalogueUpdated = false;
    double rate = 3.0;  // alerts per second, all clients' stream
    std::uint64_t seed = 0;
    bool seedGiven = false;  // otherwise a random seed is drawn
    int keepAliveMs = 60000;
};

enum class OptionsOutcome { kRun, kHelp, kError };

// Reads arguments (the program name first, as in QCoreApplication::arguments()).
// kHelp and kError come with the text to print in message.
OptionsOutcome ParseServerOptions(const QStringList& arguments, ServerOptions& options,
                                  QString& message);

}  // namespace tolvane::server
