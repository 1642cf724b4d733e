#pragma once
// The client's command line: where the alert server is, where the day files go.
#include "core/connection/connection_control.h"

#include <QStringList>

#include <optional>

namespace tolvane {

// "--server HOST[:PORT]" (port 9988 when omitted). Returns nothing and sets
// error when the option is malformed.
std::optional<ServerAddress> ParseServerOption(const QStringList& arguments, QString* error);

// "--dat DIR": the folder of the day files ("" when not given). Returns
// nothing and sets error when the folder is missing after the option.
std::optional<QString> ParseDatOption(const QStringList& arguments, QString* error);

}  // namespace tolvane
