/*
 * Returns a player that loads no plugin until its first Play.
 */
#include "gui/platform/default_sound.h"

namespace tolvane {

std::shared_ptr<SoundPlayer> CreateDefaultSoundPlayer() {
    return std::make_shared<PluginSoundPlayer>();
}

}  // namespace tolvane
