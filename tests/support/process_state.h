#pragma once
// The process-wide state that tests change: one call puts all of it back to
// what a freshly started program has.
namespace tolvane::test {

// The real date, real message boxes.
void ResetProcessState();

}  // namespace tolvane::test
