#pragma once
// What the alert rules measure, shared by the rules on the simulated market
// and those on quote snapshots, so that one catalogue text is true of both:
// the thresholds, the slots of the quiet periods and the notes' texts.
#include <cstdio>
#include <string>

namespace tolvane::server::rules {

inline constexpr double kRapidPercent = 2.0;       // within one minute
inline constexpr double kFiveMinutePercent = 4.0;  // within five minutes
inline constexpr double kVolumeRatio = 3.0;        // the latest minute against a normal one
inline constexpr double kVolumeMovePercent = 0.5;  // the price move that goes with it
inline constexpr double kNewExtremePercent = 2.0;  // highs and lows below this are noise
inline constexpr double kFivePercent = 5.0;
inline constexpr double kFiveRearm = 4.0;
inline constexpr double kSideMargin = 0.003;  // relative distance that counts as a crossing

// Rule slots for the quiet periods.
enum Slot {
    kRise,
    kFall,
    kSurge5,
    kPlunge5,
    kVolUp,
    kVolDown,
    kHigh,
    kLow,
    kAvgUp,
    kAvgDown,
    kTurnUp,
    kTurnDown,
    kSlotCount
};

// The ±5 % marks: each fires once on the way out and is armed again a point
// back towards the previous close.
struct FiveMarks {
    bool upArmed = true;
    bool downArmed = true;

    // Armed for a price this far from the previous close.
    void Arm(double percent) {
        upArmed = percent < kFivePercent;
        downArmed = percent > -kFivePercent;
    }
    // +1 when the price has just passed +5 %, -1 when it has passed -5 %.
    int Pass(double percent) {
        int passed = 0;
        if (upArmed && percent >= kFivePercent) {
            upArmed = false;
            passed = 1;
        } else if (percent < kFiveRearm) {
            upArmed = true;
        }
        if (downArmed && percent <= -kFivePercent) {
            downArmed = false;
            passed = -1;
        } else if (percent > -kFiveRearm) {
            downArmed = true;
        }
        return passed;
    }
};

inline std::string Format(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

inline std::string PriceText(int fen) { return Format("%.2f", fen / 100.0); }

// Above (+1) or below (-1) a reference by the margin; in between, the side
// it was on.
inline int SideOf(int price, int reference, int previousSide) {
    if (price >= reference * (1 + kSideMargin)) return 1;
    if (price <= reference * (1 - kSideMargin)) return -1;
    return previousSide;
}

}  // namespace tolvane::server::rules
