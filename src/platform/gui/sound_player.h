#pragma once
// Alert sounds. Playing never blocks, throws or shows anything: a sound that
// cannot be played becomes the system beep, and no sound device means silence.
#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

namespace tolvane {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound of a wave file and returns at once; a sound still
    // playing is cut short. Relative paths follow the current directory.
    virtual void Play(const QString& path) = 0;
};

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
    bool IsReady(const QString& path) const;

private:
    void Beep();
    void OnStatusChanged(QSoundEffect* effect);

    QHash<QString, QSoundEffect*> m_effects;  // one per absolute file path
    QSoundEffect* m_current = nullptr;        // the last one asked to play
    int m_beeps = 0;
};

}  // namespace tolvane
