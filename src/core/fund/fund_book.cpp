/*
 * Keeps the journal in memory and its file in step: each edit goes to the journal first, then
 * through Changed, which notifies the file and then the listeners. Load replaces the journal
 * without marking it as changed.
 */
#include "core/fund/fund_book.h"

#include <optional>
#include <string>

namespace tolvane {

FundBook::FundBook(QString path) : m_file(std::move(path)) {
    // The file calls this back for its content, so it gets the journal as it stands at that
    // moment, with several edits included.
    m_file.setContent([this] { return std::optional<std::string>(m_journal.ToBytes()); });
    connect(&m_file, &KeptFile::writeFailed, this, &FundBook::writeFailed);
    connect(&m_file, &KeptFile::keptAside, this, &FundBook::keptAside);
}

bool FundBook::Load() {
    const KeptFileRead read = m_file.Read();
    const bool ok = read.state == KeptFileRead::State::Read;
    m_journal = ok ? FundJournal::FromBytes(read.bytes) : FundJournal();
    if (read.state == KeptFileRead::State::Unreadable)
        emit fileUnreadable(m_file.path(), read.reason);
    // What was read is what the file holds: nothing to write.
    emit changed(Change::Loaded);
    return ok;
}

void FundBook::AddRecord(const QString& date, int value, const QString& note) {
    m_journal.AddRecord(date, value, note);
    Changed(Change::Added);
}

bool FundBook::DeleteRecord(const QString& date) {
    // An unknown date returns before Changed, so neither a write nor a signal follows.
    if (!m_journal.DeleteRecord(date)) return false;
    Changed(Change::Deleted);
    return true;
}

void FundBook::Reset() {
    m_journal.ResetJournal();
    Changed(Change::Reset);
}

void FundBook::SetChartTitle(const QString& title) {
    m_journal.SetChartTitle(title);
    Changed(Change::Retitled);
}

bool FundBook::Save() {
    if (m_file.leftAlone()) return false;
    return m_file.Flush();
}

void FundBook::Changed(Change change) {
    m_file.Changed();
    emit changed(change);
}

}  // namespace tolvane
