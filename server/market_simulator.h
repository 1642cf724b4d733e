#pragma once
// A simulated market: every listed stock's price walks randomly inside its
// daily limits, with occasional impulses (surges, plunges, big orders, heavy
// volume) that give the alert rules something to find.
#include "market_board.h"
#include "sim_random.h"
#include "stock_table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvane::server {

// Simulated time per step; windows of the rules are counted in steps.
inline constexpr double kStepSeconds = 0.25;
inline constexpr int kStepsPerMinute = 240;
// The longest window any rule looks back over.
inline constexpr int kHistorySteps = 5 * kStepsPerMinute;

// One stock's figures for the day. Prices in fen.
struct StockDay {
    int previousClose = 0;
    int limitUp = 0;
    int limitDown = 0;
    int open = 0;
    int last = 0;
    int high = 0;
    int low = 0;
    double volume = 0;    // shares traded today
    double turnover = 0;  // yuan traded today

    // Volume-weighted average price in fen; the last price before any trade.
    int AveragePrice() const;
    // Change of a price against the previous close, in percent.
    double PercentOf(int priceFen) const;
};

// A single large trade in the latest step.
struct BigOrder {
    bool present = false;
    bool buy = false;
    double amountYuan = 0;
};

enum class Impulse {
    kSurge,      // a fast rise of a few percent
    kPlunge,     // a fast fall of a few percent
    kToLimitUp,  // a run that ends at the upper limit
    kToLimitDown,
    kBigBuy,  // one large buy order, then some follow-through
    kBigSell,
    kVolumeUp,  // a minute of heavy volume while the price rises
    kVolumeDown,
};

class MarketSimulator {
public:
    MarketSimulator(const std::vector<ListedStock>& listing, std::uint64_t seed);

    std::size_t size() const { return m_stocks.size(); }
    const ListedStock& Listing(std::size_t i) const { return m_stocks[i].listing; }
    Board BoardOf(std::size_t i) const { return m_stocks[i].board; }
    const StockDay& Day(std::size_t i) const { return m_stocks[i].day; }
    const BigOrder& LastBigOrder(std::size_t i) const { return m_stocks[i].bigOrder; }

    // Price `steps` steps before the latest (the day's first kept price when
    // the history is shorter).
    int PriceStepsAgo(std::size_t i, int steps) const;
    // Shares traded over the latest minute, and what a normal minute trades.
    double MinuteVolume(std::size_t i) const;
    double NormalMinuteVolume(std::size_t i) const;
    // Steps kept since the day opened, at most kHistorySteps.
    int HistoryLength(std::size_t i) const { return m_stocks[i].historyLength; }

    // Starts a new trading day: yesterday's last price becomes the previous
    // close, limits are recomputed and the stock opens with a small gap.
    void OpenDay();
    // Advances every stock by one step of kStepSeconds.
    void Step();
    // Drives one stock for a while. A stock already under an impulse takes the
    // new one; a stock sealed at a limit ignores it.
    void StartImpulse(std::size_t i, Impulse impulse);
    // Under an impulse or sealed at a limit.
    bool Busy(std::size_t i) const { return m_stocks[i].impulseSteps > 0 || m_stocks[i].seal != 0; }

    SimRandom& Random() { return m_random; }

private:
    struct Stock {
        ListedStock listing;
        Board board = Board::kOther;
        StockDay day;
        double price = 0;          // continuous price in fen; last is its rounding
        double anchorPercent = 0;  // level the walk drifts back towards
        double normalStepVolume = 0;
        int impulseSteps = 0;
        double impulseDrift = 0;   // log-return per step while the impulse lasts
        double impulseVolume = 1;  // volume factor while it lasts
        int seal = 0;              // +1 sealed at the upper limit, -1 at the lower
        BigOrder pendingBigOrder;  // traded at the next step
        BigOrder bigOrder;
        std::vector<int> prices;     // ring of kHistorySteps last prices
        std::vector<float> volumes;  // ring of kStepsPerMinute step volumes
        int historyLength = 0;
        double minuteVolume = 0;
    };

    void StepStock(Stock& s);
    void Record(Stock& s, int price, double volume);
    int RingPrice(const Stock& s, int stepsAgo) const;

    std::vector<Stock> m_stocks;
    SimRandom m_random;
    std::uint64_t m_step = 0;
};

}  // namespace tolvane::server
