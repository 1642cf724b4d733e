/*
 * Describes the main window as a table with one row per control: id, kind, text, then left, top,
 * width and height. Neighbouring buttons touch: the first is 29 wide from 0, so the next starts at
 * 29.
 */
#include "gui/main/main_template.h"

namespace tolvane {

using K = ControlKind;

const DialogTemplate& MainTemplate() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const DialogTemplate t{
        102,
        QStringLiteral("Tolvane"),
        263,
        334,
        {
            {IDC_POOL, K::PushButton, QStringLiteral("股票池"), 0, 301, 29, 14},
            {IDC_CLEAR, K::PushButton, QStringLiteral("清空列表"), 29, 301, 34, 14},
            {IDC_MUTE, K::CheckBox, QStringLiteral("静音"), 65, 303, 27, 10},
            {IDC_ALERT_SETTINGS, K::PushButton, QStringLiteral("预警设置"), 189, 301, 37, 14},
            {IDC_FILTER_SETTINGS, K::PushButton, QStringLiteral("过滤设置"), 226, 301, 36, 14},
            {IDC_TOPMOST, K::CheckBox, QStringLiteral("窗口置顶"), 1, 320, 39, 10},
            {-1, K::StaticLeft, QStringLiteral("透明度"), 45, 320, 23, 11},
            {IDC_ALPHA, K::Trackbar, QString(), 66, 318, 68, 13},
            {IDC_STATUS, K::StaticRight, QString(), 133, 321, 67, 10},
            {IDC_CONNECT, K::PushButton, QStringLiteral("连接"), 205, 319, 27, 14},
            {IDC_MORE, K::PushButton, QStringLiteral("更多↓"), 233, 319, 29, 14},
        }};
    return t;
}

}  // namespace tolvane
