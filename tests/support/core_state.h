#pragma once
// The process-wide state of the core that tests change: one call puts it
// back to what a freshly started program has.
namespace tolvane::test {

// The real date.
void ResetCoreState();

}  // namespace tolvane::test
