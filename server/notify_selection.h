#pragma once
// The chosen alert kinds as "<%d>" tokens, e.g. "<1><5><12>".
#include <set>
#include <string>
#include <string_view>

namespace tolvane::server {

// Reads a text made only of "<digits>" tokens, written the way the client
// writes them (plain decimal, no leading zeros, no separators). Returns false
// for an empty text or anything else; kinds then holds nothing.
bool ParseNotifySelection(std::string_view text, std::set<int>& kinds);

// The tokens of kinds in catalogue order; kinds the catalogue lacks are left out.
std::string FormatNotifySelection(const std::set<int>& kinds);

// Every kind of the catalogue: the choice of a client the server has not seen.
std::string AllKindsSelection();

}  // namespace tolvane::server
