#include "sound/qt_sound_player.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace tolvane {

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() = default;  // effects are children

void QtSoundPlayer::Beep() {
    ++m_beeps;
    QApplication::beep();
}

void QtSoundPlayer::Play(const QString& path) {
    // A new alert cuts the previous sound short, its own sound included.
    if (m_current) m_current->stop();
    m_current = nullptr;

    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        Beep();
        return;
    }
    const QString key = file.absoluteFilePath();

    QSoundEffect* effect = m_effects.value(key);
    if (!effect) {
        effect = new QSoundEffect(this);
        m_effects.insert(key, effect);
        connect(effect, &QSoundEffect::statusChanged, this,
                [this, effect] { OnStatusChanged(effect); });
        // Loading is asynchronous; play() below is remembered until it is done.
        effect->setSource(QUrl::fromLocalFile(key));
    }

    if (effect->status() == QSoundEffect::Error) {
        // Qt keeps a file it failed to decode as failed for the rest of the
        // run, so there is no point in loading it again: beep at once.
        Beep();
        return;
    }
    m_current = effect;
    effect->play();
}

bool QtSoundPlayer::IsReady(const QString& path) const {
    const QSoundEffect* effect = m_effects.value(QFileInfo(path).absoluteFilePath());
    return effect && effect->status() == QSoundEffect::Ready;
}

void QtSoundPlayer::OnStatusChanged(QSoundEffect* effect) {
    // Not a wave file Qt can read: beep for the alert that asked for it,
    // unless a newer alert has already taken over.
    if (effect->status() != QSoundEffect::Error || effect != m_current) return;
    m_current = nullptr;
    Beep();
}

}  // namespace tolvane
