#include "client_directory.h"

namespace tolvane::server {

bool ClientDirectory::Update(const std::string& clientId, const ClientSettings& settings) {
    if (!store_.Put(clientId, settings)) return false;
    Gate(clientId).Configure(settings);
    return true;
}

AlertGate& ClientDirectory::Gate(const std::string& clientId) {
    auto it = gates_.find(clientId);
    if (it == gates_.end()) {
        it = gates_.emplace(clientId, AlertGate()).first;
        it->second.Configure(store_.Get(clientId));
    }
    return it->second;
}

}  // namespace tolvane::server
