#pragma once
// The client's command line: where the alert server is, where the day files go.
#include "core/connection/connection_control.h"
#include "core/connection/socket_io.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tolvane {

// A host's first IPv4 address as dotted text, "" when it has none.
using Ipv4Resolver = std::function<std::string(const std::string& host)>;

// Why a server's address was refused, and its part at fault: the port's
// text, or the host.
enum class AddressFault { BadPort, NotAnIpv4Address, NoIpv4ForName };
struct AddressError {
    AddressFault fault = AddressFault::BadPort;
    QString part;
};

// "HOST[:PORT]" (port 9988 when omitted): HOST is an IPv4 address or a name
// with an IPv4 address (the name is kept, and resolved again at each
// connect). Returns nothing and sets error when the text is malformed or the
// name does not resolve.
std::optional<ServerAddress> ParseServerAddress(const QString& text, AddressError* error,
                                                const Ipv4Resolver& resolve = ResolveIpv4);

// True when the arguments name the server ("--server", "--server=...").
bool NamesServer(const QStringList& arguments);

// "--server HOST[:PORT]", as ParseServerAddress reads it; the last one
// counts, and `otherwise` stands when there is none. Returns nothing and
// sets error when the option is malformed or the name does not resolve.
std::optional<ServerAddress> ParseServerOption(const QStringList& arguments, QString* error,
                                               const Ipv4Resolver& resolve = ResolveIpv4,
                                               const ServerAddress& otherwise = {});

// "--help" (or "-h") prints the usage and "--version" the version to `out`:
// the exit code, or nothing when neither was asked for. Needs no display.
std::optional<int> RunInformationOption(int argc, const char* const* argv, std::ostream& out);

// "--dat DIR": the folder of the day files ("" when not given). Returns
// nothing and sets error when the folder is missing after the option.
std::optional<QString> ParseDatOption(const QStringList& arguments, QString* error);

}  // namespace tolvane
