#pragma once
// The desktop session ending (the session manager asks programs to save, or
// the application is told to quit): the main window saves what the user
// keeps before the process goes.
namespace tolvane {

class CmonitorDlg;

void SaveWhenTheSessionEnds(CmonitorDlg& dlg);

}  // namespace tolvane
