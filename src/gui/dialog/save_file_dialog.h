#pragma once
// The save dialog, in Chinese throughout: Qt's own dialog (the same on every
// desktop), with the two columns Qt fills from the system locale and an
// untranslated text (a folder's type "Folder", the dates) shown in Chinese,
// opened at a size that shows every column and the side bar's places whole.
#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace tolvane {

// A save dialog starting at `suggested` (the file's name in the home folder
// when its folder does not exist), not yet shown. The caller owns it: it
// stays after it is closed, so what was chosen can still be read.
std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget* owner, const QString& caption,
                                                const QString& suggested, const QString& filters);

// Shows such a dialog and waits: the chosen file, or "" when cancelled.
QString AskSaveFile(QWidget* owner, const QString& caption, const QString& suggested,
                    const QString& filters);

}  // namespace tolvane
