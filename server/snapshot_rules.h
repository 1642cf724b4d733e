#pragma once
// The alert rules on a live market: each stock's new quote snapshot is
// compared with its earlier quotes of the day, over windows of wall time
// measured by the quotes' own times.
#include "alert_rules.h"
#include "quote.h"
#include "rule_thresholds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvane::server {

// The kinds, thresholds, notes and quiet periods of AlertRules (the simulated
// market), turned from steps into seconds, with these choices for snapshots
// that come every few seconds:
//  - A one-minute move compares with the latest kept quote at or before the
//    quote's time - 60 s, a five-minute move with time - 300 s. Early in a
//    stock's day, when no quote is that old, the day's oldest kept quote
//    stands in once the history spans half the window (30 s, 150 s); before
//    that the window's rules stay silent, as a move over a few seconds says
//    little about a minute.
//  - Each stock keeps (time, last, volume) of five minutes and one quote in a
//    fixed ring. While the newest kept quote is less than 2 s after the one
//    before it, the next quote takes its place, so a replay faster than the
//    live poll still keeps five minutes in the same memory; a window's
//    reference is then at most 2 s older than the exact one.
//  - Big orders: the turnover between two consecutive snapshots is at least
//    300万 yuan and at least 5 times what the stock trades in such an interval
//    on average today (today's turnover / trading seconds since 09:30 with the
//    lunch break left out, at least 60 s, times the interval). At a 3 s poll
//    a liquid large cap trades 300万 in most snapshots; the second bar keeps
//    the alerts to intervals that stand out for that stock. Trading seconds
//    rather than seconds since the day's first quote, so that a service
//    started at noon or the lunch break does not skew the average. Buying
//    when the outer volume grew at least twice as much as the inner, selling
//    the other way round.
//  - Volume ratio: the volume over the one-minute window against the day's
//    average minute (today's volume / trading minutes since 09:30, lunch left
//    out, at least one).
//  - Limits: the quote's own limit prices when it gives them, else the
//    board's (LimitPercentOf); no limit kinds for a stock without a limit
//    (new listings). Near a limit is 1.5 points short of the board's percent
//    (8.5 % on a 10 % board, 18.5 % on a 20 % one), armed again 1 point lower.
//  - A stock's first quote of a China day only becomes the reference; a quote
//    not later than the stock's last one, a suspended one and one without a
//    price or previous close are ignored and not kept.
class SnapshotRules {
public:
    // Forgets every stock: a new trading day. Keeps the memory for reuse.
    void Reset();

    // Looks at one stock's new quote. `stock` is a stable index for the stock
    // (0..N-1); the rules grow their memory to hold it. Appends what fired.
    void Evaluate(std::size_t stock, const Quote& quote, std::vector<AlertCandidate>& out);

private:
    // One kept quote; its time counts from the stock's first quote of the day.
    struct Kept {
        std::int32_t time = 0;
        std::int32_t last = 0;
        double volume = 0;
    };

    struct Memory {
        bool started = false;   // holds quotes of the day below
        std::int64_t day = 0;   // China day number
        std::int64_t base = 0;  // time of the day's first quote
        std::int64_t lastTime = 0;
        // The previous quote's figures.
        double turnover = 0;
        double outerVolume = 0;
        double innerVolume = 0;
        int last = 0;
        int high = 0;
        int low = 0;
        // The day's limits: the board's percent (0: none) and prices.
        int limitPercent = 0;
        int limitUp = 0;
        int limitDown = 0;
        int averageSide = 0;  // +1 above the average price, -1 below, 0 not yet known
        int closeSide = 0;    // the same against the previous close
        rules::FiveMarks five;
        bool nearUpArmed = true;
        bool nearDownArmed = true;
        // The ring of kept quotes: sequence numbers [first, end), cursors at
        // the references of the one- and five-minute windows.
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        std::uint32_t minuteCursor = 0;
        std::uint32_t fiveCursor = 0;
        std::int32_t quietUntil[rules::kSlotCount] = {};  // time before which a slot stays quiet
    };

    void StartDay(std::size_t stock, Memory& m, const Quote& quote, std::int64_t day);
    void EvaluateStock(std::size_t stock, Memory& m, const Quote& quote, std::int32_t now,
                       std::vector<AlertCandidate>& out);
    void Keep(std::size_t stock, Memory& m, const Quote& quote, std::int32_t now);
    Kept& At(std::size_t stock, std::uint32_t sequence);
    // The quote a window of `seconds` ending now compares with, or nullptr.
    const Kept* Reference(std::size_t stock, Memory& m, std::int32_t now, std::int32_t seconds,
                          std::uint32_t& cursor);
    static bool Ready(Memory& m, int slot, std::int32_t now, std::int32_t quietSeconds);

    std::vector<Memory> m_memory;
    std::vector<Kept> m_kept;  // every stock's ring, one after the other
};

}  // namespace tolvane::server
