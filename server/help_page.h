#pragma once
// The demo's help page: what the demo server does and how the client's
// buttons work, as one self-contained UTF-8 HTML page.
#include <string>

namespace tolvane::server {

// The page, with the alert kinds and the number of stocks taken from the
// server's own tables so that it never tells a different story.
std::string BuildHelpPage();

}  // namespace tolvane::server
