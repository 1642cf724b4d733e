#pragma once
// The client's settings file (qorv/client.conf in the user's configuration
// folder), which names the alert server for a start without "--server" (the
// desktop menu's): "key = value" lines, "#" comments, one key,
// "server = HOST[:PORT]". What is wrong in it is told, never fatal: the
// client then starts with the default server.
#include "app/command_line.h"
#include "core/connection/connection_control.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// A larger file is no settings file of ours, and is not read.
inline constexpr qint64 kMaxClientSettingsFileBytes = 64 * 1024;

struct ClientSettings {
    std::optional<ServerAddress> server;  // nothing: the default server
    QStringList problems;                 // one line each, naming the file (and the line)
};

// The settings in a file's bytes; `path` names the file in the problems.
// A "server" line that does not parse leaves no server (the default).
ClientSettings ParseClientSettings(const QByteArray& bytes, const QString& path,
                                   const Ipv4Resolver& resolve = ResolveIpv4);

// The settings file at `path`: a missing file is no settings and no
// problem; one that cannot be read is one problem.
ClientSettings ReadClientSettingsFile(const QString& path,
                                      const Ipv4Resolver& resolve = ResolveIpv4);

// The server the client connects to: "--server" on the command line, else
// the settings file's, else the default. The file is read only without the
// option; what is wrong in it goes to `problems`. A malformed option
// returns nothing and sets error.
std::optional<ServerAddress> ChooseServer(const QStringList& arguments, const QString& settingsFile,
                                          QString* error, QStringList* problems,
                                          const Ipv4Resolver& resolve = ResolveIpv4);

}  // namespace tolvane
