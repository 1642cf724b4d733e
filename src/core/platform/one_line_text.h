#pragma once
// Texts that go into one line of a line-based file (the pool, the fund
// journal) or one painted line: a line break, TAB or other control
// character of their own would start a new row or field.
#include <QString>

namespace tolvane {

// The text with every C0 control character (U+0000 to U+001F: CR, LF, TAB
// among them) replaced by a space.
QString OneLineText(QString text);

// True when the text holds no C0 control character.
bool IsOneLineText(const QString& text);

}  // namespace tolvane
