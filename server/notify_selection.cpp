/*
 * Converts a set of alert kinds to and from its token text; parsing accepts numbers the catalogue
 * may lack, while formatting drops them.
 */
#include "notify_selection.h"

#include "alert_kinds.h"

namespace tolvane::server {

namespace {
// Kind numbers are 0..999 (the client adds them to control ids modulo 1000).
constexpr std::size_t kMaxDigits = 3;
}  // namespace

bool ParseNotifySelection(std::string_view text, std::set<int>& kinds) {
    kinds.clear();
    // Tokens gather here so that a failure halfway, as in "<1><x>", leaves kinds empty rather than
    // partly filled.
    std::set<int> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') return false;
        const std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view digits = text.substr(i + 1, close - i - 1);
        // At most three digits keep value within 999, so the sum below cannot overflow.
        if (digits.empty() || digits.size() > kMaxDigits) return false;
        // A lone "0" passes but "05" fails, so each number has one spelling.
        if (digits.size() > 1 && digits[0] == '0') return false;
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        found.insert(value);
        i = close + 1;
    }
    if (found.empty()) return false;
    kinds = std::move(found);
    return true;
}

std::string FormatNotifySelection(const std::set<int>& kinds) {
    std::string text;
    for (int id : AllAlertKindIds()) {
        if (kinds.count(id) != 0) text += "<" + std::to_string(id) + ">";
    }
    return text;
}

std::string AllKindsSelection() {
    const std::vector<int> ids = AllAlertKindIds();
    return FormatNotifySelection(std::set<int>(ids.begin(), ids.end()));
}

}  // namespace tolvane::server
