#pragma once
// The alert rules: after each market step they compare every stock with what
// they saw at the step before and report the kinds that fired.
#include "market_simulator.h"
#include "rule_thresholds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::server {

struct AlertCandidate {
    std::size_t stock = 0;
    int kind = 0;      // an AlertKindId
    std::string note;  // the alert's short second text ("in")
};

class AlertRules {
public:
    // Takes the market's present state as the starting point without firing
    // anything; call again after MarketSimulator::OpenDay.
    void Reset(const MarketSimulator& market);

    // After one MarketSimulator::Step: appends what fired for each stock.
    void Evaluate(const MarketSimulator& market, std::vector<AlertCandidate>& out);

private:
    struct Memory {
        int last = 0;
        int high = 0;
        int low = 0;
        int averageSide = 0;  // +1 above the average price, -1 below, 0 not yet known
        int closeSide = 0;    // the same against the previous close
        rules::FiveMarks five;
        bool nearUpArmed = true;
        bool nearDownArmed = true;
        std::vector<std::uint64_t> quietUntil;  // per rule slot: step before which it stays quiet
    };

    void EvaluateStock(const MarketSimulator& market, std::size_t i, Memory& m,
                       std::vector<AlertCandidate>& out);
    bool Ready(Memory& m, int slot, int quietSteps);

    std::vector<Memory> m_memory;
    std::uint64_t m_step = 0;
};

}  // namespace tolvane::server
