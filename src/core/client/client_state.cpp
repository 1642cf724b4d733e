/*
 * Wires the session, pool and journal to their files and saves them together.
 */
#include "core/client/client_state.h"

namespace tolvane {

// m_files is initialised first because the later members take their paths from it.
ClientState::ClientState(ServerAddress server, ClientFiles files)
    : m_files(std::move(files)),
      m_session(std::move(server), m_files.dayFolder, m_files.data.cfgFile),
      m_pool(m_files.data.poolFile),
      m_book(m_files.data.finFile) {}

void ClientState::SaveAll() {
    m_session.SaveDayAlerts();
    m_pool.Save();
    m_book.Save();
}

void ClientState::End() {
    m_session.End();
    SaveAll();
}

}  // namespace tolvane
