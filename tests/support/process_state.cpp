#include "process_state.h"

#include "core_state.h"
#include "platform/gui/message_box.h"

namespace tolvane::test {

void ResetProcessState() {
    ResetCoreState();
    SetMessageBoxHook({});
}

}  // namespace tolvane::test
