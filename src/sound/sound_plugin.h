#pragma once
// The plugin the client loads at its first sound: the only code that links
// Qt Multimedia (and, through it, the sound server's and Qt Network's
// libraries).
#include "gui/platform/sound_player.h"

#include <QObject>

namespace tolvane {

class SoundPlugin : public QObject, public SoundPlayerFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOLVANE_SOUND_PLAYER_FACTORY_IID)
    Q_INTERFACES(tolvane::SoundPlayerFactory)
public:
    std::unique_ptr<SoundPlayer> CreatePlayer() override;
};

}  // namespace tolvane
