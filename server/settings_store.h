#pragma once
// Each client's stored choices, kept in one JSON file so they survive a
// restart of the server.
#include "client_settings.h"

#include <QString>

#include <map>
#include <string>

namespace tolvane::server {

class SettingsStore {
public:
    explicit SettingsStore(QString path);

    enum class LoadResult {
        kLoaded,   // the file was read
        kMissing,  // no file yet: every client has the defaults
        kCorrupt,  // unreadable or not ours: kept aside as <path>.corrupt, defaults used
    };
    LoadResult Load();

    // The stored settings of a client id, or the defaults for a new one.
    ClientSettings Get(const std::string& clientId) const;

    // Stores a client's settings and writes the whole file atomically; the
    // settings a client already has are not written again. On a failed write
    // nothing changes, in memory or on disk, and false is returned with the
    // reason in `error`.
    bool Put(const std::string& clientId, const ClientSettings& settings,
             std::string* error = nullptr);

    const QString& path() const { return m_path; }
    std::size_t size() const { return m_clients.size(); }

private:
    bool Write(const std::map<std::string, ClientSettings>& clients, std::string* error) const;

    QString m_path;
    std::map<std::string, ClientSettings> m_clients;
};

}  // namespace tolvane::server
