#pragma once
// Everything the client holds for the user, without a window: where its
// files are, the session with the alert server (with the day's alerts), the
// stock pool, the fund journal, and saving it all. One
// owner (the program's start, or a test) makes it; the windows are handed it
// and observe its parts.
#include "core/connection/connection_control.h"
#include "core/fund/fund_book.h"
#include "core/pool/stock_pool.h"
#include "core/session/client_session.h"
#include "core/storage/data_folder.h"

#include <QString>

namespace tolvane {

// Where the client keeps its files.
struct ClientFiles {
    DataFolderPaths data;  // the catalogue cache, the pool, the journal
    QString dayFolder;     // the day's alert files; "" = "dat" of the working directory
};

class ClientState {
public:
    ClientState(ServerAddress server, ClientFiles files);
    ClientState(const ClientState&) = delete;
    ClientState& operator=(const ClientState&) = delete;

    // Writes what the user keeps now: the day's alerts, the pool, the
    // journal; each failure is told through its part's own signal.
    void SaveAll();
    // The program is ending: the connection is closed, and all is saved.
    void End();

    const ClientFiles& files() const { return m_files; }
    ClientSession& session() { return m_session; }
    const ClientSession& session() const { return m_session; }
    StockPool& pool() { return m_pool; }
    const StockPool& pool() const { return m_pool; }
    FundBook& book() { return m_book; }
    const FundBook& book() const { return m_book; }

private:
    ClientFiles m_files;
    ClientSession m_session;
    StockPool m_pool;  // read when the pool window observes it
    FundBook m_book;   // read when the chart window observes it
};

}  // namespace tolvane
