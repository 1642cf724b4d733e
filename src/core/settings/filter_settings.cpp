#include "core/settings/filter_settings.h"

#include <cctype>
#include <cstdlib>

namespace tolvane {

BoardTicks TicksFromMarket(const std::string& market) {
    // The C library's reading: blanks, a sign, digits; anything else is 0.
    const long value = std::strtol(market.c_str(), nullptr, 10);
    BoardTicks ticks{};
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i] = (value >> i) & 1;
    return ticks;
}

int BoardMask(const BoardTicks& ticks) {
    int mask = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i]) mask |= 1 << i;
    }
    return mask;
}

long long LeadingDigits(const QString& text) {
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        // A cap this large means "never stop"; keep it within what the server reads.
        value = std::min<long long>(value * 10 + (c.unicode() - '0'), 2147483647LL);
    }
    return value;
}

FilterRequest CheckFilter(const QString& capText, const BoardTicks& ticks) {
    FilterRequest request;
    const long long cap = LeadingDigits(capText);
    if (cap <= 0) {
        request.error = QStringLiteral("预警次数必须大于0");
        return request;
    }
    const int mask = BoardMask(ticks);
    if (mask == 0) {
        request.error = QStringLiteral("至少选择一个版块");
        return request;
    }
    request.market = std::to_string(mask);
    request.notifyCnt = std::to_string(cap);
    return request;
}

}  // namespace tolvane
