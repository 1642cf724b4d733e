#include "core_state.h"

#include "platform/core/clock.h"

namespace tolvane::test {

void ResetCoreState() { SetTodayOverride(std::nullopt); }

}  // namespace tolvane::test
