#pragma once
// The main window's layout (template 102), its control ids and the
// commands of its "更多↓" menu.
#include "gui/dialog/dialog_template.h"

namespace tolvane {

// Control ids of the main window.
enum MainControl : int {
    IDC_TOPMOST = 1002,
    IDC_ALPHA = 1003,
    IDC_CONNECT = 1004,
    IDC_STATUS = 1005,
    IDC_ALERT_SETTINGS = 1012,
    IDC_FILTER_SETTINGS = 1016,
    IDC_POOL = 1017,
    IDC_MUTE = 1019,
    IDC_CLEAR = 1021,
    IDC_MORE = 1022,
};

// Commands of the "更多↓" menu.
enum MoreCommand : int { ID_FUND = 9003, ID_HELP = 9004, ID_VERSION = 9005, ID_EXPORT = 9006 };

const DialogTemplate& MainTemplate();

}  // namespace tolvane
