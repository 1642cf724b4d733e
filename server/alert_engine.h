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

    const MarketSimulator& Market() const { return market_; }

private:
    void StepOnce(std::vector<AlertEvent>& out);
    void StartImpulses();

    MarketSimulator market_;
    AlertRules rules_;
    double alertsPerSecond_;
    double pendingSeconds_ = 0;
    double budget_ = 0;  // alerts that may still go out
    std::vector<AlertCandidate> candidates_;
};

// The "stock" message of an alert. timeText is "HH:MM:SS".
Json::Value BuildStockMessage(const AlertEvent& event, const ListedStock& stock,
                              const std::string& timeText);

}  // namespace tolvane::server
