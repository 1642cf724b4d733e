#pragma once
// Reading what the live quote source answers to one poll: a line for each
// asked code, `v_sh600000="1~浦发银行~600000~10.52~...";`, in GBK, or
// `v_pv_none_match="1";` for a code the source does not know (a line that
// does not say which code it was).
#include "quote.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::server {

struct QuoteAnswer {
    std::vector<Quote> quotes;              // rows that read, in the answer's order
    std::vector<std::string> unknownCodes;  // asked-for codes the source says it does not know
    int unreadableRows = 0;  // rows not in the format (too few fields, a bad number, a code
                             // that was not asked for, ...)
    bool cutOff = false;     // the body ended inside a row (no closing `";`)
};

// body: the answer's bytes as they came (GBK). codes: the six-digit codes
// asked for, in order.
//
// A row reads into a Quote when it has the asked code's symbol, at least 49
// '~'-separated fields, the same code in its third field, numbers where
// numbers go (an empty one reads as 0) and a time. A code's first row that
// reads is kept; a repeat (a code asked twice) is skipped.
//
// A stock reads as suspended when it has no trade today: no volume and no
// open price. Before the opening auction every stock reads so and raises
// nothing either, which is what the alerts want then.
//
// Unknown codes are dropped by the caller for good, so a code is called
// unknown only on an answer beyond doubt: it ended where a row ends, every
// row in it is a "none match" line or has an asked code's symbol (read or
// not), and it holds exactly as many "none match" lines as asked codes
// (counted as often as they were asked) have no row of their own. Otherwise
// a code without a row is only missing this time.
//
// A pure function of its input, safe on any bytes.
QuoteAnswer ParseQuoteAnswer(std::string_view body, const std::vector<std::string>& codes);

}  // namespace tolvane::server
