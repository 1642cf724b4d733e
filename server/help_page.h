#pragma once
// The help page: where the server's alerts come from and how the client's
// buttons work, as one self-contained UTF-8 HTML page.
#include "server_options.h"

#include <string>

namespace tolvane::server {

// The page, with the alert kinds and the number of stocks taken from the
// server's own tables so that it never tells a different story.
std::string BuildHelpPage(QuoteSourceKind source = QuoteSourceKind::kSim);

}  // namespace tolvane::server
