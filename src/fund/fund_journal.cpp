/*
 * Keeps a title and a list of dated records, and converts them to and from ANSI text. Loading
 * passes the file's bytes to FromBytes, which takes the first piece of text as the title and hands
 * each later one to RecordFromLine; saving writes what ToBytes builds. AddRecord relies on the
 * records being in ascending date order, while FromBytes keeps the order of the file.
 */
#include "fund/fund_journal.h"

#include "platform/core/text_codec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tolvane {

namespace {

// Space and U+0009 to U+000D, the set isspace accepts in the "C" locale.
bool IsCBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// The integer the C library's atoi reads (leading blanks, an optional sign,
// leading decimal digits; none give 0), held within the int range where a
// longer number would overflow.
int LeadingInteger(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && IsCBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // The limit is INT_MAX + 1 so that "-2147483648" is still read exactly. "99999999999"
        // stops after ten digits and is clamped to 2147483647; 64 bits hold every step up to the
        // break.
        magnitude = magnitude * 10 + (text[at].unicode() - u'0');
        // Past the int range the remaining digits cannot bring it back.
        if (magnitude > std::int64_t(INT_MAX) + 1) break;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Splits at the first two TABs only, so further TABs stay in the note. With no TAB the date is
// empty, and without a TAB after the value the same text is read as both value and note. A note
// that is too long becomes "-" instead of being cut.
FundRecord RecordFromLine(const QString& line) {
    FundRecord record;
    QStringView rest(line);
    const qsizetype dateEnd = rest.indexOf(u'\t');
    if (dateEnd >= 0) {
        // A long date is cut rather than the record lost with its value and note.
        record.date = line.left(std::min<qsizetype>(dateEnd, kFundDateLength));
        rest = rest.mid(dateEnd + 1);
    }
    const qsizetype valueEnd = rest.indexOf(u'\t');
    record.value = LeadingInteger(valueEnd >= 0 ? rest.left(valueEnd) : rest);
    const QStringView note = valueEnd >= 0 ? rest.mid(valueEnd + 1) : rest;
    record.note = note.size() > kFundNoteLength ? QStringLiteral("-") : note.toString();
    return record;
}

}  // namespace

// Dates compare as text. With 20240101 and 20240103 present, 20240102 goes between them, while
// adding 20240103 again overwrites its value and note in place.
void FundJournal::AddRecord(const QString& date, int value, const QString& note) {
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const FundRecord& r) { return !(r.date < date); });
    if (at != m_records.end() && at->date == date) {
        at->value = value;
        at->note = note;
        return;
    }
    m_records.insert(at, FundRecord{date, value, note});
}

bool FundJournal::DeleteRecord(const QString& date) {
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const FundRecord& r) { return r.date == date; });
    if (at == m_records.end()) return false;
    m_records.erase(at);
    return true;
}

void FundJournal::ResetJournal() { m_records.clear(); }

void FundJournal::SetChartTitle(const QString& title) { m_title = title; }

FundJournal FundJournal::FromBytes(const std::string& bytes) {
    FundJournal journal;
    // Empty input never reaches the loop, so the title must be emptied here.
    journal.m_title.clear();
    bool titleRead = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = bytes.size();
        std::size_t textEnd = end;
        if (ended && textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;  // CR LF
        // Read as the text it is, with its line feed: a piece that ends
        // exactly before the line feed leaves the line feed alone, an empty line.
        QString line = AnsiToQString(std::string_view(bytes).substr(start, textEnd - start));
        if (ended) line += QLatin1Char('\n');
        // A line longer than kFundLinePiece yields several pieces, each a record of its own. A
        // blank line after the title still gives a record: no date, value 0, empty note.
        for (qsizetype at = 0; at < line.size(); at += kFundLinePiece) {
            QString piece = line.mid(at, kFundLinePiece);
            while (piece.endsWith(QLatin1Char('\n'))) piece.chop(1);
            if (titleRead) {
                journal.m_records.push_back(RecordFromLine(piece));
            } else {
                journal.m_title = piece;
                titleRead = true;
            }
        }
        start = end + 1;
    }
    return journal;
}

// The last line ends in CR LF too; FromBytes stops right after it, so reading back adds no empty
// record.
std::string FundJournal::ToBytes() const {
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = m_title + lineEnd;
    for (const FundRecord& r : m_records)
        text += r.date + QLatin1Char('\t') + QString::number(r.value) + QLatin1Char('\t') + r.note +
                lineEnd;
    return QStringToAnsi(text);
}

bool FundJournal::LoadJournal(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = FundJournal();
        // A failed open leaves a fresh journal, not the earlier contents.
        return false;
    }
    const QByteArray bytes = file.readAll();
    *this = FromBytes(std::string(bytes.constData(), std::size_t(bytes.size())));
    return true;
}

bool FundJournal::SaveJournal(const QString& path) const {
    const std::string bytes = ToBytes();
    // QSaveFile replaces the target only in commit, so a failed write keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace tolvane
