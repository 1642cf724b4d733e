#include "core/platform/machine_identity.h"

#include <QSettings>

namespace tolvane {

std::string LoadClientId() {
    // Named keys: with an empty application name Qt would use a
    // "OrganizationDefaults" subkey instead of "Software\Kvasn" itself.
    QSettings machineStore(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\") + kClientIdStore,
                           QSettings::NativeFormat);
    QSettings userStore(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + kClientIdStore,
                        QSettings::NativeFormat);
    // The user store must not answer with the machine store's value.
    userStore.setFallbacksEnabled(false);
    return LoadClientId(machineStore, userStore);
}

}  // namespace tolvane
