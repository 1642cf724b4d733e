/*
 * Makes a new player without a parent for each call; the caller owns it.
 */
#include "sound/sound_plugin.h"

#include "sound/qt_sound_player.h"

namespace tolvane {

std::unique_ptr<SoundPlayer> SoundPlugin::CreatePlayer() {
    return std::make_unique<QtSoundPlayer>();
}

}  // namespace tolvane
