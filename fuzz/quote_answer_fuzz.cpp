// Fuzz target: the alert server's reading of a live quote endpoint's answer
// (ParseQuoteAnswer), and each quote it reads through a recording's line
// and back.
//
// Input: a byte n (codes asked, at most 64), n × 6 bytes that become the
// asked codes (each byte's last digit), then the answer's bytes.
#include "core/platform/text_codec.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "quote_answer.h"
#include "quote_endpoint.h"
#include "quote_recording.h"

#include <set>
#include <string>
#include <vector>

namespace tolvane::fuzz {
namespace {

// The codes follow the count with no separator, so each must be six characters long: the target
// takes six bytes per code and reads the answer from the next byte on. The count must stay at 64
// or below, as the target takes it modulo 65.
std::string Header(const std::vector<std::string>& codes) {
    std::string header(1, static_cast<char>(codes.size()));
    for (const std::string& code : codes) header += code;
    return header;
}

void WriteSeeds(SeedWriter& seeds) {
    std::vector<std::string> codes(std::begin(test::kMovingSessionCodes),
                                   std::end(test::kMovingSessionCodes));
    for (int step : {0, 13, 30}) {
        std::string body;
        for (const test::EndpointStock& stock : test::MovingSession(step)) {
            body += test::QuoteRow(stock).toStdString();
        }
        seeds.Add("session-" + std::to_string(step), Header(codes) + body);
        // The same answer without its last 30 bytes, so that it stops early.
        seeds.Add("cut-" + std::to_string(step), Header(codes) + body.substr(0, body.size() - 30));
    }
    // Puts one code more in the header than the session has, and ends the body with a no-match
    // row.
    std::vector<std::string> withUnknown = codes;
    withUnknown.push_back("600005");
    std::string body;
    for (const test::EndpointStock& stock : test::MovingSession(5)) {
        body += test::QuoteRow(stock).toStdString();
    }
    seeds.Add("unknown", Header(withUnknown) + body + "v_pv_none_match=\"1\";\n");
}

bool OneLineUtf8(const std::string& text) {
    // The bytes must be unsigned: as signed char, the bytes of a multi-byte character would be
    // negative and fail the test against 0x20.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return IsWellFormedUtf8(text);
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

// Splits the input into codes and an answer, then checks the quotes before the unknown codes,
// because the second loop needs the full set of codes read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    FuzzInput input(data, size);
    // Gives 0 to 64 codes: 64 stays 64, 65 becomes 0 and 255 becomes 60.
    const int n = input.Byte() % 65;
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i) {
        std::string code;
        // Any byte yields a digit, 255 giving '5'; once the input is used up the remaining digits
        // are '0', so codes may repeat.
        for (int d = 0; d < 6; ++d) code += static_cast<char>('0' + input.Byte() % 10);
        codes.push_back(code);
    }
    const std::set<std::string> asked(codes.begin(), codes.end());
    const server::QuoteAnswer answer = server::ParseQuoteAnswer(input.Rest(), codes);

    std::set<std::string> read;
    for (const server::Quote& quote : answer.quotes) {
        Check(asked.count(quote.code) == 1, "a quote is of a code that was asked for");
        // insert() both records the code and reports a duplicate, even when the same code was
        // asked for twice.
        Check(read.insert(quote.code).second, "a code is read once");
        Check(OneLineUtf8(quote.name), "a name is one line of UTF-8");
        Check(
            quote.last >= 0 && quote.previousClose >= 0 && quote.volume >= 0 && quote.turnover >= 0,
            "no negative price or amount");
        server::Quote back;
        // The fields of back are compared only after the line was read, since && stops at a
        // failure.
        Check(server::ReadQuoteLine(server::QuoteLine(quote), back) && back.code == quote.code &&
                  back.time == quote.time && back.last == quote.last && back.name == quote.name,
              "a quote reads back from its recording line");
    }
    for (const std::string& code : answer.unknownCodes) {
        Check(asked.count(code) == 1, "an unknown code was asked for");
        Check(read.count(code) == 0, "a code read is not unknown");
    }
    // In a cut answer a missing code may have stood in the lost part, so its absence proves
    // nothing.
    Check(!answer.cutOff || answer.unknownCodes.empty(), "a cut answer calls no code unknown");
    return 0;
}
