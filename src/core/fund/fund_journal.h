#pragma once
// The fund journal: the user's diary of total fund value, one record per
// date, and its file ("fin"): plain UTF-8 text (a GBK file carried over from
// Windows reads right and is written back as UTF-8), the chart
// title on the first line, then one record a line, CR LF line ends on every
// platform (the bytes a Windows copy writes).
#include <QString>

#include <string>
#include <vector>

namespace tolvane {

inline constexpr int kFundDateLength = 11;   // a longer date read from the file is cut to this
inline constexpr int kFundNoteLength = 30;   // a longer note read from the file becomes "-"
inline constexpr int kFundTitleLength = 20;  // what the title dialog accepts
// Longest piece of a file line read as one line; a longer line gives several.
inline constexpr int kFundLinePiece = 2047;
inline const QString kDefaultChartTitle = QStringLiteral("资金走势图");

struct FundRecord {
    QString date;  // "%Y-%m-%d"
    int value = 0;
    QString note;
};

class FundJournal {
public:
    const QString& title() const { return m_title; }
    const std::vector<FundRecord>& records() const { return m_records; }
    int count() const { return int(m_records.size()); }

    // Keeps the records ascending by date text, compared as UTF-16 code
    // units: a date already there gets the new value and note; otherwise
    // the record goes before the first greater date, or at the end. Control
    // characters of the date and note (a pasted line break) become spaces.
    void AddRecord(const QString& date, int value, const QString& note);
    // Removes the first record with that date; false when there is none.
    bool DeleteRecord(const QString& date);
    // Removes every record; the title stays.
    void ResetJournal();
    void SetChartTitle(const QString& title);  // control characters become spaces

    // The journal a file's bytes hold. The first line, even empty, is the
    // title; every further line is a record, in file order. Lines end at LF
    // (a CR before it is dropped), the last one needs no line end and the
    // end of the last one starts no empty line. A line longer than
    // kFundLinePiece characters arrives in pieces of that length, each
    // piece a line. A line reads as: date up to the first TAB
    // (cut to kFundDateLength; none without a TAB), then of the rest the
    // leading integer up to the next TAB, and the note after that TAB (all
    // of the rest without one; "-" when longer than kFundNoteLength).
    // Control characters left in the title, a date or a note become spaces.
    static FundJournal FromBytes(const std::string& bytes);
    // The file's bytes: the title line (at most kFundLinePiece - 1
    // characters of the title), then "date\tvalue\tnote" lines.
    std::string ToBytes() const;

    // Reads the file; when it cannot be opened the journal is empty with the
    // default title, and false is returned.
    bool LoadJournal(const QString& path);
    // Writes the file through a temporary, so a failed write keeps the old one.
    bool SaveJournal(const QString& path) const;

private:
    QString m_title = kDefaultChartTitle;
    std::vector<FundRecord> m_records;
};

}  // namespace tolvane
