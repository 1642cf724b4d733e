#include "gui/platform/default_sound.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

namespace tolvane {

namespace {

// The system's own player of wave files: asynchronous, a new sound cuts the
// one playing short, and a file it cannot play gives the default beep.
class WinSoundPlayer : public SoundPlayer {
public:
    void Play(const QString& path) override {
        const std::wstring file = path.toStdWString();
        if (!PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT)) {
            MessageBeep(MB_OK);
        }
    }
    bool IsReady(const QString&) const override { return true; }
};

}  // namespace

std::shared_ptr<SoundPlayer> CreateDefaultSoundPlayer() {
    return std::make_shared<WinSoundPlayer>();
}

}  // namespace tolvane
