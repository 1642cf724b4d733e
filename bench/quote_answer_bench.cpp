// One full-market poll of the live quote source, read: about 5,300 rows of
// 88 fields with GBK names, in answers of 60 codes, each answer parsed as the
// server will parse it. The whole poll must take well under 20 ms.
#include "quote_answer.h"
#include "quote_universe.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tolvane::bench {
namespace {

// Not a multiple of the answer size: 5,300 / 60 gives 88 full answers and a last one of 20 codes,
// 89 in all.
constexpr int kListedStocks = 5300;
constexpr int kCodesPerAnswer = 60;
constexpr int kFieldsPerRow = 88;

// GBK names as the source sends them: plain, under risk warning, new listings.
const char* const kGbkNames[] = {
    "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0",  // 浦发银行
    "\xc6\xbd\xb0\xb2\xd2\xf8\xd0\xd0",  // 平安银行
    "\xd7\xbf\xca\xa4\xce\xa2",          // 卓胜微
    "\xc4\xfe\xb5\xc2\xca\xb1\xb4\xfa",  // 宁德时代
    "\xd6\xd0\xd0\xbe\xb9\xfa\xbc\xca",  // 中芯国际
    "\xcd\xf2 \xbf\xc6\xa3\xc1",         // 万 科Ａ
    "*ST\xb9\xfa\xbb\xaa",               // *ST国华
    "N\xd5\xd0\xc9\xcc",                 // N招商
};

// codes[i] lists the codes whose rows make up bodies[i], in the same order. The two vectors grow
// together, because the parser is given both halves of a pair.
struct Poll {
    std::vector<std::vector<std::string>> codes;  // per answer
    std::vector<std::string> bodies;
    std::size_t bytes = 0;
};

// Hundredths to decimal text: 1234 gives "12.34" and 305 gives "3.05". The amount must not be
// negative, or the remainder would print its own minus sign. Row stays clear of that: its lowest
// close is 300, and no step or offset takes a price below 230.
std::string Price(int fen) {
    char text[24];
    std::snprintf(text, sizeof text, "%d.%02d", fen / 100, fen % 100);
    return text;
}

// The draws from `random` happen in a fixed order, so adding or moving one changes every later
// row.
std::string Row(const std::string& code, int index, std::mt19937& random) {
    std::uniform_int_distribution<int> closes(300, 20000);
    std::uniform_int_distribution<int> steps(-50, 50);
    std::uniform_int_distribution<int> lots(1, 2000000);
    const int previousClose = closes(random);
    const int last = previousClose + steps(random);
    const int volume = lots(random);
    // Fields not set below stay "0", so each row has its full width.
    std::vector<std::string> f(kFieldsPerRow, "0");
    f[0] = code[0] == '6' ? "1" : "51";
    f[1] = kGbkNames[index % std::size(kGbkNames)];
    f[2] = code;
    f[3] = Price(last);
    f[4] = Price(previousClose);
    f[5] = Price(previousClose + steps(random));
    f[6] = std::to_string(volume);
    f[7] = std::to_string(volume / 2);
    // The remainder, not a second half, so both parts add up to the volume when it is odd: 7
    // splits into 3 and 4.
    f[8] = std::to_string(volume - volume / 2);
    // Price and volume pairs fill f[9] to f[18] downwards from last - 1, and f[19] to f[28]
    // upwards from last, ending just before f[29].
    for (int level = 0; level < 5; ++level) {
        f[9 + 2 * level] = Price(last - 1 - level);
        f[10 + 2 * level] = std::to_string(lots(random) % 5000);
        f[19 + 2 * level] = Price(last + level);
        f[20 + 2 * level] = std::to_string(lots(random) % 5000);
    }
    f[29] = "14:30:03/" + Price(last) + "/12/S/12624/12345|14:30:00/" + Price(last) +
            "/3/B/3153/12342|14:29:57/" + Price(last) + "/8/M/8412/12339";
    f[30] = "20261217143005";
    f[31] = Price(std::abs(last - previousClose));
    f[32] = "1.15";
    f[33] = Price(last + 20);
    f[34] = Price(last - 20);
    f[35] = Price(last) + "/" + std::to_string(volume) + "/129876543";
    f[36] = std::to_string(volume);
    f[37] = "12987.65";
    f[38] = "0.04";
    f[39] = "5.12";
    f[40] = "";
    f[41] = f[33];
    f[42] = f[34];
    f[43] = "2.12";
    f[44] = "3088.12";
    f[45] = "3088.12";
    f[46] = "0.45";
    f[47] = Price(previousClose * 11 / 10);
    f[48] = Price(previousClose * 9 / 10);
    f[49] = "1.23";
    f[61] = "GP-A";
    // An empty last field puts a "~" right before the closing quote, so a reader has to count the
    // empty text after it to find 88 fields.
    f[kFieldsPerRow - 1] = "";
    std::string row = std::string("v_") + (code[0] == '6' ? "sh" : "sz") + code + "=\"";
    for (int i = 0; i < kFieldsPerRow; ++i) row += (i ? "~" : "") + f[i];
    return row + "\";\n";
}

// Built once, on the first call, and shared by later calls, as the library may run the benchmark
// function several times.
const Poll& FullPoll() {
    static const Poll poll = [] {
        // Spread over every block of the listing, as the live codes are.
        const std::vector<std::string> universe = server::DefaultUniverse();
        std::mt19937 random(20261217);
        Poll p;
        for (int i = 0; i < kListedStocks; ++i) {
            // Even steps through the listing: with 10,600 codes it would take every second one.
            // The index stays below the size because i stays below kListedStocks.
            const std::string& code = universe[i * universe.size() / kListedStocks];
            if (i % kCodesPerAnswer == 0) {
                p.codes.emplace_back();
                p.bodies.emplace_back();
            }
            p.codes.back().push_back(code);
            p.bodies.back() += Row(code, i, random);
        }
        for (const std::string& body : p.bodies) p.bytes += body.size();
        return p;
    }();
    return poll;
}

void BM_QuoteAnswerFullPoll(benchmark::State& state) {
    // Fetched before the loop, so that making the rows is not timed.
    const Poll& poll = FullPoll();
    std::size_t quotes = 0;
    for (auto _ : state) {
        // Reset for each poll, so the check after the loop compares one poll's rows, not a running
        // total.
        quotes = 0;
        for (std::size_t i = 0; i < poll.bodies.size(); ++i) {
            // The answer is destroyed within the loop, so freeing its quotes counts towards the
            // time as well.
            const server::QuoteAnswer answer =
                server::ParseQuoteAnswer(poll.bodies[i], poll.codes[i]);
            quotes += answer.quotes.size();
            benchmark::DoNotOptimize(answer.quotes.data());
        }
    }
    if (quotes != kListedStocks) state.SkipWithError("not every row read");
    state.counters["answers"] = double(poll.bodies.size());
    state.counters["poll_MB"] = double(poll.bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * kListedStocks);
    state.SetBytesProcessed(state.iterations() * std::int64_t(poll.bytes));
}
BENCHMARK(BM_QuoteAnswerFullPoll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
