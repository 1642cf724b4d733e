/*
 * Turns the text fields of settings requests into checked values. Each check writes its output
 * only on success and otherwise only the message for the user, so a refused request leaves the
 * caller's value as it was.
 */
#include "client_settings.h"

#include "alert_kinds.h"
#include "market_board.h"
#include "notify_selection.h"

#include <climits>
#include <set>

namespace tolvane::server {

namespace {

constexpr int kDefaultNotifyCnt = 10;

// Plain decimal digits only (no sign, no blanks), value within [low, high].
bool ParseBoundedDecimal(const std::string& text, long long low, long long high, int& out) {
    // Ten digits are enough for INT_MAX (2147483647) and can't overflow long long, so one range
    // test after the loop will do. Leading zeros use up digits too: "0000000015" gives 15, with
    // one more zero it is refused.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

ClientSettings DefaultClientSettings() {
    return {AllKindsSelection(), kAllBoardsMask, kDefaultNotifyCnt};
}

bool CheckNotifys(const std::string& text, std::string& canonical, std::string& errMsg) {
    if (text.empty()) {
        errMsg = "至少需设置1条预警";
        return false;
    }
    std::set<int> kinds;
    if (!ParseNotifySelection(text, kinds)) {
        errMsg = "预警设置格式错误";
        return false;
    }
    // One unknown kind refuses the whole selection; canonical is written only after all of them
    // have passed.
    for (int kind : kinds) {
        if (FindAlertKind(kind) == nullptr) {
            errMsg = "不存在的预警类型<" + std::to_string(kind) + ">，请重新打开预警设置";
            return false;
        }
    }
    canonical = FormatNotifySelection(kinds);
    return true;
}

bool CheckMarket(const std::string& text, int& market, std::string& errMsg) {
    // The lower bound refuses a mask with no board set, the upper one any bit beyond the known
    // boards.
    if (!ParseBoundedDecimal(text, 1, kAllBoardsMask, market)) {
        errMsg = "版块设置无效，请至少选择一个版块";
        return false;
    }
    return true;
}

bool CheckNotifyCnt(const std::string& text, int& notifyCnt, std::string& errMsg) {
    if (!ParseBoundedDecimal(text, 1, INT_MAX, notifyCnt)) {
        errMsg = "预警次数必须大于0";
        return false;
    }
    return true;
}

}  // namespace tolvane::server
