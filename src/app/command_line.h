#pragma once
// The client's command line: where the alert server is.
#include "connection/connection_control.h"

#include <QStringList>

#include <optional>

namespace tolvane {

// "--server HOST[:PORT]" (port 9988 when omitted). Returns nothing and sets
// error when the option is malformed.
std::optional<ServerAddress> ParseServerOption(const QStringList& arguments, QString* error);

}  // namespace tolvane
