#pragma once
// A recording of live quotes: each poll's new quotes as text lines, so a
// session can be replayed after hours, for tests and with a bug report.
//
//   tolvane-quotes 1
//   @1765938605123
//   600000<TAB>1765938603<TAB>1052<TAB>1040<TAB>…<TAB>浦发银行
//
// The first line names the format. "@" and the poll's time (UTC
// milliseconds) begin each poll; each quote of it follows on one line of
// tab-separated fields, in this order: code, time (UTC seconds), last,
// previous close, open, high, low, bid 1, ask 1, limit up, limit down (prices
// in fen, 0 when none), volume (shares), turnover (yuan), outer volume, inner
// volume (shares), suspended (1 or 0), name (UTF-8, last, may hold spaces).
// Docs: docs/quotes.md.
#include "quote.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::server {

inline constexpr const char* kRecordingHeader = "tolvane-quotes 1";

struct RecordedPoll {
    std::int64_t atMs = 0;  // when the poll was made, UTC milliseconds
    std::vector<Quote> quotes;
};

// One quote as its line of a recording (without the line break).
std::string QuoteLine(const Quote& quote);
// The quote of a line; false when the line is not one.
bool ReadQuoteLine(const std::string& line, Quote& quote);

// Appends polls to a recording, each flushed as it is written, so a server
// that is killed loses at most the poll it was writing.
class QuoteRecorder {
public:
    // Opens the file for appending; a new or empty file gets the header
    // line. False, with the reason, when it cannot be written or holds
    // something else than a recording.
    bool Open(const QString& path, std::string& error);
    // False, with the reason, when the poll could not be written whole.
    bool Write(const RecordedPoll& poll, std::string& error);

private:
    QFile m_file;
};

// Reads a recording a poll at a time.
class QuoteRecordingReader {
public:
    // False, with the reason, when the file cannot be read or does not begin
    // with the header line.
    bool Open(const QString& path, std::string& error);
    // The next poll; false at the end of the file.
    bool Next(RecordedPoll& poll);
    // Lines that were neither a poll's start nor a quote, skipped.
    int skippedLines() const { return m_skipped; }

private:
    QFile m_file;
    std::string m_pending;  // the next poll's "@" line, read ahead
    int m_skipped = 0;
};

}  // namespace tolvane::server
