#pragma once
// Finds and loads the browser-engine plugin. Looked for where every plugin
// is (core/platform/plugin_folders.h): $TOLVANE_PLUGIN_DIR, then "plugins"
// beside the executable, then the installed "../lib/tolvane".
#include "gui/web/web_page.h"

#include <QStringList>

namespace tolvane {

// Makes a page view as a child of parent; nothing (with the reason) when no
// plugin can be loaded or its engine cannot start.
using WebPageLoader = std::function<std::unique_ptr<WebPage>(QWidget* parent, QString* why)>;

// The reason given when no plugin file is in any of the folders (the
// package that brings it is not installed).
inline const char kNoWebPlugin[] = "未找到网页组件";

// The folders searched, in order.
QStringList WebPluginFolders();

// The loader the program uses: the plugin from those folders.
std::unique_ptr<WebPage> LoadWebPage(QWidget* parent, QString* why);

}  // namespace tolvane
