#include "alert_gate.h"

#include "notify_selection.h"

namespace tolvane::server {

void AlertGate::Configure(const ClientSettings& settings) {
    if (!ParseNotifySelection(settings.notifys, kinds_)) kinds_.clear();
    boardMask_ = settings.market;
    cap_ = settings.notifyCnt;
}

bool AlertGate::Admit(int kind, Board board, const std::string& code, std::int64_t chinaDay) {
    if (chinaDay != day_) {
        day_ = chinaDay;
        counts_.clear();
    }
    if (kinds_.count(kind) == 0) return false;
    if ((boardMask_ & BoardBit(board)) == 0) return false;
    int& count = counts_[code];
    if (count >= cap_) return false;
    ++count;
    return true;
}

int AlertGate::CountToday(const std::string& code) const {
    const auto it = counts_.find(code);
    return it != counts_.end() ? it->second : 0;
}

}  // namespace tolvane::server
