#pragma once
// Where the client's plugins are looked for (the web page view, the alert
// sounds): libraries it loads when first needed, so a run that never needs
// them never loads what they link.
#include <QStringList>

namespace tolvane {

// In order: $TOLVANE_PLUGIN_DIR when set, "plugins" beside the executable
// (the build folder), then the installed "../lib/tolvane".
QStringList PluginFolders();

}  // namespace tolvane
