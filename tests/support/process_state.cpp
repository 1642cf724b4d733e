#include "process_state.h"

#include "connection/connection_control.h"
#include "connection/connection_state.h"
#include "connection/send_json.h"
#include "platform/core/clock.h"
#include "platform/gui/message_box.h"

namespace tolvane::test {

void ResetProcessState() {
    ConnectionState::Set(ConnectionState::kNotConnected);
    CloseCurrentConnection();
    g_tLastConnect = 0;
    SetTodayOverride(std::nullopt);
    SetMessageBoxHook({});
}

}  // namespace tolvane::test
