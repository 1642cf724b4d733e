#pragma once
// The alert sounds on Qt Multimedia: one loaded effect per wave file, a new
// sound cutting the last one short, the system beep for a file that cannot
// be played. Built into the sound plugin, which the client loads at its
// first sound.
#include "gui/platform/sound_player.h"

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

namespace tolvane {

// Plays through Qt Multimedia; must live on the UI thread.
class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void Play(const QString& path) override;

    // How often Play fell back to the beep (for tests and diagnostics).
    int beepCount() const { return m_beeps; }
    // True once the file has been loaded and can be played (no device needed).
    bool IsReady(const QString& path) const override;

private:
    void Beep();
    void OnStatusChanged(QSoundEffect* effect);

    QHash<QString, QSoundEffect*> m_effects;  // one per absolute file path
    QSoundEffect* m_current = nullptr;        // the last one asked to play
    int m_beeps = 0;
};

}  // namespace tolvane
