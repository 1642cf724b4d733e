#pragma once
// The fund journal kept in its "fin" file: read once at start-up, written a
// moment after every change. The chart window shows it through its signals
// and sends the user's commands to it.
#include "core/fund/fund_journal.h"
#include "core/storage/kept_file.h"

#include <QObject>
#include <QString>

namespace tolvane {

class FundBook : public QObject {
    Q_OBJECT
public:
    // What a change did: the chart's scroll range follows the records added,
    // deleted or read, and stays when the journal is reset.
    enum class Change { Loaded, Added, Deleted, Reset, Retitled };
    Q_ENUM(Change)

    explicit FundBook(QString path);

    // Reads the file, once, before any change; false (title "资金走势图", no
    // records) when there is no readable file. A file that is there but
    // cannot be read is told by fileUnreadable and left alone for the rest
    // of the run.
    bool Load();
    // The journal's changes (FundJournal's rules), each written a moment later.
    void AddRecord(const QString& date, int value, const QString& note);
    // False, and nothing changed, when no record has that date.
    bool DeleteRecord(const QString& date);
    void Reset();  // every record removed; the title stays
    void SetChartTitle(const QString& title);
    // Writes a change not yet written now and waits for it: a file another
    // program changed while nothing changed here stays as that program left
    // it. False when the file is left alone or a write failed.
    bool Save();

    const FundJournal& journal() const { return m_journal; }
    const QString& path() const { return m_file.path(); }

signals:
    void changed(tolvane::FundBook::Change change);
    // Load found the file there but could not read it.
    void fileUnreadable(const QString& path, const QString& reason);
    // The file's notices, each said once a run (KeptFile).
    void writeFailed(const QString& reason);
    void keptAside(const QString& asidePath);

private:
    void Changed(Change change);

    FundJournal m_journal;
    // Last: its end writes a pending change, from the journal above.
    KeptFile m_file;
};

}  // namespace tolvane
