/*
 * Plays alerts through a plugin looked up at the first Play and falls back to the system beep. A
 * failed search is remembered, so later sounds beep without searching again.
 */
#include "gui/platform/sound_player.h"

#include "core/platform/plugin_folders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace tolvane {

namespace {

// Tries both file names in one folder before the next folder; a file that does not load or gives
// no player is passed over.
std::unique_ptr<SoundPlayer> LoadPluginPlayer() {
    for (const QString& folder : PluginFolders()) {
        for (const QString& name : SoundPluginFileNames()) {
            const QString path = QDir(folder).filePath(name);
            if (!QFileInfo::exists(path)) continue;
            // Destroying the loader does not unload the library, so the player's code outlives
            // this loop.
            QPluginLoader loader(path);
            auto* factory = qobject_cast<SoundPlayerFactory*>(loader.instance());
            if (factory == nullptr) continue;
            if (std::unique_ptr<SoundPlayer> player = factory->CreatePlayer()) return player;
        }
    }
    return nullptr;
}

}  // namespace

QStringList SoundPluginFileNames() {
    return {QStringLiteral("libtolvane_sound.so"), QStringLiteral("tolvane_sound.dll")};
}

PluginSoundPlayer::PluginSoundPlayer() = default;

PluginSoundPlayer::~PluginSoundPlayer() = default;

bool PluginSoundPlayer::IsReady(const QString& path) const {
    return m_player && m_player->IsReady(path);
}

void PluginSoundPlayer::Play(const QString& path) {
    if (!m_tried) {
        m_tried = true;
        m_player = LoadPluginPlayer();
    }
    if (m_player) {
        m_player->Play(path);
        return;
    }
    ++m_beeps;
    QApplication::beep();
}

}  // namespace tolvane
