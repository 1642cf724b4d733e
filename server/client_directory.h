#pragma once
// The clients the server knows, by id: their stored settings and the alert
// filter built from them. Several connections of one id share one entry, so
// the per-stock cap counts what that client got on any of them.
#include "alert_gate.h"
#include "client_settings.h"
#include "settings_store.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace tolvane::server {

class ClientDirectory {
public:
    // Filters kept before those of absent clients are forgotten; far more
    // client ids than a demo sees in a day.
    static constexpr std::size_t kMaxGates = 10000;

    explicit ClientDirectory(SettingsStore& store, std::size_t maxGates = kMaxGates)
        : m_store(store), m_maxGates(maxGates) {}

    ClientSettings Settings(const std::string& clientId) const { return m_store.Get(clientId); }

    // Stores new settings and applies them to the client's filter. False when
    // they could not be stored; nothing changes then.
    bool Update(const std::string& clientId, const ClientSettings& settings,
                std::string* error = nullptr);

    // The client's filter, made from its settings on first use.
    AlertGate& Gate(const std::string& clientId);

    // Clients that log in under ever new ids would make filters without end.
    // Past the bound, the filters of ids not in `connected` are forgotten
    // (such a client coming back the same day may see a stock again).
    bool NeedsTrim() const { return m_gates.size() > m_maxGates; }
    void Trim(const std::set<std::string>& connected);
    std::size_t gateCount() const { return m_gates.size(); }

private:
    SettingsStore& m_store;
    std::size_t m_maxGates;
    std::map<std::string, AlertGate> m_gates;
};

}  // namespace tolvane::server
