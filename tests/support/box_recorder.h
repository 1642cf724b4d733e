#pragma once
// Message boxes in tests: none is shown; each one asked for is kept, and
// answered from a queue the test fills.
#include "gui/platform/message_box.h"

#include <deque>
#include <vector>

namespace tolvane::test {

// Installs the hook: every box is appended to `boxes` and answered with the
// front of `answers` (taken off it), or, when `answers` is empty or not
// given, Ok for a box with only an OK button and No for a question. Both
// containers must outlive the hook (ResetProcessState removes it).
void RecordMessageBoxes(std::vector<BoxRequest>& boxes, std::deque<BoxAnswer>* answers = nullptr);

}  // namespace tolvane::test
