#pragma once
// Runs the market and its rules and turns what fires into alerts, at about
// the configured number of alerts per second.
#include "alert_rules.h"
#include "market_simulator.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::server {

struct AlertEvent {
    std::size_t stock = 0;
    int kind = 0;      // an AlertKindId
    std::string note;  // "in"
    StockDay day;      // the stock's figures when it fired
};

class AlertEngine {
public:
    AlertEngine(const std::vector<ListedStock>& listing, std::uint64_t seed,
                double alertsPerSecond);

    // Advances the market by `seconds` of simulated time (whole steps; the
    // rest carries over to the next call) and returns the alerts that fired.
    std::vector<AlertEvent> Advance(double seconds);

    // A new trading day (call when the date changes).
    void OpenDay();

    const MarketSimulator& market() const { return m_market; }

private:
    void StepOnce(std::vector<AlertEvent>& out);
    void StartImpulses();

    MarketSimulator m_market;
    AlertRules m_rules;
    double m_alertsPerSecond;
    double m_pendingSeconds = 0;
    double m_budget = 0;  // alerts that may still go out
    std::vector<AlertCandidate> m_candidates;
};

// The "stock" message of an alert. timeText is "HH:MM:SS".
Json::Value BuildStockMessage(const AlertEvent& event, const ListedStock& stock,
                              const std::string& timeText);

}  // namespace tolvane::server
