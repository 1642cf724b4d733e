#pragma once
// The alert sound player of this platform: on Linux the one that loads the
// Qt Multimedia plugin at the first sound, on Windows PlaySoundW (no Qt
// Multimedia there).
#include "gui/platform/sound_player.h"

#include <memory>

namespace tolvane {

std::shared_ptr<SoundPlayer> CreateDefaultSoundPlayer();

}  // namespace tolvane
