#pragma once
// Test doubles of the desktop services: they record what the program asked
// for and play, open or show nothing.
#include "gui/platform/sound_player.h"
#include "gui/platform/url_opener.h"

#include <QStringList>

namespace tolvane::test {

// Test double: remembers what would have played.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void Play(const QString& path) override { m_played.append(path); }
    // Nothing to load: what it records is there at once.
    bool IsReady(const QString&) const override { return true; }
    const QStringList& played() const { return m_played; }
    void Clear() { m_played.clear(); }

private:
    QStringList m_played;
};

// Test double: records every request, opens nothing. Accepts what
// IsOpenableAddress accepts, so callers see the same answers.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const QString& address) override;
    // A desktop where no program takes an address (Open answers false).
    void setNothingOpens(bool nothing) { m_nothingOpens = nothing; }
    const QStringList& requested() const { return m_requested; }
    const QStringList& opened() const { return m_opened; }

private:
    QStringList m_requested;
    QStringList m_opened;
    bool m_nothingOpens = false;
};

}  // namespace tolvane::test
