/*
 * Writes polls of quotes to a text file and reads them back. QuoteLine and ReadQuoteLine are the
 * two halves of one line format, so a change of field order in one needs the same change in the
 * other. The recorder's Open checks or creates the header and leaves the file positioned at its
 * end, where Write then appends. The reader's Open checks the same header, after which Next hands
 * out one poll per call and holds over the line that begins the following one.
 */
#include "quote_recording.h"

#include <QByteArray>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tolvane::server {

namespace {

// Code, time, nine prices, four amounts, the suspended flag and the name: 1 + 1 + 9 + 4 + 1 + 1 =
// 17. The field indexes in ReadQuoteLine rest on this order.
constexpr int kQuoteFields = 17;
// A line longer than this is no line of ours (names are a few characters).
constexpr qint64 kMaxLineBytes = 4096;

// Succeeds only when the whole text is a number: "12x", " 12", "+12", an empty text and a value
// too large for the type all fail.
template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Amounts are doubles in memory but whole numbers in the file. Reading them as integers refuses
// "1.5", "1e9" and "nan".
bool ReadAmount(std::string_view text, double& value) {
    long long whole = 0;
    if (!ReadNumber(text, whole) || whole < 0) return false;
    value = static_cast<double>(whole);
    return true;
}

std::string AmountText(double value) {
    char text[32];
    // No decimals and no exponent, and a negative amount becomes 0, because ReadAmount refuses all
    // three.
    std::snprintf(text, sizeof text, "%.0f", value < 0 ? 0.0 : value);
    return text;
}

std::string StripLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

std::string QuoteLine(const Quote& q) {
    std::string line = q.code;
    auto add = [&line](const std::string& field) {
        line += '\t';
        line += field;
    };
    add(std::to_string(q.time));
    for (int price :
         {q.last, q.previousClose, q.open, q.high, q.low, q.bid1, q.ask1, q.limitUp, q.limitDown}) {
        add(std::to_string(price));
    }
    for (double amount : {q.volume, q.turnover, q.outerVolume, q.innerVolume}) {
        add(AmountText(amount));
    }
    add(q.suspended ? "1" : "0");
    // Names reach us with tabs and line breaks made spaces already; make sure.
    std::string name = q.name;
    // A line break in a name would end the quote's line early and leave the tail as a line of its
    // own.
    for (char& c : name) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    add(name);
    return line;
}

bool ReadQuoteLine(const std::string& line, Quote& quote) {
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    // Splits off the first 16 fields only; what remains is the name, whatever it holds. A line
    // with fewer than 16 tabs is refused.
    while (fields.size() + 1 < kQuoteFields) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) return false;
        fields.push_back(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
    }
    fields.push_back(rest);
    // Filled apart from the caller's quote, which stays as it was when a later field turns out
    // bad.
    Quote q;
    q.code = std::string(fields[0]);
    if (q.code.size() != 6) return false;
    for (char c : q.code) {
        if (c < '0' || c > '9') return false;
    }
    if (!ReadNumber(fields[1], q.time)) return false;
    int* prices[] = {&q.last, &q.previousClose, &q.open,    &q.high,     &q.low,
                     &q.bid1, &q.ask1,          &q.limitUp, &q.limitDown};
    // Prices are fields 2 to 10, in the order QuoteLine writes them: i = 8 reads field 10, the
    // limit down. The amounts follow as fields 11 to 14.
    for (int i = 0; i < 9; ++i) {
        if (!ReadNumber(fields[2 + i], *prices[i]) || *prices[i] < 0) return false;
    }
    double* amounts[] = {&q.volume, &q.turnover, &q.outerVolume, &q.innerVolume};
    for (int i = 0; i < 4; ++i) {
        if (!ReadAmount(fields[11 + i], *amounts[i])) return false;
    }
    if (fields[15] != "0" && fields[15] != "1") return false;
    q.suspended = fields[15] == "1";
    q.name = std::string(fields[16]);
    quote = std::move(q);
    return true;
}

bool QuoteRecorder::Open(const QString& path, std::string& error) {
    m_file.setFileName(path);
    // ReadWrite creates a missing file but does not cut an existing one, and it lets the header be
    // read back.
    if (!m_file.open(QIODevice::ReadWrite)) {
        error = m_file.errorString().toStdString();
        return false;
    }
    if (m_file.size() == 0) {
        const QByteArray header = QByteArray(kRecordingHeader) + '\n';
        if (m_file.write(header) != header.size() || !m_file.flush()) {
            error = m_file.errorString().toStdString();
            m_file.close();
            return false;
        }
        return true;
    }
    // Appending to something else would spoil it for whoever keeps it.
    const QByteArray first = m_file.readLine(kMaxLineBytes).trimmed();
    if (first != kRecordingHeader) {
        error = "not a quote recording (its first line is not \"" + std::string(kRecordingHeader) +
                "\")";
        m_file.close();
        return false;
    }
    // A recording cut in the middle of a line (a kill) goes on on a new line.
    m_file.seek(m_file.size() - 1);
    // Reading the last byte also moves the position to the end of the file, so the line break and
    // the later polls are appended.
    char last = '\n';
    m_file.getChar(&last);
    if (last != '\n') m_file.write("\n");
    return true;
}

bool QuoteRecorder::Write(const RecordedPoll& poll, std::string& error) {
    if (!m_file.isOpen()) {
        error = "not open";
        return false;
    }
    // A poll without quotes still gets its "@" line, and the reader returns it as an empty poll.
    std::string text = "@" + std::to_string(poll.atMs) + "\n";
    for (const Quote& quote : poll.quotes) {
        text += QuoteLine(quote);
        text += '\n';
    }
    const qint64 written = m_file.write(text.data(), static_cast<qint64>(text.size()));
    // QFile buffers what it is given, so a full disk may show only at the flush.
    if (written != static_cast<qint64>(text.size()) || !m_file.flush()) {
        error = m_file.errorString().toStdString();
        return false;
    }
    return true;
}

bool QuoteRecordingReader::Open(const QString& path, std::string& error) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = m_file.errorString().toStdString();
        return false;
    }
    QByteArray first = m_file.readLine(kMaxLineBytes);
    // An editor may have put a byte order mark in front; trimmed() would leave it there and the
    // header would not match.
    if (first.startsWith("\xEF\xBB\xBF")) first.remove(0, 3);
    if (first.trimmed() != kRecordingHeader) {
        error = "not a quote recording (its first line is not \"" + std::string(kRecordingHeader) +
                "\")";
        m_file.close();
        return false;
    }
    return true;
}

// A poll ends only when the next "@" line is seen or the file ends. With "@1", two quotes and
// "@2", the first call returns both quotes and keeps "@2" in m_pending, where the second call
// starts.
bool QuoteRecordingReader::Next(RecordedPoll& poll) {
    poll = RecordedPoll();
    bool started = false;
    while (true) {
        std::string line;
        if (!m_pending.empty()) {
            line = std::move(m_pending);
            // A moved-from string has no promised content, and an empty m_pending is what means
            // that no line is held.
            m_pending.clear();
        } else {
            if (!m_file.isOpen() || m_file.atEnd()) return started;
            QByteArray bytes = m_file.readLine(kMaxLineBytes);
            // A full buffer without a line break is the front part of a longer line. Without the
            // skip, its later parts would be read as lines of their own.
            if (bytes.size() == kMaxLineBytes && !bytes.endsWith('\n')) {
                // Past any line of ours: skip the rest of it.
                while (!m_file.atEnd() && !m_file.readLine(kMaxLineBytes).endsWith('\n')) {}
                ++m_skipped;
                continue;
            }
            line = StripLineEnd(bytes.toStdString());
        }
        if (line.empty()) continue;
        if (line[0] == '@') {
            if (started) {
                m_pending = std::move(line);
                return true;
            }
            std::int64_t at = 0;
            // When the time is bad, started stays false, so the quotes under this line are skipped
            // and counted too, up to the next good "@" line.
            if (!ReadNumber(std::string_view(line).substr(1), at)) {
                ++m_skipped;
                continue;
            }
            poll.atMs = at;
            started = true;
            continue;
        }
        Quote quote;
        if (started && ReadQuoteLine(line, quote)) {
            poll.quotes.push_back(std::move(quote));
        } else {
            ++m_skipped;
        }
    }
}

}  // namespace tolvane::server
