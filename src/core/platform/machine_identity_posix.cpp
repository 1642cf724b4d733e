#include "core/platform/machine_identity.h"

#include <QSettings>

namespace tolvane {

std::string LoadClientId() {
    // /etc/xdg/Kvasn.conf and ~/.config/Kvasn.conf.
    QSettings machineStore(QSettings::NativeFormat, QSettings::SystemScope, kClientIdStore);
    QSettings userStore(QSettings::NativeFormat, QSettings::UserScope, kClientIdStore);
    // The user store must not answer with the machine store's value.
    userStore.setFallbacksEnabled(false);
    return LoadClientId(machineStore, userStore);
}

}  // namespace tolvane
