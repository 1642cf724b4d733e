#include "settings_store.h"

#include "core/platform/atomic_write.h"
#include "core/wire/json_text.h"

#include <QFile>

#include <json/value.h>

namespace tolvane::server {

namespace {

constexpr int kFileVersion = 1;
// A state file is a few hundred bytes per client; anything this large is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// One stored entry: each member that fails its check keeps the default, so a
// hand-edited mistake costs that member only.
ClientSettings ReadEntry(const Json::Value& entry) {
    ClientSettings settings = DefaultClientSettings();
    std::string ignored;
    std::string notifys;
    if (CheckNotifys(MemberText(entry, "notifys"), notifys, ignored)) settings.notifys = notifys;
    int value = 0;
    if (CheckMarket(MemberText(entry, "market"), value, ignored)) settings.market = value;
    if (CheckNotifyCnt(MemberText(entry, "notifyCnt"), value, ignored)) settings.notifyCnt = value;
    return settings;
}

}  // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

SettingsStore::LoadResult SettingsStore::Load() {
    m_clients.clear();
    QFile file(m_path);
    if (!file.exists()) return LoadResult::kMissing;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileBytes) bytes = file.readAll();
    file.close();

    Json::Value root;
    const bool parsed = !bytes.isEmpty() &&
                        ParseJson(bytes.constData(), bytes.constData() + bytes.size(), root) &&
                        root.isObject() && root["clients"].isObject();
    if (!parsed) {
        // Keep the unreadable file for a person to look at; the next write
        // would otherwise replace it.
        const QString aside = m_path + ".corrupt";
        QFile::remove(aside);
        QFile::copy(m_path, aside);
        return LoadResult::kCorrupt;
    }
    const Json::Value& clients = root["clients"];
    for (const std::string& id : clients.getMemberNames()) {
        if (clients[id].isObject()) m_clients[id] = ReadEntry(clients[id]);
    }
    return LoadResult::kLoaded;
}

ClientSettings SettingsStore::Get(const std::string& clientId) const {
    const auto it = m_clients.find(clientId);
    return it != m_clients.end() ? it->second : DefaultClientSettings();
}

bool SettingsStore::Put(const std::string& clientId, const ClientSettings& settings,
                        std::string* error) {
    // Rewriting the whole file for nothing would let a client that repeats
    // one request keep the disk and the server busy.
    const auto it = m_clients.find(clientId);
    if (it != m_clients.end() && it->second == settings) return true;
    std::map<std::string, ClientSettings> next = m_clients;
    next[clientId] = settings;
    if (!Write(next, error)) return false;
    m_clients = std::move(next);
    return true;
}

bool SettingsStore::Write(const std::map<std::string, ClientSettings>& clients,
                          std::string* error) const {
    Json::Value root(Json::objectValue);
    root["version"] = kFileVersion;
    Json::Value& entries = root["clients"] = Json::Value(Json::objectValue);
    for (const auto& [id, settings] : clients) {
        Json::Value entry(Json::objectValue);
        entry["notifys"] = settings.notifys;
        entry["market"] = std::to_string(settings.market);
        entry["notifyCnt"] = std::to_string(settings.notifyCnt);
        entries[id] = entry;
    }
    QString why;
    if (WriteFileAtomically(m_path, WriteCompactJson(root), &why)) return true;
    if (error != nullptr) *error = why.toStdString();
    return false;
}

}  // namespace tolvane::server
