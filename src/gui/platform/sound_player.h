#pragma once
// Alert sounds. Playing never blocks, throws or shows anything: a sound that
// cannot be played becomes the system beep, and no sound device means silence.
// The player on Qt Multimedia lives in a plugin (src/sound) loaded at the
// first sound, so a run that plays none never loads the sound libraries.
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <memory>

namespace tolvane {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound of a wave file and returns at once; a sound still
    // playing is cut short. Relative paths follow the current directory.
    virtual void Play(const QString& path) = 0;
    // Whether the file's sound is loaded, so that a Play starts it at once
    // (loading happens in the background after its first Play).
    virtual bool IsReady(const QString& path) const = 0;
};

// What the sound plugin implements.
class SoundPlayerFactory {
public:
    virtual ~SoundPlayerFactory() = default;
    // A player for the user-interface thread.
    virtual std::unique_ptr<SoundPlayer> CreatePlayer() = 0;
};

// The plugin's file name on each platform.
QStringList SoundPluginFileNames();

// Plays through the sound plugin, loaded from the plugin folders at the
// first sound; without it every sound is the system beep.
class PluginSoundPlayer : public SoundPlayer {
public:
    PluginSoundPlayer();
    ~PluginSoundPlayer() override;

    void Play(const QString& path) override;
    // False while the plugin is not loaded.
    bool IsReady(const QString& path) const override;

    // The plugin's player, once loaded (for tests and diagnostics).
    SoundPlayer* loaded() const { return m_player.get(); }
    // How often a sound became the beep for want of the plugin.
    int beepCount() const { return m_beeps; }

private:
    std::unique_ptr<SoundPlayer> m_player;
    bool m_tried = false;  // looked for the plugin once: not again each alert
    int m_beeps = 0;
};

}  // namespace tolvane

#define TOLVANE_SOUND_PLAYER_FACTORY_IID "org.tolvane.SoundPlayerFactory/1"
Q_DECLARE_INTERFACE(tolvane::SoundPlayerFactory, TOLVANE_SOUND_PLAYER_FACTORY_IID)
