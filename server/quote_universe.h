#pragma once
// Which codes the live quote source is polled for: the blocks the exchanges
// list A-shares from, or a list the operator gives in a file.
#include <QString>

#include <string>
#include <vector>

namespace tolvane::server {

// The blocks of codes the exchanges list A-shares from: Shanghai main
// 600000–605999, STAR 688000–689999, Shenzhen main 000001–001999,
// 002001–003999, ChiNext 300001–301999 (about 14,000 codes; the source knows
// about 5,300 of them and the first poll of each day drops the rest). The
// Beijing exchange is left out.
std::vector<std::string> DefaultUniverse();

// A universe file: one code a line; blank lines and lines starting with '#'
// are skipped; "600000-600999" is a block; leading/trailing spaces and "\r"
// ignored; a UTF-8 BOM ignored. Codes without a QuoteSymbol (Beijing codes
// have one), or malformed lines, make it fail with an error naming the first
// bad line's number ("line 7: ..."). Duplicates kept once, order kept. An
// unreadable or empty file fails with the reason. codes is left as it was
// on failure.
bool ReadUniverse(const QString& path, std::vector<std::string>& codes, std::string& error);

}  // namespace tolvane::server
