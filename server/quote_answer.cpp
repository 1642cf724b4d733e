#include "quote_answer.h"

#include "gb18030_text.h"
#include "stock_code.h"

#include <QChar>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace tolvane::server {

namespace {

// Where the figures are in a row, counting the '~'-separated fields from 0.
enum Field {
    kName = 1,
    kCode = 2,
    kLast = 3,
    kPreviousClose = 4,
    kOpen = 5,
    kVolume = 6,
    kOuterVolume = 7,
    kInnerVolume = 8,
    kBid1 = 9,
    kAsk1 = 19,
    kTime = 30,
    kHigh = 33,
    kLow = 34,
    kTurnover = 37,
    kLimitUp = 47,
    kLimitDown = 48,
};
// Real rows have about 88 fields; the ones read here are the first 49.
constexpr int kMinFields = kLimitDown + 1;

constexpr std::string_view kNoneMatch = "pv_none_match";
constexpr std::int64_t kChinaOffsetSeconds = 8 * 3600;
// Volumes come in lots, turnover in units of 10,000 yuan: read as a count of
// shares (2 decimals) and of yuan (4 decimals).
constexpr int kFenDecimals = 2;
constexpr int kLotDecimals = 2;
constexpr int kTenThousandDecimals = 4;
// More integer digits than any real figure has; keeps the sums inside int64.
constexpr int kMaxIntegerDigits = 13;
constexpr std::int64_t kMaxFigure = 1'000'000'000'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A non-negative decimal as a whole count of 10^-decimals units, rounded half
// up at the last kept digit ("10.525" at 2 decimals is 1053); "" is 0.
bool ReadFixed(std::string_view text, int decimals, std::int64_t limit, std::int64_t& value) {
    std::int64_t units = 0;
    std::size_t i = 0;
    int integerDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (++integerDigits > kMaxIntegerDigits) return false;
        units = units * 10 + (text[i] - '0');
    }
    int kept = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t first = ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (kept < decimals) {
                units = units * 10 + (text[i] - '0');
                ++kept;
            } else if (i - first == static_cast<std::size_t>(decimals)) {
                roundUp = text[i] >= '5';
            }
        }
        if (i == first) return false;  // "10." is not a number
    }
    if (i != text.size()) return false;
    for (; kept < decimals; ++kept) units *= 10;
    if (roundUp) ++units;
    if (units > limit) return false;
    value = units;
    return true;
}

bool ReadPrice(std::string_view text, int& fen) {
    std::int64_t units = 0;
    if (!ReadFixed(text, kFenDecimals, INT_MAX, units)) return false;
    fen = static_cast<int>(units);
    return true;
}

bool ReadScaled(std::string_view text, int decimals, double& value) {
    std::int64_t units = 0;
    if (!ReadFixed(text, decimals, kMaxFigure, units)) return false;
    value = static_cast<double>(units);
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// "yyyyMMddHHmmss" in China time (UTC+8 all year) to UTC seconds.
bool ReadChinaTime(std::string_view text, std::int64_t& utcSeconds) {
    if (text.size() != 14) return false;
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        if (!IsDigit(text[i])) return false;
        digits[i] = text[i] - '0';
    }
    auto number = [&digits](int at, int count) {
        int value = 0;
        for (int i = at; i < at + count; ++i) value = value * 10 + digits[i];
        return value;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour > 23 || minute > 59 || second > 59) return false;
    utcSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
                 kChinaOffsetSeconds;
    return true;
}

// A name goes into one line of the server's texts and alerts: no control
// character, and no '~', the rows' own separator.
bool IsBlanked(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == '~'; }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the bytes that end where a GB18030 character ends (one
// byte below 0x81, two from a lead byte, four when a digit follows the
// lead). The decoder keeps a cut character to itself without a word; the
// name must show it was damaged instead.
std::size_t WholeCharactersLength(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        if (byte >= 0x81 && byte <= 0xFE) {
            if (i + 1 >= bytes.size()) break;
            length = IsDigit(bytes[i + 1]) ? 4 : 2;
        }
        if (i + length > bytes.size()) break;
        i += length;
    }
    return i;
}

// Names from GBK to UTF-8, with one decoder for all the rows of an answer.
class NameReader {
public:
    std::string Read(std::string_view bytes) {
        std::string name;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            name.assign(bytes);
            for (char& c : name)
                if (IsBlanked(static_cast<unsigned char>(c))) c = ' ';
            return name;
        }
        const std::size_t whole = WholeCharactersLength(bytes);
        DecodeGb18030(bytes.substr(0, whole), m_buffer);
        if (whole < bytes.size()) m_buffer.push_back(QChar::ReplacementCharacter);
        name.reserve(3 * m_buffer.size());
        const QChar* end = m_buffer.data() + m_buffer.size();
        for (const QChar* p = m_buffer.data(); p != end; ++p) {
            char32_t c = p->unicode();
            if (p->isHighSurrogate() && p + 1 != end && p[1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(p[0], p[1]);
                ++p;
            } else if (p->isSurrogate()) {
                c = QChar::ReplacementCharacter;
            }
            AppendUtf8(name, IsBlanked(c) ? U' ' : c);
        }
        return name;
    }

private:
    std::vector<QChar> m_buffer;
};

// The codes asked for, each once, sorted for the rows to find theirs.
struct AskedCode {
    std::string_view code;
    std::string symbol;     // "sh600000"; "" for a code of no A-share block
    int asked = 0;          // times it was asked for
    bool answered = false;  // a row with its symbol came, whether it read or not
    bool read = false;      // a row of it read into a quote
};

class AskedCodes {
public:
    explicit AskedCodes(const std::vector<std::string>& codes) {
        m_codes.reserve(codes.size());
        for (const std::string& code : codes) m_codes.push_back({code, {}, 1});
        std::sort(m_codes.begin(), m_codes.end(),
                  [](const AskedCode& a, const AskedCode& b) { return a.code < b.code; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_codes.size(); ++i) {
            if (kept > 0 && m_codes[kept - 1].code == m_codes[i].code) {
                ++m_codes[kept - 1].asked;
            } else {
                m_codes[kept++] = m_codes[i];
            }
        }
        m_codes.resize(kept);
        for (AskedCode& asked : m_codes) asked.symbol = QuoteSymbol(asked.code);
    }

    AskedCode* FindCode(std::string_view code) {
        const auto it = std::lower_bound(
            m_codes.begin(), m_codes.end(), code,
            [](const AskedCode& asked, std::string_view wanted) { return asked.code < wanted; });
        return it != m_codes.end() && it->code == code ? &*it : nullptr;
    }

    // The asked code a row's symbol ("sh600000") names, or none.
    AskedCode* FindSymbol(std::string_view symbol) {
        if (symbol.size() != 8) return nullptr;
        AskedCode* asked = FindCode(symbol.substr(2));
        return asked && asked->symbol == symbol ? asked : nullptr;
    }

    int Unanswered() const {
        int count = 0;
        for (const AskedCode& asked : m_codes)
            if (!asked.answered) count += asked.asked;
        return count;
    }

private:
    std::vector<AskedCode> m_codes;
};

// One row's content, between `="` and `";`, into a quote of the given code.
bool ReadRow(std::string_view content, std::string_view code, NameReader& names, Quote& quote) {
    // The name is GBK and may hold any byte: it ends where "~<code>~" begins.
    const std::size_t nameStart = content.find('~');
    if (nameStart == std::string_view::npos) return false;
    char codeField[8] = {'~'};
    std::copy(code.begin(), code.end(), codeField + 1);
    codeField[7] = '~';
    const std::size_t codeAt = content.find(std::string_view(codeField, 8), nameStart);
    if (codeAt == std::string_view::npos) return false;

    std::string_view fields[kMinFields];
    fields[kName] = content.substr(nameStart + 1, codeAt - nameStart - 1);
    fields[kCode] = code;
    const std::string_view rest = content.substr(codeAt + 8);
    int count = kCode + 1;
    std::size_t start = 0;
    while (count < kMinFields) {
        const std::size_t tilde = rest.find('~', start);
        fields[count++] =
            rest.substr(start, tilde == std::string_view::npos ? tilde : tilde - start);
        if (tilde == std::string_view::npos) break;
        start = tilde + 1;
    }
    if (count < kMinFields) return false;

    const bool figures =
        ReadPrice(fields[kLast], quote.last) &&
        ReadPrice(fields[kPreviousClose], quote.previousClose) &&
        ReadPrice(fields[kOpen], quote.open) && ReadPrice(fields[kHigh], quote.high) &&
        ReadPrice(fields[kLow], quote.low) && ReadPrice(fields[kBid1], quote.bid1) &&
        ReadPrice(fields[kAsk1], quote.ask1) && ReadPrice(fields[kLimitUp], quote.limitUp) &&
        ReadPrice(fields[kLimitDown], quote.limitDown) &&
        ReadScaled(fields[kVolume], kLotDecimals, quote.volume) &&
        ReadScaled(fields[kOuterVolume], kLotDecimals, quote.outerVolume) &&
        ReadScaled(fields[kInnerVolume], kLotDecimals, quote.innerVolume) &&
        ReadScaled(fields[kTurnover], kTenThousandDecimals, quote.turnover) &&
        ReadChinaTime(fields[kTime], quote.time);
    if (!figures) return false;
    quote.suspended = quote.volume == 0 && quote.open == 0;
    quote.code.assign(code);
    quote.name = names.Read(fields[kName]);
    return true;
}

std::size_t SkipBlank(std::string_view body, std::size_t at) {
    while (at < body.size() &&
           (body[at] == '\n' || body[at] == '\r' || body[at] == ' ' || body[at] == '\t')) {
        ++at;
    }
    return at;
}

}  // namespace

QuoteAnswer ParseQuoteAnswer(std::string_view body, const std::vector<std::string>& codes) {
    QuoteAnswer answer;
    AskedCodes asked(codes);
    NameReader names;
    int noneMatches = 0;
    bool strayRows = false;  // rows that answer for no asked code
    std::size_t at = 0;
    std::size_t lineEnd = 0;
    bool lineEndKnown = false;
    while ((at = SkipBlank(body, at)) < body.size()) {
        // A row ends with `";`: most with a line break after it, some with
        // none before the next row (the line's end is looked for once).
        if (!lineEndKnown || lineEnd < at) {
            lineEnd = body.find('\n', at);
            lineEndKnown = true;
        }
        const std::string_view line =
            body.substr(at, lineEnd == std::string_view::npos ? lineEnd : lineEnd - at);
        const std::size_t close = line.find("\";");
        if (close == std::string_view::npos) {
            if (lineEnd == std::string_view::npos) {
                answer.cutOff = true;
                break;
            }
            ++answer.unreadableRows;
            strayRows = true;
            at = lineEnd + 1;
            continue;
        }
        const std::string_view row = line.substr(0, close);
        at += close + 2;

        const std::size_t equals = row.find("=\"");
        if (row.substr(0, 2) != "v_" || equals == std::string_view::npos) {
            ++answer.unreadableRows;
            strayRows = true;
            continue;
        }
        const std::string_view symbol = row.substr(2, equals - 2);
        if (symbol == kNoneMatch) {
            ++noneMatches;
            continue;
        }
        AskedCode* code = asked.FindSymbol(symbol);
        if (!code) {
            ++answer.unreadableRows;
            strayRows = true;
            continue;
        }
        code->answered = true;
        if (code->read) continue;
        Quote quote;
        if (!ReadRow(row.substr(equals + 2), code->code, names, quote)) {
            ++answer.unreadableRows;
            continue;
        }
        code->read = true;
        answer.quotes.push_back(std::move(quote));
    }

    // A row that answers for no asked code may be the damaged row of a
    // missing one: the count would then call a known code unknown.
    if (answer.cutOff || strayRows || noneMatches == 0 || noneMatches != asked.Unanswered()) {
        return answer;
    }
    for (const std::string& code : codes) {
        AskedCode* unknown = asked.FindCode(code);
        if (unknown->answered) continue;
        unknown->answered = true;  // listed once however often it was asked
        answer.unknownCodes.push_back(code);
    }
    return answer;
}

}  // namespace tolvane::server
