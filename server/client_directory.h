#pragma once
// The clients the server knows, by id: their stored settings and the alert
// filter built from them. Several connections of one id share one entry, so
// the per-stock cap counts what that client got on any of them.
#include "alert_gate.h"
#include "client_settings.h"
#include "settings_store.h"

#include <map>
#include <string>

namespace tolvane::server {

class ClientDirectory {
public:
    explicit ClientDirectory(SettingsStore& store) : m_store(store) {}

    ClientSettings Settings(const std::string& clientId) const { return m_store.Get(clientId); }

    // Stores new settings and applies them to the client's filter. False when
    // they could not be stored; nothing changes then.
    bool Update(const std::string& clientId, const ClientSettings& settings);

    // The client's filter, made from its settings on first use.
    AlertGate& Gate(const std::string& clientId);

private:
    SettingsStore& m_store;
    std::map<std::string, AlertGate> m_gates;
};

}  // namespace tolvane::server
