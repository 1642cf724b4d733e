/*
 * Clears the date override, so the real date counts again.
 */
#include "core_state.h"

#include "core/platform/clock.h"

namespace tolvane::test {

void ResetCoreState() { SetTodayOverride(std::nullopt); }

}  // namespace tolvane::test
