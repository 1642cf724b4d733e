#pragma once
// Who the process runs as.
namespace tolvane {

// True for the superuser (Linux root); never on Windows.
bool RunningAsRoot();

}  // namespace tolvane
