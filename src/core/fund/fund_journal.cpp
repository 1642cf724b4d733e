#include "core/fund/fund_journal.h"

#include "core/platform/one_line_text.h"
#include "core/platform/text_codec.h"
#include "core/platform/text_lines.h"
#include "core/storage/kept_file.h"

#include <QStringView>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tolvane {

namespace {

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
        magnitude = magnitude * 10 + (text[at].unicode() - u'0');
        // Past the int range the remaining digits cannot bring it back.
        if (magnitude > std::int64_t(INT_MAX) + 1) break;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

FundRecord RecordFromLine(const QString& line) {
    FundRecord record;
    QStringView rest(line);
    const qsizetype dateEnd = rest.indexOf(u'\t');
    if (dateEnd >= 0) {
        // A long date is cut rather than the record lost with its value and note.
        record.date = OneLineText(line.left(std::min<qsizetype>(dateEnd, kFundDateLength)));
        rest = rest.mid(dateEnd + 1);
    }
    const qsizetype valueEnd = rest.indexOf(u'\t');
    record.value = LeadingInteger(valueEnd >= 0 ? rest.left(valueEnd) : rest);
    const QStringView note = valueEnd >= 0 ? rest.mid(valueEnd + 1) : rest;
    record.note =
        note.size() > kFundNoteLength ? QStringLiteral("-") : OneLineText(note.toString());
    return record;
}

}  // namespace

void FundJournal::AddRecord(const QString& dateText, int value, const QString& noteText) {
    // A pasted line break or TAB would split the record's line in the file.
    const QString date = OneLineText(dateText);
    const QString note = OneLineText(noteText);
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

void FundJournal::SetChartTitle(const QString& title) { m_title = OneLineText(title); }

FundJournal FundJournal::FromBytes(const std::string& bytes) {
    FundJournal journal;
    const QStringList lines = TextLinesFromBytes(bytes, kFundLinePiece);
    // The first line, even an empty one, is the title.
    journal.m_title = OneLineText(lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i)
        journal.m_records.push_back(RecordFromLine(lines[i]));
    return journal;
}

std::string FundJournal::ToBytes() const {
    const QString lineEnd = QStringLiteral("\r\n");
    // A title line of a whole piece would read back with its line end as a
    // record of its own: one more empty record at every save.
    QString text = m_title.left(kFundLinePiece - 1) + lineEnd;
    for (const FundRecord& r : m_records)
        text += r.date + QLatin1Char('\t') + QString::number(r.value) + QLatin1Char('\t') + r.note +
                lineEnd;
    return QStringToNative(text);
}

bool FundJournal::LoadJournal(const QString& path) {
    const KeptFileRead read = ReadKeptFile(path);
    if (read.state != KeptFileRead::State::Read) {
        *this = FundJournal();
        return false;
    }
    *this = FromBytes(read.bytes);
    return true;
}

bool FundJournal::SaveJournal(const QString& path) const { return WriteKeptFile(path, ToBytes()); }

}  // namespace tolvane
