/*
 * Resets the core's state, then removes the message box hook.
 */
#include "process_state.h"

#include "core_state.h"
#include "gui/platform/message_box.h"

namespace tolvane::test {

void ResetProcessState() {
    ResetCoreState();
    SetMessageBoxHook({});
}

}  // namespace tolvane::test
