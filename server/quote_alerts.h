#pragma once
// Runs the snapshot rules over each poll's quotes and turns what fires into
// alerts as the server sends them, with the quote's own time.
#include "quote.h"
#include "served_alert.h"
#include "snapshot_rules.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvane::server {

class QuoteAlerts {
public:
    std::vector<ServedAlert> Take(const std::vector<Quote>& quotes);
    // A new trading day: every stock starts afresh.
    void OpenDay();

    // Stocks seen so far.
    std::size_t stockCount() const { return m_index.size(); }

private:
    std::size_t IndexOf(const std::string& code);

    SnapshotRules m_rules;
    std::unordered_map<std::string, std::size_t> m_index;
    std::vector<AlertCandidate> m_candidates;
};

// A stock's day as the alert message shows it, from its quote: the limits
// the source gives, or those of the stock's board.
StockDay DayOf(const Quote& quote);

}  // namespace tolvane::server
