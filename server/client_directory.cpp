/*
 * Keeps one alert filter per client id in step with the stored settings: a filter is built from
 * the store when first asked for and reconfigured whenever an update has been saved.
 */
#include "client_directory.h"

#include <iterator>

namespace tolvane::server {

bool ClientDirectory::Update(const std::string& clientId, const ClientSettings& settings,
                             std::string* error) {
    if (!m_store.Put(clientId, settings, error)) return false;
    Gate(clientId).Configure(settings);
    return true;
}

AlertGate& ClientDirectory::Gate(const std::string& clientId) {
    auto it = m_gates.find(clientId);
    if (it == m_gates.end()) {
        // Map entries don't move, so the returned reference survives later insertions, but not a
        // Trim that erases this id.
        it = m_gates.emplace(clientId, AlertGate()).first;
        it->second.Configure(m_store.Get(clientId));
    }
    return it->second;
}

void ClientDirectory::Trim(const std::set<std::string>& connected) {
    if (!NeedsTrim()) return;
    for (auto it = m_gates.begin(); it != m_gates.end();) {
        it = connected.count(it->first) != 0 ? std::next(it) : m_gates.erase(it);
    }
}

}  // namespace tolvane::server
